/*
 * Checks what scene 1 shows, how choices are stored and how the game answers commands, with each
 * test running on a temporary folder of its own. dataArgs gives the launches a fixed seed and
 * device id. The id matters beyond the launch, since decryptOutside derives its key from the same
 * text to read the stored preferences independently of the game. Commands meant to be refused go
 * through send, so that the answer itself can be examined.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <fstream>

#include "support/DrivenGame.h"
#include "support/TempFolder.h"

using Json = nlohmann::json;

namespace {

// Extra arguments follow the fixed ones, which lets a test add settings such as the window size. A
// changed device.id must be changed in decryptOutside too, or the stored texts no longer decrypt
// there.
std::vector<std::string> dataArgs(const TempFolder& folder, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--data-dir", folder.path().string(), "--seed", "3", "--scene", "1",
                                  "--set",      "device.id=e2e-device"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Asks for list[0] up to list[count - 1], so a place in the result is the index in the list.
// Comparing the whole pattern shows both that the right member is active and that the others are
// not.
std::vector<bool> activeMembers(DrivenGame& game, const std::string& list, int count) {
    std::vector<bool> active;
    for (int i = 0; i < count; ++i)
        active.push_back(game.ok({{"cmd", "get"}, {"name", list + "[" + std::to_string(i) + "]"}})["active"]);
    return active;
}

/// Decrypts a stored text the way any AES-256-CBC implementation would, without the game's code.
std::string decryptOutside(const std::string& base64) {
    unsigned char key[32];
    // The password is the device.id from dataArgs; all three texts must equal what the game
    // encrypts with.
    const std::string password = "e2e-device", salt = "kU9#pL2x", iv = "Qm7$wE4rT1yZ8nB3";
    PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()),
                           reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                           1000, 32, key);
    // Base64 turns 4 characters into 3 bytes, so a buffer as long as the text is more than enough.
    std::vector<unsigned char> cipher(base64.size());
    const int decoded = EVP_DecodeBlock(cipher.data(), reinterpret_cast<const unsigned char*>(base64.data()),
                                        static_cast<int>(base64.size()));
    if (decoded < 0) return "<not base64>";
    // EVP_DecodeBlock counts the bytes that '=' stands for as data, so they are taken off here.
    // For example, 24 characters ending in "==" decode to 18 bytes, less 2 gives 16, one AES
    // block. The min keeps the iterator within a text shorter than two characters.
    const int padding = static_cast<int>(
        std::count(base64.end() - std::min<std::size_t>(2, base64.size()), base64.end(), '='));
    cipher.resize(static_cast<std::size_t>(decoded - padding));
    // EVP_DecryptUpdate may need up to one block, 16 bytes, more than its input.
    std::vector<unsigned char> plain(cipher.size() + 16);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int length = 0, tail = 0;
    EVP_DecryptInit_ex(context, EVP_aes_256_cbc(), nullptr, key,
                       reinterpret_cast<const unsigned char*>(iv.data()));
    // The plain text is filled up with zero bytes, not PKCS#7 padding, so OpenSSL must not check
    // or remove any. The zeros are cut off at the end instead.
    EVP_CIPHER_CTX_set_padding(context, 0);
    EVP_DecryptUpdate(context, plain.data(), &length, cipher.data(), static_cast<int>(cipher.size()));
    EVP_DecryptFinal_ex(context, plain.data() + length, &tail);
    EVP_CIPHER_CTX_free(context);
    std::string text(reinterpret_cast<const char*>(plain.data()), static_cast<std::size_t>(length + tail));
    // For a text of nothing but zeros the search gives npos, and npos + 1 wraps to 0, so the whole
    // text is erased.
    text.erase(text.find_last_not_of('\0') + 1);
    return text;
}

}  // namespace

TEST(GameSceneE2E, FreshDataFolderShowsTheFirstFootballerAndBallOnTheFourthBackground) {
    TempFolder folder;
    DrivenGame game(dataArgs(folder));
    const Json state = game.ok({{"cmd", "state"}});
    EXPECT_EQ(state["scene"], 1);
    EXPECT_EQ(state["game_state"], "STARTCOUNTER");
    EXPECT_EQ(state["game_type"], "PRACTICE");
    EXPECT_TRUE(state["sky_obstacles"].empty() && state["ground_obstacles"].empty())
        << "the pools start out of sight";
    EXPECT_EQ(activeMembers(game, "Players", 5), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(activeMembers(game, "Balls", 4), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(game.ok({{"cmd", "get"}, {"name", "CurrentBackground"}})["sprite"], "background/4");
    // rfind with start 0 can match only at the beginning, so this tests for the prefix and accepts
    // any sprite of that footballer.
    EXPECT_EQ(game.ok({{"cmd", "get"}, {"name", "Players[0]"}})["sprite"].get<std::string>().rfind(
                  "footballer1/", 0),
              0u);
    game.ok({{"cmd", "quit"}});
    EXPECT_EQ(game.finish(), 0);
}

TEST(GameSceneE2E, StoredChoicesChangeWhatIsShownAndAreStoredEncrypted) {
    TempFolder folder;
    DrivenGame game(dataArgs(folder));
    // Stored choices count from 1 and the lists from 0: player "3" is Players[2] and ball "2" is
    // Balls[1]. The load builds the scene again with the new choices.
    game.ok({{"cmd", "prefs"},
             {"set", {{"CurrentPlayer", "3"}, {"CurrentBall", "2"}, {"CurrentBackground", "5"}}}});
    game.ok({{"cmd", "load"}, {"scene", 1}});
    EXPECT_EQ(activeMembers(game, "Players", 5), (std::vector<bool>{false, false, true, false, false}));
    EXPECT_EQ(activeMembers(game, "Balls", 4), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(game.ok({{"cmd", "get"}, {"name", "CurrentBackground"}})["sprite"], "background/5");

    const Json plain = game.ok({{"cmd", "prefs"}});
    EXPECT_EQ(plain["prefs"]["CurrentPlayer"], "3");
    EXPECT_EQ(plain["undecodable"], 0);
    const Json raw = game.ok({{"cmd", "prefs"}, {"raw", true}})["prefs"];
    // Keyed by the decrypted name. A name that was not stored reads as an empty string below and
    // fails the comparison.
    std::map<std::string, std::string> decrypted;
    for (const auto& [name, value] : raw.items()) {
        EXPECT_EQ(name.find("Current"), std::string::npos) << "names are stored encrypted";
        decrypted[decryptOutside(name)] = decryptOutside(value.get<std::string>());
    }
    EXPECT_EQ(decrypted["CurrentPlayer"], "3");
    EXPECT_EQ(decrypted["CurrentBall"], "2");
    EXPECT_EQ(decrypted["CurrentBackground"], "5");
    // The first game is ended before another one starts on the same folder, so the second sees
    // only what was stored.
    game.ok({{"cmd", "quit"}});
    game.finish();

    DrivenGame again(dataArgs(folder));
    EXPECT_EQ(activeMembers(again, "Players", 5), (std::vector<bool>{false, false, true, false, false}))
        << "kept across runs";
}

TEST(GameSceneE2E, TwoToOneWindowWithOrthographicSizeFiveMeasuresTheField) {
    TempFolder folder;
    DrivenGame game(dataArgs(folder, {"--set", "window.width=1600", "--set", "window.height=800"}));
    const Json state = game.ok({{"cmd", "state"}});
    // The orthographic size is half the visible height, and the window is 1600 / 800 = 2 times as
    // wide as high, so half the width is 5 * 2 = 10. The bottom edge is at -5, with Ground 0.2 and
    // Platform 1.2 above it.
    EXPECT_FLOAT_EQ(state["Width"].get<float>(), 10.0f);
    EXPECT_FLOAT_EQ(state["Height"].get<float>(), 5.0f);
    EXPECT_FLOAT_EQ(game.ok({{"cmd", "get"}, {"name", "Ground"}})["position"][1].get<float>(), -4.8f);
    EXPECT_FLOAT_EQ(game.ok({{"cmd", "get"}, {"name", "Platform"}})["position"][1].get<float>(), -3.8f);
}

TEST(GameSceneE2E, ScreenshotIsWrittenAsPng) {
    TempFolder folder;
    DrivenGame game(dataArgs(folder));
    game.ok({{"cmd", "step"}, {"frames", 30}});
    const std::string path = (folder / "shot.png").string();
    game.ok({{"cmd", "screenshot"}, {"path", path}});
    std::ifstream png(path, std::ios::binary);
    // Filled with zeros, so a file that could not be opened fails the comparison cleanly. A PNG
    // starts with one non-text byte and then the letters PNG, hence the offset of 1.
    char signature[8] = {};
    png.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    EXPECT_FALSE(
        game.send({{"cmd", "screenshot"}, {"path", (folder / "missing/dir/shot.png").string()}})["ok"]
            .get<bool>());
}

TEST(GameSceneE2E, BadCommandsGetAClearErrorAndTheGameGoesOn) {
    TempFolder folder;
    DrivenGame game(dataArgs(folder));
    // Each line is valid JSON, so it is the command that must be refused and not the syntax. Among
    // the cases are 1e39, beyond the largest float of about 3.4e38, 10000000000, beyond a 32-bit
    // int, and a deeply nested condition. One game receives them all, so it must survive each
    // refusal to answer the next.
    for (
        const char* line :
        {R"({"cmd":"jump"})", R"({"cmd":"step","frames":"many"})", R"({"cmd":"get"})",
         R"({"cmd":"tap","name":"NoSuchButton"})", R"([1,2])", R"({"cmd":"load","scene":9})",
         R"({"cmd":"until","cond":{"scene":5},"max_seconds":1e9})", R"({"cmd":"step","frames":1e300})",
         R"({"cmd":"set","name":"Balls[0]","position":[1e39,0]})",
         R"({"cmd":"login","set":{"locItem1":10000000000}})",
         R"({"cmd":"until","cond":{"all":[{"all":[{"all":[{"all":[{"all":[{"all":[{"all":[{"all":[{"all":[{"all":[{"all":[{"all":[{"all":[{"all":[{"all":[{"all":[{"all":[{"all":[]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]},"max_seconds":1})"}) {
        const Json answer = game.send(Json::parse(line));
        EXPECT_FALSE(answer["ok"].get<bool>()) << line;
        EXPECT_TRUE(answer.contains("error")) << line;
        EXPECT_TRUE(answer.contains("frame") && answer.contains("scene")) << line;
    }
    EXPECT_TRUE(game.send({{"cmd", "state"}})["ok"].get<bool>());
}
