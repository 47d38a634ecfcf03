#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

/// The panel in front of competitive play for an account that is not verified or is banned: the
/// server's explanation and a button that opens the web page the server named.
class VerifyUserPanel : public engine::Component {
  public:
    static VerifyUserPanel* Instance;
    /// The last page the server named; kept for the whole run.
    static std::optional<std::string> verifyURL;

    engine::GameObject* verifyuserUI = nullptr;
    engine::Text* verifyErrorTxt = nullptr;

    void awake() override;
    void onDestroy() override;

    /// The Competitive button: closes the panel when it is open, otherwise checks the account.
    void openCloseVerifyUserPanel();
    /// The check's verdict: true shows the panel, false goes on to competitive play.
    void resultUserVerification(bool check);
    /// The panel's button: opens the page the server named, when it named one.
    void verifyUserButton();
    /// The panel's close button.
    void HideVerifyUserPanel();
    bool shown() const;
};
