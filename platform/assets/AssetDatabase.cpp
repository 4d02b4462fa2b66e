/*
 * Turns asset paths into files below one root directory and keeps the JSON parsed from them. A
 * load runs from LoadJson through its cache to ReadText, which has Resolve check the path and then
 * applies the size limit before it opens the file. Only a successful parse is cached, so a failed
 * load is tried again at the next call. LoadAsync just queues a request, and Poll does the reading
 * on the thread that calls it. The static methods share one unlocked state, with settings objects
 * in a second cache.
 */
#include "platform/assets/AssetDatabase.h"

#include <deque>
#include <fstream>
#include <new>
#include <set>
#include <sstream>
#include <system_error>

#include "platform/assets/AssetLimits.h"
#include "platform/core/Format.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

struct DatabaseState {
    fs::path root = "assets";
    // Empty until SetRoot has run, which Resolve takes as the sign to set up the default root
    // first.
    fs::path canonicalRoot;
    std::map<std::string, std::shared_ptr<const nlohmann::json>> json;
    std::deque<std::shared_ptr<AssetRequest>> pending;
    std::set<std::string, std::less<>> reportedMissing;
};

DatabaseState& State() {
    static DatabaseState state;
    return state;
}

// Compares whole path components, so "/data/assets2" is not inside "/data/assets" although the
// text begins the same. The root itself counts as inside.
bool IsInside(const fs::path& root, const fs::path& candidate) {
    auto r = root.begin();
    auto c = candidate.begin();
    for (; r != root.end(); ++r, ++c) {
        if (c == candidate.end() || *r != *c) {
            return false;
        }
    }
    return true;
}

// "line 3, column 14" for the byte a parser stopped at (counted from 1, as editors do).
std::string LineAndColumn(const std::string& text, std::size_t byte) {
    const std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return Format("line {0}, column {1}", static_cast<long long>(line),
                  static_cast<long long>(end - lineStart + 1));
}

}  // namespace

void AssetDatabase::SetRoot(const fs::path& root) {
    DatabaseState& state = State();
    state.root = root;
    std::error_code ec;
    state.canonicalRoot = fs::weakly_canonical(root, ec);
    if (ec) {
        state.canonicalRoot = fs::absolute(root);
    }
    // Cache keys hold the asset path without the root, so entries from the old root would
    // otherwise answer for the new one.
    ClearCache();
}

const fs::path& AssetDatabase::Root() {
    return State().root;
}

std::optional<fs::path> AssetDatabase::Resolve(std::string_view assetPath,
                                               std::string_view extension, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<fs::path> {
        if (error != nullptr) {
            *error = "asset path '" + std::string(assetPath) + "' refused: " + why;
        }
        return std::nullopt;
    };
    if (assetPath.empty()) {
        return fail("empty");
    }
    // Any colon is refused, which covers drive prefixes such as "C:" wherever they stand.
    if (assetPath.front() == '/' || assetPath.front() == '\\' ||
        assetPath.find(':') != std::string_view::npos) {
        return fail("absolute paths are not asset paths");
    }
    if (assetPath.find('\\') != std::string_view::npos ||
        assetPath.find('\0') != std::string_view::npos) {
        return fail("contains a backslash or a NUL");
    }
    const fs::path relative(assetPath);
    for (const auto& part : relative) {
        if (part == "..") {
            return fail("contains '..'");
        }
    }
    DatabaseState& state = State();
    if (state.canonicalRoot.empty()) {
        SetRoot(state.root);
    }
    fs::path file = state.root / relative;
    // The extension joins the last component: "Levels/Level01" becomes Levels/Level01.json. A name
    // with a dot, such as "Level.01", already counts as having an extension and gets none.
    if (!relative.has_extension() && !extension.empty()) {
        file += std::string(extension);
    }
    std::error_code ec;
    // Symbolic links are followed here, so a link below the root that points elsewhere is refused
    // although its path has no "..". weakly_canonical accepts a file that does not exist; that
    // shows up when it is opened.
    const fs::path canonical = fs::weakly_canonical(file, ec);
    if (ec || !IsInside(state.canonicalRoot, canonical)) {
        return fail("leads outside the asset root");
    }
    return file;
}

bool AssetDatabase::Exists(std::string_view assetPath, std::string_view extension) {
    // A cached file answers without a look at the disk, so it still exists here after being
    // deleted, until Forget or ClearCache.
    if (extension == ".json" && State().json.contains(std::string(assetPath))) {
        return true;
    }
    auto file = Resolve(assetPath, extension, nullptr);
    std::error_code ec;
    return file && fs::is_regular_file(*file, ec);
}

bool AssetDatabase::ReadText(std::string_view assetPath, std::string_view extension,
                             std::string& out, std::string* error) {
    auto file = Resolve(assetPath, extension, error);
    if (!file) {
        return false;
    }
    std::error_code sizeError;
    const std::uintmax_t size = fs::file_size(*file, sizeError);
    const std::uintmax_t limit = AssetLimits::Get().maxFileBytes;
    // When the size cannot be read, as for a missing file, the open below fails and gives the "no
    // asset" message.
    if (!sizeError && size > limit) {
        if (error != nullptr) {
            *error = Format("asset '{0}' ({1}) refused: {2} bytes is more than the limit of {3}",
                            std::string(assetPath), file->generic_string(),
                            static_cast<long long>(size), static_cast<long long>(limit));
        }
        return false;
    }
    // Binary mode keeps every byte, so the parser's byte offset matches the text that
    // LineAndColumn counts through.
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        if (error != nullptr) {
            *error = "no asset '" + std::string(assetPath) + "' (" + file->generic_string() + ")";
        }
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
}

std::shared_ptr<const nlohmann::json> AssetDatabase::LoadJson(std::string_view assetPath,
                                                              std::string* error) {
    DatabaseState& state = State();
    // The key is the path as written: "A" and "A.json" are separate entries, even though they lead
    // to the same file.
    const std::string key(assetPath);
    if (auto it = state.json.find(key); it != state.json.end()) {
        return it->second;
    }
    std::string text;
    if (!ReadText(assetPath, ".json", text, error)) {
        return nullptr;
    }
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        if (error != nullptr) {
            *error = key + ".json: not valid JSON at " + LineAndColumn(text, e.byte);
        }
        return nullptr;
    } catch (const std::bad_alloc&) {
        if (error != nullptr) {
            *error = key + ".json: out of memory while reading it";
        }
        return nullptr;
    }
    auto shared = std::make_shared<const nlohmann::json>(std::move(parsed));
    state.json[key] = shared;
    return shared;
}

std::shared_ptr<AssetRequest> AssetDatabase::LoadAsync(std::string_view assetPath) {
    auto request = std::make_shared<AssetRequest>();
    request->path = std::string(assetPath);
    State().pending.push_back(request);
    return request;
}

void AssetDatabase::Poll() {
    // The batch is taken out of the queue before any loading, so each request is handled once. The
    // clear is needed because a moved-from deque has no specified contents.
    auto pending = std::move(State().pending);
    State().pending.clear();
    for (auto& request : pending) {
        request->json = LoadJson(request->path, &request->error);
        // Set last and for failures too: a finished request with a null json has its reason in
        // error.
        request->done = true;
    }
}

bool AssetDatabase::FirstReportOfMissing(std::string_view assetPath) {
    return State().reportedMissing.emplace(assetPath).second;
}

void AssetDatabase::ClearCache() {
    // Objects already handed out live on through their shared pointers. Queued requests stay and
    // are read at the next Poll.
    State().json.clear();
    State().reportedMissing.clear();
    SettingsCache().clear();
}

void AssetDatabase::Forget(std::string_view assetPath) {
    State().json.erase(std::string(assetPath));
    // Settings are cached as "<path>|<type>".
    const std::string prefix = std::string(assetPath) + "|";
    // One path may have settings of several types, and all of them go. The "|" in the prefix keeps
    // "Settings/A" from also dropping "Settings/AB".
    std::erase_if(SettingsCache(), [&prefix](const auto& entry) {
        return entry.first.compare(0, prefix.size(), prefix) == 0;
    });
}

std::map<std::string, std::shared_ptr<const void>>& AssetDatabase::SettingsCache() {
    static std::map<std::string, std::shared_ptr<const void>> cache;
    return cache;
}

std::string AssetDatabase::SettingsPathOf(const void* settings) {
    // Only clones ask, so a scan of the few cached settings is enough.
    for (const auto& [key, value] : SettingsCache()) {
        // Matched by address, so an object no longer in the cache gives an empty path.
        if (value.get() == settings) {
            return key.substr(0, key.find('|'));
        }
    }
    return {};
}

}  // namespace platform
