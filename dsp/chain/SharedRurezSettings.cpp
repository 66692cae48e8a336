#include "dsp/chain/SharedRurezSettings.h"

SharedRurezSettings::SharedRurezSettings() : value_(current_) {}

RurezSettings SharedRurezSettings::current() const
{
    std::lock_guard<std::mutex> lock(writerMutex_);
    return current_;
}
