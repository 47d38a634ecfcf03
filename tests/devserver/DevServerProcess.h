#pragma once

#include <httplib.h>
#include <sys/types.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devserver_test {

using Json = nlohmann::ordered_json;
using Fields = std::vector<std::pair<std::string, std::string>>;

/// What came back for one request: the HTTP status (0 when no answer arrived) and the body.
struct Reply {
    int status = 0;
    std::string body;
    Json json;  // discarded when the body is not JSON
    httplib::Error error = httplib::Error::Success;
    std::string contentType;
};

/// The real keepup-devserver binary on a free loopback port with a database in a fresh temporary folder,
/// stopped and cleaned up when this goes away.
class DevServerProcess {
  public:
    /// `extraArgs` go after --port 0 --db FILE; `binary` is another copy of the server (an installed one).
    explicit DevServerProcess(const std::vector<std::string>& extraArgs = {},
                              const std::filesystem::path& binary = KEEPUP_DEVSERVER_BINARY);
    ~DevServerProcess();
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    const std::filesystem::path& folder() const { return folder_; }
    /// Everything the server wrote to its standard error so far.
    std::string errorOutput() const;

    /// A form post as the game sends it: "Accept: application/json", and the bearer token when given.
    Reply post(const std::string& path, const Fields& fields, const std::string& token = {}) const;
    Reply get(const std::string& path) const;
    /// JSON in and out of the admin surface.
    Reply admin(const std::string& method, const std::string& path, const Json& body = Json::object()) const;

    /// A verified account made through the admin surface; returns its customer id.
    std::int64_t seedAccount(const Json& spec) const;
    /// Logs in and returns the bearer token (fails the test when refused).
    std::string login(const std::string& emailOrName, const std::string& password = "password123",
                      const std::string& device = "android-device-1") const;

    static Reply toReply(const httplib::Result& result);

  private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    int port_ = 0;
};

/// A complete, valid registration form.
Fields signupForm(const std::string& userName, const std::string& email);

}  // namespace devserver_test
