#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// No machine id was readable and the fallback id could be neither read nor created.
class DeviceIdError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Where the device identifier comes from when the settings name none.
struct DeviceIdSources {
    /// Tried in order; the first that holds a machine id (32 hexadecimal digits) wins.
    std::vector<std::filesystem::path> machineIdFiles{"/etc/machine-id", "/var/lib/dbus/machine-id"};
    /// Used only when no machine id is readable: a random id created here once and read back in every
    /// later run, so that the identifier stays the same across runs. Usually a file in the data folder.
    std::filesystem::path fallbackFile;
};

/// `override` when it is not empty. Otherwise 64 lowercase hexadecimal digits derived from the machine
/// id with HMAC-SHA256 under an application constant: stable on one machine, different on another, and
/// telling nothing about the machine id itself. Throws DeviceIdError as described above.
std::string deviceIdentifier(std::string_view override, const DeviceIdSources& sources);

}  // namespace engine
