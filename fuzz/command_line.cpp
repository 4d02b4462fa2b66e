// The command line: one argument a line. Parsing never crashes, and what it accepts holds
// together the way the runner relies on.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Options.h"
#include "fuzz/FuzzSupport.h"

// Splits the bytes into arguments, parses them once, and then holds the result to two sets of
// rules: those on the error text for any input, and those on the options for accepted input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        // An empty line becomes an empty argument, so "a", two newlines and "b" give three
        // arguments, while a newline at the very end adds none.
        if (c == '\n') {
            args.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        args.push_back(current);
    }
    Options options;
    std::string error;
    const bool ok = ParseOptions(args, options, error);
    fuzzsupport::Check(ok == error.empty(), "an error is given exactly when parsing fails");
    fuzzsupport::Check(error.find('\n') == std::string::npos, "an error is one line");
    if (!ok) {
        return 0;
    }
    using fuzzsupport::Check;
    Check(!options.ticks || *options.ticks >= 0, "ticks are not negative");
    // Infinity would pass the comparison with 0, so the finite test is what keeps it out. An unset
    // option passes, here as for ticks and levels.
    Check(!options.seconds || (std::isfinite(*options.seconds) && *options.seconds >= 0),
          "seconds are a finite number of at least 0");
    Check(!options.levels || *options.levels >= 1, "at least one level");
    Check(options.windowWidth >= 1 && options.windowWidth <= Options::kMaxWindowSide &&
              options.windowHeight >= 1 && options.windowHeight <= Options::kMaxWindowSide,
          "the window fits its limits");
    Check(options.frames >= 1, "the screenshot frame is one or later");
    Check(!options.headless || options.screenshot.empty(), "no screenshot headless");
    // An empty replay path satisfies this at once; the other conditions bind only when a replay is
    // asked for.
    Check(options.replay.empty() || (options.headless && !options.dataDir.empty() &&
                                     options.record.empty() && !options.bot),
          "a replay runs headless into a given data directory, alone");
    return 0;
}
