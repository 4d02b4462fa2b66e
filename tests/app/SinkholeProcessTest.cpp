// The executable as a user runs it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/storage/KeyValueStore.h"
#include "tests/support/TempDir.h"

namespace {

struct Result {
    int exitCode = -1;
    std::string output;
};

Result RunSinkhole(const std::string& args) {
    const std::string command = std::string(SINKHOLE_BIN_DIR) + "/sinkhole " + args + " 2>&1";
    Result result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.output.append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string Quote(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

TEST(SinkholeProcess, HeadlessRunLogsTheDriverLinesInOrderAndStoresTheRecord) {
    testsupport::TempDir data;
    const Result run =
        RunSinkhole("--headless --seconds 5 --data-dir " + Quote(data.Path()) + " --assets " +
                    Quote(std::filesystem::path(SINKHOLE_SOURCE_DIR) / "assets"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> expected = {
        "[Main] on before change state - current state: None, next state: Loading",
        "[Main] change state - on enter: loading state",
        "[LevelManger] LoadLevel - level index: 0, level count: ",
        "[LevelManger] LoadLevel - current level obj name: ",
        "[Main] change state - on enter: playing state"};
    size_t at = 0;
    for (const std::string& line : expected) {
        const size_t found = run.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n"
                                            << run.output;
        at = found + line.size();
    }
    EXPECT_EQ(run.output.find("error"), std::string::npos) << run.output;
    std::string error;
    auto store = platform::KeyValueStore::Open(data.Path().string(), &error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->GetString("SAVE_DATA_KEY"), R"({"LevelIndex":0})");
}

TEST(SinkholeProcess, ProblemsGiveOneClearLineAndANonZeroExit) {
    testsupport::TempDir assets;
    testsupport::TempDir data;
    const std::filesystem::path repoAssets = std::filesystem::path(SINKHOLE_SOURCE_DIR) / "assets";
    std::filesystem::copy(repoAssets, assets.Path(), std::filesystem::copy_options::recursive);
    assets.Write("Settings/LevelList.json", R"({"Levels": []})");
    struct Case {
        std::string args;
        std::string fragment;
    };
    const std::vector<Case> cases = {
        {"--headless --ticks 5 --assets " + Quote(assets.Path()), "the level list is empty"},
        {"--headless --ticks 5 --assets " + Quote(data.Path() / "nowhere"), "no asset root"},
        {"--ticks many", "--ticks needs a whole number"},
        {"--bogus", "unknown option '--bogus'"},
    };
    for (const Case& c : cases) {
        const Result run = RunSinkhole(c.args + " --data-dir " + Quote(data.Path()));
        EXPECT_NE(run.exitCode, 0) << c.args;
        EXPECT_NE(run.output.find(c.fragment), std::string::npos) << c.args << "\n" << run.output;
        int problemLines = 0;
        size_t start = 0;
        while (start < run.output.size()) {
            size_t end = run.output.find('\n', start);
            end = end == std::string::npos ? run.output.size() : end;
            const std::string line = run.output.substr(start, end - start);
            problemLines += line.rfind("error:", 0) == 0 || line.rfind("sinkhole:", 0) == 0 ? 1 : 0;
            start = end + 1;
        }
        EXPECT_EQ(problemLines, 1) << c.args << "\n" << run.output;
    }
    const Result help = RunSinkhole("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--data-dir"), std::string::npos);
}

}  // namespace
