#pragma once
// What a recorded run keeps besides its input (the seed, the limits, the saved record it
// started from, the screen), and how a replay takes it back.
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "platform/input/InputRecording.h"

namespace platform {
class KeyValueStore;
}

struct RecordedScreen {
    int inputWidth = 0;
    int inputHeight = 0;
    int screenWidth = 0;
    int screenHeight = 0;
};

// The "run" part of a recording's header.
nlohmann::json DescribeRun(const Options& options,
                           const std::vector<std::pair<std::string, std::string>>& record,
                           const RecordedScreen& screen);

struct Replay {
    platform::InputRecording recording;
    RecordedScreen screen;
    std::vector<std::pair<std::string, std::string>> record;
};

// Reads the recording named by options.replay and, when it is whole, from this build and
// describes a run, puts the recorded seed, limits, bot and log level into `options`. False
// with one line in `error` otherwise.
bool LoadReplay(Options& options, Replay& replay, std::string& error);

// Makes the store hold exactly the recorded record.
void RestoreRecord(platform::KeyValueStore& store,
                   const std::vector<std::pair<std::string, std::string>>& record);
