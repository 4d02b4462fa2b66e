#pragma once
// What the fuzz targets share: a check that stops the run on a broken promise (libFuzzer keeps
// the input), a scratch folder for the process, and the shipped assets copied into it once.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace fuzzsupport {

// Stops at once, so the fuzzer or the regression driver reports the input that broke it.
inline void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// A folder of this process's own, emptied at start; kept until the process ends.
inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path path = [] {
        const auto dir =
            std::filesystem::temp_directory_path() / ("sinkhole-fuzz-" + std::to_string(getpid()));
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        std::filesystem::create_directories(dir, ec);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Scratch(), ignored);
        });
        return dir;
    }();
    return path;
}

// A copy of the shipped assets in the scratch folder, which a target may write into.
inline std::filesystem::path CopyOfShippedAssets() {
    const auto copy = Scratch() / "assets";
    std::error_code ec;
    if (!std::filesystem::exists(copy / "Scenes", ec)) {
        std::filesystem::copy(std::filesystem::path(SINKHOLE_SOURCE_DIR) / "assets", copy,
                              std::filesystem::copy_options::recursive, ec);
        Check(!ec, "the shipped assets could be copied");
    }
    return copy;
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    Check(file != nullptr, "a scratch file could be written");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

}  // namespace fuzzsupport
