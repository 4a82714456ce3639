#pragma once
// LoadResourcesController: the scene's loader of configuration assets. It asks the engine's
// asset loader once per path and keeps what came back, none included, for as long as the scene
// lives; the assets belong to the asset loader and callers only read them.
//
// The cache key is the path alone, so a path asked for with another type than the first time
// shares the entry and answers none.
//
// The sound catalogue's record belongs to the sound layer (sound/SoundData.h), which builds on
// this loader; LoadSoundData is defined there, so the loader includes nothing of it.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "data/LevelData.h"
#include "data/ResourcesFolderPath.h"
#include "engine/Assets.h"
#include "framework/SingletonMono.h"

struct SoundData;

class LoadResourcesController : public SingletonMono<LoadResourcesController> {
  public:
    // What the asset loader answered for a path, and the type it was asked for.
    struct CachedAsset {
        std::type_index type = typeid(void);
        std::shared_ptr<const void> asset;  // none when the loader found nothing
    };

    // Full asset path -> what the loader answered. Created empty with the controller.
    std::unordered_map<std::string, CachedAsset> resourceCache;

    // The asset of type T at `path` followed by `fileName`, or none.
    template <class T>
    std::shared_ptr<const T> Load(std::string_view path, std::string_view fileName);

    std::shared_ptr<const LevelData> LoadLevelData();
    // Defined beside the catalogue (sound/SoundData.cpp).
    std::shared_ptr<const SoundData> LoadSoundData();
};

template <class T>
std::shared_ptr<const T> LoadResourcesController::Load(std::string_view path,
                                                       std::string_view fileName) {
    std::string key;
    key.reserve(path.size() + fileName.size());
    key.append(path).append(fileName);
    auto it = resourceCache.find(key);
    if (it == resourceCache.end()) {
        CachedAsset loaded{typeid(T), engine::Assets::Load<T>(key)};
        it = resourceCache.emplace(std::move(key), std::move(loaded)).first;
    }
    if (it->second.type != std::type_index(typeid(T))) return nullptr;
    return std::static_pointer_cast<const T>(it->second.asset);
}
