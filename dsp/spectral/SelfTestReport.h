#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/OsFiles.h"

class SelfTestEventQueue;
struct SelfTestEvent;
struct SelfTestSettings;

// The self-test's report file, "SelfTest_%04d-%02d-%02d_%02d-%02d.txt" (local time of its
// start) in the output folder. Measured blocks whose harmonic distortion exceeds the threshold
// become time-stamped lines under a column header per test step. A logged line goes to the file
// at once through the report file kept open in append mode; the rest of the text goes at each
// flush, which opens the file in append mode by itself. Both only ever add to the end of the
// file, so it keeps the order the text was made in, and text that could not be written is kept
// for the next write. A failed write is told once per report file through the message channel,
// and a later write that works says so.
//
// These are the self-test object's report texts and file. They are kept here, with the writer,
// because the chain threads that measure do no file I/O and format no text: their findings come
// through the self-test's event queue, and this runs on the thread that drains it (it formats
// text, reads the clock and writes the file). Not thread-safe; one writer thread.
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
    // channel, and empties it. Nothing when no block went into it. At the end of a step's test
    // signal, at the start of the next step and when a run is cut short.
    void printDistortionTable();

    // The distortion table's column header; each title is as wide as the values under it.
    static const char* const kTableHeader;

    // Opens the report file in append mode, writes whatever text has accumulated, closes the
    // file and empties the text; keeps the text when the file cannot be opened or written.
    // Nothing happens before a report exists. Does not touch the file the logged lines go to.
    void flushReport();

    // The run ended before its last step, for reason: a line saying so and why goes under the
    // step heard last, and the text is written out. Nothing before a report exists.
    void cutShort(int32_t reason);

    // Empties the report's four texts in their order: the report path, the text, the path of
    // the logged lines and the scratch of one formatted part. The next line starts a new report
    // and opens its file afresh.
    void reset();

    // Handles every queued event: steps, measurements, flushes and resets. Events the queue had
    // to drop since the last drain are told in the report. The writer's thread.
    void drain(SelfTestEventQueue& queue, SelfTestSettings& settings);

    const std::string& reportPath() const { return reportPath_; }
    const std::string& reportText() const { return reportText_; }
    bool headerWritten() const { return headerWritten_; }
    // The part formatted last (a number or a column title).
    const char* formatBuffer() const { return formatBuffer_; }

private:
    void handle(const SelfTestEvent& event, SelfTestSettings& settings);
    // Writes the text to file and empties it; keeps it and tells the failure when the write fails.
    bool writeText(OsAppendFile& file);
    // A write of the report file failed with error (an errno), or worked.
    void tellFailed(int error);
    void tellWritten();
    // A line in the report for the events the queue dropped since the last look.
    void tellDropped(uint32_t dropped);

    std::string outputFolder_;
    bool usesDefaultFolder_ = false;
    // The report state, in its order: the report file's path and the text not yet written to it,
    // the path the logged lines' file was opened under and that file (open in append mode; not
    // open when it could not be opened), whether the current step's column header is in the
    // text, and the scratch for one formatted number or column title.
    std::string reportPath_;
    std::string reportText_;
    std::string logPath_;
    OsAppendFile logFile_;
    bool headerWritten_ = false;
    char formatBuffer_[64] = {};
    // The step begun last (0: none yet).
    int32_t step_ = 0;
    // The report file whose failed write was told last (empty: none, or it was written since).
    std::string failedPath_;
    // The queue's drop count as the report last told it.
    uint32_t droppedTold_ = 0;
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
};
