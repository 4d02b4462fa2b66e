#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"

struct Options {
    bool help = false;
    bool headless = false;
    std::optional<long long> ticks;
    std::optional<double> seconds;
    std::uint64_t seed = 1;
    std::string dataDir;  // empty: the user's data directory
    std::string assets;   // empty: the assets folder of the source tree
    platform::LogLevel logLevel = platform::LogLevel::Info;
};

// False, with one line saying what is wrong, for an unknown option or a bad value.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);
std::string UsageText();
