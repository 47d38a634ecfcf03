#include "PlayFiles.h"

#include <httplib.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace devserver {

namespace {

const std::map<std::string, std::string> kContentTypes = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript"},
    {".wasm", "application/wasm"},
    {".data", "application/octet-stream"},
    {".png", "image/png"},
    {".webmanifest", "application/manifest+json"},
};

// The folder is flat and holds only what the build put there: any other name, a path above it included,
// is simply not found.
bool isServedName(const std::string& name) {
    if (name.empty() || name.front() == '.') return false;
    for (const char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '.' || c == '-' || c == '_';
        if (!allowed) return false;
    }
    return true;
}

std::optional<std::string> contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool acceptsGzip(const httplib::Request& request) {
    return request.get_header_value("Accept-Encoding").find("gzip") != std::string::npos;
}

void sendAsItIs(httplib::Response& response, std::string body, const std::string& type) {
    const auto kept = std::make_shared<const std::string>(std::move(body));
    response.set_content_provider(kept->size(), type,
                                  [kept](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                      return sink.write(kept->data() + offset, length);
                                  });
}

}  // namespace

void PlayFiles::install(httplib::Server& server, const std::filesystem::path& folder) {
    if (!std::filesystem::is_directory(folder))
        throw std::invalid_argument("--play " + folder.string() + " is not a folder");
    server.Get("/play",
               [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/play/"); });
    // The browser asks each time (no-cache), so that a new build is picked up at once; the page's service
    // worker keeps the files for offline starts.
    server.Get(R"(/play/([^/]*))", [folder](const httplib::Request& request, httplib::Response& response) {
        const std::string name = request.matches[1].str().empty() ? "index.html" : request.matches[1].str();
        const auto type = kContentTypes.find(std::filesystem::path(name).extension().string());
        if (!isServedName(name) || type == kContentTypes.end()) {
            response.status = 404;
            return;
        }
        // The file's size and time name its version: the service worker's copy is then only revalidated,
        // never downloaded a second time.
        std::error_code error;
        const auto file = folder / name;
        const auto stamp = std::filesystem::last_write_time(file, error).time_since_epoch().count();
        const auto size = std::filesystem::file_size(file, error);
        if (error) {
            response.status = 404;
            return;
        }
        std::string tag = "\"";
        tag.append(std::to_string(size)).append("-").append(std::to_string(stamp)).append("\"");
        response.set_header("ETag", tag);
        response.set_header("Cache-Control", "no-cache");
        response.set_header("Vary", "Accept-Encoding");
        if (request.get_header_value("If-None-Match") == tag) {
            response.status = 304;
            return;
        }
        // The build keeps a gzip copy of every file that compresses. Compressing here for each answer would
        // cost more than the transfer saves (half a second for the game's script at the strongest setting),
        // and an answer of known length goes out as it is.
        std::optional<std::string> body;
        if (acceptsGzip(request) && (body = contents(folder / (name + ".gz"))))
            response.set_header("Content-Encoding", "gzip");
        else
            body = contents(folder / name);
        if (!body) {
            response.status = 404;
            return;
        }
        sendAsItIs(response, std::move(*body), type->second);
    });
}

}  // namespace devserver
