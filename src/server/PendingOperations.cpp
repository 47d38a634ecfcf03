// Operations of competitive play that the account panels call; each says in the log
// that it is not built into this version yet, and goes when its request is built.
#include "engine/Engine.h"
#include "engine/platform/DebugLog.h"
#include "server/APIManager.h"

void APIManager::startCompBtn() { engine().log().write("Competitive play is not built into this version"); }

void APIManager::overridePlayBtn() {
    engine().log().write("Competitive play is not built into this version");
}
