/*
 * Writes a run's settings into the JSON header of a recording and reads them back for a replay.
 * DescribeRun and LoadReplay are two halves of one format, so a field's name and type must change
 * in both together. LoadReplay checks each field before using it and fills both the options and a
 * Replay; the record in that Replay is in the form RestoreRecord takes to refill the store. The
 * "level" field is written but not read back.
 */
#include "app/RunRecording.h"

#include "app/BuildIdentity.h"
#include "platform/core/Log.h"
#include "platform/storage/KeyValueStore.h"

using nlohmann::json;

namespace {

// The level the saved record starts at, for a person reading the header; 0 without one.
int StartLevel(const std::vector<std::pair<std::string, std::string>>& record) {
    for (const auto& [key, value] : record) {
        if (key == "SAVE_DATA_KEY") {
            // The last argument turns exceptions off: text that isn't valid JSON yields a
            // discarded value, which is no object, so the result falls through to 0.
            const json parsed = json::parse(value, nullptr, false);
            if (parsed.is_object() && parsed.contains("LevelIndex") &&
                parsed["LevelIndex"].is_number_integer()) {
                return parsed["LevelIndex"].get<int>();
            }
        }
    }
    return 0;
}

bool ReadSize(const json& run, const char* name, int& width, int& height) {
    if (!run.contains(name) || !run[name].is_array() || run[name].size() != 2 ||
        !run[name][0].is_number_integer() || !run[name][1].is_number_integer()) {
        return false;
    }
    width = run[name][0].get<int>();
    height = run[name][1].get<int>();
    // Each side may be from 1 to 65536, four times the 16384 allowed for --window. The outputs are
    // already assigned here, so they mean something only when this returns true.
    return width >= 1 && height >= 1 && width <= Options::kMaxWindowSide * 4 &&
           height <= Options::kMaxWindowSide * 4;
}

}  // namespace

json DescribeRun(const Options& options,
                 const std::vector<std::pair<std::string, std::string>>& record,
                 const RecordedScreen& screen) {
    json run = json::object();
    run["seed"] = options.seed;
    run["level"] = StartLevel(record);
    run["record"] = json::object();
    for (const auto& [key, value] : record) {
        run["record"][key] = value;
    }
    // An unset limit is written as null rather than left out, so the reader can tell "no limit"
    // from a damaged header. A run with only --levels 5 stores 5 for levels and null for ticks and
    // seconds.
    run["ticks"] = options.ticks ? json(*options.ticks) : json(nullptr);
    run["seconds"] = options.seconds ? json(*options.seconds) : json(nullptr);
    run["levels"] = options.levels ? json(*options.levels) : json(nullptr);
    run["bot"] = !options.bot                              ? json(nullptr)
                 : *options.bot == Game::BotStrength::Weak ? json("weak")
                                                           : json("full");
    run["logLevel"] = platform::LogLevelName(options.logLevel);
    run["assets"] = options.assets;
    // Two numbers in braces become a JSON array such as [540,960], the two-element form ReadSize
    // demands.
    run["input"] = {screen.inputWidth, screen.inputHeight};
    run["screen"] = {screen.screenWidth, screen.screenHeight};
    return run;
}

// Changes options field by field as the checks pass, so after false some recorded values may
// already be in place and the run should not go on with them.
bool LoadReplay(Options& options, Replay& replay, std::string& error) {
    const std::string& path = options.replay;
    if (!platform::InputRecording::Read(path, replay.recording, &error)) {
        return false;
    }
    const std::string build = BuildIdentity();
    if (replay.recording.build != build) {
        error = "'" + path + "' was recorded by build " + replay.recording.build +
                "; this is build " + build + ", and a replay needs the same build";
        return false;
    }
    const json& run = replay.recording.run;
    const auto bad = [&](const char* field) {
        error = "'" + path + "' has no usable \"" + std::string(field) + "\" in its header";
        return false;
    };
    // The library marks numbers as signed or unsigned. The first test covers the whole 64-bit
    // range of seeds; the second admits a number held as signed, provided it isn't negative.
    if (!run.contains("seed") || !run["seed"].is_number_unsigned()) {
        if (!(run.contains("seed") && run["seed"].is_number_integer() &&
              run["seed"].get<long long>() >= 0)) {
            return bad("seed");
        }
    }
    options.seed = run["seed"].get<std::uint64_t>();
    // Has three outcomes: a missing or non-numeric field fails, null clears the limit, and a
    // number sets it. T is the type inside the optional, so one lambda serves long long, double
    // and int.
    auto optionalNumber = [&](const char* field, auto& out) {
        using T = typename std::remove_reference_t<decltype(out)>::value_type;
        // The test for presence must come first, because operator[] on a const json object
        // requires the key to exist.
        if (!run.contains(field)) {
            return false;
        }
        if (run[field].is_null()) {
            out.reset();
            return true;
        }
        if (!run[field].is_number()) {
            return false;
        }
        out = run[field].get<T>();
        return true;
    };
    if (!optionalNumber("ticks", options.ticks)) {
        return bad("ticks");
    }
    if (!optionalNumber("seconds", options.seconds)) {
        return bad("seconds");
    }
    if (!optionalNumber("levels", options.levels)) {
        return bad("levels");
    }
    if (!run.contains("bot") ||
        !(run["bot"].is_null() || run["bot"] == "full" || run["bot"] == "weak")) {
        return bad("bot");
    }
    options.bot.reset();
    if (run["bot"] == "full") {
        options.bot = Game::BotStrength::Full;
    } else if (run["bot"] == "weak") {
        options.bot = Game::BotStrength::Weak;
    }
    if (!run.contains("logLevel") || !run["logLevel"].is_string()) {
        return bad("logLevel");
    }
    const std::string level = run["logLevel"].get<std::string>();
    if (level == "info") {
        options.logLevel = platform::LogLevel::Info;
    } else if (level == "warning") {
        options.logLevel = platform::LogLevel::Warning;
    } else if (level == "error") {
        options.logLevel = platform::LogLevel::Error;
    } else {
        return bad("logLevel");
    }
    if (!run.contains("assets") || !run["assets"].is_string()) {
        return bad("assets");
    }
    // An asset root given on the command line wins over the recorded one.
    if (options.assets.empty()) {
        options.assets = run["assets"].get<std::string>();
    }
    if (!ReadSize(run, "input", replay.screen.inputWidth, replay.screen.inputHeight)) {
        return bad("input");
    }
    if (!ReadSize(run, "screen", replay.screen.screenWidth, replay.screen.screenHeight)) {
        return bad("screen");
    }
    if (!run.contains("record") || !run["record"].is_object()) {
        return bad("record");
    }
    for (const auto& [key, value] : run["record"].items()) {
        if (!value.is_string()) {
            return bad("record");
        }
        // Appends, so the caller should pass a Replay whose record is still empty.
        replay.record.emplace_back(key, value.get<std::string>());
    }
    return true;
}

// Clears the store first, because writing the pairs alone would leave behind keys the recording
// doesn't have. Everything the store held before is lost.
void RestoreRecord(platform::KeyValueStore& store,
                   const std::vector<std::pair<std::string, std::string>>& record) {
    store.DeleteAll();
    for (const auto& [key, value] : record) {
        store.SetString(key, value);
    }
    store.Save();
}
