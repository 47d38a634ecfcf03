#pragma once

#include <ctime>
#include <string>

namespace engine {

/// Local date and time as text "yyyy-MM-dd HH:mm:ss".
std::string localDateTimeText();
std::string localDateTimeText(std::time_t moment);

}  // namespace engine
