#pragma once

namespace engine {

/// Whether links are handed to the desktop or only recorded (automation runs).
enum class LinkMode { Open, Record };

}  // namespace engine
