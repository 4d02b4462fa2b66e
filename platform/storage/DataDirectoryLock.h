#pragma once
// One process owns a data directory at a time: it holds an exclusive lock on a file there,
// which the operating system drops when the process ends, however it ends, so a crash never
// leaves the directory locked. A web build runs one instance per page and takes no lock.
#include <memory>
#include <string>

namespace platform {

class DataDirectoryLock {
  public:
    static constexpr const char* kFileName = "instance.lock";

    // The lock on `directory` (which must exist), or nullptr with `error` saying why: another
    // process holds it (named by its process id when it wrote one) or the file cannot be made.
    // Logs nothing; the caller says it in its own words.
    static std::unique_ptr<DataDirectoryLock> Acquire(const std::string& directory,
                                                      std::string* error);

    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

  private:
    explicit DataDirectoryLock(int fd) : fd_(fd) {}
    [[maybe_unused]] int fd_ = -1;  // the web takes no lock and never reads it
};

}  // namespace platform
