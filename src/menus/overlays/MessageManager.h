#pragma once

#include <string>

#include "engine/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

/// The overlays every scene reports through: the message box, the loading overlay, the no-internet
/// overlay and the data-sync overlay. The first instance of a run survives every scene load and keeps its
/// panels (children of its object) as they are; a copy made by a later load of the home scene removes
/// itself. There is one message box: a new message replaces the text on screen.
class MessageManager : public engine::Component {
  public:
    static MessageManager* insta;

    engine::Text* infoText = nullptr;
    engine::GameObject* msgBoxPanel = nullptr;
    std::string clickSound;  ///< clip played when a panel is closed; empty for none
    engine::GameObject* loadingBoxPanel = nullptr;
    engine::GameObject* internetCheckPanel = nullptr;
    engine::GameObject* dataSync = nullptr;

    void awake() override;
    void onDestroy() override;

    /// Shows `info` in the message box; the ad countdown waits while it is read.
    void showMessageBox(const std::string& info);
    /// Bound to the overlays' close buttons. Closing any panel while the message box is up after a forced
    /// logout quits the app.
    void closeMenu(engine::GameObject& temp);
    void loadingShow(bool check);
    void internetCheckShow(bool check);
    /// Shows the data-sync overlay only when `check` is true and a competitive result is pending.
    void checkDataSync(bool check);
};
