/*
 * Paints an image pixel by pixel from one base colour, with lighter and darker tones derived by
 * shade, and returns it encoded as PNG.
 */
#include "AdPicture.h"

#include "Png.h"

namespace devserver {
namespace {

// A positive percent moves each channel towards 255, a negative one towards 0: 158 becomes 158 +
// 97 * 25 / 100 = 182 at 25 and 158 * 60 / 100 = 94 at -40.
std::uint32_t shade(std::uint32_t color, int percent) {
    auto channel = [&](int shift) {
        int value = static_cast<int>((color >> shift) & 0xff);
        value = percent >= 0 ? value + (255 - value) * percent / 100 : value * (100 + percent) / 100;
        return static_cast<std::uint32_t>(value) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

}  // namespace

std::string AdPicture::draw(std::uint32_t color, int width, int height) {
    Png png(width, height);
    const std::uint32_t light = shade(color, 25);
    const std::uint32_t border = shade(color, -40);
    // At least 1, since a width under 8 would otherwise make the loop divide by zero.
    const int stripe = width / 8 > 0 ? width / 8 : 1;
    const int radius = height / 5;
    const int ballX = width * 2 / 3;
    const int ballY = height / 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = ((x + y) / stripe) % 2 == 0 ? color : light;
            int dx = x - ballX;
            int dy = y - ballY;
            // Later tests win: the dark centre over the ball, the border over both.
            if (dx * dx + dy * dy <= radius * radius) pixel = 0xffffff;
            if (dx * dx + dy * dy <= radius * radius / 9) pixel = 0x202020;
            if (x < 2 || y < 2 || x >= width - 2 || y >= height - 2) pixel = border;
            png.set(x, y, pixel);
        }
    }
    return png.encode();
}

}  // namespace devserver
