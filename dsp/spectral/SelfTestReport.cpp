#include "dsp/spectral/SelfTestReport.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <time.h>

#include "core/MessageChannel.h"
#include "core/ProductInfo.h"
#include "core/UserPaths.h"
#include "dsp/spectral/SelfTestEventQueue.h"
#include "dsp/spectral/SelfTestRunner.h"
#include "dsp/spectral/SelfTestSettings.h"
#include "dsp/spectral/TestSignalNames.h"
#include "platform/FileSync.h"

namespace {

std::tm localTime(std::time_t t)
{
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr)
        local = std::tm{};
    return local;
}

// A new report file gets the usual permissions, narrowed by the process's umask.
constexpr unsigned kReportFileMode = 0666;

}  // namespace

const char* const SelfTestReport::kRule =
    "\n-------------------------------------------------------------------------------\n";

const char* const SelfTestReport::kTableHeader =
    "Channel  Blocks     Freq  HARMDIS max  HARMDIS avg      Peak  Over limit";

SelfTestReport::SelfTestReport(std::string outputFolder) : outputFolder_(std::move(outputFolder))
{
    usesDefaultFolder_ = outputFolder_.empty();
    if (usesDefaultFolder_)
        outputFolder_ = defaultOutputFolder();
}

void SelfTestReport::setOutputFolder(const std::string& outputFolder)
{
    if (outputFolder.empty()) {
        // The user data folder is looked up once, not at every settings commit.
        if (!usesDefaultFolder_)
            outputFolder_ = defaultOutputFolder();
        usesDefaultFolder_ = true;
        return;
    }
    outputFolder_ = outputFolder;
    usesDefaultFolder_ = false;
}

std::string SelfTestReport::defaultOutputFolder()
{
    UserPaths paths;
    paths.resolve(0, -1);
    return paths.userFolder();
}

void SelfTestReport::startReport(std::time_t now)
{
    const std::tm t = localTime(now);
    char name[64];
    std::snprintf(name, sizeof name, "SelfTest_%04d-%02d-%02d_%02d-%02d.txt", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min);
    // Joined with "/", the folder separator of the system this runs on: the folder is the Linux
    // counterpart of the settings folder (the user data folder unless one was set).
    reportPath_ = outputFolder_ + "/" + name;
    char title[128];
    std::snprintf(title, sizeof title, "%s self-test report, started %04d/%02d/%02d %02d:%02d:%02d\n", kProductName,
                  t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    reportText_ = title;
}

void SelfTestReport::beginStep(int32_t step)
{
    // What was tabulated belongs to the step before.
    printDistortionTable();
    headerWritten_ = false;
    step_ = step;
    reportText_ += testSignalStepLine(step);
}

void SelfTestReport::cutShort(int32_t reason)
{
    if (reportPath_.empty())
        return;
    printDistortionTable();
    char line[200];
    const int seconds = static_cast<int>(SelfTestRunner::kCutShortSeconds);
    switch (static_cast<SelfTestEvent::CutShortReason>(reason)) {
    case SelfTestEvent::CutShortReason::NoSequence:
        std::snprintf(line, sizeof line, "\nCut short: nothing of the test sequence was heard for %d s after step %d; the test did not complete.\n",
                      seconds, step_);
        break;
    case SelfTestEvent::CutShortReason::NoInput:
        std::snprintf(line, sizeof line, "\nCut short: the input delivered nothing for %d s after step %d; the test did not complete.\n",
                      seconds, step_);
        break;
    case SelfTestEvent::CutShortReason::CheckOff:
    default:
        std::snprintf(line, sizeof line, "\nCut short: \"Check self test audio\" was switched off after step %d; the test did not complete.\n",
                      step_);
        break;
    }
    reportText_ += line;
    flushReport();
}

void SelfTestReport::appendMeasurementLine(int32_t count, const float* frequency, const float* fundamental,
                                           const float* peak, const float* harmonics, SelfTestSettings& settings,
                                           std::time_t now)
{
    if (reportPath_.empty())
        startReport(now);
    if (count < 1)
        return;
    count = std::min(count, 2);
    float distortion[2] = {};
    const float threshold = settings.thresholdPercent.load(std::memory_order_relaxed);
    bool above = false;
    for (int32_t j = 0; j < count; ++j) {
        distortion[j] = harmonics[j] * 100.0f / std::max(0.000001f, fundamental[j]);
        above = above || distortion[j] > threshold;
    }
    if (!above)
        return;
    settings.loggedLines.fetch_add(1, std::memory_order_relaxed);

    const std::tm t = localTime(now);
    char* const part = formatBuffer_;
    constexpr std::size_t kPart = sizeof formatBuffer_;
    std::snprintf(part, kPart, "%04d/%02d/%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    std::string line = part;
    std::string header = "TT";
    for (int32_t j = 0; j < count; ++j) {
        std::snprintf(part, kPart, "%9.1f", static_cast<double>(frequency[j]));
        line += part;
        std::snprintf(part, kPart, "   Freq %d", j + 1);
        header += part;
    }
    for (int32_t j = 0; j < count; ++j) {
        std::snprintf(part, kPart, "%10.6f%%", static_cast<double>(distortion[j]));
        line += part;
        std::snprintf(part, kPart, "  HARMDIS %d", j + 1);
        header += part;
    }
    for (int32_t j = 0; j < count; ++j) {
        std::snprintf(part, kPart, "%10.2f", static_cast<double>(peak[j]));
        line += part;
        std::snprintf(part, kPart, "    Peak %d", j + 1);
        header += part;
    }
    if (!headerWritten_) {
        headerWritten_ = true;
        reportText_ += "\n";
        reportText_ += header;
        reportText_ += kRule;
    }
    reportText_ += line;
    reportText_ += "\n";

    // The file is opened again only when the report moves to a new file; until then the
    // flushes, which open it each time, write the kept lines.
    if (logPath_ != reportPath_) {
        logPath_ = reportPath_;
        logFile_.close();
        if (!logFile_.open(reportPath_.c_str(), kReportFileMode))
            tellFailed(errno);
    }
    if (logFile_.isOpen())
        writeText(logFile_);
}

void SelfTestReport::addToDistortionTable(int32_t count, const float* frequency, const float* fundamental,
                                          const float* peak, const float* harmonics, const SelfTestSettings& settings)
{
    count = std::min(count, 2);
    const float threshold = settings.thresholdPercent.load(std::memory_order_relaxed);
    for (int32_t j = 0; j < count; ++j) {
        const float distortion = harmonics[j] * 100.0f / std::max(0.000001f, fundamental[j]);
        TableColumn& column = table_[j];
        if (column.blocks == 0 || distortion > column.worst) {
            column.worst = distortion;
            column.worstFrequency = frequency[j];
        }
        ++column.blocks;
        column.over += distortion > threshold ? 1 : 0;
        column.sum += distortion;
        column.peak = std::max(column.peak, std::fabs(peak[j]));
    }
}

void SelfTestReport::printDistortionTable()
{
    if (table_[0].blocks == 0 && table_[1].blocks == 0)
        return;
    reportText_ += "\n";
    reportText_ += kTableHeader;
    reportText_ += kRule;
    char row[160];
    for (int32_t j = 0; j < 2; ++j) {
        const TableColumn& column = table_[j];
        if (column.blocks == 0)
            continue;
        std::snprintf(row, sizeof row, "%7d%8d%9.1f%12.6f%%%12.6f%%%10.2f%12d\n", j + 1, column.blocks,
                      static_cast<double>(column.worstFrequency), static_cast<double>(column.worst),
                      column.sum / column.blocks, static_cast<double>(column.peak), column.over);
        reportText_ += row;
    }
    table_[0] = TableColumn{};
    table_[1] = TableColumn{};
}

void SelfTestReport::flushReport()
{
    if (reportPath_.empty())
        return;
    OsAppendFile file;
    if (!file.open(reportPath_.c_str(), kReportFileMode)) {
        tellFailed(errno);
        return;
    }
    writeText(file);
}

void SelfTestReport::reset()
{
    // The texts in the record's order. The logged lines' file stays open until a line is logged
    // under another path; the emptied path makes the next report's first line open its file
    // afresh, also under the same name.
    reportPath_.clear();
    reportText_.clear();
    logPath_.clear();
    formatBuffer_[0] = '\0';
    step_ = 0;
    table_[0] = TableColumn{};
    table_[1] = TableColumn{};
}

bool SelfTestReport::writeText(OsAppendFile& file)
{
    if (!file.write(reportText_.data(), reportText_.size())) {
        tellFailed(errno);
        return false;
    }
    tellWritten();
    reportText_.clear();
    return true;
}

// Mend of a fault: the report writers themselves would say nothing when the file cannot be
// written, and a run whose report never appears would read as a sequence that never reached the
// input - a failure taken for success. So a report that cannot be written (an output folder that
// is not there) is told through the message channel, once per report file; the text is kept and
// every later flush tries again.
void SelfTestReport::tellFailed(int error)
{
    if (failedPath_ == reportPath_)
        return;
    failedPath_ = reportPath_;
    const std::string text =
        "The self-test report could not be written to " + reportPath_ + ": " + file_writeFailure(reportPath_, error) + ".";
    post_warning_message(text.c_str());
}

// The failure told before is no longer true once its file takes a write.
void SelfTestReport::tellWritten()
{
    if (failedPath_.empty())
        return;
    if (failedPath_ == reportPath_) {
        const std::string text = "The self-test report was written to " + reportPath_ + ".";
        post_notice_message(text.c_str());
    }
    failedPath_.clear();
}

void SelfTestReport::handle(const SelfTestEvent& event, SelfTestSettings& settings)
{
    switch (event.kind) {
    case SelfTestEvent::Kind::StepStart:
        if (reportPath_.empty())
            startReport(event.time);
        beginStep(event.step);
        break;
    case SelfTestEvent::Kind::Measurement:
        appendMeasurementLine(event.count, event.frequency, event.fundamental, event.peak, event.harmonics, settings,
                              event.time);
        break;
    case SelfTestEvent::Kind::TableMeasurement:
        if (reportPath_.empty())
            startReport(event.time);
        addToDistortionTable(event.count, event.frequency, event.fundamental, event.peak, event.harmonics, settings);
        break;
    case SelfTestEvent::Kind::StepEnd:
        // The step's test signal has ended: its table is complete.
        printDistortionTable();
        flushReport();
        break;
    case SelfTestEvent::Kind::Flush:
        flushReport();
        break;
    case SelfTestEvent::Kind::Reset:
        reset();
        break;
    case SelfTestEvent::Kind::NoSignal:
        if (reportPath_.empty())
            startReport(event.time);
        beginStep(event.step);
        reportText_ += "No test signal arrived: the step failed.\n";
        flushReport();
        break;
    case SelfTestEvent::Kind::CutShort:
        cutShort(static_cast<int32_t>(event.cutShort));
        break;
    }
}

void SelfTestReport::drain(SelfTestEventQueue& queue, SelfTestSettings& settings)
{
    SelfTestEvent event;
    while (queue.pop(event))
        handle(event, settings);
    const uint32_t dropped = queue.dropped();
    if (dropped != droppedTold_) {
        tellDropped(dropped - droppedTold_);
        droppedTold_ = dropped;
    }
}

// Mend of a fault: a queue that is full (a writer held up for longer than a whole run, see
// SelfTestEventQueue::kCapacity) drops what the measuring threads hand it, and the report would
// read as complete without the lines that were lost. The report says how many were lost where
// the writer found out.
void SelfTestReport::tellDropped(uint32_t dropped)
{
    if (reportPath_.empty())
        startReport(std::time(nullptr));
    std::snprintf(formatBuffer_, sizeof formatBuffer_, "%u", dropped);
    reportText_ += "\nLost: ";
    reportText_ += formatBuffer_;
    reportText_ += " measurements and steps of the test did not reach this report (its writer fell behind).\n";
    flushReport();
}
