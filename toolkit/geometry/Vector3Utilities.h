#pragma once
// Small component-wise helpers for Vector3 that gameplay code reaches for constantly.
#include <span>
#include <vector>

#include "platform/math/Vector.h"

namespace Utilities {

class Vector3Utilities {
  public:
    Vector3Utilities() = delete;

    static platform::Vector3 Fill(float value);
    static platform::Vector3 Add(const platform::Vector3& a, const platform::Vector3& b);
    // Adds f to every component.
    static platform::Vector3 Add(const platform::Vector3& v, float f);
    static platform::Vector3 AddY(const platform::Vector3& v, float d1);
    static platform::Vector3 AddY(const platform::Vector3& v, float d1, float d2);
    static platform::Vector3 ReplaceY(const platform::Vector3& v, float y);
    static platform::Vector3 Multiply(const platform::Vector3& v, float s);
    static platform::Vector3 Multiply(const platform::Vector3& a, const platform::Vector3& b);
    static platform::Vector3 Multiply(const platform::Vector3& a, const platform::Vector3& b,
                                      const platform::Vector3& c);
    // Component-wise; a zero component of b gives infinity or NaN there, as float division
    // does.
    static platform::Vector3 Divide(const platform::Vector3& a, const platform::Vector3& b);
    // |c|^p with c's sign kept (zero counts as positive), so curves stay odd-symmetric.
    static platform::Vector3 SignedPower(const platform::Vector3& v, float p);

    // Each component drawn from the shared Random in x, y, z order, inclusive of both ends.
    static platform::Vector3 RandomRange(const platform::Vector3& min,
                                         const platform::Vector3& max);
    static platform::Vector3 RandomRange(float min, float max);

    // Per component: min below min, else max above max. With min > max every component
    // ends up at one of the two, never in between.
    static platform::Vector3 Clamp(const platform::Vector3& v, const platform::Vector3& min,
                                   const platform::Vector3& max);
    static platform::Vector3 Clamp01(const platform::Vector3& v);

    // The mean; NaN components for an empty list.
    static platform::Vector3 Average(const std::vector<platform::Vector3>& values);
    static platform::Vector3 Average(std::span<const platform::Vector3> values);
    // The mean of func(item) over the items.
    template <class T, class Func>
    static platform::Vector3 Average(const std::vector<T>& items, Func&& func) {
        platform::Vector3 sum{0.0f};
        for (const T& item : items) {
            sum += static_cast<platform::Vector3>(func(item));
        }
        return sum / static_cast<float>(items.size());
    }

    // The largest or smallest of the three components.
    static float MaxElement(const platform::Vector3& v);
    static float MinElement(const platform::Vector3& v);
};

}  // namespace Utilities
