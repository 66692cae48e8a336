#pragma once

#include <cstdint>
#include <exception>

class MessageChannel;

// Named stages: a unit of work (one pass of a thread, one frame step) that runs inside a
// guard. When an exception escapes from the work, the guard writes a report headed by the
// stage text into the message channel and onto standard error, marks the channel, abandons
// the rest of the stage's work for this pass and lets the program go on. Hardware faults (an
// access violation, a bus error) are not resumed: on Linux they arrive as signals, and leaving
// the faulting code by a long jump would skip its destructors and leave its mutexes held and
// its objects half written, so a resumed thread could lock the audio path or save corrupted
// settings. The process crash handler records them with the stage text that currentStageText()
// gives, and the crash restart brings the program back in a known state.

// How a failed stage marks the channel.
enum class StageMark {
    Warning, // kind 2, counted (the external draw step, the per-block step, chain threads)
    Error,   // kind 3 and the error flag (every other stage)
};

// The code under which C++ exceptions are reported, the same as on every earlier edition.
inline constexpr unsigned kCppExceptionCode = 0xE06D7363u;
// The codes of an access violation, of a library the program needs at run time that is not
// there, and of such a library that lacks a function the program needs (a library of another
// version); the same as on every earlier edition.
inline constexpr unsigned kAccessViolationCode = 0xC0000005u;
inline constexpr unsigned kLibraryNotFoundCode = 0xC06D007Eu;
inline constexpr unsigned kFunctionNotFoundCode = 0xC06D007Fu;

// The mark a stage gets by default: "externalDraw" a counted warning, every other an error.
StageMark defaultStageMark(const char* stageText);

// Writes the report of an exception into the channel's text (at most 1023 characters), by its
// code (address is where it was raised, module and offset are that address's):
// - an access violation: "<stage>\n(Exception 0x<code> at address 0x<address> of <module>,
//   read/write=<accessKind>, r/w location=0x<accessLocation>)\nOffset-info: 0x<offset>,
//   version <version>.\n";
// - a library not found: "<stage>:\nRequired DLL file not found. Some functions will not work
//   properly.\nAddress 0x<address> of <module>).\nOffset-info: 0x<offset>, version <version>.\n";
// - a function of a library not found: the same with "Required DLL file has another version."
//   in place of "Required DLL file not found.";
// - any other: "<stage>\n(Exception 0x<code> at address 0x<address> of <module>)\nOffset-info:
//   0x<offset>, version <version>.\n".
// Nothing follows the version line. Prints the report to standard error as "%s\n" and returns 1.
// It does not change the channel's kind; the guard's mark does.
int format_stage_exception(MessageChannel& channel, const char* stageText, unsigned code,
                           std::uintptr_t address, long long accessKind = 0,
                           std::uintptr_t accessLocation = 0);

// The stage the calling thread runs now; null outside every stage.
const char* currentStageText();

// Makes a stage text the calling thread's current stage for the lifetime of the object.
class StageScope {
public:
    // Enters the stage.
    explicit StageScope(const char* stageText);
    // Returns to the stage that was current before.
    ~StageScope();
    StageScope(const StageScope&) = delete;
    StageScope& operator=(const StageScope&) = delete;

private:
    const char* previous_;
};

// Reports the exception being handled for a failed stage and marks the channel; called from
// the guards' catch blocks.
void report_stage_failure(MessageChannel& channel, const char* stageText, StageMark mark);

// Runs work as the named stage; true when it completed, false when an exception ended it
// (the exception is then reported and the channel marked).
template <class Work>
bool run_stage(MessageChannel& channel, const char* stageText, StageMark mark, Work&& work)
{
    StageScope scope(stageText);
    try {
        work();
        return true;
    } catch (...) {
        report_stage_failure(channel, stageText, mark);
    }
    return false;
}

// Runs work as the named stage with the process's channel and the stage's default mark.
template <class Work>
bool run_stage(const char* stageText, Work&& work);

// The process's channel, for the template above.
MessageChannel& stage_guard_channel();

template <class Work>
bool run_stage(const char* stageText, Work&& work)
{
    return run_stage(stage_guard_channel(), stageText, defaultStageMark(stageText),
                     static_cast<Work&&>(work));
}

// Points the thread classes' reports (warnings, faults of thread bodies, the error mark) at the
// process's message channel; called once at start-up.
void connect_thread_reports();
