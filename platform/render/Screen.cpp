/*
 * Holds the surface size, density and top inset in file-level variables shared by the whole
 * process; setters clamp what they store, so getters can return it unchecked.
 */
#include "platform/render/Screen.h"

#include <algorithm>

namespace platform {

namespace {
int gWidth = 540;
int gHeight = 960;
float gDpi = 0.0f;
std::optional<float> gSafeAreaTop;
}  // namespace

int Screen::Width() {
    return gWidth;
}
int Screen::Height() {
    return gHeight;
}
float Screen::Dpi() {
    return gDpi;
}
std::optional<float> Screen::SafeAreaTop() {
    return gSafeAreaTop;
}
void Screen::SetSafeAreaTop(float pixels) {
    // A negative inset becomes 0, which still counts as reported; only Reset makes it empty again.
    gSafeAreaTop = std::max(pixels, 0.0f);
}
float Screen::EffectiveDpi() {
    return gDpi > 0.0f ? gDpi : kFallbackDpi;
}
void Screen::SetSize(int width, int height) {
    // At least 1, so dividing by a stored size cannot divide by zero.
    gWidth = std::max(width, 1);
    gHeight = std::max(height, 1);
}
void Screen::SetDpi(float dpi) {
    gDpi = std::max(dpi, 0.0f);
}
void Screen::Reset() {
    gWidth = 540;
    gHeight = 960;
    gDpi = 0.0f;
    gSafeAreaTop.reset();
}

}  // namespace platform
