/*
 * Drives the development server's --play route through real HTTP requests. The fixture lays out a
 * small build folder, starts a server over it, and fetch() returns the answers undecoded, so a
 * test can tell a plain file from its gzip copy by the body text. The first test covers types,
 * encoding, caching and the redirect, the second the names that must give 404. The folder must be
 * filled before the server starts, which the order of the fixture's members ensures.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "DevServerProcess.h"
#include "support/TempFolder.h"

namespace devserver_test {
namespace {

/// The server with --play over a folder laid out as the browser build leaves it.
class PlayFiles : public ::testing::Test {
  protected:
    static void write(const std::filesystem::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::filesystem::path filled(const TempFolder& folder) {
        write(folder / "index.html", "<!doctype html>page");
        write(folder / "keepup.wasm", "plain wasm");
        write(folder / "keepup.wasm.gz", "gzip of wasm");
        write(folder / "keepup.js", "plain script");
        write(folder / "keepup.js.gz", "gzip of script");
        write(folder / "notes.txt", "not a page file");
        // This goes beside the served folder, so the requests that climb out with ".." name a file
        // that exists, and their 404 can't come from a missing file.
        write(folder.path().parent_path() / "outside.html", "");
        return folder.path();
    }
    /// A GET that leaves the answer as it came, encoded or not.
    httplib::Result fetch(const std::string& path, bool gzip, const std::string& knownTag = {}) const {
        httplib::Client client("127.0.0.1", server.port());
        // The ".gz" files hold ordinary text, so a client that tried to unpack them would fail
        // instead of returning the body.
        client.set_decompress(false);
        httplib::Headers headers;
        if (gzip) headers.emplace("Accept-Encoding", "gzip, deflate, br");
        if (!knownTag.empty()) headers.emplace("If-None-Match", knownTag);
        return client.Get(path, headers);
    }

    TempFolder play;
    // Members are built in the order declared: play must stay above server, as filled(play) writes
    // the files and yields the path for the command line.
    DevServerProcess server{{"--play", filled(play).string()}};
};

TEST_F(PlayFiles, ThePageIsServedWithItsTypesAndTheGzipCopyGoesOnlyToBrowsersThatTakeIt) {
    const auto page = fetch("/play/", false);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body, "<!doctype html>page");
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(page->get_header_value("Cache-Control"), "no-cache");

    const auto gzipped = fetch("/play/keepup.wasm", true);
    ASSERT_TRUE(gzipped);
    EXPECT_EQ(gzipped->body, "gzip of wasm");
    EXPECT_EQ(gzipped->get_header_value("Content-Encoding"), "gzip");
    EXPECT_EQ(gzipped->get_header_value("Content-Type"), "application/wasm");
    const auto plain = fetch("/play/keepup.wasm", false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->body, "plain wasm");
    EXPECT_FALSE(plain->has_header("Content-Encoding"));

    // Text goes out as the build's copy or as it is, never compressed again on the way.
    const auto script = fetch("/play/keepup.js", true);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->body, "gzip of script");
    // Compressing the ready copy a second time could add a second header, so the count is checked
    // as well as the value.
    EXPECT_EQ(script->get_header_value_count("Content-Encoding"), 1U);
    EXPECT_EQ(script->get_header_value("Content-Encoding"), "gzip");
    EXPECT_EQ(script->get_header_value("Content-Type"), "text/javascript");
    const auto uncopied = fetch("/play/", true);
    ASSERT_TRUE(uncopied);
    EXPECT_EQ(uncopied->body, "<!doctype html>page");
    EXPECT_FALSE(uncopied->has_header("Content-Encoding"));

    EXPECT_EQ(fetch("/play", false)->get_header_value("Location"), "/play/");

    const std::string tag = page->get_header_value("ETag");
    ASSERT_FALSE(tag.empty());
    // The tag came from "/play/", so this also requires both addresses of the page to share one
    // tag.
    const auto revalidated = fetch("/play/index.html", false, tag);
    ASSERT_TRUE(revalidated);
    EXPECT_EQ(revalidated->status, 304) << "a kept copy is not sent again";
    EXPECT_EQ(revalidated->body, "");
}

TEST_F(PlayFiles, NamesOutsideTheBuildsFilesAreNotFound) {
    // notes.txt and keepup.wasm.gz are in the folder, so being present is not enough for a file to
    // be served under its own name.
    for (const char* path : {"/play/notes.txt", "/play/missing.js", "/play/..%2Foutside.html",
                             "/play/../outside.html", "/play/.hidden.html", "/play/keepup.wasm.gz"}) {
        const auto answer = fetch(path, true);
        ASSERT_TRUE(answer) << path;
        EXPECT_EQ(answer->status, 404) << path;
    }
}

}  // namespace
}  // namespace devserver_test
