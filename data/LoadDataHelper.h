#pragma once
// LoadDataHelper: two small file operations for tools and debug screens. Paths are file-system
// paths as given, not asset paths.
#include <string>

#include "engine/Component.h"

class LoadDataHelper : public engine::Component {
  public:
    // The whole text of the file at `pathFile`; raises naming the path when it cannot be read.
    std::string ReadDataText(const std::string& pathFile);
    // Creates the directory (and any missing parents) when it does not exist; does nothing when
    // it does. Raises naming the path when it cannot be made.
    void CreateDirectory(const std::string& path);
};
