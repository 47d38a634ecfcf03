#pragma once

#include <memory>

// curl's easy and multi handles are plain `void`; only its list type needs a name of its own. Declaring
// them here keeps curl's header inside the files that call it.
struct curl_slist;

namespace engine {

struct CurlEasyDeleter {
    void operator()(void* easy) const;
};
struct CurlMultiDeleter {
    void operator()(void* multi) const;
};
struct CurlListDeleter {
    void operator()(curl_slist* list) const;
};

using CurlEasy = std::unique_ptr<void, CurlEasyDeleter>;
using CurlMulti = std::unique_ptr<void, CurlMultiDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

}  // namespace engine
