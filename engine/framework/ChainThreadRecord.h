#pragma once

#include <cstdint>

class Framework;

// The start parameter of a chain slot's "ProcessingChain Thread": the framework and slot it serves,
// and the start flag, cleared before the thread is created and set when the thread ends on a
// failure (the launcher then creates the slot's thread again).
struct ChainThreadRecord {
    Framework* framework = nullptr;
    int32_t slotIndex = 0;
    bool startFlag = false;
};
