#pragma once
// DataCreatePlayer: everything the game remembers about the player, saved as one compact JSON
// document (ToJson) with its members in a fixed order:
//
//   {"createdTimestamp":0,"lastTimeLogin":null,"interstitialAds":0,"numberAds":0,
//    "currentLevel":1,"isRemoveAds":false,
//    "inventoryNew":{"resources":[{"type":1,"idItem":0,"value":100}],
//                    "artifacts":[{"type":2,"idItem":7,"idOnInventory":0,"fragment":3,"level":1}],
//                    "fragments":[]},
//    "levelStars":[{"level":1,"stars":3,"swipes":2}],
//    "endless":{"seed":917,"reached":4,"best":3},"firstHintSeen":true}
//
// The last three members came later than the others: a record saved before them reads as one
// with no stars, the endless harbour never entered and the first-level hint not yet seen, and
// every member keeps its name and place, so a reader that looks members up by name reads both
// forms. The coins the player holds are a resource of the ledger (TypeResourcesValue::Coin in
// inventoryNew.resources), not a member of their own.
//
// `lastTimeLogin` is an object {"Day","Month","Year","Minutes","Hours","Second"} when set and
// null while never set, so that a save and a load give none again. Reading (FromJson) is
// forgiving about what it can be: members that are missing (or null) take the values of a new
// record, and members it does not know are skipped. It refuses what it cannot trust: text that
// is not JSON, a member of the wrong type, a number out of its field's range. Writing never makes
// what reading refuses: a createdTimestamp outside years 1 to 9999 is written clamped into them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/DateTime.h"
#include "player/Inventory.h"
#include "player/PlayerProgress.h"
#include "player/TimeInGame.h"

class DataCreatePlayer {
  public:
    std::int64_t createdTimestamp = 0;  // first start, seconds since 1970-01-01; 0 until stamped
    std::optional<TimeInGame> lastTimeLogin;
    std::int32_t interstitialAds = 0;
    std::int32_t numberAds = 0;
    std::int32_t currentLevel = 1;
    bool isRemoveAds = false;
    ::Inventory inventoryNew;
    std::vector<LevelStars> levelStars;  // the best clearing of each level cleared, by level
    EndlessProgress endless;
    bool firstHintSeen = false;  // the first level's swipe hint has been followed once

    ::Inventory& Inventory() { return inventoryNew; }
    const ::Inventory& Inventory() const { return inventoryNew; }
    void SetInventory(::Inventory value) { inventoryNew = std::move(value); }
    std::int64_t CreatedTimestamp() const { return createdTimestamp; }
    // Raises engine::ArgumentOutOfRangeException outside kMinTimestamp to kMaxTimestamp.
    void SetCreatedTimestamp(std::int64_t value);
    // The range of createdTimestamp: years 1 to 9999 in seconds since 1970-01-01 (0 and below
    // read as "not stamped yet"). A saved record holding a value outside it is refused.
    static constexpr std::int64_t kMinTimestamp = DateTimeUtil::kMinUnixSeconds;
    static constexpr std::int64_t kMaxTimestamp = DateTimeUtil::kMaxUnixSeconds;
    std::int32_t NumberAds() const { return numberAds; }
    void SetNumberAds(std::int32_t value) { numberAds = value; }
    std::int32_t InterstititialAdsCount() const { return interstitialAds; }
    void SetInterstititialAdsCount(std::int32_t value) { interstitialAds = value; }

    // The best clearing of a level, or none before it was first cleared.
    const LevelStars* StarsOf(int level) const;
    // Keeps a clearing of `level` if it beats the best so far in stars or in swipes (each is
    // kept on its own); stars are held within 1 to LevelStars::kMaxStars. Returns whether
    // anything changed.
    bool KeepBest(int level, int stars, int swipes);

    // The saved form, without whitespace.
    std::string ToJson() const;
    void AppendJson(std::string& out) const;
    // A record from its saved form. Raises engine::FormatException saying what is wrong and
    // where ("inventoryNew.resources[3].value: expected an integer, line 1, column 312 (offset
    // 311) at '\"x\"}]...'").
    static DataCreatePlayer FromJson(std::string_view text);

    friend bool operator==(const DataCreatePlayer&, const DataCreatePlayer&) = default;
};
