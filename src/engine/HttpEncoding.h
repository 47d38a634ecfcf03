#pragma once

#include <string>

#include "engine/HttpClient.h"

namespace engine {

/// Every byte but the unreserved letters, digits and "-._~" as %XX, as forms and URLs expect.
std::string percentEncoded(const std::string& text);

/// The body of an "application/x-www-form-urlencoded" form: name=value pairs in order, joined by "&".
std::string encodeForm(const HttpFields& fields);

/// False for a header that could smuggle in headers of its own: an empty name, or a line break or NUL
/// (or a colon in the name).
bool isSafeHeader(const HttpField& header);

}  // namespace engine
