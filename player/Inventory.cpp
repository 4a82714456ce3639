/*
 * Assigns the three lists but not the timer handle, and makes repeated sort requests collapse into
 * one next-frame pass.
 */
#include "player/Inventory.h"

Inventory& Inventory::operator=(const Inventory& other) {
    if (this != &other) {
        resources = other.resources;
        artifacts = other.artifacts;
        fragments = other.fragments;
    }
    return *this;
}

void Inventory::SortAll() {
    _processSortAll.Dispose();
    _processSortAll = engine::Timers::NextFrame(&Inventory::ProcessSortAll);
}

void Inventory::ProcessSortAll() {}
