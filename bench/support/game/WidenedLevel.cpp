/*
 * Builds a temporary copy of the asset tree with one level's JSON rewritten, and deletes it with
 * the object. The constructor copies the tree, parses the level and swaps its obstacles for blocks
 * on a grid, and each step runs only if the one before succeeded. The root path is set last, so an
 * empty one tells both callers and the destructor that there is no tree.
 */
#include "bench/support/game/WidenedLevel.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace bench {

namespace {

constexpr float kSpacing = 1.2f;
// Cells this close to the hole's start (in both axes) stay empty, so nothing starts over the
// opening.
constexpr float kClearance = 1.5f;
constexpr const char* kBlockPrefab = "Prefabs/NumberBlock";

bool IsClear(float x, float z) {
    return std::abs(x) < kClearance && std::abs(z) < kClearance;
}

// The cells of the smallest square grid centred on the start that holds `blocks`, row by row.
std::vector<std::pair<float, float>> GridCells(int blocks) {
    // For 100 blocks, side 10 has offsets of 0.6 and 1.8 about the centre and loses 4 cells,
    // leaving 96; side 11 loses the 9 cells at 0 and 1.2, leaving 112, which is enough.
    for (int side = 1;; ++side) {
        std::vector<std::pair<float, float>> cells;
        const float half = static_cast<float>(side - 1) / 2.0f;
        for (int row = 0; row < side; ++row) {
            for (int col = 0; col < side; ++col) {
                const float x = (static_cast<float>(col) - half) * kSpacing;
                const float z = (static_cast<float>(row) - half) * kSpacing;
                if (!IsClear(x, z)) {
                    cells.emplace_back(x, z);
                }
            }
        }
        if (static_cast<int>(cells.size()) >= blocks) {
            // The surplus comes off the end, so the last rows may be short or missing.
            cells.resize(static_cast<size_t>(blocks));
            return cells;
        }
    }
}

// Both failures return before the obstacles are replaced. On success every former obstacle is
// gone, including those that are not number blocks.
bool Widen(json& level, int blocks, std::string& error) {
    json* obstacles = nullptr;
    for (json& child : level["children"]) {
        if (child.value("name", "") == "Obstacles") {
            obstacles = &child;
        }
    }
    if (obstacles == nullptr) {
        error = "the level has no Obstacles node";
        return false;
    }
    std::vector<json> patterns;
    for (const json& child : (*obstacles)["children"]) {
        if (child.value("template", "") == kBlockPrefab) {
            patterns.push_back(child);
        }
    }
    if (patterns.empty()) {
        error = "the level has no number blocks";
        return false;
    }
    json widened = json::array();
    const auto cells = GridCells(blocks);
    for (size_t i = 0; i < cells.size(); ++i) {
        // Copied, not moved, because each pattern is reused: with 3 patterns, the fourth block
        // takes the first again.
        json block = patterns[i % patterns.size()];
        block["name"] = "Block" + std::to_string(i + 1);
        block["position"] = {cells[i].first, 0, cells[i].second};
        block.erase("rotation");
        widened.push_back(std::move(block));
    }
    (*obstacles)["children"] = std::move(widened);
    return true;
}

}  // namespace

WidenedLevel::WidenedLevel(const fs::path& shippedAssets, const std::string& level, int blocks)
    : blocks_(blocks) {
    // The name depends only on the process and the block count, so two objects with the same count
    // must not be alive together in one process.
    const fs::path root =
        fs::temp_directory_path() /
        ("sinkhole-bench-" + std::to_string(getpid()) + "-assets-" + std::to_string(blocks));
    std::error_code ec;
    // Leftovers have to go first, since the copy below reports an error for a file that already
    // exists.
    fs::remove_all(root, ec);
    fs::copy(shippedAssets, root, fs::copy_options::recursive, ec);
    std::string error = ec ? "cannot copy the assets: " + ec.message() : "";
    const fs::path file = root / (level + ".json");
    json tree;
    if (error.empty()) {
        std::ifstream in(file);
        // With exceptions turned off, a missing file and malformed JSON both come back as a
        // discarded value.
        tree = json::parse(in, nullptr, false);
        if (tree.is_discarded()) {
            error = "cannot read " + level;
        }
    }
    if (error.empty() && Widen(tree, blocks, error)) {
        std::ofstream(file) << tree.dump(1);
        root_ = root;
        return;
    }
    std::fprintf(stderr, "bench: no widened %s: %s\n", level.c_str(), error.c_str());
    // A partial copy is removed here because the destructor skips an empty root.
    fs::remove_all(root, ec);
}

WidenedLevel::~WidenedLevel() {
    if (!root_.empty()) {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
}

}  // namespace bench
