// scripts/check-layers.sh on small trees of its own: quiet and passing on a tree that keeps the
// layering, and naming each include that breaks it, with its file and line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::TempDir;

// Every include the layering allows: down the layers, sideways inside a folder, game/ to
// services/ outside the flow, system headers.
void WriteCleanTree(const TempDir& tree) {
    tree.Write("platform/core/Object.h", "#pragma once\n#include <memory>\n");
    // The second include has to be resolved against platform/physics/ to be seen as
    // platform/core/. Both point from physics to core, the half of a cycle that a later case
    // completes.
    tree.Write("platform/physics/Body.cpp",
               "#include \"platform/core/Object.h\"\n#include \"../core/Object.h\"\n");
    tree.Write("toolkit/core/Timer.h", "#include \"platform/core/Object.h\"\n");
    tree.Write("game/player/Hole.h", "#include \"toolkit/core/Timer.h\"\n");
    // services/Ads.h is never written to the tree, and the tree still has to pass: an include is
    // judged by its path, not by whether the file exists.
    tree.Write("game/phases/Phase.h",
               "#include \"game/player/Hole.h\"\n#include \"services/Ads.h\"\n");
    // The first include gives the edge from flow to phases that the game cycle case closes. The
    // second stays within flow and must not count as a cycle of one folder.
    tree.Write("game/flow/Level.cpp",
               "#include \"game/phases/Phase.h\"\n#include \"game/flow/Level.h\"\n");
    tree.Write("app/main.cpp", "#include \"game/flow/Level.h\"\n");
}

// The script takes the root of the tree to check as its argument. The single quotes keep a path
// with spaces in one piece.
testsupport::CommandResult CheckLayers(const TempDir& tree) {
    return testsupport::RunCommand("bash '" SINKHOLE_SOURCE_DIR "/scripts/check-layers.sh' '" +
                                   tree.Path().string() + "'");
}

// Counts occurrences rather than lines: a fragment found twice in one line counts twice.
int CountLines(const std::string& text, const std::string& fragment) {
    int count = 0;
    for (size_t at = text.find(fragment); at != std::string::npos;
         at = text.find(fragment, at + 1)) {
        ++count;
    }
    return count;
}

TEST(CheckLayers, ACleanTreePassesQuietly) {
    TempDir tree;
    WriteCleanTree(tree);
    // An include that is only mentioned does not count.
    tree.Write("platform/core/Notes.h", "// #include \"game/flow/Level.h\" would break it\n");
    const auto result = CheckLayers(tree);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "");
}

TEST(CheckLayers, EachBrokenRuleIsNamedWithItsFileAndLine) {
    struct Case {
        const char* name;
        const char* file;
        const char* text;
        // Fragments of the output, each of which must appear exactly once.
        std::vector<std::string> expected;
    };
    // The cases also vary how an include is written: a system header ahead of it moves the
    // reported line to 2, angle brackets count like quotes, spaces around the # are skipped, and
    // ../../game/flow/Level.h seen from platform/core/ is reported as game/flow/Level.h. In the
    // cycle cases the new file adds only one edge; the clean tree already holds the opposite one.
    const Case cases[] = {
        {"platform on toolkit",
         "platform/core/Scene.cpp",
         "#include <vector>\n#include \"toolkit/core/Timer.h\"\n",
         {"platform/core/Scene.cpp:2 includes toolkit/core/Timer.h (platform/ must not include "
          "toolkit/)"}},
        {"platform on app, angle brackets",
         "platform/app/Run.h",
         "#include <app/Options.h>\n",
         {"platform/app/Run.h:1 includes app/Options.h (platform/ must not include app/)"}},
        {"platform on game, relative",
         "platform/core/Scene.h",
         "  #  include \"../../game/flow/Level.h\"\n",
         {"platform/core/Scene.h:1 includes game/flow/Level.h (platform/ must not include game/)"}},
        {"toolkit on services",
         "toolkit/core/Ads.cpp",
         "#include \"services/Ads.h\"\n",
         {"toolkit/core/Ads.cpp:1 includes services/Ads.h (toolkit/ must not include services/)"}},
        {"toolkit on game",
         "toolkit/core/Timer.cpp",
         "#include \"game/player/Hole.h\"\n",
         {"toolkit/core/Timer.cpp:1 includes game/player/Hole.h (toolkit/ must not include "
          "game/)"}},
        {"flow on services",
         "game/flow/Main.cpp",
         "#include \"services/Ads.h\"\n",
         {"game/flow/Main.cpp:1 includes services/Ads.h (game/flow/ must not include "
          "services/)"}},
        {"services on game",
         "services/audio/SoundManager.cpp",
         "#include \"game/flow/Main.h\"\n",
         {"services/audio/SoundManager.cpp:1 includes game/flow/Main.h (services/ must not "
          "include game/)"}},
        {"services on app",
         "services/audio/SoundManager.h",
         "#include \"app/Options.h\"\n",
         {"services/audio/SoundManager.h:1 includes app/Options.h (services/ must not include "
          "app/)"}},
        {"folders of game in a cycle",
         "game/phases/Hud.cpp",
         "#include \"game/flow/Level.h\"\n",
         {"the folders of game/ include each other in a cycle: flow phases",
          "game/flow/Level.cpp:1: game/flow includes game/phases",
          "game/phases/Hud.cpp:1: game/phases includes game/flow"}},
        {"folders of platform in a cycle",
         "platform/core/Step.h",
         "#include \"platform/physics/Body.h\"\n",
         {"the folders of platform/ include each other in a cycle: core physics",
          "platform/core/Step.h:1: platform/core includes platform/physics"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each case, so the broken include of one case cannot show up in the report
        // of the next.
        TempDir tree;
        WriteCleanTree(tree);
        tree.Write(c.file, c.text);
        const auto result = CheckLayers(tree);
        EXPECT_EQ(result.exitCode, 1) << result.output;
        for (const std::string& line : c.expected) {
            EXPECT_EQ(CountLines(result.output, line), 1) << line << "\nin:\n" << result.output;
        }
        // One fault, one report: no line about the clean rest of the tree.
        EXPECT_EQ(CountLines(result.output, "layering: "), 1) << result.output;
    }
}

}  // namespace
