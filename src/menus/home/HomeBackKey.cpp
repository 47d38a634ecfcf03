#include "menus/home/HomeBackKey.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "menus/home/HomeUIManager.h"
#include "menus/overlays/MessageManager.h"

namespace {

bool shown(const engine::GameObject* panel) { return panel && panel->activeInHierarchy(); }

}  // namespace

void HomeBackKey::update() {
    if (!engine().input().backPressed()) return;
    if (MessageManager* messages = MessageManager::insta) {
        if (shown(messages->loadingBoxPanel)) return;
        if (shown(messages->msgBoxPanel)) {
            messages->closeMenu(*messages->msgBoxPanel);
            return;
        }
    }
    if (HomeUIManager::Instance) HomeUIManager::Instance->BackBtn();
}
