#include "platform/storage/DataDirectoryLock.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace platform {

#ifdef __EMSCRIPTEN__

std::unique_ptr<DataDirectoryLock> DataDirectoryLock::Acquire(const std::string& /*directory*/,
                                                              std::string* error) {
    if (error != nullptr) {
        error->clear();
    }
    return std::unique_ptr<DataDirectoryLock>(new DataDirectoryLock(-1));
}

DataDirectoryLock::~DataDirectoryLock() = default;

#else

namespace {

// The process id the holder wrote, or "" when there is none to read.
std::string HolderId(int fd) {
    char text[32] = {};
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    std::string id = n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) {
        id.pop_back();
    }
    return id.find_first_not_of("0123456789") == std::string::npos ? id : std::string();
}

}  // namespace

std::unique_ptr<DataDirectoryLock> DataDirectoryLock::Acquire(const std::string& directory,
                                                              std::string* error) {
    const std::string path = (std::filesystem::path(directory) / kFileName).string();
    auto fail = [&](const std::string& message) {
        if (error != nullptr) {
            *error = message;
        }
        return std::unique_ptr<DataDirectoryLock>();
    };
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return fail("cannot make the lock file '" + path + "': " + std::strerror(errno));
    }
    // flock belongs to the open file, not the process: a second open in this process is
    // refused just like another process, and a child the game starts does not inherit it.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        const std::string holder = HolderId(fd);
        close(fd);
        if (cause == EWOULDBLOCK) {
            return fail("'" + directory + "' is in use by another instance of the game" +
                        (holder.empty() ? std::string() : " (process " + holder + ")"));
        }
        return fail("cannot lock '" + path + "': " + std::strerror(cause));
    }
    // The id is only a hint for the message above; the lock itself is what counts.
    const std::string id = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) != 0 || pwrite(fd, id.data(), id.size(), 0) < 0) {
        // A directory that refuses the write is reported when the store writes.
    }
    if (error != nullptr) {
        error->clear();
    }
    return std::unique_ptr<DataDirectoryLock>(new DataDirectoryLock(fd));
}

DataDirectoryLock::~DataDirectoryLock() {
    if (fd_ >= 0) {
        close(fd_);  // drops the lock
    }
}

#endif

}  // namespace platform
