/*
 * Binds each configuration table's type to its asset name and leaves path joining and caching to
 * the `Load` template.
 */
#include "data/LoadResourcesController.h"

HARBOUR_COMPONENT(LoadResourcesController) {}

std::shared_ptr<const LevelData> LoadResourcesController::LoadLevelData() {
    return Load<LevelData>(ResourcesFolderPath::FOLDER_CONFIGURATION, "LevelData");
}

std::shared_ptr<const SoundData> LoadResourcesController::LoadSoundData() {
    return Load<SoundData>(ResourcesFolderPath::FOLDER_CONFIGURATION, "SoundData");
}
