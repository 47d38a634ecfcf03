#pragma once

#include <string>

#include "engine/Component.h"

/// The overlays every scene reports through: message box, loading overlay, no-internet overlay and
/// data-sync overlay. Survives every scene load.
class MessageManager : public engine::Component {
  public:
    static MessageManager* insta;

    void awake() override;
    void onDestroy() override;

    void showMessageBox(const std::string& message);
    void loadingShow(bool show);
    void internetCheck(bool show);
    /// Shows the data-sync overlay while a competitive result waits for the server (when `check` is true).
    void checkDataSync(bool check);

    bool loadingShown() const { return loadingShown_; }

  private:
    bool loadingShown_ = false;
};
