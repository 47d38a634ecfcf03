#pragma once

#include <string>

#include "menus/overlays/MessageManager.h"

/// What a request shows the user, through the message overlays while they exist.
namespace ServerFeedback {

inline void loading(bool show) {
    if (MessageManager::insta) MessageManager::insta->loadingShow(show);
}

inline void message(const std::string& text) {
    if (MessageManager::insta) MessageManager::insta->showMessageBox(text);
}

}  // namespace ServerFeedback
