/*
 * Turns the command line into an Options value and holds the help text. ParseOptions walks the
 * arguments once, checks each value as it meets it and stores it straight into the result, with
 * ParseNumber and ParseSize doing the strict text conversion. Rules that involve two options wait
 * until the walk is over, so the order on the command line doesn't matter to them. Three local
 * notes carry what Options itself cannot show: whether --window and --frames were given, and which
 * option clashes with a replay.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <string>
#include <type_traits>

#include "platform/core/CharConv.h"

namespace {

// Accepts the text only when the number uses all of it: "12" passes, while "12x" stops at the x,
// leaves ptr short of end and fails. For integers std::from_chars also refuses leading spaces, a
// plus sign and values too large for N, and a minus sign when N is unsigned.
template <class N>
bool ParseNumber(const std::string& text, N& out) {
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<N>) {
        result = platform::FromChars(begin, end, out);
    } else {
        result = std::from_chars(begin, end, out);
    }
    const auto [ptr, ec] = result;
    return ec == std::errc() && ptr == end && !text.empty();
}

// "540x960": two whole numbers from 1 to kMaxWindowSide.
bool ParseSize(const std::string& text, int& width, int& height) {
    // Splits at the first x only. "540x960" gives "540" and "960"; "540x960x2" leaves "960x2" for
    // the height, which ParseNumber refuses, and "x960" fails on its empty width.
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) {
        return false;
    }
    int w = 0;
    int h = 0;
    if (!ParseNumber(text.substr(0, x), w) || !ParseNumber(text.substr(x + 1), h)) {
        return false;
    }
    if (w < 1 || h < 1 || w > Options::kMaxWindowSide || h > Options::kMaxWindowSide) {
        return false;
    }
    // Written only after both sides have passed, so a refused size leaves the caller's width and
    // height as they were.
    width = w;
    height = h;
    return true;
}

}  // namespace

// The defaults quoted here (seed 1, 540x960, frame 60) are plain text and don't follow the initial
// values in Options, so a change there has to be repeated here.
std::string UsageText() {
    return "Usage: sinkhole [options]\n"
           "  --headless            no window, no audio, as fast as the CPU allows\n"
           "  --ticks N             stop after N fixed ticks (0.02 s of game time each)\n"
           "  --seconds S           stop after S seconds of game time\n"
           "  --seed N              seed of the shared random generator (default 1)\n"
           "  --data-dir DIR        where the saved record lives (default: the user's data\n"
           "                        directory, under sinkhole)\n"
           "  --assets DIR          another asset root\n"
           "  --attribution-endpoint URL  where analytics batches go instead of the one in\n"
           "                        Settings/AdKeys (a local collector, for instance)\n"
           "  --log-level LEVEL     info, warning or error\n"
           "  --window WxH          the window's size in screen points (default 540x960)\n"
           "  --bot[=full|weak]     the bot plays, in the window too: full (the default) goes\n"
           "                        for the best block that fits the hole, weak collects\n"
           "                        about a third of what a level offers\n"
           "  --levels N            stop after N level results, cleared or failed, and print\n"
           "                        how many of each; a failed level still exits with 0\n"
           "  --level N             start at level N of the list (saved as the level reached)\n"
           "  --scene NAME          the scene to play: Main (the game, the default) or\n"
           "                        Sandbox (the robot, ragdolls, lines and splines)\n"
           "  --screenshot FILE     write one frame to FILE as a PNG, then exit\n"
           "  --frames N            the frame --screenshot writes (default 60: one second of\n"
           "                        game time, at 1/60 s a frame)\n"
           "  --record FILE         write the run's input to FILE, so it can be replayed\n"
           "  --replay FILE         play a recording back headless, with the recorded seed,\n"
           "                        limits and saved record (needs --data-dir)\n"
           "  --overlay             show the debug overlay from the start (F1 toggles it)\n"
           "  --help                this text\n";
}

// Values not named in args keep what the caller put in options, and a repeated option overwrites
// the earlier one. On false, options may already hold the values read before the error, so use it
// only after true.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
    bool windowGiven = false;
    bool framesGiven = false;
    // What a recording decides for itself, named for the line that refuses it with --replay.
    std::string setByRecording;
    // Keeps the first such option only, since the error line names one: "--ticks 5 --seed 2
    // --replay FILE" is refused over --ticks. An option that a replay must not override has to
    // call this in its branch.
    auto recordingDecides = [&setByRecording](const std::string& option) {
        if (setByRecording.empty()) {
            setByRecording = option;
        }
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument whatever it looks like and moves i past it, so the loop won't
        // read it as an option: in "--ticks --headless" the second word becomes the value of
        // --ticks and fails as a number. arg refers to the element itself, so it still names the
        // option after i has moved.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "option " + arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            // Doesn't end the walk: a bad option elsewhere on the line still makes the whole parse
            // fail.
            options.help = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--overlay") {
            options.overlay = true;
        } else if (arg == "--ticks") {
            recordingDecides("--ticks");
            long long n = 0;
            if (!value(v)) {
                return false;
            }
            if (!ParseNumber(v, n) || n < 0) {
                error = "--ticks needs a whole number of at least 0, not '" + v + "'";
                return false;
            }
            options.ticks = n;
        } else if (arg == "--seconds") {
            recordingDecides("--seconds");
            double s = 0;
            if (!value(v)) {
                return false;
            }
            // The s < 0 test alone would let a NaN through, because each ordered comparison with
            // NaN is false.
            if (!ParseNumber(v, s) || !std::isfinite(s) || s < 0) {
                error = "--seconds needs a number of at least 0, not '" + v + "'";
                return false;
            }
            options.seconds = s;
        } else if (arg == "--seed") {
            recordingDecides("--seed");
            std::uint64_t n = 0;
            if (!value(v)) {
                return false;
            }
            // No test for n < 0 is needed: n is unsigned, so ParseNumber already refuses "-1".
            if (!ParseNumber(v, n)) {
                error = "--seed needs a whole number of at least 0, not '" + v + "'";
                return false;
            }
            options.seed = n;
        } else if (arg == "--data-dir") {
            if (!value(options.dataDir)) {
                return false;
            }
            if (options.dataDir.empty()) {
                error = "--data-dir needs a directory";
                return false;
            }
        } else if (arg == "--attribution-endpoint") {
            if (!value(options.attributionEndpoint)) {
                return false;
            }
            if (options.attributionEndpoint.rfind("http://", 0) != 0 &&
                options.attributionEndpoint.rfind("https://", 0) != 0) {
                error = "--attribution-endpoint needs an http:// or https:// address";
                return false;
            }
        } else if (arg == "--assets") {
            // Leaves recordingDecides out because --assets may accompany --replay: LoadReplay
            // takes the recorded asset root only when this one is empty.
            if (!value(options.assets)) {
                return false;
            }
            if (options.assets.empty()) {
                error = "--assets needs a directory";
                return false;
            }
        } else if (arg == "--log-level") {
            recordingDecides("--log-level");
            if (!value(v)) {
                return false;
            }
            if (v == "info") {
                options.logLevel = platform::LogLevel::Info;
            } else if (v == "warning") {
                options.logLevel = platform::LogLevel::Warning;
            } else if (v == "error") {
                options.logLevel = platform::LogLevel::Error;
            } else {
                error = "--log-level needs info, warning or error, not '" + v + "'";
                return false;
            }
        } else if (arg == "--window") {
            recordingDecides("--window");
            if (!value(v)) {
                return false;
            }
            if (!ParseSize(v, options.windowWidth, options.windowHeight)) {
                error = "--window needs a size like 540x960, each side from 1 to " +
                        std::to_string(Options::kMaxWindowSide) + ", not '" + v + "'";
                return false;
            }
            // The size can't show whether the option was used, since 540x960 may be the default or
            // typed in. The check against --headless needs to know.
            windowGiven = true;
        } else if (arg == "--bot" || arg == "--bot=full") {
            // The strength is part of the option, never a separate value: "--bot weak" turns on
            // the full bot and then fails on "weak" as an unknown option.
            recordingDecides("--bot");
            options.bot = Game::BotStrength::Full;
        } else if (arg == "--bot=weak") {
            recordingDecides("--bot");
            options.bot = Game::BotStrength::Weak;
        } else if (arg.rfind("--bot=", 0) == 0) {
            // Reached only after the exact spellings above have failed to match, so this branch
            // has to stay below them. The 6 skips the length of "--bot=".
            error = "--bot= needs full or weak, not '" + arg.substr(6) + "'";
            return false;
        } else if (arg == "--levels") {
            recordingDecides("--levels");
            int n = 0;
            if (!value(v)) {
                return false;
            }
            if (!ParseNumber(v, n) || n < 1) {
                error = "--levels needs a whole number of at least 1, not '" + v + "'";
                return false;
            }
            options.levels = n;
        } else if (arg == "--level") {
            recordingDecides("--level");
            int n = 0;
            if (!value(v)) {
                return false;
            }
            if (!ParseNumber(v, n) || n < 1) {
                error = "--level needs a whole number of at least 1, not '" + v + "'";
                return false;
            }
            options.startLevel = n;
        } else if (arg == "--scene") {
            if (!value(options.scene)) {
                return false;
            }
            // A bare name: letters, digits, '_' and '-', so it cannot reach outside Scenes/.
            const bool plain =
                !options.scene.empty() && options.scene.find_first_not_of(
                                              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                              "0123456789_-") == std::string::npos;
            if (!plain) {
                error = "--scene needs a scene name of letters, digits, '_' or '-', not '" +
                        options.scene + "'";
                return false;
            }
        } else if (arg == "--screenshot") {
            recordingDecides("--screenshot");
            if (!value(options.screenshot)) {
                return false;
            }
            if (options.screenshot.empty()) {
                error = "--screenshot needs a file name";
                return false;
            }
        } else if (arg == "--frames") {
            if (!value(v)) {
                return false;
            }
            if (!ParseNumber(v, options.frames) || options.frames < 1) {
                error = "--frames needs a whole number of at least 1, not '" + v + "'";
                return false;
            }
            framesGiven = true;
        } else if (arg == "--record" || arg == "--replay") {
            std::string& file = arg == "--record" ? options.record : options.replay;
            if (!value(file)) {
                return false;
            }
            if (file.empty()) {
                error = arg + " needs a file name";
                return false;
            }
        } else {
            error = "unknown option '" + arg + "' (see --help)";
            return false;
        }
    }
    // Sees only a --headless that was typed, because --replay sets the flag further down. So
    // "--replay FILE --window 400x800" gets past this test and is refused below with the message
    // about the recording.
    if (options.headless && (windowGiven || !options.screenshot.empty())) {
        error = windowGiven ? "--window sizes a window, which --headless turns off"
                            : "--screenshot needs a window, which --headless turns off";
        return false;
    }
    // The three options count as given when their optionals hold a value, whatever that value is.
    if (options.scene != "Main" && (options.bot || options.levels || options.startLevel)) {
        error = "--bot, --levels and --level play the game, which is the Main scene";
        return false;
    }
    if (!options.replay.empty()) {
        if (!options.record.empty()) {
            error = "--replay plays a recording; it cannot record one with --record as well";
            return false;
        }
        if (!setByRecording.empty()) {
            error = "--replay takes " + setByRecording + " from the recording; leave it out";
            return false;
        }
        // An empty dataDir stands for the user's own data directory, and a replay replaces the
        // saved record where it runs, so the directory must be named.
        if (options.dataDir.empty()) {
            error =
                "--replay needs --data-dir DIR: it starts the saved record there as the "
                "recording says";
            return false;
        }
        options.headless = true;
    }
    // This also refuses --frames with --replay in each case: a replay that gets this far has no
    // --screenshot, since that option would have been refused above.
    if (framesGiven && options.screenshot.empty()) {
        error = "--frames says which frame --screenshot writes; give --screenshot FILE too";
        return false;
    }
    return true;
}
