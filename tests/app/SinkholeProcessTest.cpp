// The executable as a user runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Format.h"
#include "platform/input/InputRecording.h"
#include "platform/storage/KeyValueStore.h"
#include "tests/support/Command.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/TempDir.h"

namespace {

using Result = testsupport::CommandResult;

// `environment` is put in front of the command, e.g. "SDL_VIDEODRIVER=offscreen".
Result RunSinkhole(const std::string& args, const std::string& environment = "") {
    // The parts are joined with plain spaces into one command line, so a caller has to quote each
    // path inside args. An empty environment only leaves a leading space.
    return testsupport::RunCommand(environment + " " + std::string(SINKHOLE_BIN_DIR) +
                                   "/sinkhole " + args);
}

// Single quotes keep a path with spaces together as one argument. The path itself must hold no
// single quote, since that would end the quoting early.
std::string Quote(const std::filesystem::path& p) {
    return platform::Format("'{0}'", p.string());
}

// The data directory starts empty, so the stored record checked at the end can only come from this
// run.
TEST(SinkholeProcess, HeadlessRunLogsTheDriverLinesInOrderAndStoresTheRecord) {
    testsupport::TempDir data;
    const Result run =
        RunSinkhole("--headless --seconds 5 --data-dir " + Quote(data.Path()) + " --assets " +
                    Quote(std::filesystem::path(SINKHOLE_SOURCE_DIR) / "assets"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // These are fragments of lines, not whole lines. Two of them stop just before a value that
    // depends on the shipped level list, so editing the levels does not break the test.
    const std::vector<std::string> expected = {
        "[Main] on before change state - current state: None, next state: Loading",
        "[Main] change state - on enter: loading state",
        "[LevelManger] LoadLevel - level index: 0, level count: ",
        "[LevelManger] LoadLevel - current level obj name: ",
        "[Main] change state - on enter: playing state"};
    // The search position moves past each match, so a fragment that is logged only before its
    // predecessor counts as missing. That is how one loop checks both presence and order.
    size_t at = 0;
    for (const std::string& line : expected) {
        const size_t found = run.output.find(line, at);
        // This has to be a fatal check: with npos the next search position would be meaningless.
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n"
                                            << run.output;
        at = found + line.size();
    }
    EXPECT_EQ(run.output.find("error"), std::string::npos) << run.output;
    std::string error;
    // The store can be opened here because the process has already exited. While another holder
    // has the same directory open, the opening is refused, as the second-instance test shows.
    auto store = platform::KeyValueStore::Open(data.Path().string(), &error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->GetString("SAVE_DATA_KEY"), R"({"LevelIndex":0})");
}

// Each case breaks one thing and expects a failed run whose output holds exactly one problem line.
// The help text at the end is the contrast: it is output too, but a success.
TEST(SinkholeProcess, ProblemsGiveOneClearLineAndANonZeroExit) {
    testsupport::TempDir assets;
    testsupport::TempDir data;
    const std::filesystem::path repoAssets = std::filesystem::path(SINKHOLE_SOURCE_DIR) / "assets";
    // The shipped assets are copied first, so that emptying the level list below changes only the
    // temporary copy.
    std::filesystem::copy(repoAssets, assets.Path(), std::filesystem::copy_options::recursive);
    assets.Write("Settings/LevelList.json", R"({"Levels": []})");
    struct Case {
        std::string args;
        std::string fragment;
    };
    // The first two cases get as far as looking at assets, and the other two fail on the
    // arguments. The path ending in "nowhere" is never created, so it stands for a missing asset
    // root.
    const std::vector<Case> cases = {
        {"--headless --ticks 5 --assets " + Quote(assets.Path()), "the level list is empty"},
        {"--headless --ticks 5 --assets " + Quote(data.Path() / "nowhere"), "no asset root"},
        {"--ticks many", "--ticks needs a whole number"},
        {"--bogus", "unknown option '--bogus'"},
    };
    for (const Case& c : cases) {
        // The data directory is added to every case, so whatever a run might store stays in a
        // temporary place.
        const Result run = RunSinkhole(c.args + " --data-dir " + Quote(data.Path()));
        EXPECT_NE(run.exitCode, 0) << c.args;
        EXPECT_NE(run.output.find(c.fragment), std::string::npos) << c.args << "\n" << run.output;
        // The output is cut into lines by hand. A last line without a newline ends at the end of
        // the text, and start then passes the size, which ends the loop.
        int problemLines = 0;
        size_t start = 0;
        while (start < run.output.size()) {
            size_t end = run.output.find('\n', start);
            end = end == std::string::npos ? run.output.size() : end;
            const std::string line = run.output.substr(start, end - start);
            // rfind with position 0 can match only at the very start, so this is a prefix test.
            // The conditional applies to the whole "or" expression, so a line adds 1 at most.
            problemLines += line.rfind("error:", 0) == 0 || line.rfind("sinkhole:", 0) == 0 ? 1 : 0;
            start = end + 1;
        }
        // Exactly one means that the problem is neither silent nor told twice, once under each
        // prefix.
        EXPECT_EQ(problemLines, 1) << c.args << "\n" << run.output;
    }
    const Result help = RunSinkhole("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--data-dir"), std::string::npos);
}

// Counts lines by prefix. An empty prefix matches each line, blank ones included, so passing ""
// gives the total number of lines. A newline at the end of the output adds no extra line: "a\nb\n"
// counts as 2.
int LinesStartingWith(const std::string& output, const std::string& prefix) {
    int count = 0;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return count;
}

// The result is already quoted and goes straight into an argument string, so it must not be passed
// through Quote again.
std::string RepoAssets() {
    return Quote(std::filesystem::path(SINKHOLE_SOURCE_DIR) / "assets");
}

// Whether a node, its children or the templates it uses hold a component of this type.
bool HasComponent(const nlohmann::json& node, const std::string& type, int depth = 0) {
    // Each step into a child or a template adds one to the depth, so templates that refer to each
    // other in a circle end here instead of recursing forever. The object check also catches a
    // template file that could not be parsed.
    if (depth > 16 || !node.is_object()) {
        return false;
    }
    for (const auto& c : node.value("components", nlohmann::json::array())) {
        // A component without a type reads as an empty string and so does not match a real type
        // name.
        if (c.is_object() && c.value("type", "") == type) {
            return true;
        }
    }
    // The search goes depth first and stops at the first hit, before any template file is opened
    // for this node.
    for (const auto& child : node.value("children", nlohmann::json::array())) {
        if (HasComponent(child, type, depth + 1)) {
            return true;
        }
    }
    // A template is named relative to the assets folder and without its extension, so
    // "Prefabs/Player" is read from assets/Prefabs/Player.json.
    if (node.contains("template") && node["template"].is_string()) {
        std::ifstream file(std::filesystem::path(SINKHOLE_SOURCE_DIR) / "assets" /
                           (node["template"].get<std::string>() + ".json"));
        // With exceptions switched off, a missing or malformed file gives a discarded value, which
        // is not an object. The call below then returns false for it.
        const nlohmann::json used = nlohmann::json::parse(file, nullptr, false);
        return HasComponent(used, type, depth + 1);
    }
    return false;
}

// Whether the main scene has anything to draw yet: a camera or a screen-space UI.
bool MainSceneDrawsSomething() {
    std::ifstream file(std::filesystem::path(SINKHOLE_SOURCE_DIR) / "assets/Scenes/Main.json");
    const nlohmann::json scene = nlohmann::json::parse(file, nullptr, false);
    // Each root object is searched afresh from depth 0, and one camera or canvas anywhere below it
    // is enough.
    for (const auto& root : scene.value("objects", nlohmann::json::array())) {
        if (HasComponent(root, "Camera") || HasComponent(root, "Canvas")) {
            return true;
        }
    }
    return false;
}

// "Screenshot" in the name: the sanitizer run skips the leak check of Mesa for it.
TEST(SinkholeProcess, AWindowedRunWritesTheScreenshotOfTheAskedFrameAndExits) {
    // A machine that cannot create a GL context skips the test instead of failing it, since
    // nothing could be drawn there.
    if (!testsupport::OffscreenGlAvailable()) {
        GTEST_SKIP() << "no OpenGL context could be created; window tests need Mesa or a GPU";
    }
    testsupport::TempDir dir;
    const std::filesystem::path shot = dir.Path() / "frame5.png";
    // SDL's offscreen video driver gives the process a window without a display. The window size
    // asked for here is also the size expected of the picture below.
    const Result run =
        RunSinkhole("--window 270x480 --screenshot " + Quote(shot) + " --frames 5 --data-dir " +
                        Quote(dir.Path() / "data") + " --assets " + RepoAssets(),
                    "SDL_VIDEODRIVER=offscreen");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The game ran in the window: the driver reached its playing state within five frames.
    EXPECT_NE(run.output.find("[Main] change state - on enter: playing state"), std::string::npos)
        << run.output;
    // A run that finds no display reports that "no window could be opened", so the absence of
    // these words shows that a window was really there.
    EXPECT_EQ(run.output.find("no window"), std::string::npos) << run.output;

    testsupport::Picture image(shot.string());
    ASSERT_TRUE(image.Loaded()) << run.output;
    EXPECT_EQ(image.Width(), 270);
    EXPECT_EQ(image.Height(), 480);
    EXPECT_TRUE(image.Opaque());
    // What to expect is worked out from the scene file itself, so the test holds both while the
    // main scene is empty and once it draws something.
    if (MainSceneDrawsSomething()) {
        EXPECT_FALSE(image.Flat()) << "the main scene draws something, yet the frame is one colour";
    } else {
        // Nothing in the main scene draws yet: the frame is the cleared back buffer.
        EXPECT_EQ(image.At(0, 0), (testsupport::Rgba{0, 0, 0, 255}));
        // One black corner pixel and a picture of a single colour together mean that the whole
        // frame is black.
        EXPECT_TRUE(image.Flat());
    }
}

// Two runs share the same broken video setup. An ordinary game can go on without a window, while a
// screenshot cannot, so the first run succeeds and the second must fail.
TEST(SinkholeProcess, WithoutADisplayItSaysSoOnceAndPlaysHeadless) {
    testsupport::TempDir dir;
    const std::string data = " --data-dir " + Quote(dir.Path()) + " --assets " + RepoAssets();
    // SDL knows no driver of this name, so opening the window fails even on a machine that has a
    // display.
    const std::string noVideo = "SDL_VIDEODRIVER=no-such-driver";

    const Result play = RunSinkhole("--ticks 5" + data, noVideo);
    EXPECT_EQ(play.exitCode, 0) << play.output;
    // The prefix stops at the opening bracket because the reason inside it comes from the system
    // and may differ between machines.
    EXPECT_EQ(LinesStartingWith(play.output, "sinkhole: no window could be opened ("), 1)
        << play.output;
    EXPECT_NE(play.output.find("; playing headless at real-time pace"), std::string::npos);
    // Falling back to headless play is a notice and not an error, so nothing may be logged under
    // the error prefix.
    EXPECT_EQ(LinesStartingWith(play.output, "error:"), 0) << play.output;
    EXPECT_NE(play.output.find("[Main] change state - on enter: playing state"), std::string::npos);

    const std::filesystem::path shot = dir.Path() / "never.png";
    // No tick limit is given here: the run has to end by itself because it refuses to go on
    // without a window.
    const Result screenshot = RunSinkhole("--screenshot " + Quote(shot) + data, noVideo);
    EXPECT_NE(screenshot.exitCode, 0);
    // The shorter prefix counts every line of this kind, so the refusal must replace the fallback
    // notice and not follow it.
    EXPECT_EQ(LinesStartingWith(screenshot.output, "sinkhole:"), 1) << screenshot.output;
    EXPECT_NE(screenshot.output.find("so no screenshot"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(shot));
}

}  // namespace

// A bot run plays whole levels as fast as it can and ends with one line of results; a failed
// level is a result of play, so the exit code stays 0. Without the bot nobody shoots, and the
// enemy walks into the player.
TEST(SinkholeProcess, LevelRunsEndAfterTheAskedResultsWithASummary) {
    struct Case {
        std::string args;
        std::string summary;
    };
    const std::vector<Case> cases = {
        {"--headless --bot --levels 1", "sinkhole: 1 level played: 1 cleared, 0 failed"},
        {"--headless --levels 1", "sinkhole: 1 level played: 0 cleared, 1 failed"},
    };
    // Each case gets a new data directory, so the bot's progress in the first cannot change the
    // level that the second one starts on.
    for (const Case& c : cases) {
        testsupport::TempDir data;
        const Result run =
            RunSinkhole(c.args + " --data-dir " + Quote(data.Path()) + " --assets " + RepoAssets());
        EXPECT_EQ(run.exitCode, 0) << c.args << "\n" << run.output;
        EXPECT_EQ(LinesStartingWith(run.output, c.summary), 1) << c.args << "\n" << run.output;
        // The summary itself starts with this prefix, so a count of 1 means that there is no other
        // line of the kind.
        EXPECT_EQ(LinesStartingWith(run.output, "sinkhole:"), 1) << c.args << "\n" << run.output;
        // Loading is entered once at the start and once after the result. A count of 1 would mean
        // that the run stopped on the result itself, and 3 that it played on.
        EXPECT_EQ(LinesStartingWith(run.output, "[Main] change state - on enter: loading state"), 2)
            << "the run should stop once the game has moved on from the result\n"
            << run.output;
    }
}

// A missing or broken shared asset, or a level-list entry that names something other than a
// level, stops the run at once: one line that names it, a non-zero exit, no flood, no hang.
TEST(SinkholeProcess, DamagedAssetsStopTheRunWithOneLineNamingThem) {
    // One way of damaging the assets, held as a function so that the table can mix deleted and
    // rewritten files and the loop can treat them alike.
    struct Case {
        std::string change;  // what is done to a copy of the shipped assets
        std::function<void(const testsupport::TempDir&)> damage;
        std::string fragment;
    };
    // Returns the deletion instead of doing it. The file name is captured by value because the
    // argument is gone by the time the loop calls the function; the helper below does the same
    // with its text.
    auto remove = [](const std::string& file) {
        return [file](const testsupport::TempDir& assets) {
            std::filesystem::remove(assets.Path() / file);
        };
    };
    auto write = [](const std::string& file, const std::string& text) {
        return [file, text](const testsupport::TempDir& assets) { assets.Write(file, text); };
    };
    // The column in the broken material case can be counted: in {"shader": "Lit",,} the brace is
    // column 1, "Lit" takes columns 12 to 16, the first comma is 17 and the second, which breaks
    // the syntax, is 18.
    const std::vector<Case> cases = {
        {"no NumberBlock", remove("Prefabs/NumberBlock.json"), "no asset 'Prefabs/NumberBlock'"},
        {"no Player", remove("Prefabs/Player.json"), "no asset 'Prefabs/Player'"},
        {"no bullet", remove("Prefabs/NumberBullet.json"), "no asset 'Prefabs/NumberBullet'"},
        {"no Glyph material", remove("Materials/Glyph.json"), "no asset 'Materials/Glyph'"},
        {"broken Glyph material", write("Materials/Glyph.json", "{\"shader\": \"Lit\",,}"),
         "Materials/Glyph.json: not valid JSON at line 1, column 18"},
        {"entry leaving the folder",
         write("Settings/LevelList.json", R"({"Levels": ["../Levels/Level02"]})"),
         "level list entry 0 \"../Levels/Level02\" is refused"},
        {"entry outside the assets",
         write("Settings/LevelList.json", R"({"Levels": ["/etc/passwd"]})"),
         "level list entry 0 \"/etc/passwd\" is refused"},
    };
    for (const Case& c : cases) {
        testsupport::TempDir assets;
        testsupport::TempDir data;
        // A new copy for each case keeps the damage of one from showing up in the next.
        std::filesystem::copy(std::filesystem::path(SINKHOLE_SOURCE_DIR) / "assets", assets.Path(),
                              std::filesystem::copy_options::recursive);
        c.damage(assets);
        // If the game hangs, timeout ends it after 60 seconds and returns 124, so the exit code
        // check fails instead of the test waiting forever.
        const Result run =
            testsupport::RunCommand("timeout 60 " + std::string(SINKHOLE_BIN_DIR) +
                                    "/sinkhole --headless --bot --levels 1 " + "--data-dir " +
                                    Quote(data.Path()) + " --assets " + Quote(assets.Path()));
        EXPECT_EQ(run.exitCode, 2) << c.change << "\n" << run.output;
        // The three kinds are added together, so a warning followed by an error for the same asset
        // counts as 2 and fails.
        const int problems = LinesStartingWith(run.output, "error:") +
                             LinesStartingWith(run.output, "warning:") +
                             LinesStartingWith(run.output, "sinkhole:");
        EXPECT_EQ(problems, 1) << c.change << "\n" << run.output;
        EXPECT_NE(run.output.find(c.fragment), std::string::npos) << c.change << "\n" << run.output;
    }
}

// Two games on one saved record would each overwrite the other's progress: the second one
// says so in one line and leaves the record alone.
TEST(SinkholeProcess, ASecondInstanceOnTheSameDataDirectoryRefusesToStart) {
    testsupport::TempDir data;
    std::string error;
    // The test process plays the first instance: it keeps the store open while the game is started
    // on the same directory.
    auto holder = platform::KeyValueStore::Open(data.Path().string(), &error);
    ASSERT_TRUE(holder) << error;
    holder->SetString("SAVE_DATA_KEY", R"({"LevelIndex":5})");
    ASSERT_TRUE(holder->Save());

    const Result run = RunSinkhole("--headless --bot --levels 1 --data-dir " + Quote(data.Path()) +
                                   " --assets " + RepoAssets());
    EXPECT_NE(run.exitCode, 0) << run.output;
    // The empty prefix counts the whole output, so the refusal has to come before the game logs
    // anything.
    EXPECT_EQ(LinesStartingWith(run.output, ""), 1) << run.output;
    EXPECT_NE(run.output.find("is in use by another instance"), std::string::npos) << run.output;
    EXPECT_EQ(holder->GetString("SAVE_DATA_KEY"), R"({"LevelIndex":5})");

    // Giving up the store frees the directory. The same command then succeeds, which shows that
    // the refusal came from the open store and not from the record in it.
    holder.reset();
    const Result after = RunSinkhole("--headless --bot --levels 1 --data-dir " +
                                     Quote(data.Path()) + " --assets " + RepoAssets());
    EXPECT_EQ(after.exitCode, 0) << after.output;
}

// Binary mode keeps the bytes as they are, which matters because the text is written back with one
// character changed. A file that cannot be opened gives an empty string.
std::string ReadFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The store is closed again on return, so a later run can open the directory. The check is
// non-fatal because fatal ones need a function returning void, and a failed opening gives an empty
// string.
std::string SavedRecord(const testsupport::TempDir& data) {
    std::string error;
    auto store = platform::KeyValueStore::Open(data.Path().string(), &error);
    EXPECT_TRUE(store) << error;
    return store ? store->GetString("SAVE_DATA_KEY") : "";
}

// A player's run, recorded, plays again the same to the last line and the last saved level,
// from the record it started with, whatever the replaying directory held before.
TEST(SinkholeProcess, AReplayOfARecordedRunGivesTheSameLogAndTheSameRecord) {
    testsupport::TempDir data;
    testsupport::TempDir elsewhere;
    testsupport::TempDir files;
    // The two directories start on different levels, 3 and 8, so a replay that used its own
    // directory's record would be noticed. Each store closes at the end of its pass, before a
    // process needs the directory.
    for (const testsupport::TempDir* dir : {&data, &elsewhere}) {
        std::string error;
        auto store = platform::KeyValueStore::Open(dir->Path().string(), &error);
        ASSERT_TRUE(store) << error;
        store->SetString("SAVE_DATA_KEY",
                         dir == &data ? R"({"LevelIndex":3})" : R"({"LevelIndex":8})");
    }
    const auto recording = files.Path() / "run.rec";
    const Result recorded =
        RunSinkhole("--headless --bot --levels 2 --seed 5 --data-dir " + Quote(data.Path()) +
                    " --assets " + RepoAssets() + " --record " + Quote(recording));
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    // Shows that the run really started from the record stored above.
    ASSERT_NE(recorded.output.find("level index: 3"), std::string::npos);
    const std::string record = SavedRecord(data);
    // If the record had not changed, comparing it after the replay would say little about the
    // levels played.
    ASSERT_NE(record, R"({"LevelIndex":3})") << "the run moved on";

    // No bot, level count or seed is given, so the replay has to take them from the recording.
    const Result replayed =
        RunSinkhole("--replay " + Quote(recording) + " --data-dir " + Quote(elsewhere.Path()));
    EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_EQ(replayed.output, recorded.output);
    // This directory began at level 8, so the two records agree only if the replay went by the
    // recorded start and saved its own progress.
    EXPECT_EQ(SavedRecord(elsewhere), record);

    // Damage and a recording from another build are one line each and a failed run.
    const std::string text = ReadFileText(recording);
    std::string damaged = text;
    // Looks for the first frame line in the second half of the file. Adding 3 steps over the
    // newline, the "f" and the space to the first character of that frame's data.
    const size_t middle = damaged.find("\nf ", damaged.size() / 2) + 3;
    // A 3 becomes a 4 and anything else a 3, so the character is certain to change while the line
    // keeps its length.
    damaged[middle] = damaged[middle] == '3' ? '4' : '3';
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the game reads it.
    std::ofstream(files.Path() / "damaged.rec", std::ios::binary) << damaged;

    platform::InputRecording read;
    std::string error;
    ASSERT_TRUE(platform::InputRecording::Read(recording.string(), read, &error)) << error;
    // Writes the same run settings and frames under another build name, so the build is the one
    // thing the game can object to.
    platform::InputRecordingWriter other;
    ASSERT_TRUE(
        other.Open((files.Path() / "other.rec").string(), "exe-0123456789abcdef", read.run, &error))
        << error;
    for (const platform::RecordedFrame& frame : read.frames) {
        other.Append(frame);
    }
    ASSERT_TRUE(other.Finish());

    // The last file is never created and stands for a recording that is missing altogether.
    const struct {
        std::string file;
        std::string fragment;
    } refused[] = {{"damaged.rec", "is damaged"},
                   {"other.rec", "was recorded by build exe-0123456789abcdef"},
                   {"absent.rec", "cannot be read"}};
    for (const auto& c : refused) {
        const Result run = RunSinkhole("--replay " + Quote(files.Path() / c.file) + " --data-dir " +
                                       Quote(elsewhere.Path()));
        EXPECT_NE(run.exitCode, 0) << c.file << "\n" << run.output;
        EXPECT_EQ(LinesStartingWith(run.output, ""), 1) << c.file << "\n" << run.output;
        EXPECT_NE(run.output.find(c.fragment), std::string::npos) << run.output;
    }
    EXPECT_EQ(SavedRecord(elsewhere), record) << "a refused replay leaves the record alone";
}
