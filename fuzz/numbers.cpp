// The number and countdown code: 64-bit numbers through the digit functions and a number block's
// layout, and any float as the countdown's time left. Eight bytes make a number, four a time.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "app/ComponentTypes.h"
#include "fuzz/FuzzSupport.h"
#include "game/numbers/NumberSetter.h"
#include "game/numbers/NumberUtil.h"
#include "game/phases/PhaseControllerCollecting.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Templates.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

using fuzzsupport::Check;

namespace {

// The shipped number block, built once; every input lays it out again.
NumberSetter* Block() {
    // The scene is allocated once and never deleted, so the block pointer stays good for every
    // later input.
    static platform::Scene* scene = nullptr;
    static NumberSetter* block = nullptr;
    if (scene == nullptr) {
        platform::Log::SetMinimumLevel(platform::LogLevel::Error);
        RegisterAllComponents();
        platform::AssetDatabase::SetRoot(std::filesystem::path(SINKHOLE_SOURCE_DIR) / "assets");
        scene = new platform::Scene();
        std::string error;
        platform::GameObject* root =
            platform::Templates::Instantiate(*scene, "Prefabs/NumberBlock", nullptr, &error);
        Check(root != nullptr, "the shipped number block builds");
        block = root->GetComponent<NumberSetter>();
        Check(block != nullptr, "the number block has its setter");
    }
    return block;
}

// Drops the sign from the text instead of negating the number, since the smallest 64-bit value has
// no positive counterpart and negating it would overflow. -42 gives "42".
std::string MagnitudeText(std::int64_t n) {
    std::string text = std::to_string(n);
    if (text[0] == '-') {
        text.erase(0, 1);
    }
    return text;
}

void CheckNumber(std::int64_t n, std::uint8_t flags) {
    const std::string text = MagnitudeText(n);
    if (n >= 0) {
        Check(NumberUtil::CurrentDigit(n) == static_cast<int>(text.size()),
              "CurrentDigit counts the decimal digits");
        // Digits count from the lowest, starting at 1: for 405, d = 1 gives 5, d = 3 gives 4 and d
        // = 4 gives 0. The largest 64-bit number has 19 digits, so 20 always reaches past the end.
        for (int d = 1; d <= 20; ++d) {
            const std::int64_t digit = NumberUtil::GetNumberByDigit(n, d);
            const int expected = d <= static_cast<int>(text.size())
                                     ? text[text.size() - static_cast<size_t>(d)] - '0'
                                     : 0;
            Check(digit == expected, "GetNumberByDigit picks the digit");
        }
    }
    Check(NumberUtil::CurrentNumberSet(n).number == n, "the number set keeps the number");
    Check(!NumberUtil::CurrentNumber(n).empty(), "a number has a text");

    NumberSetter* block = Block();
    // The two low bits of the record's kind byte choose the two switches, so inputs can reach all
    // four combinations.
    block->UpdateNumber(n, (flags & 1) != 0, (flags & 2) != 0);
    const auto& digits = block->CurrentDisplayDigits();
    // The smallest 64-bit number is shown as the largest.
    const std::string shown = n == std::numeric_limits<std::int64_t>::min()
                                  ? MagnitudeText(std::numeric_limits<std::int64_t>::max())
                                  : text;
    // Has to come before the loop: with more digits than this, the index computed there would wrap
    // below zero.
    Check(digits.size() <= std::min<size_t>(shown.size(), 10), "at most ten digits are shown");
    for (size_t i = 0; i < digits.size(); ++i) {
        // The digits are stored lowest first, the text highest first. For 12345678901 the first
        // ten characters count, so digits[0] is matched with shown[9], a 0, and digits[9] with
        // shown[0], a 1.
        const size_t from = std::min<size_t>(shown.size(), 10) - 1 - i;
        Check(digits[i] == shown[from] - '0', "the block shows the number's highest digits");
    }
}

void CheckCountdown(float timeLeft) {
    const std::string text = Game::PhaseControllerCollecting::RemainingTimeText(timeLeft);
    const size_t colon = text.find(':');
    // For "12:05" the colon is at 2 and the length is 5. Exactly two characters after the colon
    // also make the read of text[colon + 1] below valid.
    Check(colon != std::string::npos && colon >= 1 && colon <= 5 && text.size() == colon + 3,
          "the countdown reads m:ss with at most five digits of minutes");
    for (size_t i = 0; i < text.size(); ++i) {
        Check(i == colon || (text[i] >= '0' && text[i] <= '9'), "the countdown is digits");
    }
    Check(text[colon + 1] <= '5', "seconds stay below 60");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    size_t at = 0;
    while (at < size) {
        const std::uint8_t kind = data[at++];
        // The high bit of the kind byte picks the record: clear for a number (9 bytes in all), set
        // for a time (5 bytes). A number with fewer than 8 bytes left is read as a time if 4
        // remain; otherwise the rest is dropped. memcpy is used because the bytes may lie at any
        // alignment.
        if ((kind & 0x80) == 0 && at + 8 <= size) {
            std::int64_t n = 0;
            std::memcpy(&n, data + at, 8);
            at += 8;
            CheckNumber(n, kind);
        } else if (at + 4 <= size) {
            float t = 0.0f;
            std::memcpy(&t, data + at, 4);
            at += 4;
            CheckCountdown(t);
        } else {
            break;
        }
    }
    return 0;
}
