/*
 * Reads the running executable through /proc/self/exe in 1 MiB blocks, folds it into a 64-bit hash
 * and keeps the resulting text for the life of the process.
 */
#include "app/BuildIdentity.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

std::string BuildIdentity() {
    static const std::string identity = [] {
        std::FILE* file = std::fopen("/proc/self/exe", "rb");
        if (file == nullptr) {
            return std::string("unknown");
        }
        // Word at a time: the debug build's executable is a hundred megabytes.
        std::uint64_t hash = 0xcbf29ce484222325ull;
        std::uint64_t size = 0;
        std::vector<unsigned char> buffer(1 << 20);
        size_t n = 0;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
            size += n;
            // Clears the rest of the last word, so stale bytes stay out of the hash: n = 13 clears
            // 3 bytes, n = 16 none. The buffer's size is a multiple of 8, so this never runs past
            // its end.
            std::memset(buffer.data() + n, 0, (8 - n % 8) % 8);
            for (size_t i = 0; i < n; i += 8) {
                std::uint64_t word = 0;
                std::memcpy(&word, buffer.data() + i, 8);
                hash = (hash ^ word) * 0x9e3779b97f4a7c15ull;
                hash ^= hash >> 29;
            }
        }
        std::fclose(file);
        hash ^= size;
        char text[24];
        std::snprintf(text, sizeof text, "exe-%016llx", static_cast<unsigned long long>(hash));
        return std::string(text);
    }();
    return identity;
}
