#pragma once
// Starts kv_writer (tests/platform/storage/tools) on a directory: a process that saves in a
// loop and prints each confirmed index, for tests that kill it or race it.
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <string>

extern char** environ;

namespace platform::testing {

struct WriterProcess {
    pid_t pid = -1;
    int output = -1;  // the read end of its stdout
};

inline WriterProcess StartWriter(const std::string& directory, long long firstIndex) {
    WriterProcess writer;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return writer;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    const std::string program = std::string(SINKHOLE_BIN_DIR) + "/kv_writer";
    const std::string first = std::to_string(firstIndex);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(directory.c_str()),
                    const_cast<char*>(first.c_str()), nullptr};
    if (posix_spawn(&writer.pid, program.c_str(), &actions, nullptr, argv, environ) != 0) {
        writer.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    writer.output = fds[0];
    return writer;
}

// Reads until the writer's stdout closes, or with `firstLineOnly` until a whole line has come
// (its first confirmed save); what came.
inline std::string ReadOutput(int fd, bool firstLineOnly = false) {
    std::string text;
    char buffer[4096];
    while (!firstLineOnly || text.find('\n') == std::string::npos) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    return text;
}

}  // namespace platform::testing
