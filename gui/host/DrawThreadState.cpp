#include "gui/host/DrawThreadState.h"

#include "core/MessageChannel.h"
#include "core/StageGuard.h"
#include "gui/host/HostWindow.h"
#include "platform/ThreadControl.h"

void DrawThreadState::externalDraw()
{
    run_stage(MessageChannel::process(), "externalDraw", StageMark::Warning, [this] {
        // Taken while the window waits: the window writes its copy only between passes.
        if (placement != nullptr)
            passPlacement = *placement;
        window->drawBufferToScreen();
        paintResult.store(0, std::memory_order_relaxed);
    });
}

void DrawThreadState::applyPlacement(const CpuPlacement& wanted, ThreadPlacementApi& api)
{
    if (placementResetWanted.exchange(false, std::memory_order_acq_rel)) {
        lastAffinityMask = -1;
        lastIdealProcessor = -1;
        placementApplied = false;
    }
    const auto mask = static_cast<int32_t>(placementMask(wanted));
    const int32_t ideal = placementIdealProcessor(wanted);
    placementApplied = placementApplied || mask != -1 || ideal != -1;
    if (!placementApplied || (mask == lastAffinityMask && ideal == lastIdealProcessor))
        return;
    lastAffinityMask = mask;
    lastIdealProcessor = ideal;
    // Neither answer is looked at: a refused mask (none of the processors) or ideal processor
    // leaves that part as it was, and is not asked for again until the placement changes.
    const ThreadHandle self = ThreadHandle::current();
    api.setAffinityMask(self, static_cast<uint32_t>(mask));
    if (!wanted.forced)
        api.setIdealProcessor(self, ideal);
}

int drawThreadMain(DrawThreadState* state, ThreadPlacementApi& api)
{
    // The copy waits for the screen, not for the audio: the thread runs at the lowest priority.
    // The thread sets it itself, first thing: on Linux a thread's nice value is set through its
    // kernel thread id, which the C library hands out only to the thread itself, so its creator could set it only
    // after waiting for the new thread to hand the id over. A refusal is told by
    // setThreadPriority ("Setting thread priority to -2 failed").
    const ThreadHandle self = ThreadHandle::current();
    setThreadName(self, "Draw thread");
    setThreadPriority(self, THREAD_PRIORITY_LOWEST);
    while (!state->stop.load(std::memory_order_acquire)) {
        state->applyPlacement(state->passPlacement, api);
        state->startEvent.wait();
        if (!state->stop.load(std::memory_order_acquire))
            state->externalDraw();
        state->doneEvent.set();
    }
    state->exiting.store(false, std::memory_order_release);
    return 0;
}
