#pragma once
// Level scenes for a suite: "Level1" to the game's last level, the names the game manager loads,
// registered with the running engine and built by the suite's own code, so a suite plays the same
// content whatever the real levels become.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace support {

// Registers every level scene; loading one calls `build` with its name and adds one to
// `builds[name]`.
void RegisterLevelScenes(std::map<std::string, int>& builds,
                         std::function<void(const std::string& scene)> build);

// A build that instantiates the scenes or prefabs at `paths` ("Scenes/TestHarbour"), in order.
// Raises std::runtime_error naming a path that does not load.
std::function<void(const std::string& scene)> Instantiating(std::vector<std::string> paths);

}  // namespace support
