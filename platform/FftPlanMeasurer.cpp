#include "platform/FftPlanMeasurer.h"

#include "platform/Dft.h"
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
    // Timing the plans of one long transform takes seconds, half a minute on a loaded machine:
    // a stop does not wait for it. The timing is cut short, that order keeps its estimated plans
    // and is measured at the next start; the orders measured before stay and are saved.
    const bool interrupted = measuring_.load(std::memory_order_acquire);
    if (interrupted)
        Dft::interruptPlanning();
    wait();
    if (interrupted)
        Dft::allowPlanningTime();
}

void FftPlanMeasurer::wait()
{
    join();
}

void FftPlanMeasurer::run()
{
    const auto begin = std::chrono::steady_clock::now();
    measuring_.store(true, std::memory_order_release);
    const int measured = RealFft::measureTables(RealFft::kMinOrder, RealFft::kMaxOrder, &stopFlag);
    measuring_.store(false, std::memory_order_release);
    // What was measured before a stop is saved too: the next start measures only the rest.
    if (measured == 0)
        return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    char number[32];
    std::snprintf(number, sizeof number, "%.1f", seconds);
    std::string text = std::string("FFT plans measured in ") + number + " s";
    if (!RealFft::tablesMeasured())
        text += " until the stop (the others at the next start)";
    if (wisdomPath_.empty()) {
        if (report_)
            report_(text + ".");
        return;
    }
    std::string error;
    if (FftWisdom::save(wisdomPath_, &error)) {
        if (report_)
            report_(text + " and saved to " + wisdomPath_ + ".");
    } else if (report_) {
        report_(text + "; they could not be saved to " + wisdomPath_ + ": " + error + ".");
    }
}
