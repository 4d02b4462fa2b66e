/*
 * Sends log lines to the console and to registered sinks, all through one process-wide LogState.
 * Write drops lines below the minimum level, prints the rest if the console is on, then calls the
 * sinks. LogCapture is one such sink for as long as it lives: it stores lines for its counting
 * methods and puts the console back when it ends.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <utility>

namespace platform {
namespace {

struct LogState {
    LogLevel minimum = LogLevel::Info;
    bool console = true;
    int nextId = 1;
    std::vector<std::pair<int, Log::Sink>> sinks;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value outside the three enumerators.
    return "info";
}

void Log::Write(LogLevel level, std::string_view message) {
    LogState& state = State();
    if (level < state.minimum) {
        return;
    }
    if (state.console) {
        std::FILE* out = level == LogLevel::Info ? stdout : stderr;
        if (level == LogLevel::Info) {
            // A string_view need not end in a null, so the length is passed along with the data.
            std::fprintf(out, "%.*s\n", static_cast<int>(message.size()), message.data());
        } else {
            std::fprintf(out, "%s: %.*s\n", LogLevelName(level), static_cast<int>(message.size()),
                         message.data());
        }
        std::fflush(out);
    }
    // A sink may remove itself while running, so iterate over a copy of the ids.
    auto sinks = state.sinks;
    // The copy holds the functions too: a sink removed by an earlier one still gets this line, and
    // one added meanwhile waits for the next.
    for (auto& [id, sink] : sinks) {
        sink(level, message);
    }
}

void Log::SetMinimumLevel(LogLevel level) {
    State().minimum = level;
}
LogLevel Log::MinimumLevel() {
    return State().minimum;
}

int Log::AddSink(Sink sink) {
    LogState& state = State();
    const int id = state.nextId++;
    state.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetConsoleEnabled(bool enabled) {
    State().console = enabled;
}

void Log::Reset() {
    LogState& state = State();
    // Ids keep counting, so that a stale id never removes a newer sink.
    const int nextId = state.nextId;
    // This also drops the sink of a live LogCapture, which then records nothing more.
    state = LogState{};
    state.nextId = nextId;
}

// The console state is read before it is changed. A capture nested in a silent one finds the
// console off and leaves it off, so only the outer one turns it on again.
LogCapture::LogCapture(bool silenceConsole) : restoreConsole_(State().console && silenceConsole) {
    if (silenceConsole) {
        Log::SetConsoleEnabled(false);
    }
    // The sink keeps a pointer to this object, so the destructor has to remove it.
    sinkId_ = Log::AddSink([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sinkId_);
    if (restoreConsole_) {
        Log::SetConsoleEnabled(true);
    }
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::vector<std::string> texts;
    for (const Line& line : lines_) {
        if (line.level == level) {
            texts.push_back(line.text);
        }
    }
    return texts;
}

int LogCapture::Count(std::string_view fragment) const {
    int count = 0;
    for (const Line& line : lines_) {
        // Counts lines, not occurrences; an empty fragment matches every line.
        if (line.text.find(fragment) != std::string::npos) {
            ++count;
        }
    }
    return count;
}

int LogCapture::CountAt(LogLevel level) const {
    int count = 0;
    for (const Line& line : lines_) {
        count += line.level == level ? 1 : 0;
    }
    return count;
}

}  // namespace platform
