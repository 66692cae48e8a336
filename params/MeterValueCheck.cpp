#include "params/MeterValueCheck.h"

#include "params/ItemHost.h"

#include <cstdio>

namespace {
constexpr std::size_t kTagListMax = 191;
constexpr std::size_t kReportMax = 254;
} // namespace

float MeterValueCheck::check(float v, const char* tag, int id, ItemHost* host)
{
    if (plausible(v))
        return v < -3.9e11f ? -3.9e11f : v;
    report(tag, id, host);
    return 0.0f;
}

void MeterValueCheck::report(const char* tag, int id, ItemHost* host)
{
    char token[64];
    std::snprintf(token, sizeof token, "%s%s%d ", family_.c_str(), tag, id);
    tags_ += token;
    if (tags_.size() > kTagListMax)
        tags_.resize(kTagListMax);
    std::string report = "GUI: Saw NAN.\n\nThis is not a serious problem but it should not happen.\n\n" + tags_;
    if (report.size() > kReportMax)
        report.resize(kReportMax);
    if (host != nullptr)
        host->postLastMessage(report, 1);
}
