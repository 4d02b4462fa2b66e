// Usage: kv_writer <directory> <first index>
// Saves {"LevelIndex":N} under SAVE_DATA_KEY with N counting up from the first index, forever,
// and prints N on stdout after each Save returned true, so the test knows what was confirmed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/storage/KeyValueStore.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kv_writer <directory> <first index>\n");
        return 2;
    }
    // Stdout carries only confirmations; log lines go to stderr.
    platform::Log::SetConsoleEnabled(false);
    platform::Log::AddSink([](platform::LogLevel, std::string_view text) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    });
    std::string error;
    auto store = platform::KeyValueStore::Open(argv[1], &error);
    if (!store) {
        return 3;
    }
    for (long long n = std::atoll(argv[2]);; ++n) {
        store->SetString("SAVE_DATA_KEY", "{\"LevelIndex\":" + std::to_string(n) + "}");
        if (!store->Save()) {
            return 4;
        }
        const std::string line = std::to_string(n) + "\n";
        if (write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            return 5;
        }
    }
}
