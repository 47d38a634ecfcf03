#include "PlayFiles.h"

#include <httplib.h>

#include <stdexcept>

namespace devserver {

void PlayFiles::install(httplib::Server& server, const std::filesystem::path& folder) {
    if (!std::filesystem::is_directory(folder))
        throw std::invalid_argument("--play " + folder.string() + " is not a folder");
    server.set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
    server.set_file_extension_and_mimetype_mapping("webmanifest", "application/manifest+json");
    server.set_file_extension_and_mimetype_mapping("data", "application/octet-stream");
    if (!server.set_mount_point("/play/", folder.string()))
        throw std::invalid_argument("--play " + folder.string() + " cannot be served");
    // The page's service worker keeps the files for offline starts; the browser itself asks each time,
    // so that a new build is picked up at once.
    server.set_file_request_handler([](const httplib::Request&, httplib::Response& response) {
        response.set_header("Cache-Control", "no-cache");
    });
    server.Get("/play",
               [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/play/"); });
}

}  // namespace devserver
