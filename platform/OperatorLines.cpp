#include "platform/OperatorLines.h"

#include <cstring>

OperatorLines::OperatorLines(std::FILE* stream) : stream_(stream) {}

OperatorLines& OperatorLines::process()
{
    static OperatorLines lines(stderr);
    return lines;
}

void OperatorLines::tell(const char* text)
{
    tellLine(text, false);
}

void OperatorLines::tellReport(const std::string& text)
{
    tellLine(text.c_str(), true);
}

void OperatorLines::tellLine(const char* text, bool report)
{
    if (text == nullptr)
        text = "";
    const std::size_t length = std::strlen(text);
    // One piece with its line end, so that a line never interleaves with another writer's.
    std::string line(text, length);
    line += '\n';
    std::lock_guard<std::mutex> lock(mutex_);
    if (stream_ != nullptr) {
        std::fwrite(line.data(), 1, line.size(), stream_);
        std::fflush(stream_);
    }
    if (listener_ != nullptr)
        listener_(context_, line.data(), line.size());
    if (count_ == kQueued) {
        first_ = (first_ + 1) % kQueued;
        --count_;
    }
    const int at = (first_ + count_) % kQueued;
    report_[at] = report;
    char* slot = queue_[at];
    const std::size_t kept = length < kLineSize - 1 ? length : kLineSize - 1;
    std::memcpy(slot, text, kept);
    slot[kept] = '\0';
    ++count_;
}

void OperatorLines::setListener(Listener listener, void* context)
{
    std::lock_guard<std::mutex> lock(mutex_);
    listener_ = listener;
    context_ = context;
}

bool OperatorLines::take(std::string& line, bool* report)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (count_ == 0)
        return false;
    line = queue_[first_];
    if (report != nullptr)
        *report = report_[first_];
    first_ = (first_ + 1) % kQueued;
    --count_;
    return true;
}
