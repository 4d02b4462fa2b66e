/*
 * Places number blocks on distinct random tiles of a grid centred on an anchor, and clears them
 * again. Spawn takes tiles, sizes and numbers from one shared random generator, so changing the
 * order or count of its draws changes the layout a seed gives. It does not remove earlier blocks;
 * call Dispose first to refill the grid, or new blocks can land on occupied tiles.
 */
#include "game/combat/NumberObstacleArranger.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "game/numbers/NumberSetter.h"
#include "platform/assets/Fields.h"
#include "platform/assets/MathCodecs.h"
#include "platform/assets/RefCodec.h"
#include "platform/assets/Templates.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace Game {

using platform::Log;

void NumberObstacleArranger::Describe(platform::Fields<NumberObstacleArranger>& f) {
    f.Field("_spawnAnchor", &NumberObstacleArranger::_spawnAnchor)
        .Field("_numberSetterTemplate", &NumberObstacleArranger::_numberSetterTemplate)
        .Field("_colNum", &NumberObstacleArranger::_colNum)
        .Field("_rowNum", &NumberObstacleArranger::_rowNum)
        .Field("_tileSize", &NumberObstacleArranger::_tileSize)
        .Field("_randomNumRangeMin", &NumberObstacleArranger::_randomNumRangeMin)
        .Field("_randomNumRangeMax", &NumberObstacleArranger::_randomNumRangeMax)
        .Field("_randomSizeRangeMin", &NumberObstacleArranger::_randomSizeRangeMin)
        .Field("_randomSizeRangeMax", &NumberObstacleArranger::_randomSizeRangeMax)
        .Field("_spawnNum", &NumberObstacleArranger::_spawnNum)
        .Field("_tileNum", &NumberObstacleArranger::_tileNum);
}

// Centres the grid on the anchor: with tiles 2 wide, five columns sit at x = -4, -2, 0, 2, 4 and
// four at -3, -1, 1, 3. The y of the tile size is the depth along z.
platform::Vector3 NumberObstacleArranger::TilePosition(int col, int row) const {
    const float x =
        (static_cast<float>(col) - static_cast<float>(_colNum - 1) * 0.5f) * _tileSize.x;
    const float z =
        (static_cast<float>(row) - static_cast<float>(_rowNum - 1) * 0.5f) * _tileSize.y;
    return {x, 0.0f, z};
}

int NumberObstacleArranger::Spawn() {
    platform::Transform* anchor = _spawnAnchor.Get();
    if (anchor == nullptr || _numberSetterTemplate.path.empty()) {
        Log::Error("[NumberObstacleArranger.Spawn] " + Name() +
                   ": needs a spawn anchor and a block template");
        return 0;
    }
    // Negative sizes count as zero. With no tiles the block count drops to zero too, so the loop
    // never divides by a zero column count.
    const int cols = std::max(_colNum, 0);
    const int rows = std::max(_rowNum, 0);
    // Replaces whatever value the field held before.
    _tileNum = cols * rows;
    int count = std::max(_spawnNum, 0);
    if (count > _tileNum) {
        Log::Warning(platform::Format(
            "[NumberObstacleArranger.Spawn] {0} blocks asked for on {1} tiles; one per tile", count,
            _tileNum));
        count = _tileNum;
    }
    // A partial shuffle picks distinct tiles with the shared generator, so a seed repeats a
    // layout.
    std::vector<int> tiles(static_cast<size_t>(_tileNum));
    std::iota(tiles.begin(), tiles.end(), 0);
    // Keeps the range from being empty when its ends are swapped: a minimum of 9 and a maximum of
    // 3 make every number 9.
    const int numMax = std::max(_randomNumRangeMin, _randomNumRangeMax);
    int placed = 0;
    for (int i = 0; i < count; ++i) {
        // Slots before i hold tiles already used, so the pick starts at i. With tiles 0 1 2 3 and
        // a first pick of 2 the list becomes 2 1 0 3, and the next pick is among 1, 0 and 3.
        const int pick = platform::Random::Range(i, _tileNum);
        std::swap(tiles[static_cast<size_t>(i)], tiles[static_cast<size_t>(pick)]);
        const int tile = tiles[static_cast<size_t>(i)];
        // Tiles are counted row by row: with 5 columns, tile 7 is column 2 of row 1.
        const int col = tile % cols;
        const int row = tile / cols;
        std::string error;
        platform::GameObject* object = platform::Templates::Instantiate(
            GetScene(), _numberSetterTemplate.path, anchor, &error);
        // The same template would be used for the next block, so the loop stops here. Blocks
        // already placed stay, and the returned count is lower than asked for.
        if (object == nullptr) {
            Log::Error("[NumberObstacleArranger.Spawn] " + Name() + ": " + error);
            break;
        }
        object->SetName(platform::Format("Number_{0}_{1}", col, row));
        platform::Transform& t = object->GetTransform();
        // Local to the anchor, so the grid follows the anchor's position, rotation and scale.
        t.SetLocalPosition(TilePosition(col, row));
        // One draw serves all three axes, which keeps the block's proportions.
        t.SetLocalScale(
            platform::Vector3(platform::Random::Range(_randomSizeRangeMin, _randomSizeRangeMax)));
        // Both ends are numbers a designer means to see.
        const int number =
            platform::Random::Range(std::min(_randomNumRangeMin, numMax), numMax + 1);
        if (NumberSetter* block = object->GetComponent<NumberSetter>()) {
            block->SetNumber(number);
        } else {
            Log::Warning("[NumberObstacleArranger.Spawn] " + _numberSetterTemplate.path +
                         " has no NumberSetter; placed without a number");
        }
        ++placed;
    }
    return placed;
}

// Removes every child of the anchor, whether Spawn made it or not, so nothing that should last may
// be kept under it.
void NumberObstacleArranger::Dispose() {
    platform::Transform* anchor = _spawnAnchor.Get();
    if (anchor == nullptr) {
        Log::Error("[NumberObstacleArranger.Dispose] " + Name() + ": no spawn anchor");
        return;
    }
    // A copy of the list, because destroying a child changes the anchor's own list during the
    // loop.
    const std::vector<platform::Transform*> children = anchor->Children();
    Log::Info(platform::Format("[NumberObstacleArranger.Dispose] child count: {0}",
                               static_cast<int>(children.size())));
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // Destroyed at once rather than later, so a Spawn right after this starts with an empty
        // anchor.
        GetScene().DestroyImmediate(&(*it)->GetGameObject());
    }
}

}  // namespace Game
