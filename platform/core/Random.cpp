/*
 * Produces repeatable random numbers from one process-wide state of four 32-bit words. Seed fills
 * the words through SplitMix, and NextUInt advances them and is the source of every other draw.
 * Adding, dropping or reordering a draw therefore shifts all results that follow it under the same
 * seed.
 */
#include "platform/core/Random.h"

#include <cmath>

namespace platform {
namespace {

struct Generator {
    std::uint32_t s[4] = {0, 0, 0, 0};
    // Kept only for CurrentSeed to report; drawing numbers does not change it.
    std::uint64_t seed = 0;
};

// Advances x through the reference, so two calls in a row give different words.
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Generator& State() {
    // The same state that Seed(0) sets, so an unseeded process repeats too.
    static Generator generator = [] {
        Generator g;
        std::uint64_t x = 0;
        const std::uint64_t a = SplitMix(x);
        const std::uint64_t b = SplitMix(x);
        g.s[0] = static_cast<std::uint32_t>(a);
        g.s[1] = static_cast<std::uint32_t>(a >> 32);
        g.s[2] = static_cast<std::uint32_t>(b);
        g.s[3] = static_cast<std::uint32_t>(b >> 32);
        return g;
    }();
    return generator;
}

std::uint32_t Rotl(std::uint32_t x, int k) {
    // k must lie between 1 and 31, since shifting 32 bits by 32 is undefined.
    return (x << k) | (x >> (32 - k));
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    Generator& g = State();
    g.seed = seed;
    std::uint64_t x = seed;
    // The state must not be all zero, or NextUInt would return 0 forever. SplitMix maps different
    // inputs to different outputs, so a and b cannot both be 0.
    const std::uint64_t a = SplitMix(x);
    const std::uint64_t b = SplitMix(x);
    g.s[0] = static_cast<std::uint32_t>(a);
    g.s[1] = static_cast<std::uint32_t>(a >> 32);
    g.s[2] = static_cast<std::uint32_t>(b);
    g.s[3] = static_cast<std::uint32_t>(b >> 32);
}

std::uint64_t Random::CurrentSeed() {
    return State().seed;
}

std::uint32_t Random::NextUInt() {
    std::uint32_t* s = State().s;
    const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int Random::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    // Widened before subtracting, because the distance between two ints may not fit an int. With a
    // span of 10, a draw of 2147483648 (half of 2^32) picks 5; the pick stays below the span, so
    // max is not returned.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Multiply-shift maps 32 random bits onto the span without a modulo bias worth noticing.
    const std::uint64_t pick = (static_cast<std::uint64_t>(NextUInt()) * span) >> 32;
    return static_cast<int>(min + static_cast<std::int64_t>(pick));
}

float Random::Value() {
    // The divisor is the largest draw, which therefore gives exactly 1.
    return static_cast<float>(NextUInt() / 4294967295.0);
}

float Random::Range(float min, float max) {
    const float t = Value();
    return min + (max - min) * t;
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        // Braces fix the order of the draws as x, y, z; function arguments would leave it open.
        const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        // Points in the corners of the cube are redrawn, which keeps the rest uniform but makes
        // the number of draws vary.
        if (glm::dot(p, p) <= 1.0f) {
            return p;
        }
    }
}

Vector3 Random::OnUnitSphere() {
    for (;;) {
        const Vector3 p = InsideUnitSphere();
        const float length = glm::length(p);
        // Close to the centre the direction is poorly defined and the division could be by zero,
        // so the point is redrawn.
        if (length > 1e-4f) {
            return p / length;
        }
    }
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        const Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) {
            return p;
        }
    }
}

}  // namespace platform
