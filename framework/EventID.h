#pragma once
#include <cstdint>

// The events posted on the event dispatcher. Values without a poster stay reserved by name.
enum class EventID : int {
    None = 0,
    ChangeGold = 1,
    ChangeGem = 2,
    ChangeStamina = 3,
    UpdateSlideLoading = 4,  // parameter: the loading progress, a float
    LoadingComplete = 5,
    LoadLevel = 6,
    LevelComplete = 7,
    LevelFail = 8,
};
