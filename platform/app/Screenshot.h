#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Reads the current GL context's back buffer: call after the frame is drawn, before Swap.
class Screenshot {
  public:
    // RGBA8, top row first, alpha forced to 255. False (logged) without a current context.
    static bool Capture(std::vector<std::uint8_t>& rgba, int& width, int& height);
    static bool SavePng(const std::string& path);
};

}  // namespace platform
