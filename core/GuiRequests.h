#pragma once

#include <array>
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

    // A request to show the window (1) or to minimise it (-1); 0: none. The GUI pass carries it
    // out and clears it. No code of this edition writes one yet; the first instance's
    // construction resets it.
    std::atomic<int32_t> showRequest{0};
    // Instance numbers the shown flags cover, one per visibility item (PARAM_INSTANCE_VISIBLE_0
    // to _127).
    static constexpr int kInstances = 128;
    // Per instance number, its window is shown: the window sets its instance's flag when it is
    // shown in a window mode and clears it when it is hidden, and the GUI pass carries it into
    // that instance's visibility item; the first instance's construction sets instance 0's (a
    // window opens shown unless it is told otherwise). The window of this program is instance
    // 0's (kWindowInstance).
    std::array<std::atomic<bool>, kInstances> guiShown;
    static constexpr int kWindowInstance = 0;

    GuiRequests()
    {
        for (std::atomic<bool>& shown : guiShown)
            shown.store(true, std::memory_order_relaxed);
    }
    // A popup named by popupId is waiting (released after the name is written, taken with
    // acquire). No code of this edition writes one, and the window has no popup by that name to
    // open: the GUI pass drops a request.
    std::atomic<bool> popupRequest{false};
    // The waiting popup's name: up to 31 characters and the terminator.
    std::array<char, 32> popupId{};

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
