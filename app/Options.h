#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/bot/BotStrength.h"
#include "platform/core/Log.h"

struct Options {
    bool help = false;
    bool headless = false;
    std::optional<long long> ticks;
    std::optional<double> seconds;
    std::uint64_t seed = 1;
    std::string dataDir;  // empty: the user's data directory
    std::string assets;   // empty: the assets folder of the source tree
    // Empty: the endpoint of the build's key set (Settings/AdKeys).
    std::string attributionEndpoint;
    platform::LogLevel logLevel = platform::LogLevel::Info;
    // The window's size in screen points; a phone's portrait shape by default.
    int windowWidth = 540;
    int windowHeight = 960;
    // Who plays: a person when empty, else the bot at this strength.
    std::optional<Game::BotStrength> bot;
    // Stop once this many levels have ended, cleared or failed, and their result has shown.
    std::optional<int> levels;
    // Start at this level of the list (1 is the first), written into the saved record first.
    std::optional<int> startLevel;
    // The scene under assets/Scenes to play: the game's Main, or the motion Sandbox.
    std::string scene = "Main";
    std::string screenshot;  // empty: none
    // The debug overlay shows from the start (F1 toggles it in a window either way).
    bool overlay = false;
    // The frame the screenshot shows; one second of game time in by default, when the opening
    // animations have had time to run.
    int frames = kDefaultScreenshotFrame;
    // Writes the run's input, seed and start record to this file (empty: none).
    std::string record;
    // Plays a recording back headless instead of taking input (empty: none).
    std::string replay;
    static constexpr int kDefaultScreenshotFrame = 60;
    static constexpr int kMaxWindowSide = 16384;
};

// False, with one line saying what is wrong, for an unknown option or a bad value.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);
std::string UsageText();
