#include "engine/platform/DurableFiles.h"

namespace engine {

void filesWritten() {}

}  // namespace engine
