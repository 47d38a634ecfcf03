#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Task.h"
#include "engine/TaskScheduler.h"

/// Asks the web site, at every request for competitive play, whether the account is verified and not
/// banned. The first instance of a run survives every scene load.
class UserVerifyAPI : public engine::Component {
  public:
    static constexpr char kNotVerified[] =
        "Your account is not verified. To verify your account you must verify your email. Click on the "
        "button below and you will be redirected to our website where you can put your email";
    static constexpr char kBanned[] = "Your account is banned. To contact us click on the button below";

    static UserVerifyAPI* insta;

    std::string webApiURL;  ///< the web site's API base address, ending in "/"

    void awake() override;
    void onDestroy() override;

    /// With a network, replaces a check still running with a new one; otherwise says there is none.
    void checkVerification();

  private:
    engine::Task<> checkUserverification();

    engine::TaskHandle check_;
};
