#pragma once

#include <string>
#include <utility>

#include "menus/overlays/MessageManager.h"

/// What a request shows the user, through the message overlays while they exist.
namespace ServerFeedback {

inline void message(const std::string& text) {
    if (MessageManager::insta) MessageManager::insta->showMessageBox(text);
}

namespace detail {
inline void setLoading(bool visible) {
    if (MessageManager::insta) MessageManager::insta->loadingShow(visible);
}
}  // namespace detail

/// Takes down the loading overlay whoever raised it: a forced logout, a new scene, a result that will
/// be sent later. A request that raises it holds a `Loading` instead.
inline void hideLoading() { detail::setLoading(false); }

/// Shows the loading overlay while it lives and hides it however the request ends: at its last step,
/// at an early return, or when its task is stopped (a stopped task's frame is destroyed with it).
class Loading {
  public:
    Loading() { detail::setLoading(true); }
    ~Loading() { hide(); }
    Loading(const Loading&) = delete;
    Loading& operator=(const Loading&) = delete;

    /// Hides the overlay now, so that a request started next can raise its own.
    void hide() {
        if (std::exchange(shown_, false)) detail::setLoading(false);
    }
    /// Leaves the overlay up for the scene being loaded, whose start takes it down.
    void leaveUp() { shown_ = false; }

  private:
    bool shown_ = true;
};

}  // namespace ServerFeedback
