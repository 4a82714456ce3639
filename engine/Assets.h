#pragma once
// Assets: typed content loaded by path from the content root ("Managers/GameManager",
// "Configuration/LevelData"). Each asset type has a decoder with the file extensions it reads;
// the first existing file "<root>/<path><ext>" is decoded, and the result is cached per type and
// path. A missing asset is none (not an error). A path that would leave the content root is
// refused with an error line and yields none.
//
// Register a decoder once, in the source file of the asset type:
//
//     HARBOUR_ASSET_DECODER(TextAsset, {".txt", ".csv"}) {
//         return std::make_shared<TextAsset>(file.ReadAll());
//     }
//
// A decoder that meets bad content raises; the loader logs the failure with the file's path and
// yields none.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/Fields.h"

namespace engine {

struct AssetFile {
    std::string path;             // the asset path asked for ("Localization/en/localize")
    std::filesystem::path file;   // the file found for it
    std::string ReadAll() const;  // raises with the file's path if it cannot be read
    // ReadAll without a leading UTF-8 byte-order mark (some editors save one), for text formats.
    std::string ReadText() const;
};

class Assets {
  public:
    using Decoder = std::function<std::shared_ptr<void>(const AssetFile&)>;

    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(Load(typeid(T), path));
    }
    static std::shared_ptr<void> Load(std::type_index type, std::string_view path);

    // Whether a file exists for the path for that type's decoder (without decoding it).
    static bool Exists(std::type_index type, std::string_view path);

    static void RegisterDecoder(std::type_index type, std::vector<std::string> extensions,
                                Decoder decoder);

    // Drops cached assets that nothing outside the cache holds.
    static void UnloadUnusedAssets();
    static void ClearCache();
    // Decodes performed in this run (tests check that a cached asset is not read again).
    static int DecodeCount();

    static std::filesystem::path ContentRoot();
    static void SetContentRoot(std::filesystem::path root);
    // The checked file path for an asset path, or none if the path leaves the root.
    static std::optional<std::filesystem::path> Resolve(std::string_view path);
};

template <class T>
bool RegisterAssetDecoder(std::vector<std::string> extensions,
                          std::shared_ptr<T> (*decode)(const AssetFile&)) {
    Assets::RegisterDecoder(typeid(T), std::move(extensions), [decode](const AssetFile& f) {
        return std::static_pointer_cast<void>(decode(f));
    });
    return true;
}

#define HARBOUR_ASSET_DECODER(Type, ...)                                                    \
    static std::shared_ptr<Type> HARBOUR_CONCAT(harbour_decode_,                            \
                                                __LINE__)(const ::engine::AssetFile& file); \
    [[maybe_unused]] static const bool HARBOUR_CONCAT(harbour_decoder_, __LINE__) =         \
        ::engine::RegisterAssetDecoder<Type>(__VA_ARGS__,                                   \
                                             &HARBOUR_CONCAT(harbour_decode_, __LINE__));   \
    static std::shared_ptr<Type> HARBOUR_CONCAT(harbour_decode_,                            \
                                                __LINE__)(const ::engine::AssetFile& file)

// A text asset: the whole file as it stands (".txt", ".csv", ".json", ".bytes").
struct TextAsset {
    std::string text;
    std::string path;
};

}  // namespace engine
