#pragma once

namespace Utilities {

class MathUtilities {
  public:
    MathUtilities() = delete;

    // A plateau: rises linearly from 0 at a to 1 at b, then falls from 1 at c to 0 at d.
    static float TableCurve(float value, float a, float b, float c, float d);
    // Cuts to the given number of decimals (tens, hundreds for a negative count) towards minus
    // infinity, on the decimal the float stands for: 0.53 to 2 decimals stays 0.53.
    static float FloorDecimalPoint(float number, int points);
    // Surface of a sphere of the given radius.
    static float GetSurfaceArea(float radius);
    // Clockwise heading in degrees of the direction (horizontal, vertical) from straight up:
    // 0 up, 90 right, 180 down. The range is (-90, 270], so left is -90 while a hair below
    // left is nearly 270.
    static float GetAngleByDirection(float horizontal, float vertical);
};

}  // namespace Utilities
