/*
 * Names the level table's asset path and loads it through the per-scene cache.
 */
#include "data/LoadResourcesController.h"

HARBOUR_COMPONENT(LoadResourcesController) {}

std::shared_ptr<const LevelData> LoadResourcesController::LoadLevelData() {
    return Load<LevelData>(ResourcesFolderPath::FOLDER_CONFIGURATION, "LevelData");
}
