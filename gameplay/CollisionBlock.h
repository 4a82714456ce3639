#pragma once
// CollisionBlock: a marker that level content may put on obstacles. It has no settings and no
// behaviour; what makes an obstacle stop a boat is its "Block" tag.
#include "engine/Component.h"

class CollisionBlock : public engine::Component {};
