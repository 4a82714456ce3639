#pragma once
// LevelTool: what the level tools' main() functions share. A level on the command line is a scene
// of the content folder ("Level3") or the path of any level file ("out/harbour.json"); with none
// named, every campaign level (Level1 up to the game's last level). Each level is worked on in a
// headless run of its own; a failure that names no file is prefixed with the level's file.
//
//     return tools::RunLevelTool(argc, argv, {"harbour_solve", usage, options}, [&](LevelTarget& t)
//     {
//         ... return 0 when the level passed, 1 when it did not ...
//     });
//
// Exit status: 0 when every level passed, 1 when one did not, 2 for a bad command line or a level
// that cannot be read or loaded.
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "puzzle/LevelDocument.h"

namespace tools {

struct LevelTarget {
    std::string scene;              // the scene name the engine loads it under
    std::filesystem::path file;     // the level file
    std::filesystem::path content;  // the content folder its prefabs come from
    bool inContent = false;         // a scene of the content folder (validated as such)
    int required = 0;               // the level table's numberRequire, 0: every boat

    // Reads the file into the model (std::runtime_error naming the file on a fault).
    puzzle::LevelFile Read() const;
    // Loads the level into the running engine (the content's own scene, or the file's document
    // under its own name).
    void Load(const puzzle::LevelFile& level) const;
};

// The content folder in use: `dir`, else the repository's content/.
std::filesystem::path ContentFolder(const std::string& dir);
// A level named on the command line; raises std::runtime_error when there is no such level.
LevelTarget ResolveLevel(const std::string& arg, const std::filesystem::path& content);

struct ToolSpec {
    std::string name;   // "harbour_solve"
    std::string usage;  // the lines --help prints after "usage: "
    // Options that take a value, each with the variable it sets.
    std::map<std::string, std::string*> values;
    // Options without one.
    std::map<std::string, bool*> flags;
};

int RunLevelTool(int argc, char** argv, const ToolSpec& spec,
                 const std::function<int(const LevelTarget&)>& perLevel);

// A whole number from an option's text; raises std::invalid_argument naming the option.
int ParseCount(const std::string& option, const std::string& text);

}  // namespace tools
