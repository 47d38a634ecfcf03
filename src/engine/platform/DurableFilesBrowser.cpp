#include <emscripten.h>

#include "engine/platform/DurableFiles.h"

namespace engine {

// The page copies the data folder into IndexedDB before it reports anything done (web/page.js).
void filesWritten() {
    EM_ASM({ Module.persistFiles(); });
}

}  // namespace engine
