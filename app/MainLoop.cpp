#include "app/MainLoop.h"

#include "core/ExceptionsLog.h"
#include "core/MessageChannel.h"
#include "core/TerminalText.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <thread>

MainLoop::MainLoop(MessageChannel& channel, ExceptionsLog& log, MainLoopHooks hooks)
    : channel_(channel), log_(log), hooks_(std::move(hooks))
{
}

std::string MainLoop::shownText(const MessageSnapshot& message, bool restartOnCrashes)
{
    std::string text;
    if (message.kind == MessageChannel::KIND_ERROR)
        text = "An exception occurred in:\n";
    text += message.text;
    if (text.size() > kMaxShownText)
        text.resize(kMaxShownText);
    if (message.errorFlag || message.count > 256) {
        text += restartOnCrashes
            ? "\nRestart will be attempted."
            : "\nEnable 'Restart on crashes' under Configuration to automatically restart if "
              "this happens again.";
    }
    return text;
}

const char* MainLoop::ioConnectionName(int kind)
{
    static const char* const kNames[kIoConnectionCount] = {
        "FM output", "Low latency output", "Input", "Input 2", "Normal output",
        "Streaming output"};
    if (kind < 0 || kind >= kIoConnectionCount)
        return "Unknown I/O";
    return kNames[kind];
}

std::string MainLoop::fittedIoText(int kind, const std::string& text, const std::string& end)
{
    // Escaped first: an escape makes the text longer, and what is cut is what is shown.
    const std::string lead = std::string(ioConnectionName(kind)) + ": ";
    std::string shown = terminalText(text);
    if (lead.size() + shown.size() + end.size() <= kMaxIoErrorLine)
        return lead + shown + end;
    // Too long for the line: cut after the last whole word that leaves room for the ellipsis, so
    // that no word (a rate, a number, a name) is shown cut as if it were whole. A first word
    // longer than the room is cut where the room ends, at the start of a character.
    static constexpr std::string_view kEllipsis = "...";
    const std::size_t room = kMaxIoErrorLine - std::min(kMaxIoErrorLine, lead.size() + end.size());
    if (room <= kEllipsis.size() + 1)
        return (lead + end).substr(0, kMaxIoErrorLine);
    std::size_t cut = shown.rfind(' ', room - kEllipsis.size() - 1);
    while (cut != std::string::npos && cut > 0 && shown[cut - 1] == ' ')
        --cut;
    if (cut != std::string::npos && cut > 0) {
        shown.resize(cut);
        return lead + shown + " " + std::string(kEllipsis) + end;
    }
    cut = room - kEllipsis.size();
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80)
        --cut;
    shown.resize(cut);
    return lead + shown + std::string(kEllipsis) + end;
}

std::string MainLoop::ioErrorLine(int kind, const std::string& text)
{
    // One line each: a long text is cut, its line end kept.
    return fittedIoText(kind, text, "\n");
}

std::string MainLoop::ioErrorListEntry(int kind, const std::string& text)
{
    // The entry keeps its blank line after a cut, as the list separates its entries with it.
    return fittedIoText(kind, text, "\n\n");
}

void MainLoop::reportPendingMessage()
{
    MessageSnapshot message;
    if (!channel_.take(message))
        return;
    bool restart = hooks_.restartOnCrashes ? hooks_.restartOnCrashes() : false;
    // The one place where the channel's texts, which may quote outside input, turn into what
    // the terminal, the TCP console and the window show.
    std::string text = terminalText(shownText(message, restart));
    if (hooks_.showErrorText)
        hooks_.showErrorText(text);
    if (hooks_.addToErrorList)
        hooks_.addToErrorList(text);
    log_.appendReportEntry(text);
}

void MainLoop::reportIoErrors()
{
    if (!hooks_.takeIoError)
        return;
    for (int kind = 0; kind < kIoConnectionCount; ++kind) {
        std::string text;
        if (!hooks_.takeIoError(kind, text))
            continue;
        const std::string line = ioErrorLine(kind, text);
        if (hooks_.addIoErrorMessage)
            hooks_.addIoErrorMessage(line);
        // What the road does is told wherever the program tells the operator things.
        const std::string told = line.substr(0, line.size() - 1);
        if (hooks_.showToldLine)
            hooks_.showToldLine(told);
        log_.appendReportEntry(told);
        if (hooks_.addToErrorList)
            hooks_.addToErrorList(ioErrorListEntry(kind, text));
    }
}

void MainLoop::reportOperatorLines()
{
    if (!hooks_.takeOperatorLine)
        return;
    std::string line;
    bool report = false;
    while (hooks_.takeOperatorLine(line, report)) {
        if (report && hooks_.showReportLine)
            hooks_.showReportLine(line);
        else if (hooks_.showToldLine)
            hooks_.showToldLine(line);
        log_.appendReportEntry(line);
        if (hooks_.addToErrorList)
            hooks_.addToErrorList(line);
    }
}

void MainLoop::pass()
{
    if (hooks_.applyGuiRequests)
        hooks_.applyGuiRequests();
    reportPendingMessage();
    reportIoErrors();
    reportOperatorLines();
}

int MainLoop::run()
{
    int signal = 0;
    for (;;) {
        pass();
        bool busy = hooks_.pumpWindowMessages ? hooks_.pumpWindowMessages() : false;
        if (hooks_.quitRequested && hooks_.quitRequested())
            quit_.store(true, std::memory_order_release);
        // An instance that left the engine another way than by a quit request ends the run too.
        if (hooks_.instanceAttached && !hooks_.instanceAttached())
            quit_.store(true, std::memory_order_release);
        if (quit_.load(std::memory_order_acquire))
            break;
        if (hooks_.idleWait) {
            // A busy pass looks for a stop signal without waiting: a window that always has
            // something to do must not hold a stop back.
            signal = hooks_.idleWait(busy ? 0 : kIdleSleepMs);
            if (signal != 0)
                break;
        } else if (!busy) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kIdleSleepMs));
        }
    }
    if (hooks_.stopInstance)
        hooks_.stopInstance();
    // What the stop itself reported still reaches the user and the log.
    reportPendingMessage();
    reportOperatorLines();
    return signal;
}
