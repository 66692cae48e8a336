#include "engine/instance/ProcessingState.h"

#include "platform/AlignedAlloc.h"

#include <new>

ProcessingState* ProcessingState::create()
{
    void* storage = malloc_aligned(sizeof(ProcessingState), kAlign64);
    if (storage == nullptr)
        return nullptr;
    auto* state = new (storage) ProcessingState();
    reset(state->histories);
    return state;
}

void ProcessingState::destroy(ProcessingState* state)
{
    if (state == nullptr)
        return;
    state->~ProcessingState();
    free_aligned(state);
}

void ProcessingState::reset(MeterHistory (&histories)[kHistories])
{
    for (MeterHistory& h : histories)
        h.reset();
}

void ProcessingState::append(int h, float a, float b, float c, float d, float secondsPerEntry)
{
    if (h < 0 || h >= kHistories)
        return;
    histories[h].append(a, b, c, d, secondsPerEntry);
}
