/*
 * Paints small grey textures pixel by pixel and hands them out by name; a texture is built on its
 * first request and the same object is returned afterwards.
 */
#include "platform/render/PatternTextures.h"

#include <cstdint>

namespace platform {

namespace {

// A fixed hash, so the grain is the same on every run and machine.
float Grain(int x, int y) {
    // Dividing y by 3 gives runs of three rows the same shade, which reads as streaks. The casts
    // to unsigned make the products wrap instead of overflowing. The result lies between 0.9 and
    // 1.
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y / 3) * 19349663u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return 0.9f + 0.1f * static_cast<float>(h & 0xFFu) / 255.0f;
}

std::shared_ptr<Texture2D> MakePlanks() {
    constexpr int kSize = 64;
    auto texture = std::make_shared<Texture2D>(kSize, kSize);
    texture->SetName("Planks");
    texture->SetFilter(FilterMode::Bilinear);
    texture->SetWrap(WrapMode::Clamp);
    constexpr int kFrame = 7;
    constexpr int kBoards = 3;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float shade = 1.0f;
            const bool frame =
                x < kFrame || y < kFrame || x >= kSize - kFrame || y >= kSize - kFrame;
            if (frame) {
                // The frame's own edges are darker, so it reads as a board laid on top.
                const bool edge = x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1 ||
                                  x == kFrame - 1 || y == kFrame - 1 || x == kSize - kFrame ||
                                  y == kSize - kFrame;
                shade = edge ? 0.55f : 0.78f * Grain(y, x);
            } else {
                const int inner = kSize - 2 * kFrame;
                const int board = (y - kFrame) * kBoards / inner;
                // A seam is a row whose board number differs from the row above. The inner area
                // has 50 rows for 3 boards, so the seams fall on inner rows 17 and 34.
                const bool seam = y > kFrame && (y - 1 - kFrame) * kBoards / inner != board;
                shade = seam ? 0.5f : Grain(x + board * 17, y) * 0.97f;
            }
            texture->SetPixel(x, y, Color(shade, shade, shade, 1.0f));
        }
    }
    return texture;
}

}  // namespace

std::shared_ptr<Texture2D> PatternTexture(std::string_view name) {
    if (name == "Planks") {
        static const std::shared_ptr<Texture2D> planks = MakePlanks();
        return planks;
    }
    return nullptr;
}

}  // namespace platform
