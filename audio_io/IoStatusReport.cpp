#include "audio_io/IoStatusReport.h"

#include "audio_io/EngineInstance.h"

bool IoStatusReport::update(int kind, const std::string& text, bool served, std::string& line)
{
    if (kind < 0 || kind >= kKinds)
        return false;
    // An I/O without a device to use has failed at nothing: the device scan said in one line
    // that there is none.
    if (text == EngineInstance::kNoDeviceText)
        return false;
    if (!text.empty()) {
        if (failing_[kind] && text == told_[kind])
            return false;
        failing_[kind] = true;
        told_[kind] = text;
        line = text;
        return true;
    }
    // Between two attempts the text is empty for a moment: only an I/O that is served again
    // has recovered.
    if (!failing_[kind] || !served)
        return false;
    failing_[kind] = false;
    told_[kind].clear();
    line = kWorkingAgainText;
    return true;
}

void IoStatusReport::reset()
{
    for (int kind = 0; kind < kKinds; ++kind) {
        told_[kind].clear();
        failing_[kind] = false;
    }
}
