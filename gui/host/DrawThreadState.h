#pragma once

#include "platform/Event.h"
#include "platform/ThreadPlacement.h"

#include <atomic>
#include <cstdint>
#include <thread>

class HostWindow;

// The record of a window's draw thread, the thread that copies the damaged part of the window's
// back buffer to the screen. The window asks for a copy and waits until it is done (the paint
// handshake, HostWindow::waitPaintDone): between the window's setting of startEvent and the
// thread's setting of doneEvent the back buffer and its damage record are the thread's, and the
// window's own thread does not touch them. The window makes the record and starts the thread
// when it opens, and stops the thread and frees the record when it closes.
struct DrawThreadState {
    explicit DrawThreadState(HostWindow* owner, const CpuPlacement* guiPlacement)
        : window(owner), placement(guiPlacement)
    {
    }
    DrawThreadState(const DrawThreadState&) = delete;
    DrawThreadState& operator=(const DrawThreadState&) = delete;

    // One guarded paint: the window's guarded copy, then paintResult 0. Any other fault of the
    // paint is reported as the stage "externalDraw" and counted; paintResult then stays as the
    // window set it (1). Draw thread.
    void externalDraw();
    // Places the calling thread by the placement when its mask or ideal processor differs from
    // what it applied last; nothing until a placement other than "anywhere" was asked for once.
    // Refused calls are not retried until the placement changes. Draw thread.
    void applyPlacement(const CpuPlacement& wanted, ThreadPlacementApi& api = systemThreadPlacementApi());

    // The window whose back buffer is copied.
    HostWindow* window;
    // The CPU placement of the GUI threads, as the window keeps it; read by the thread during a
    // pass only (the window writes it between passes), and applied before its next wait.
    const CpuPlacement* placement;
    // Set by the window to ask for a copy, and by the stop.
    Event startEvent {Event::Reset::Auto, false};
    // Set by the thread after every pass of its loop.
    Event doneEvent {Event::Reset::Auto, false};
    // The draw thread (joined by the stop).
    std::thread thread;
    // The window hands copies to the thread only while this is set (the thread was created and
    // is not being stopped). Window's thread only.
    bool started = false;
    // Ends the thread's loop.
    std::atomic<bool> stop {false};
    // Raised by the stop, cleared by the thread as its last action.
    std::atomic<bool> exiting {false};
    // 1 while a copy is asked for; 0 once a copy ran to its end without a fault outside the
    // copy itself; -1 before the first request.
    std::atomic<int32_t> paintResult {-1};
    // The thread's applied placement record, the next three fields (set by applyPlacement): the
    // affinity mask and ideal processor the thread applied last (-1: none yet).
    int32_t lastAffinityMask = -1;
    int32_t lastIdealProcessor = -1;
    // Set the first time the placement asked for anything but "anywhere"; stays set (until a
    // reset).
    bool placementApplied = false;
    // Asked by the window's thread (HostWindow::resetThreadPlacements): the thread's next
    // applyPlacement first sets the three fields above back to none, so that the placement is
    // applied afresh.
    std::atomic<bool> placementResetWanted {false};
    // The placement taken during the last pass, applied before the next wait.
    CpuPlacement passPlacement;
};

// The draw thread's body: until stopped, apply the placement, wait without limit for a request,
// paint unless stopping, and answer with doneEvent. Returns 0 when the loop ends. api makes the
// placement calls (the system's, unless a test records them).
int drawThreadMain(DrawThreadState* state, ThreadPlacementApi& api = systemThreadPlacementApi());
