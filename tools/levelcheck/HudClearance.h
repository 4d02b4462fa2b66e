#pragma once
// Whether a level's number blocks start clear of the HUD: each block's centre is projected
// through the collecting phase's camera as the level starts and tested against the screen
// rects of the pills the HUD shows over the play, at several window shapes.
#include <string>
#include <vector>

class Level;

namespace platform {
class Scene;
}

namespace levelcheck {

struct ScreenShape {
    int width = 0;
    int height = 0;
};

// The reference portrait shape (9:16) and the tall narrow phones (9:20, 1:3).
const std::vector<ScreenShape>& HudCheckShapes();

// The top-level UI parts that stay up during collecting.
const std::vector<std::string>& HudParts();

struct HudCover {
    std::string block;
    std::string part;
    ScreenShape shape;
};

// Every number block under the level's obstacle root whose centre starts inside a HUD part, at
// each shape, seen through the collecting camera with its follow offset times `offsetFactor`
// (where the collecting phase settles it for the starting hole). The UI is the scene's "UI"
// object; a missing camera or part is reported in `errors`. The screen size is restored.
std::vector<HudCover> BlocksUnderHud(platform::Scene& scene, const Level& level, float offsetFactor,
                                     const std::vector<ScreenShape>& shapes,
                                     std::vector<std::string>& errors);

}  // namespace levelcheck
