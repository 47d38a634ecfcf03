#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <string>
#include <vector>

#include "support/LoopbackPeer.h"

namespace test {

/// A real PNG of the given size, made with SDL_image.
inline std::string pngPicture(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 228, 87, 46, 255));
    std::vector<char> buffer(static_cast<std::size_t>(width) * height * 4 + 4096);
    SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    IMG_SavePNG_RW(surface, out, 0);
    const auto size = static_cast<std::size_t>(SDL_RWtell(out));
    SDL_RWclose(out);
    SDL_FreeSurface(surface);
    return {buffer.data(), size};
}

/// An address as the web site writes it in JSON: every "/" as "\/".
inline std::string escapedSlashes(const std::string& url) {
    std::string escaped;
    for (char c : url) escaped += c == '/' ? std::string("\\/") : std::string(1, c);
    return escaped;
}

/// One ad object of the ad list with every key that is always present, its picture at `picture`;
/// `extra` members go last (a repeated key replaces the earlier one).
inline std::string adObject(int id, const std::string& picture, const std::string& extra = "") {
    const std::string url = escapedSlashes(picture);
    return "{\"id\":" + std::to_string(id) + R"(,"name":"Ad \"No\" )" + std::to_string(id) +
           R"(","price":"4500","rating":80,"thumbnail":["small","medium",")" + url +
           R"("],"product_url":"https:\/\/shop.example\/)" + std::to_string(id) +
           R"(","business_domain":"https:\/\/shop.example","business_name":"Mama \"Put\" Kitchen",)"
           R"("business_phone_number":"+2348011111111","no_image":"","class":"sports\\events","discount":15,)"
           R"("discounted_price":"3825","deliverable":1,"last_seen":"today","price_status":"0")" +
           (extra.empty() ? "" : "," + extra) + "}";
}

inline std::string adList(const std::vector<std::string>& ads) {
    std::string data;
    for (const std::string& ad : ads) data += (data.empty() ? "" : ",") + ad;
    return R"({"type":"success","data":[)" + data + "]}";
}

}  // namespace test
