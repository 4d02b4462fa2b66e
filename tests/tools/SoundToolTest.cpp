/*
 * Checks the sound tool from note names to finished audio files. The first tests work in memory:
 * they take the one-note recipe from Minimal, change parts of it, and send it through ParseRecipe
 * and then Render to look at the error text or the samples. The shipped tests load audio clips by
 * name through the engine and compare them with the recipes in the source tree or with the music's
 * own steps. Loading needs the global asset root, so their fixture points it at the shipped assets
 * and puts the previous root back afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/assets/AssetDatabase.h"
#include "platform/audio/AudioClips.h"
#include "tools/sound/Synth.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path kSource = SINKHOLE_SOURCE_DIR;

// A single sine note of 0.1 s with no peak, envelope or length of its own, so defaults decide the
// rest. The 6615 samples expected below depend on it.
json Minimal() {
    return json::parse(R"({"output": "Audio/Beep", "voices": [
        {"wave": "sine", "notes": [{"at": 0, "note": "A4", "length": 0.1}]}]})");
}

TEST(SoundToolTest, NotesAreNamedAsMusiciansNameThem) {
    // A pitch of 0 marks a name that NoteToHz refuses: H4 is no note here, C lacks its octave, A4x
    // has a letter too many. G9 is MIDI note 127, the highest, so A9 falls outside.
    const std::map<std::string, double> notes = {
        {"A4", 440.0},     {"69", 440.0},   {"C4", 261.6256}, {"C#4", 277.1826}, {"Db4", 277.1826},
        {"B3", 246.9417},  {"C-1", 8.1758}, {"H4", 0.0},      {"C", 0.0},        {"A4x", 0.0},
        {"G9", 12543.854}, {"A9", 0.0},     {"", 0.0}};
    for (const auto& [name, hz] : notes) {
        EXPECT_NEAR(sound::NoteToHz(name), hz, 1e-3) << name;
    }
}

TEST(SoundToolTest, ABadRecipeNamesItsFileAndField) {
    struct Case {
        const char* pointer;  // where the minimal recipe is spoiled
        json value;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"/output", 5, "Beep.json: output: "},
        {"/peak", 3.0, "Beep.json: peak: 3.000000 is outside"},
        {"/loop", true, "Beep.json: length: a loop needs its length"},
        {"/voices", json::array(), "Beep.json: voices: "},
        {"/voices/0/wave", "organ", "Beep.json: voices[0].wave: one of sine"},
        {"/voices/0/notes/0/note", "H2", "Beep.json: voices[0].notes[0].note: unknown note"},
        {"/voices/0/notes/0/length", "long", "Beep.json: voices[0].notes[0].length: expected"},
        {"/voices/0/envelope", json{{"sustain", 2}}, "Beep.json: voices[0].envelope.sustain: "},
        {"/voices/0/filter", json{{"type", "comb"}}, "Beep.json: voices[0].filter.type: "},
        {"/voices/0/partials", json::array({json::array({0, 1})}),
         "Beep.json: voices[0].partials[0]: "},
    };
    std::string error;
    // The unspoiled recipe must parse, or the failures below would prove nothing.
    ASSERT_TRUE(sound::ParseRecipe(Minimal(), "Beep.json", error)) << error;
    for (const Case& c : cases) {
        json recipe = Minimal();
        // A JSON pointer adds a key the recipe lacks, such as peak, and replaces one it has.
        recipe[json::json_pointer(c.pointer)] = c.value;
        EXPECT_FALSE(sound::ParseRecipe(recipe, "Beep.json", error)) << c.pointer;
        // Searching backwards from position 0 tests for a prefix, so a message may go on after the
        // part given here.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.pointer << ": " << error;
    }
}

TEST(SoundToolTest, ARecipeRendersTheSameSamplesAtItsPeakAndPitch) {
    std::string error;
    auto recipe = sound::ParseRecipe(Minimal(), "Beep.json", error);
    ASSERT_TRUE(recipe) << error;
    recipe->peak = 0.25;
    const auto once = sound::Render(*recipe);
    EXPECT_EQ(once, sound::Render(*recipe));
    float loudest = 0.0f;
    for (float s : once) {
        loudest = std::max(loudest, std::abs(s));
    }
    EXPECT_FLOAT_EQ(loudest, 0.25f);
    // 0.1 s held and the default 0.05 s release, then silence at the very end.
    EXPECT_EQ(once.size(), 6615u);
    // 0.15 s at 44100 samples a second makes the 6615 samples above.
    EXPECT_EQ(once.back(), 0.0f);
    // An octave up: twice as many rising zero crossings.
    const auto crossings = [](const std::vector<float>& s) {
        int n = 0;
        for (size_t i = 1; i < s.size(); ++i) {
            n += s[i - 1] < 0.0f && s[i] >= 0.0f ? 1 : 0;
        }
        return n;
    };
    // 440 Hz over 0.15 s gives about 66 crossings and the octave about 132; one more or less
    // depends on where the wave is cut off.
    EXPECT_NEAR(crossings(sound::Render(*recipe, 2.0)), 2 * crossings(once), 1);
}

TEST(SoundToolTest, ALoopWrapsWhatRingsPastItsEnd) {
    json j = Minimal();
    j["loop"] = true;
    j["length"] = 0.2;
    // A long release that rings past the end of the loop, and an echo.
    j["voices"][0]["notes"][0]["at"] = 0.15;
    j["voices"][0]["envelope"] = {
        {"attack", 0.01}, {"decay", 0.05}, {"sustain", 0.5}, {"release", 0.2}};
    j["echo"] = {{"delay", 0.03}, {"feedback", 0.5}, {"mix", 0.5}};
    std::string error;
    auto recipe = sound::ParseRecipe(j, "Loop.json", error);
    ASSERT_TRUE(recipe) << error;
    const auto s = sound::Render(*recipe);
    ASSERT_EQ(s.size(), 8820u);
    // The note starts at 0.15 s, so sound at the first sample can only be its tail or echo, folded
    // back into the 0.2 s loop.
    EXPECT_GT(std::abs(s[0]), 0.01f) << "the tail did not wrap to the start";
    float steepest = 0.0f;
    for (size_t i = 1; i < s.size(); ++i) {
        steepest = std::max(steepest, std::abs(s[i] - s[i - 1]));
    }
    EXPECT_LE(std::abs(s.front() - s.back()), steepest);
}

// The shipped sounds, as the game decodes them.
class ShippedSoundsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previousRoot_ = platform::AssetDatabase::Root();
        platform::AssetDatabase::SetRoot(kSource / "assets");
    }
    void TearDown() override { platform::AssetDatabase::SetRoot(previousRoot_); }
    fs::path previousRoot_;
};

TEST_F(ShippedSoundsTest, EveryRecipeHasItsSoundsAtTheirLevels) {
    int sounds = 0;
    for (const auto& entry : fs::directory_iterator(kSource / "tools/sound/recipes")) {
        std::ifstream in(entry.path());
        std::string error;
        auto recipe = sound::ParseRecipe(json::parse(in), entry.path().filename().string(), error);
        ASSERT_TRUE(recipe) << error;
        // A recipe with variants is checked by their outputs; its own output name counts only when
        // there are none.
        std::vector<std::string> outputs;
        for (const auto& variant : recipe->variants) {
            outputs.push_back(variant.output);
        }
        if (outputs.empty()) {
            outputs.push_back(recipe->output);
        }
        for (const std::string& output : outputs) {
            auto clip = platform::AudioClips::Load(output, &error);
            ASSERT_TRUE(clip) << error;
            EXPECT_EQ(clip->Name(), output + ".ogg");
            EXPECT_EQ(clip->Frequency(), recipe->sampleRate) << output;
            int loudest = 0;
            for (std::int16_t s : clip->Data()) {
                loudest = std::max(loudest, std::abs(static_cast<int>(s)));
            }
            // Lossy coding moves the peak a little; nothing comes near clipping.
            const double peakDb = 20.0 * std::log10(loudest / 32767.0);
            // A recipe peak of 0.5 is about -6 dB, so its clip may lie between -7.5 and -4.5. A
            // silent clip gives minus infinity and fails.
            EXPECT_NEAR(peakDb, 20.0 * std::log10(recipe->peak), 1.5) << output;
            ++sounds;
        }
    }
    EXPECT_GE(sounds, 12);
}

TEST_F(ShippedSoundsTest, TheMusicLoopsForHalfAMinuteWithoutAClick) {
    std::string error;
    auto music = platform::AudioClips::Load("Audio/Music", &error);
    ASSERT_TRUE(music) << error;
    EXPECT_GE(music->Length(), 30.0f);
    const auto s = music->Data();
    // The join from the last sample to the first is no bigger a step than the music's own
    // usual steps (a click is a step far beyond them).
    std::vector<int> steps;
    for (size_t i = 1; i < s.size(); ++i) {
        steps.push_back(std::abs(s[i] - s[i - 1]));
    }
    std::sort(steps.begin(), steps.end());
    // With 1000 steps this is entry 990 of the sorted list, so a few sharp beats in the music
    // can't raise the limit and hide a click.
    const int usual = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::abs(s.front() - s.back()), usual);
}

}  // namespace
