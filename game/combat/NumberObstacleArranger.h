#pragma once
// An authoring aid for level templates: lays number blocks out on a grid of tiles under an
// anchor, with random numbers and sizes, and clears them again. The running game never calls
// it; level files keep the blocks it laid out.
#include <cstdint>

#include "platform/assets/AssetRefs.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace Game {

class NumberObstacleArranger : public platform::Component {
  public:
    // Places min(_spawnNum, tiles) blocks on distinct random tiles of the _colNum x _rowNum
    // grid, centred on the anchor; returns how many were placed.
    int Spawn();
    // Destroys every child of the anchor at once, last child first.
    void Dispose();

    int TileNum() const { return _tileNum; }
    // The anchor-local centre of a tile, column along x and row along z.
    platform::Vector3 TilePosition(int col, int row) const;

    static void Describe(platform::Fields<NumberObstacleArranger>& f);

  private:
    platform::Ref<platform::Transform> _spawnAnchor;
    platform::TemplateRef _numberSetterTemplate;
    std::int32_t _colNum = 0;
    std::int32_t _rowNum = 0;
    platform::Vector2 _tileSize{2.0f, 2.0f};
    std::int32_t _randomNumRangeMin = 1;
    std::int32_t _randomNumRangeMax = 1;
    float _randomSizeRangeMin = 1.0f;
    float _randomSizeRangeMax = 1.0f;
    std::int32_t _spawnNum = 0;
    std::int32_t _tileNum = 0;
};

}  // namespace Game
