#pragma once
// A copy of the shipped assets in which one level's obstacles are replaced by a given number of
// its own number blocks, so a benchmark plays the game's real level at a larger size. The blocks
// keep their prefab and their numbers (the level's blocks repeated in order) and stand on a
// square grid round the hole's start, at the spacing of Level09's front row.
#include <filesystem>
#include <string>

namespace bench {

class WidenedLevel {
  public:
    // `level` is an asset path such as "Levels/Level09". On failure Root() is empty and the
    // reason is printed.
    WidenedLevel(const std::filesystem::path& shippedAssets, const std::string& level, int blocks);
    ~WidenedLevel();
    WidenedLevel(const WidenedLevel&) = delete;
    WidenedLevel& operator=(const WidenedLevel&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    int Blocks() const { return blocks_; }

  private:
    std::filesystem::path root_;
    int blocks_ = 0;
};

}  // namespace bench
