#include "platform/FftPlanMeasurer.h"

#include "platform/FftWisdom.h"
#include "platform/RealFft.h"

#include <chrono>
#include <cstdio>

FftPlanMeasurer::FftPlanMeasurer(std::string wisdomPath, Report report)
    : WorkerThread("FFT plans"), wisdomPath_(std::move(wisdomPath)), report_(std::move(report))
{
}

FftPlanMeasurer::~FftPlanMeasurer()
{
    stop();
}

bool FftPlanMeasurer::start()
{
    if (hasHandle() || RealFft::tablesMeasured())
        return false;
    if (report_)
        report_("Measuring the FFT plans in the background.");
    // Low priority: the audio threads come first, and measuring only has to end some time.
    return WorkerThread::start(THREAD_PRIORITY_LOWEST);
}

void FftPlanMeasurer::stop()
{
    requestStop();
    wait();
}

void FftPlanMeasurer::wait()
{
    join();
}

void FftPlanMeasurer::run()
{
    const auto begin = std::chrono::steady_clock::now();
    const int measured = RealFft::measureTables(RealFft::kMinOrder, RealFft::kMaxOrder, &stopFlag);
    // What was measured before a stop is saved too: the next start measures only the rest.
    if (measured == 0)
        return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    if (wisdomPath_.empty()) {
        if (report_)
            report_(std::string("FFT plans measured in ") + text + " s.");
        return;
    }
    std::string error;
    if (FftWisdom::save(wisdomPath_, &error)) {
        if (report_)
            report_(std::string("FFT plans measured in ") + text + " s and saved to " + wisdomPath_ + ".");
    } else if (report_) {
        report_(std::string("FFT plans measured in ") + text + " s; saving them failed: " + error + ".");
    }
}
