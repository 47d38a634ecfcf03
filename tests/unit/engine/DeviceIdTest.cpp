/*
 * Checks how a device id is chosen: a non-empty override comes back untouched, otherwise the first
 * usable machine id file is turned into a 64-character id, and without one a random id is kept in
 * a fallback file. The tests that touch files build their own DeviceIdSources in a temporary
 * folder, so none depends on what another left behind. Calling twice with the same sources must
 * give the same id.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/DeviceId.h"
#include "support/TempFolder.h"

namespace {

using engine::deviceIdentifier;
using engine::DeviceIdError;
using engine::DeviceIdSources;

constexpr const char* kMachineId = "0123456789abcdef0123456789abcdef";
// printf 'keepup preference store device id v1' | openssl dgst -sha256 -hmac 0123456789abcdef0123456789abcdef
constexpr const char* kDerivedId = "0e5643479c31bb39fd38014eed4cc1cf0025e430435ab5dcdb63a6c214e816a8";

void writeFile(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

TEST(DeviceId, AnOverrideIsTakenAsItIs) {
    EXPECT_EQ(deviceIdentifier("my-test-device", DeviceIdSources{}), "my-test-device");
}

TEST(DeviceId, DerivesAnApplicationIdFromTheFirstUsableMachineId) {
    TempFolder folder;
    writeFile(folder / "empty", "");
    writeFile(folder / "placeholder", "uninitialized\n");
    writeFile(folder / "machine-id", std::string(kMachineId) + "\n");
    writeFile(folder / "other-machine-id", "FEDCBA9876543210FEDCBA9876543210\n");
    // The first three candidates cannot be used and must be passed over without an error, so the
    // fourth supplies the id. The fallback path is empty, which rules it out as the origin of the
    // result.
    const DeviceIdSources sources{
        {folder / "missing", folder / "empty", folder / "placeholder", folder / "machine-id"}, {}};

    const std::string id = deviceIdentifier("", sources);
    EXPECT_EQ(id, kDerivedId);
    EXPECT_EQ(deviceIdentifier("", sources), id);
    // Upper-case digits name the same machine id; another machine gets another id.
    EXPECT_EQ(deviceIdentifier("", DeviceIdSources{{folder / "other-machine-id"}, {}}),
              "ca770b7dd7425b0c7dc896ba2224d83a8ae8d9ef0fc3d4673a1eabfe32b706ce");
}

TEST(DeviceId, WithoutAMachineIdKeepsARandomIdInTheFallbackFile) {
    TempFolder folder;
    // Nothing here creates the "data" folder, so the file can only exist afterwards if its parent
    // was made too.
    const DeviceIdSources first{{folder / "missing"}, folder / "data" / "device-id"};
    const std::string id = deviceIdentifier("", first);
    EXPECT_EQ(id.size(), 64u);
    EXPECT_TRUE(std::filesystem::exists(first.fallbackFile));
    EXPECT_EQ(deviceIdentifier("", first), id);

    const DeviceIdSources second{{}, folder / "elsewhere" / "device-id"};
    EXPECT_NE(deviceIdentifier("", second), id);

    // A regular file stands where the parent folder should be, so the id cannot be stored. That
    // must throw, because an id that was not kept would differ on the next call.
    writeFile(folder / "plain-file", "");
    EXPECT_THROW(deviceIdentifier("", DeviceIdSources{{}, folder / "plain-file" / "device-id"}),
                 DeviceIdError);
    EXPECT_THROW(deviceIdentifier("", DeviceIdSources{{}, {}}), DeviceIdError);
}

}  // namespace
