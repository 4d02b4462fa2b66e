/*
 * Parses the command line and returns RunGame's result as the exit code; bad arguments give 64 and
 * help gives 0, both without starting a game.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/GameRunner.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options options;
    std::string error;
    if (!ParseOptions(args, options, error)) {
        std::fprintf(stderr, "sinkhole: %s\n", error.c_str());
        return 64;
    }
    if (options.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    return RunGame(options);
}
