#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Format.h"

namespace platform {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

const char* LogLevelName(LogLevel level);

// The one log of the process. Lines below the minimum level are dropped before any sink sees
// them; sinks run in the order they were added.
//
// Given arguments, the message is a Format pattern ("{0} has no camera"), and it is formatted
// only when the level is enabled: a dropped line costs no string building.
class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    template <class First, class... Rest>
    static void Info(std::string_view format, const First& first, const Rest&... rest) {
        Write(LogLevel::Info, format, first, rest...);
    }
    template <class First, class... Rest>
    static void Warning(std::string_view format, const First& first, const Rest&... rest) {
        Write(LogLevel::Warning, format, first, rest...);
    }
    template <class First, class... Rest>
    static void Error(std::string_view format, const First& first, const Rest&... rest) {
        Write(LogLevel::Error, format, first, rest...);
    }
    template <class First, class... Rest>
    static void Write(LogLevel level, std::string_view format, const First& first,
                      const Rest&... rest) {
        if (IsEnabled(level)) {
            Write(level, Format(format, first, rest...));
        }
    }

    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();
    // Whether a line of this level reaches the sinks.
    static bool IsEnabled(LogLevel level) { return level >= MinimumLevel(); }

    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    // The console sink (stderr) that the process starts with.
    static void SetConsoleEnabled(bool enabled);

    // As a fresh process starts: info and above, the console on, no other sink.
    static void Reset();
};

// Says one thing once: the first call writes its line (when the level is enabled) and every
// later call is quiet, whatever its level or text. An object keeps one per problem it reports,
// so a fault that lasts logs one line for that object, not one a frame.
class LogOnce {
  public:
    template <class... Args>
    void Info(std::string_view message, const Args&... args) {
        Write(LogLevel::Info, message, args...);
    }
    template <class... Args>
    void Warning(std::string_view message, const Args&... args) {
        Write(LogLevel::Warning, message, args...);
    }
    template <class... Args>
    void Error(std::string_view message, const Args&... args) {
        Write(LogLevel::Error, message, args...);
    }
    // Counts the thing as said, for an owner that reported it another way.
    void MarkSaid() { said_ = true; }
    bool Said() const { return said_; }

  private:
    template <class... Args>
    void Write(LogLevel level, std::string_view message, const Args&... args) {
        if (said_) {
            return;
        }
        said_ = true;
        Log::Write(level, message, args...);
    }

    bool said_ = false;
};

// Records every line logged while it lives; tests read exactly what was logged.
class LogCapture {
  public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    explicit LogCapture(bool silenceConsole = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return lines_; }
    std::vector<std::string> Texts(LogLevel level) const;
    // Lines containing the fragment, at any level.
    int Count(std::string_view fragment) const;
    bool Contains(std::string_view fragment) const { return Count(fragment) > 0; }
    int CountAt(LogLevel level) const;
    void Clear() { lines_.clear(); }

  private:
    std::vector<Line> lines_;
    int sinkId_;
    bool restoreConsole_;
};

}  // namespace platform
