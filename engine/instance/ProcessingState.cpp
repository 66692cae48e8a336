#include "engine/instance/ProcessingState.h"

#include "platform/AlignedAlloc.h"

#include <algorithm>
#include <iterator>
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
    for (MeterHistory& h : histories) {
        std::fill(std::begin(h.seriesA), std::end(h.seriesA), 0.0f);
        std::fill(std::begin(h.seriesB), std::end(h.seriesB), 0.0f);
        std::fill(std::begin(h.seriesC), std::end(h.seriesC), 0.0f);
        std::fill(std::begin(h.seriesD), std::end(h.seriesD), 0.0f);
        h.writePosition = 0;
        std::fill(std::begin(h.readPosition), std::end(h.readPosition), 0);
        h.period = 0.0f;
        h.levelHint = -1.0f;
        h.levelHintFlag = 0;
    }
}

void ProcessingState::append(int h, float a, float b, float c, float d, float secondsPerEntry)
{
    if (h < 0 || h >= kHistories)
        return;
    MeterHistory& history = histories[h];
    const int32_t i = history.writePosition;
    history.seriesA[i] = a;
    history.seriesB[i] = b;
    history.seriesC[i] = c;
    history.seriesD[i] = d;
    history.period = secondsPerEntry;
    history.writePosition = i + 1 >= MeterHistory::kEntries ? 0 : i + 1;
}
