#pragma once
// A content root of its own for a test: files written on demand, removed afterwards.
#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Engine.h"

namespace loctest {

class TempContent {
  public:
    TempContent() {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("harbour-loc-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    ~TempContent() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    const std::filesystem::path& Root() const { return root_; }

    // Writes `text` to <root>/<relative>, making the folders.
    void Write(const std::string& relative, const std::string& text) const {
        auto file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }

  private:
    std::filesystem::path root_;
};

// Run settings whose content root is `content`.
inline engine::RunSettings WithContent(const TempContent& content) {
    engine::RunSettings settings;
    settings.contentRoot = content.Root();
    return settings;
}

}  // namespace loctest
