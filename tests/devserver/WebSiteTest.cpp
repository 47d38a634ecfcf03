/*
 * Tests the server's web side: email verification, the ad list with its pictures, and the counting
 * of ad events. Each test gets a fresh server, so account ids start at 1 and counts at zero.
 * Pictures are not just fetched but taken apart by readPng(), which uses big32() and crc32() to
 * check the file's framing and returns its measurements for the test to compare.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "DevServerProcess.h"

namespace devserver_test {
namespace {

class WebSite : public ::testing::Test {
  protected:
    DevServerProcess server;
};

std::string withoutBackslashes(std::string text) {
    std::erase(text, '\\');
    return text;
}

std::uint32_t big32(const std::string& data, std::size_t at) {
    // Going through unsigned char matters where char is signed: the byte 0x89 would otherwise
    // widen to 0xffffff89 and spoil the higher bytes. The bytes 00 00 01 40 give 320. The caller
    // must make sure that four bytes are there.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(data[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + 3]));
}

// The CRC-32 that PNG uses, worked out bit by bit from the lowest, over size bytes starting at
// from.
std::uint32_t crc32(const std::string& data, std::size_t from, std::size_t size) {
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = from; i < from + size; ++i) {
        c ^= static_cast<unsigned char>(data[i]);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xffffffffu;
}

// Reads a PNG of stored deflate blocks back: checks every chunk's CRC, the zlib framing and its Adler-32,
// and answers width, height and the number of image bytes.
struct PngFacts {
    std::uint32_t width = 0, height = 0;
    // Counts the unpacked bytes, including the filter byte that starts each row.
    std::size_t imageBytes = 0;
};

PngFacts readPng(const std::string& file) {
    PngFacts facts;
    EXPECT_EQ(file.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    std::string idat;
    // A chunk takes 12 bytes besides its data: four each for length, type and CRC. Fewer than that
    // left over ends the loop.
    for (std::size_t at = 8; at + 12 <= file.size();) {
        std::uint32_t size = big32(file, at);
        std::string type = file.substr(at + 4, 4);
        // The CRC covers the type and the data but not the length, hence the start at 4 and the 4
        // extra bytes.
        EXPECT_EQ(crc32(file, at + 4, size + 4), big32(file, at + 8 + size)) << type;
        if (type == "IHDR") {
            facts.width = big32(file, at + 8);
            facts.height = big32(file, at + 12);
        }
        // The compressed stream may be split over several IDAT chunks and only makes sense once
        // joined.
        if (type == "IDAT") idat += file.substr(at + 8, size);
        at += 12 + size;
    }
    std::string raw;
    // The first two bytes are the zlib header.
    std::size_t at = 2;
    bool last = false;
    while (!last && at + 5 <= idat.size()) {
        last = idat[at] & 1;
        // Each stored block has a flag byte, then its length and the complement of that length,
        // both low byte first. A length of 5 is stored as 05 00 fa ff.
        std::size_t length =
            static_cast<unsigned char>(idat[at + 1]) | static_cast<unsigned char>(idat[at + 2]) << 8;
        std::size_t check =
            static_cast<unsigned char>(idat[at + 3]) | static_cast<unsigned char>(idat[at + 4]) << 8;
        EXPECT_EQ(length ^ 0xffff, check);
        raw += idat.substr(at + 5, length);
        at += 5 + length;
    }
    // Adler-32 over the unpacked bytes. For the single byte 97 both sums become 98, giving
    // 0x00620062. After the loop above, at points to the stored value, which is big-endian unlike
    // the block lengths.
    std::uint32_t a = 1, b = 0;
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(big32(idat, at), (b << 16) | a);
    facts.imageBytes = raw.size();
    return facts;
}

TEST_F(WebSite, TheRootPageAnswers) {
    Reply reply = server.get("/");
    EXPECT_EQ(reply.status, 200);
    // rfind() from position 0 is a test for the beginning, so a charset may follow.
    EXPECT_EQ(reply.contentType.rfind("text/html", 0), 0u);
}

TEST_F(WebSite, VerificationFollowsTheAccountFromUnverifiedToVerifiedToBanned) {
    ASSERT_EQ(server.post("/game/api/signup", signupForm("newbie", "newbie@example.com")).status, 200);
    std::string token = server.login("newbie", "s3cret-pass");
    // The account just signed up is the first on this server, so its id is 1.
    Fields customer = {{"customer_id", "1"}};

    Reply unverified = server.post("/web/api/check_email_verified", customer, token);
    ASSERT_EQ(unverified.status, 200) << unverified.body;
    EXPECT_TRUE(unverified.json["type"].is_string());
    EXPECT_EQ(unverified.json["data"]["status"], 0);
    std::string link = unverified.json["data"]["link"];
    std::string prefix = "http://127.0.0.1:" + std::to_string(server.port()) + "/web/verify/";
    ASSERT_EQ(link.rfind(prefix, 0), 0u) << link;
    // The raw body is searched because parsing turns "\/" back into "/".
    EXPECT_NE(unverified.body.find("\\/web\\/verify\\/"), std::string::npos) << "slashes go out escaped";

    // get() takes a path, so the scheme, host and port are cut off: 17 characters plus the port's
    // digits, 22 for a five-digit port.
    Reply page = server.get(
        link.substr(std::string("http://127.0.0.1:").size() + std::to_string(server.port()).size()));
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("newbie"), std::string::npos);
    // Opening the link is what moves the status from 0 to 1.
    EXPECT_EQ(server.post("/web/api/check_email_verified", customer, token).json["data"]["status"], 1);

    ASSERT_EQ(server.admin("POST", "/admin/accounts/1/ban").status, 200);
    Reply banned = server.post("/web/api/check_email_verified", customer, token);
    // The ban outweighs the verification already done, and the link now leads to the contact page.
    EXPECT_EQ(banned.json["data"]["status"], 2);
    EXPECT_EQ(banned.json["data"]["link"],
              "http://127.0.0.1:" + std::to_string(server.port()) + "/web/contact");
    EXPECT_EQ(server.get("/web/contact").status, 200);

    EXPECT_EQ(server.post("/web/api/check_email_verified", customer).status, 401);
    EXPECT_EQ(server.get("/web/verify/0123abcd").status, 404);
}

TEST_F(WebSite, TheAdListCarriesEveryFieldWithItsTypeAndPicturesTheServerDraws) {
    Reply reply = server.post("/web/api/dorvik_ads", {{"customer_id", "1"}});
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json["type"], "success");
    const Json& ads = reply.json["data"];
    ASSERT_EQ(ads.size(), 3u);
    for (const auto& ad : ads) {
        SCOPED_TRACE(ad.dump());
        for (const char* key : {"id", "rating", "discount", "deliverable"})
            EXPECT_TRUE(ad[key].is_number_integer()) << key;
        for (const char* key :
             {"name", "price", "product_url", "business_domain", "business_name", "business_phone_number",
              "no_image", "class", "discounted_price", "last_seen", "price_status"}) {
            EXPECT_TRUE(ad[key].is_string()) << key;
        }
        // An ad has both dates or neither; the second one in the list has neither.
        EXPECT_EQ(ad.contains("start_date"), ad.contains("end_date"));
        ASSERT_EQ(ad["thumbnail"].size(), 3u);

        std::string address = withoutBackslashes(ad["thumbnail"][2]);
        std::string local = "http://127.0.0.1:" + std::to_string(server.port());
        ASSERT_EQ(address.rfind(local, 0), 0u) << address;
        Reply picture = server.get(address.substr(local.size()));
        ASSERT_EQ(picture.status, 200);
        EXPECT_EQ(picture.contentType, "image/png");
        PngFacts facts = readPng(picture.body);
        EXPECT_EQ(facts.width, 320u);
        EXPECT_EQ(facts.height, 200u);
        // Three bytes for each of 320 pixels and one filter byte make 961 a row, or 192200 for 200
        // rows.
        EXPECT_EQ(facts.imageBytes, (320u * 3 + 1) * 200u);
    }
    EXPECT_FALSE(ads[1].contains("start_date"));
    EXPECT_EQ(readPng(server.get("/web/ads/1.png?size=small").body).width, 80u);
    EXPECT_EQ(server.get("/web/ads/999.png").status, 404);
}

TEST_F(WebSite, TrackingReportsAreCountedPerAdAndEvent) {
    Fields report = {{"customer_id", "7"},       {"ad_id", "1"},
                     {"ip_address", "device-7"}, {"mode_name", "Zelvar: Practice Mode"},
                     {"user_name", "ann"},       {"type", "food"}};
    // The view is sent twice, so that a counter that only notes whether an event happened would
    // fail.
    for (const char* event :
         {"dorvik_ads_view", "dorvik_ads_view", "dorvik_ads_view_click", "dorvik_ads_call_now"}) {
        Reply reply = server.post(std::string("/web/api/") + event, report);
        EXPECT_EQ(reply.status, 200) << event;
    }
    // These two are refused, for an unknown ad and for a missing one, and must leave no trace in
    // the counts or the four reports below.
    EXPECT_EQ(server.post("/web/api/dorvik_ads_view", {{"ad_id", "42"}}).status, 404);
    EXPECT_EQ(server.post("/web/api/dorvik_ads_view_click", {{"customer_id", "7"}}).status, 422);

    Json tracking = server.admin("GET", "/admin/tracking").json;
    EXPECT_EQ(tracking["counts"],
              Json({{"dorvik_ads_view", 2}, {"dorvik_ads_view_click", 1}, {"dorvik_ads_call_now", 1}}));
    EXPECT_EQ(tracking["per_ad"]["1"]["dorvik_ads_view"], 2);
    ASSERT_EQ(tracking["reports"].size(), 4u);
    EXPECT_EQ(tracking["reports"][0]["mode_name"], "Zelvar: Practice Mode");
    // Reports are kept in the order they came, so the last one sent is at index 3.
    EXPECT_EQ(tracking["reports"][3]["event"], "dorvik_ads_call_now");
}

}  // namespace
}  // namespace devserver_test
