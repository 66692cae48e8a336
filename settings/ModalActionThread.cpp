#include "settings/ModalActionThread.h"

#include "core/TerminalText.h"

#include <cstdio>
#include <exception>

ModalActionThread::ModalActionThread(ModalActionHost& host, FileChooser& chooser)
    : WorkerThread("Modal thread"), host_(host), chooser_(chooser)
{
}

ModalActionThread::~ModalActionThread()
{
    stop();
}

bool ModalActionThread::startThread()
{
    return start(THREAD_PRIORITY_LOWEST);
}

void ModalActionThread::stop()
{
    requestStop();
    wake_.set();
    join();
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
        runPending();
    }
}

void ModalActionThread::runPending()
{
    const int32_t action = pendingAction_.exchange(-1, std::memory_order_acq_rel);
    if (action != -1)
        runAction(action);
}

bool ModalActionThread::acceptPath(const std::string& path)
{
    if (path.size() <= kPathChars)
        return true;
    std::fprintf(stderr, "The chosen path is longer than %zu characters: %s\n", kPathChars, terminalText(path).c_str());
    return false;
}

void ModalActionThread::runAction(int32_t action)
{
    std::string path;
    auto choose = [&](bool open) {
        try {
            return open ? chooser_.chooseOpenFile(kFilter, kDefaultExtension, path)
                        : chooser_.chooseSaveFile(kFilter, kDefaultExtension, path);
        } catch (const std::exception&) {
            return false;
        }
    };
    switch (action) {
    case kImportPreset:
        if (!choose(true))
            return;
        if (!acceptPath(path) || !host_.importPresetFile(path))
            std::fprintf(stderr, "Did not create preset\n");
        return;
    case kExportCurrent: {
        if (!choose(false))
            return;
        const bool ok = acceptPath(path) && host_.exportCurrentSettings(path);
        host_.clearGroupSelection0();
        if (!ok)
            std::fprintf(stderr, "Did not export current settings\n");
        return;
    }
    case kExportPreset: {
        if (!choose(false))
            return;
        const bool ok = acceptPath(path) && host_.exportShownPreset(path);
        host_.clearGroupSelection0();
        if (!ok)
            std::fprintf(stderr, "Did not export preset\n");
        return;
    }
    default:
        std::fprintf(stderr, "Unknown modal action\n");
        return;
    }
}
