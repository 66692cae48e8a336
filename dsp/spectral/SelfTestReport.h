#pragma once

#include <cstdint>
#include <ctime>
#include <string>

class SelfTestEventQueue;
struct SelfTestEvent;
struct SelfTestSettings;

// The self-test's report file, "SelfTest_%04d-%02d-%02d_%02d-%02d.txt" (local time of its
// start) in the output folder. Measured blocks whose harmonic distortion exceeds the threshold
// become time-stamped lines under a column header per test step; the text goes to the file as
// soon as it can, and text that could not be written is kept for the next write. A failed write
// is told once per report file through the message channel, and a later write that works says so.
//
// Runs off the audio path, on the thread that drains the self-test's event queue: it formats
// text, reads the clock and writes the file (through the platform's file layer). Not
// thread-safe; one writer thread.
class SelfTestReport {
public:
    // The rule under each column header: 79 dashes between two line breaks.
    static const char* const kRule;

    // Reports into outputFolder; an empty folder means the user data folder.
    explicit SelfTestReport(std::string outputFolder = {});

    // The user data folder of this user.
    static std::string defaultOutputFolder();

    // Reports from the next one on go into outputFolder (empty: the user data folder).
    void setOutputFolder(const std::string& outputFolder);
    const std::string& outputFolder() const { return outputFolder_; }

    // Names a new report file from the local time now and begins the text with the title lines.
    void startReport(std::time_t now);

    // A new test step: prints the step before's distortion table, then the step's line, "\nStep
    // <step>: " with the step's name (testSignalNames) and a line break; the next logged line gets
    // a fresh column header.
    void beginStep(int32_t step);

    // One measured block of count channels (1 or 2). When some channel's distortion (harmonics x
    // 100 / max(0.000001, fundamental)) is strictly above the threshold of settings, counts a
    // logged line there, adds the value line (with the step's header first) and writes the text
    // to the file when the file is open. Starts a report first when none exists.
    void appendMeasurementLine(int32_t count, const float* frequency, const float* fundamental, const float* peak,
                               const float* harmonics, SelfTestSettings& settings, std::time_t now);

    // One measured block while line logging is off: it goes into the current step's distortion
    // table (per channel: blocks, the worst distortion and its frequency, the mean distortion,
    // the largest peak and the blocks strictly above the threshold of settings).
    void addToDistortionTable(int32_t count, const float* frequency, const float* fundamental, const float* peak,
                              const float* harmonics, const SelfTestSettings& settings);

    // Appends the step's distortion table to the text, a header, the rule and one row per
    // channel, and empties it. Nothing when no block went into it.
    void printDistortionTable();

    // The distortion table's column header; each title is as wide as the values under it.
    static const char* const kTableHeader;

    // Prints the distortion table, then writes whatever text has accumulated to the report file
    // and empties it; keeps it when the file cannot be written. Nothing happens before a report
    // exists.
    void flushReport();

    // The run ended before its last step, for reason: a line saying so and why goes under the
    // step heard last, and the text is written out. Nothing before a report exists.
    void cutShort(int32_t reason);

    // Empties the report path, the text, the path of the logged lines and the path whose content
    // is known, in that order: the next line starts a new report.
    void reset();

    // Handles every queued event: steps, measurements, flushes and resets. The writer's thread.
    void drain(SelfTestEventQueue& queue, SelfTestSettings& settings);

    const std::string& reportPath() const { return reportPath_; }
    const std::string& reportText() const { return reportText_; }
    bool headerWritten() const { return headerWritten_; }

private:
    void handle(const SelfTestEvent& event, SelfTestSettings& settings);
    bool writeOut();
    // Writes the lines logged while writes were deferred, when their file can still be written.
    void writePendingLines();

    std::string outputFolder_;
    bool usesDefaultFolder_ = false;
    std::string reportPath_;
    std::string reportText_;
    // The report file that line logging writes to, and whether it could be written.
    std::string logPath_;
    bool logOpen_ = false;
    // What the file at contentPath_ holds: everything written to it so far.
    std::string contentPath_;
    std::string written_;
    bool headerWritten_ = false;
    // The step begun last (0: none yet).
    int32_t step_ = 0;
    // The report file whose failed write was told last (empty: none, or it was written since).
    std::string failedPath_;
    // The current step's distortion table, per channel.
    struct TableColumn {
        int32_t blocks = 0;
        int32_t over = 0;
        float worst = 0.0f;
        float worstFrequency = 0.0f;
        double sum = 0.0;
        float peak = 0.0f;
    };
    TableColumn table_[2];
    // While a drain runs, logged lines are written once at its end rather than one by one (each
    // write rewrites and syncs the whole file), and before anything that empties the text.
    bool deferWrites_ = false;
    bool writePending_ = false;
};
