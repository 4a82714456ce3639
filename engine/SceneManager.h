#pragma once
// Scenes: named sets of objects. A scene comes from the JSON document "Scenes/<name>" under the
// content root, or from a builder registered in code (tests and tools). Loading by name replaces
// every loaded scene (objects that survive scene loads stay) and completes in the next frame;
// asynchronous loads and unloads return an operation that can be polled. When a load completes,
// the scene-loaded notice fires.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LoadSceneMode { Single, Additive };

class Scene {
  public:
    int Handle() const { return handle_; }
    const std::string& Name() const { return name_; }
    bool IsLoaded() const { return loaded_; }
    bool IsValid() const { return handle_ != 0; }
    // Why the scene's document could not be built (it was loaded empty: the loader removed what
    // it had made); empty when it was built whole. The scene-loaded notice still fires for it.
    const std::string& LoadFailure() const { return failure_; }

  private:
    friend class SceneManager;
    friend class World;
    int handle_ = 0;
    std::string name_;
    bool loaded_ = false;
    std::string failure_;
};

// A pending scene load or unload; isDone once it has completed. A load whose
// allowSceneActivation is false stops at progress 0.9, not done, and the scene does not replace
// the current ones (nor do loads asked for after it) until it is set true; the load then
// completes at the start of the next frame.
struct AsyncOperation {
    bool isDone = false;
    float progress = 0;
    bool allowSceneActivation = true;
};

class SceneManager {
  public:
    using Builder = std::function<void()>;
    using LoadedHandler = std::function<void(Scene&, LoadSceneMode)>;

    // A scene made by code: the builder creates its objects when the scene loads.
    static void RegisterScene(std::string name, Builder builder);
    // Whether a scene of that name can be loaded (registered, or a document under Scenes/).
    static bool Exists(std::string_view name);

    // Replaces every scene with the named one; completes at the start of the next frame.
    static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(
        std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Unloads a loaded scene at the start of the next frame; none if no scene has that name.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);

    static Scene& ActiveScene();
    static Scene* GetSceneByName(std::string_view name);
    static std::vector<Scene*> LoadedScenes();
    // The scene that holds objects surviving scene loads.
    static Scene& PersistentScene();

    // The scene-loaded notice; returns an id for RemoveSceneLoaded.
    static int AddSceneLoaded(LoadedHandler handler);
    static void RemoveSceneLoaded(int id);
};

}  // namespace engine
