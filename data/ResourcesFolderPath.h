#pragma once
// Folders of the configuration assets. An asset name is appended to its folder with nothing in
// between: FOLDER_CONFIGURATION + "LevelData" is the level table's asset path.
#include <string_view>

class ResourcesFolderPath {
  public:
    static constexpr std::string_view FOLDER_CONFIGURATION = "Configuration/";
};
