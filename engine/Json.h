#pragma once
// JSON through nlohmann/json. `Json` keeps members in insertion order, for documents whose member
// order is part of a format (the player record, scenes).
#include <nlohmann/json.hpp>

namespace engine {
using Json = nlohmann::ordered_json;
}
