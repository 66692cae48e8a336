#pragma once

#include <atomic>
#include <cstdint>

// Values that code off the GUI thread asks the GUI to show: the ASIO choices the settings tree
// makes while it sets up the I/O configuration, and whether the instance's window is shown. The
// writers store a request; the main loop's GUI pass (on the thread that owns the window) carries
// it into the settings items the GUI shows. A request is cleared only while it still holds the
// value that was applied, so a newer request written during the pass survives for the next one.
// Lock-free; any thread may write.
class GuiRequests {
public:
    // The none value of the three value requests.
    static constexpr int32_t kNone = -9999;

    // The instance's window is shown: the window sets it when it is shown in a window mode and
    // clears it when it is hidden; the first instance's construction sets it (a window opens
    // shown unless it is told otherwise). Requests to show or minimise the window, or to pop up
    // a named popup, are not among these values: no part of this program makes them.
    std::atomic<bool> guiShown{true};

    // ASIO device value to show (kNone: none).
    std::atomic<int32_t> asioDevice{kNone};
    // ASIO block size to show (kNone: none).
    std::atomic<int32_t> asioBlockSize{kNone};
    // The driver workaround value to show (kNone: none).
    std::atomic<int32_t> asioWorkaround{kNone};
    // 1 or -1: open all channels on (value >= 0) or off; 0: none.
    std::atomic<int32_t> asioOpenAllChannels{0};

    // The process-wide set.
    static GuiRequests& process();

    // Runs apply(value) for a pending request (one not equal to none) and then clears it unless
    // it changed meanwhile. True when a request was applied.
    template <class Apply>
    static bool take(std::atomic<int32_t>& request, int32_t none, Apply&& apply)
    {
        int32_t value = request.load(std::memory_order_acquire);
        if (value == none)
            return false;
        apply(value);
        request.compare_exchange_strong(value, none, std::memory_order_acq_rel);
        return true;
    }
};
