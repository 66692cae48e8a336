#include "dsp/chain/SharedRurezSettings.h"

SharedRurezSettings::SharedRurezSettings() : value_(current_) {}

void SharedRurezSettings::publish(const RurezSettings& settings)
{
    std::lock_guard<std::mutex> lock(writerMutex_);
    current_ = settings;
    value_.store(current_);
}

RurezSettings SharedRurezSettings::current() const
{
    std::lock_guard<std::mutex> lock(writerMutex_);
    return current_;
}
