#pragma once

#include "platform/WorkerThread.h"

#include <atomic>
#include <functional>
#include <string>

// Measures, on a thread of its own at low priority, the real-FFT plans that the wisdom did not
// hold at start, swaps them into the process-wide tables (RealFft::measureTables) while the
// program runs on estimated plans, and saves the wisdom file for the next start. With every order
// measured already (the wisdom held them all) it does nothing.
//
// Measuring every order from 1 to 16 takes a few seconds of one core (about 4 s on the machines
// the program is made for); the orders in use run on estimated plans until theirs are measured.
class FftPlanMeasurer : private WorkerThread {
public:
    // Receives the texts the measurer shows the user, one line each without a line feed; called
    // from the starting thread and from the measuring thread.
    using Report = std::function<void(const std::string& text)>;

    // A measurer that saves to wisdomPath (nothing is saved when it is empty) and reports
    // through report (may be empty).
    FftPlanMeasurer(std::string wisdomPath, Report report);
    // Stops as stop() does.
    ~FftPlanMeasurer() override;

    // Starts measuring when a prepared order of the tables has no measured plans; reports
    // "Measuring the FFT plans in the background." then. False when nothing is to be measured or
    // no thread could be made.
    bool start();
    // Stops the thread and waits for it: the order being measured is cut short and keeps its
    // estimated plans; what was measured before stays in the tables and is saved. Returns at
    // once when nothing runs.
    void stop();
    // Waits until measuring has ended, by itself or by stop().
    void wait();

private:
    void run() override;

    std::string wisdomPath_;
    Report report_;
    // True while the thread times plans (a stop then cuts the timing short).
    std::atomic<bool> measuring_{false};
};
