#pragma once

#include "engine/Component.h"

/// The background work of the home scene: the connectivity probe, the periodic check-up and the retry of
/// a pending competitive result. Survives every scene load.
class ContinueAPI : public engine::Component {
  public:
    static ContinueAPI* insta;

    void awake() override;
    void onDestroy() override;

    /// Starts (true) or stops (false) the connectivity probe timer.
    void checkContinueAdvInternet(bool run);
    /// Starts (true) or stops (false) the periodic check-up timer.
    void checkContinueCheckUp(bool run);
    /// Starts (true) or stops (false) the retry of a pending competitive result.
    void checkPendingScore(bool run);
    /// Stops every timer and request task of the background work.
    void cancelMethods();
};
