#pragma once
// Tags: the collider tags that level content sets and the harbour compares. The boats, the exit
// sensors and the level validator all read them from here.

class Tags {
  public:
    static constexpr const char* Block = "Block";  // obstacles and boats: a boat stops on them
    static constexpr const char* Point = "Point";  // course markers (PathMove)
    static constexpr const char* ParkArena = "ParkArena";  // the harbour area
    static constexpr const char* Complete = "Complete";    // the finish volume
};
