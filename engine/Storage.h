#pragma once
// Storage: the platform's durable store of named files (the preferences file, a kept-aside record).
// A write replaces the whole file in one step: after a crash or a failed write the file holds its
// old content or its new one, never a mix. Names are plain file names ("prefs.json"): no folders,
// no "." or "..". Failures are answered, not raised, with a reason that names the file.
//
// The headless and desktop platforms keep the files in a folder (FolderStorage); the web build's
// store needs an explicit sync after a write, which its own implementation does before it answers.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

struct StorageResult {
    bool ok = true;
    std::string error;  // why it failed, naming the file; empty on success
    explicit operator bool() const { return ok; }
    static StorageResult Success() { return {}; }
    static StorageResult Failure(std::string why) { return {false, std::move(why)}; }
};

struct StorageRead {
    enum class State { Found, Missing, Failed };
    State state = State::Missing;
    std::string data;   // Found: the whole file
    std::string error;  // Failed: why, naming the file
    bool Found() const { return state == State::Found; }
};

class Storage {
  public:
    virtual ~Storage() = default;
    // Replaces (or makes) the named file with `bytes`, atomically.
    virtual StorageResult Write(std::string_view name, std::string_view bytes) = 0;
    virtual StorageRead Read(std::string_view name) = 0;
    // Removing a file that is not there succeeds.
    virtual StorageResult Remove(std::string_view name) = 0;
    // Where the named file lies, for messages ("/home/a/.local/share/harbour/prefs.json").
    virtual std::string Where(std::string_view name) const { return std::string(name); }
    // The folder that holds the files when the store is one (empty otherwise).
    virtual std::filesystem::path Folder() const { return {}; }

    // Whether `name` is a plain file name a store accepts.
    static bool IsPlainName(std::string_view name);
};

// A store in a folder of the file system. A write goes to a temporary file beside the target,
// is flushed to disk, renamed over the target, and the folder is flushed, so the rename itself
// survives a power cut. The folder is made on the first write.
class FolderStorage : public Storage {
  public:
    explicit FolderStorage(std::filesystem::path folder);

    StorageResult Write(std::string_view name, std::string_view bytes) override;
    StorageRead Read(std::string_view name) override;
    StorageResult Remove(std::string_view name) override;
    std::string Where(std::string_view name) const override;
    std::filesystem::path Folder() const override { return folder_; }

    // Fault injection for tests: the next write fails at this step, through the same clean-up
    // a real failure takes (the temporary file is removed, the target is left as it was).
    enum class Fault { None, Open, Write, Sync, Rename };
    void FailNextWrite(Fault step) { fault_ = step; }

  private:
    std::filesystem::path folder_;
    Fault fault_ = Fault::None;
};

}  // namespace engine
