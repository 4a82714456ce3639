/*
 * Gives the plain stat's value, read through the virtual StatBaseValue, without clamping.
 */
#include "stats/Stat.h"

float Stat::StatValue() const {
    return StatBaseValue();
}

float Stat::StatBaseValue() const {
    return statBaseValue;
}

void Stat::SetStatBaseValue(float value) {
    statBaseValue = value;
}
