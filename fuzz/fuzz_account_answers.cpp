// Reads arbitrary bytes as a login answer and as a registration answer: a complete login always carries a
// finite balance read from its own text and an item list, and the registration texts are always one of
// the fixed texts or the error lines after "Registration Error".
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzRequire.h"
#include "server/LoginAnswer.h"
#include "server/SignupAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const LoginAnswer login = LoginAnswer::read(body);
    if (login.shape == LoginAnswer::Shape::Complete) {
        require(std::isfinite(login.coins));
        require(!login.coinText.empty());
        require(login.items().isArray());
    }

    const std::string refusal = SignupAnswer::refusalText(body);
    require(refusal == "No Active Internet Connection" || refusal.rfind("Registration Error", 0) == 0);
    bool registered = false;
    const std::string accepted = SignupAnswer::acceptedText(body, registered);
    require(registered == (accepted == "Registered successfully"));
    return 0;
}
