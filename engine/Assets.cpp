/*
 * Turns an asset path and a type into a decoded object that callers share. Decoders register
 * during static initialisation into one state object, which also holds the cache and the content
 * root. A load checks the path's spelling, looks in the cache, finds a file by the decoder's
 * extensions, checks where that file really lies, then decodes it under the lock. Refusals and
 * decoding failures are logged and come back as null; a missing file is null without a log line.
 */
#include "engine/Assets.h"

#include <fstream>
#include <map>
#include <mutex>
#include <unordered_map>

#include "engine/Errors.h"
#include "engine/Logger.h"

namespace engine {

namespace {
struct DecoderEntry {
    std::vector<std::string> extensions;
    Assets::Decoder decode;
};
struct State {
    // Recursive because Load holds it while a decoder runs, and a decoder may load further assets
    // on the same thread.
    std::recursive_mutex mutex;
    std::unordered_map<std::type_index, DecoderEntry> decoders;
    // The type is part of the key, so one .csv can be held both as a TextAsset and as a LevelData.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    std::filesystem::path root = HARBOUR_CONTENT_DIR;
    int decodes = 0;
};
// Built on first use: decoders register from static initialisers of other source files, whose
// order against this one is not fixed.
State& S() {
    static State s;
    return s;
}

// A content path is relative, uses "/" and never climbs out of the root.
bool LeavesRoot(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos || path.find(':') != std::string_view::npos)
        return true;
    std::size_t start = 0;
    // Whole segments are compared, so "a/../b" is refused while "a..b/c" passes. With no slash
    // left, end becomes the path's size and start moves past it, which ends the loop after the
    // last segment.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

std::optional<std::filesystem::path> FindFile(const State& s, std::type_index type,
                                              std::string_view path) {
    auto it = s.decoders.find(type);
    if (it == s.decoders.end()) return std::nullopt;
    std::error_code ec;
    // Extensions are tried in registered order, then the path as given: a TextAsset asked for as
    // "notes.csv" looks for notes.csv.txt and notes.csv.csv before notes.csv itself.
    for (auto& ext : it->second.extensions) {
        auto candidate = s.root / (std::string(path) + ext);
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    auto exact = s.root / std::string(path);
    if (std::filesystem::is_regular_file(exact, ec)) return exact;
    return std::nullopt;
}

// A symbolic link inside the content may still point outside it.
bool ResolvesInsideRoot(const State& s, const std::filesystem::path& file) {
    std::error_code ec;
    auto canonical = std::filesystem::weakly_canonical(file, ec);
    auto rootCanonical = std::filesystem::weakly_canonical(s.root, ec);
    // Relative to the root, a file inside reads like "Configuration/LevelData.csv" and one outside
    // starts with "..". An empty result, when no relation can be formed, also counts as outside.
    auto rel = canonical.lexically_relative(rootCanonical);
    return !rel.empty() && *rel.begin() != "..";
}
}  // namespace

// The whole file in one read of its size: streaming it through a string stream goes a character
// at a time, which in the web build took a good part of a frame for one sound.
std::string AssetFile::ReadAll() const {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) throw InvalidOperationException("cannot open " + file.string());
    const std::streamoff size = in.tellg();
    if (size < 0) throw InvalidOperationException("cannot read " + file.string());
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (size > 0 && !in.read(bytes.data(), size))
        throw InvalidOperationException("cannot read " + file.string());
    return bytes;
}

std::string AssetFile::ReadText() const {
    std::string text = ReadAll();
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return text;
}

std::optional<std::filesystem::path> Assets::Resolve(std::string_view path) {
    if (LeavesRoot(path)) return std::nullopt;
    return S().root / std::string(path);
}

void Assets::RegisterDecoder(std::type_index type, std::vector<std::string> extensions,
                             Decoder decoder) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.decoders[type] = DecoderEntry{std::move(extensions), std::move(decoder)};
}

std::shared_ptr<void> Assets::Load(std::type_index type, std::string_view path) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    if (LeavesRoot(path)) {
        Logger::Error("Assets: refused '" + std::string(path) +
                      "': asset paths are relative to the content root and may not leave it");
        return nullptr;
    }
    auto key = std::make_pair(type, std::string(path));
    // Only successful decodes are cached, so a path that was missing or failed is looked up again
    // on the next call.
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    auto dec = s.decoders.find(type);
    if (dec == s.decoders.end()) {
        Logger::Error("Assets: no decoder for " + DemangledName(type.name()) + " (asked for '" +
                      std::string(path) + "')");
        return nullptr;
    }
    auto file = FindFile(s, type, path);
    if (!file) return nullptr;
    if (!ResolvesInsideRoot(s, *file)) {
        Logger::Error("Assets: refused '" + std::string(path) +
                      "': it resolves outside the content root");
        return nullptr;
    }
    std::shared_ptr<void> asset;
    try {
        // Counted before decoding, so a decoder that raises still adds one.
        s.decodes++;
        asset = dec->second.decode(AssetFile{std::string(path), *file});
    } catch (...) {
        Logger::Error("Assets: cannot load '" + std::string(path) + "' from " + file->string() +
                      ": " + DescribeCurrentException());
        return nullptr;
    }
    if (asset) s.cache[key] = asset;
    return asset;
}

bool Assets::Exists(std::type_index type, std::string_view path) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    if (LeavesRoot(path)) return false;
    auto file = FindFile(s, type, path);
    return file && ResolvesInsideRoot(s, *file);
}

void Assets::UnloadUnusedAssets() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    for (auto it = s.cache.begin(); it != s.cache.end();) {
        // A count of one is the cache's own reference, so nobody else holds the asset.
        if (it->second.use_count() == 1)
            it = s.cache.erase(it);
        else
            ++it;
    }
}

void Assets::ClearCache() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.cache.clear();
    s.decodes = 0;
}

int Assets::DecodeCount() {
    return S().decodes;
}

std::filesystem::path Assets::ContentRoot() {
    return S().root;
}

void Assets::SetContentRoot(std::filesystem::path root) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.root = std::move(root);
    // Cache keys do not include the root, so entries read under the old root would otherwise
    // answer for the new one.
    s.cache.clear();
}

HARBOUR_ASSET_DECODER(TextAsset, {".txt", ".csv", ".json", ".bytes"}) {
    auto t = std::make_shared<TextAsset>();
    // ReadAll rather than ReadText, so a leading byte-order mark stays in the text.
    t->text = file.ReadAll();
    t->path = file.path;
    return t;
}

}  // namespace engine
