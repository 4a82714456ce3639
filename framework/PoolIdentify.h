#pragma once
#include <memory>

#include "engine/Component.h"

class Pool;

// Marks a pooled copy with the pool that made it.
class PoolIdentify : public engine::Component {
public:
    std::weak_ptr<Pool> pool;
};
