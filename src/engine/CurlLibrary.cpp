/*
 * Loads libcurl with dlopen on first use and collects its functions in a table of typed pointers.
 * A static object does the loading, the symbol lookup and the global initialisation in that order,
 * and callers get a reference to its table. A failure at any of these stages throws.
 */
#include "engine/CurlLibrary.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace engine {

namespace {

/// The soname the development package links against: the same ABI as at build time.
constexpr const char* kSoname = "libcurl.so.4";

class LoadedCurl {
  public:
    // RTLD_NOW resolves the library's symbols here, so an unusable copy fails at loading and not
    // in a later call. RTLD_LOCAL keeps its names out of the program's global lookup.
    LoadedCurl() : handle_(dlopen(kSoname, RTLD_NOW | RTLD_LOCAL)) {
        if (!handle_) throw std::runtime_error(std::string("cannot load ") + kSoname + ": " + dlerror());
        // Filled by position, so this order must match the fields of CurlLibrary. The compiler
        // will not catch every slip: easy_init and multi_init share one signature. The decltype
        // operands are never evaluated and so create no link-time need for curl.
        functions_ = {find<decltype(&::curl_global_init)>("curl_global_init"),
                      find<decltype(&::curl_global_cleanup)>("curl_global_cleanup"),
                      find<decltype(&::curl_version_info)>("curl_version_info"),
                      find<decltype(&::curl_easy_init)>("curl_easy_init"),
                      find<decltype(&::curl_easy_setopt)>("curl_easy_setopt"),
                      find<decltype(&::curl_easy_getinfo)>("curl_easy_getinfo"),
                      find<decltype(&::curl_easy_strerror)>("curl_easy_strerror"),
                      find<decltype(&::curl_easy_cleanup)>("curl_easy_cleanup"),
                      find<decltype(&::curl_multi_init)>("curl_multi_init"),
                      find<decltype(&::curl_multi_add_handle)>("curl_multi_add_handle"),
                      find<decltype(&::curl_multi_remove_handle)>("curl_multi_remove_handle"),
                      find<decltype(&::curl_multi_perform)>("curl_multi_perform"),
                      find<decltype(&::curl_multi_info_read)>("curl_multi_info_read"),
                      find<decltype(&::curl_multi_strerror)>("curl_multi_strerror"),
                      find<decltype(&::curl_multi_cleanup)>("curl_multi_cleanup"),
                      find<decltype(&::curl_slist_append)>("curl_slist_append"),
                      find<decltype(&::curl_slist_free_all)>("curl_slist_free_all"),
                      find<decltype(&::curl_url)>("curl_url"),
                      find<decltype(&::curl_url_set)>("curl_url_set"),
                      find<decltype(&::curl_url_get)>("curl_url_get"),
                      find<decltype(&::curl_url_cleanup)>("curl_url_cleanup"),
                      find<decltype(&::curl_free)>("curl_free")};
        // Must follow the lookup, since it calls through the table. If it fails, the constructor
        // throws and the destructor, with its global cleanup, does not run.
        if (functions_.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("libcurl could not be initialised");
    }
    // Never unloaded: handles made from it may outlive any owner of this object.
    ~LoadedCurl() { functions_.global_cleanup(); }
    // A copy would run the global cleanup a second time.
    LoadedCurl(const LoadedCurl&) = delete;
    LoadedCurl& operator=(const LoadedCurl&) = delete;

    const CurlLibrary& functions() const { return functions_; }

  private:
    template <typename Function>
    Function find(const char* name) {
        void* found = dlsym(handle_, name);
        if (!found) throw std::runtime_error(std::string(kSoname) + " has no " + name);
        return reinterpret_cast<Function>(found);
    }

    void* handle_;
    CurlLibrary functions_{};
};

}  // namespace

const CurlLibrary& curl() {
    // If the constructor throws, the static stays uninitialised and the next call tries again.
    static const LoadedCurl loaded;
    return loaded.functions();
}

}  // namespace engine
