#include <emscripten.h>

#include "engine/platform/Reachability.h"

namespace engine {

bool Reachability::reachable() const { return override_ ? *override_ : anyNonLoopbackInterfaceUp(); }

// A page sees no interfaces; the browser's own verdict on whether it is online stands in for them.
bool Reachability::anyNonLoopbackInterfaceUp() {
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
}

}  // namespace engine
