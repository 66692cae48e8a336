#include "settings/ModalActionThread.h"

#include <cstdio>
#include <exception>

ModalActionThread::ModalActionThread(ModalActionHost& host, FileChooser& chooser, ThreadPlacementApi& placementApi)
    : WorkerThread("Modal thread"), host_(host), chooser_(chooser), placementApi_(placementApi)
{
}

ModalActionThread::~ModalActionThread()
{
    // Mend of a destructor that would never return: the owner stops the thread first (the
    // model's stop does, and then this finds no thread and returns at once), but an owner that
    // did not would leave the thread asleep on the wake event, which a destructor that only
    // raised the flag and joined would wait for without end, while the members the thread uses
    // go away after this body. Stopping here wakes the thread and waits for its end first.
    stop();
}

bool ModalActionThread::startThread()
{
    return start(THREAD_PRIORITY_LOWEST);
}

void ModalActionThread::stop()
{
    join();
}

void ModalActionThread::join()
{
    requestStop();
    wake_.set();
    WorkerThread::join();
}

bool ModalActionThread::request(int32_t action)
{
    int32_t none = -1;
    if (!pendingAction_.compare_exchange_strong(none, action, std::memory_order_acq_rel)) {
        host_.postWarning("Please close the current modal dialog first");
        return false;
    }
    wake_.set();
    return true;
}

void ModalActionThread::run()
{
    while (!stopRequested()) {
        wake_.wait();
        if (stopRequested())
            break;
        // The thread sleeps between actions, so where it runs matters only once it has one.
        followPlacement();
        runPending();
    }
}

void ModalActionThread::followPlacement()
{
    CpuPlacement placement;
    if (!host_.guiThreadPlacement(placement))
        return;
    const ThreadHandle self = ThreadHandle::current();
    applyThreadCpuPlacement(&self, placement, placementState_, placementApi_);
}

void ModalActionThread::runPending()
{
    const int32_t action = pendingAction_.exchange(-1, std::memory_order_acq_rel);
    if (action != -1)
        runAction(action);
}

bool ModalActionThread::acceptPath(const std::string& path, std::string& reason)
{
    if (path.size() <= kPathChars)
        return true;
    reason = "the path is longer than " + std::to_string(kPathChars) + " characters";
    return false;
}

void ModalActionThread::runExport(int32_t action, const std::string& path)
{
    const bool current = action == kExportCurrent;
    std::string reason;
    bool ok = acceptPath(path, reason);
    if (ok)
        ok = current ? host_.exportCurrentSettings(path, reason) : host_.exportShownPreset(path, reason);
    host_.clearGroupSelection0();
    if (ok) {
        // The answer takes the place of the earlier press's answer: through the message channel
        // it would wait behind older notices, and the window would go on showing one of those.
        host_.postPressAnswer((current ? "The current settings were exported to " : "The preset was exported to ")
                              + path + ".");
        return;
    }
    // A failed export is the answer to the press as well: the window says which file could not
    // be written and why, and the terminal has it as an operator line.
    if (reason.empty())
        reason = "the file could not be written";
    host_.postPressAnswer((current ? "The current settings could not be exported to "
                                   : "The preset could not be exported to ")
                          + path + ": " + reason + ".");
    std::fputs(current ? "Did not export current settings\n" : "Did not export preset\n", stderr);
}

void ModalActionThread::runAction(int32_t action)
{
    std::string path;
    auto choose = [&](bool open) {
        try {
            return open ? chooser_.chooseOpenFile(kFilter, kDefaultExtension, path)
                        : chooser_.chooseSaveFile(kFilter, kDefaultExtension, path);
        } catch (...) {
            // Whatever the dialog throws while it is shown, the action counts as cancelled; the
            // thread waits for the next request.
            return false;
        }
    };
    switch (action) {
    case kImportPreset: {
        if (!choose(true))
            return;
        std::string reason;
        bool created = false;
        if (acceptPath(path, reason))
            created = host_.importPresetFile(path);
        else
            host_.postPressAnswer("The file " + path + " was not imported as a preset: " + reason + ".");
        if (!created)
            std::fprintf(stderr, "Did not create preset\n");
        return;
    }
    case kExportCurrent:
    case kExportPreset:
        if (choose(false))
            runExport(action, path);
        return;
    default:
        std::fprintf(stderr, "Unknown modal action\n");
        return;
    }
}
