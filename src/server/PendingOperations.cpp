// Operations of the shop and of competitive play that the account panels call; each says in the log
// that it is not built into this version yet, and goes when its request is built.
#include "engine/Engine.h"
#include "engine/platform/DebugLog.h"
#include "server/APIManager.h"

void APIManager::StoreBtn() { engine().log().write("The shop is not built into this version"); }

void APIManager::itmBuyButton(const std::string& /*itemID*/) {
    engine().log().write("Buying is not built into this version");
}

void APIManager::startCompBtn() { engine().log().write("Competitive play is not built into this version"); }

void APIManager::overridePlayBtn() {
    engine().log().write("Competitive play is not built into this version");
}
