/*
 * Both count changes raise before touching any field, leaving the entry as it was.
 */
#include "player/ItemDistinc.h"

#include "engine/Errors.h"

void ItemDistinc::Add(std::int64_t) {
    throw engine::NotImplementedException();
}

void ItemDistinc::Sub(std::int64_t) {
    throw engine::NotImplementedException();
}
