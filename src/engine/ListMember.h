#pragma once

#include <cstddef>
#include <string>

/// The name of a list's member as tests find it: "Players[2]".
inline std::string listMember(const char* list, std::size_t index) {
    return std::string(list) + "[" + std::to_string(index) + "]";
}
