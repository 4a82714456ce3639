#pragma once
// LevelValidator: what in a level's content would break play, found before anyone plays it. It
// reads the files the game reads (the scene document, its prefabs, the level table) and loads the
// scene into the running engine, then looks at the objects as the game will see them:
//
// - a boat that stands nowhere on the board (a position that is not finite or lies beyond any
//   harbour): reported first, once, and left out of the checks below, which it would only echo
// - tags: one harbour area ("ParkArena"), a finish ("Complete"), boats and obstacles "Block",
//   course markers "Point"; a marker without PathMove, a PathMove on an object not tagged "Point"
// - the board: there is one, and it lists every boat once
// - boats overlapping each other or an obstacle where they start
// - a boat whose lane reaches no course marker either way before a wall, so it can never leave
// - a course whose waypoints are out of order: one that turns back toward the harbour, ends
//   inside a finish volume or never passes one
// - an obstacle, marker or finish so thin that a boat could pass it within one frame's step
//   (a step never exceeds one unit) without the physics seeing them touch
// - a level scene without a row in the level table, or one asking for more boats than it has
// - a prefab or asset path that does not resolve
// - in a level that carries the game's screens, a window whose closing fade ends before the work
//   it schedules as it closes (the win window's next level): the work would never run
//
// Each problem names the file and the object.
#include <string>
#include <vector>

namespace tools {

struct LevelProblem {
    std::string file;    // "Scenes/Level3.json", "Configuration/LevelData.csv"
    std::string object;  // the object's name, or empty for the file as a whole
    std::string message;

    std::string Describe() const;  // "Scenes/Level3.json: Boat B: ..."
};

// Needs a running engine (engine::HeadlessRun); loads the scene into it.
std::vector<LevelProblem> ValidateLevel(const std::string& scene);

// The window check on its own, for the screen prefab `screen` ("Prefabs/Screens/WinWindow"): a
// window that runs work after it asks to close (engine::UIWindow::WorkAfterClose) must fade out
// for longer than that. A screen that is no window, or schedules nothing, has no problem. Needs a
// running engine.
std::vector<LevelProblem> ValidateWindow(const std::string& screen);

}  // namespace tools
