#pragma once
// LevelDocument: level scene files written from a layout, and any level scene read back into the
// model. The file is what the game loads (content/Scenes/LevelN.json); the layout is its one
// source: the writer makes every object of the scene from it, and the reader takes the harbour
// the rules see (the area, the "Block" volumes, the boats in the board's order) out of any scene
// document of the same form, written here or by hand.
//
// Reading needs the boat prefabs (their hulls' sizes), so it takes the content folder. Errors are
// std::runtime_error naming the file and the object: "Scenes/Level3.json: Boat B: ...".
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "puzzle/Harbour.h"
#include "puzzle/Layout.h"

namespace puzzle {

using Document = nlohmann::ordered_json;

// Prefab paths of the two hulls.
inline constexpr const char* kOneLaneHull = "Prefabs/Boats/Dinghy";
inline constexpr const char* kTwoLaneHull = "Prefabs/Boats/Ferry";

// The scene document of a layout.
Document WriteLevel(const Layout& layout);

struct LevelFile {
    std::string file;  // as errors name it
    Harbour harbour;   // prepared for swipes
    // The grid the boats stand on, when the scene is one the writer could have made (its boats
    // on the two hulls, on a grid of the writer's sizes); none for a harbour of another form.
    std::optional<Layout> layout;
};

// Reads a level scene document. `required` is the level's numberRequire (0: every boat);
// `name` is how errors name the document.
LevelFile ReadLevel(const Document& scene, const std::string& name,
                    const std::filesystem::path& contentRoot, int required = 0);
// Reads a level scene file.
LevelFile ReadLevelFile(const std::filesystem::path& file, const std::filesystem::path& contentRoot,
                        int required = 0);

// The grid of a harbour read from a file, if its area and boats fit the writer's sizes.
std::optional<Layout> LayoutOf(const Harbour& harbour);

// A layout as a plain record, the form campaign levels are kept in:
//   { "rows": 3, "cols": 4, "rocks": [[0, 2]],
//     "boats": [ {"axis": "row", "lane": 1, "cell": 0, "cells": 2}, ... ],
//     "exits": { "left": [], "right": [1], "top": [], "bottom": [3] } }
// Boats take their colours from BoatColours() in order. FromRecord raises std::runtime_error
// naming `where` and the field.
Document ToRecord(const Layout& layout);
Layout FromRecord(const Document& record, const std::string& where);

}  // namespace puzzle
