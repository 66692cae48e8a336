#include "core/StageGuard.h"

#include "core/MessageChannel.h"
#include "core/ProductInfo.h"
#include "platform/OsProcess.h"
#include "platform/ThreadReporting.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

thread_local const char* t_currentStage = nullptr;

} // namespace

StageMark defaultStageMark(const char* stageText)
{
    return (stageText != nullptr && std::strcmp(stageText, "externalDraw") == 0)
        ? StageMark::Warning
        : StageMark::Error;
}

int format_stage_exception(MessageChannel& channel, const char* stageText, unsigned code,
                           std::uintptr_t address, long long accessKind, std::uintptr_t accessLocation)
{
    OsModuleInfo module;
    std::string modulePath;
    std::uintptr_t offset = 0;
    if (os_moduleOfAddress(address, module)) {
        modulePath = module.path;
        offset = address - module.base;
    } else {
        modulePath = os_executablePath();
    }

    const char* stage = stageText != nullptr ? stageText : "";
    const auto at = static_cast<unsigned long long>(address);
    const auto within = static_cast<unsigned long long>(offset);
    char text[MessageChannel::kTextSize];
    switch (code) {
    // No stage meets a hardware fault here: it cannot be resumed, and the crash handler reports
    // it in this form from its own signal-safe writer. The form is kept for a caller that has
    // the fault's facts.
    case kAccessViolationCode:
        std::snprintf(text, sizeof(text),
                      "%s\n(Exception 0x%x at address 0x%llx of %s, read/write=%lld, r/w "
                      "location=0x%llx)\nOffset-info: 0x%llx, version %s.\n",
                      stage, code, at, modulePath.c_str(), accessKind,
                      static_cast<unsigned long long>(accessLocation), within, kProductVersion);
        break;
    // The libraries the program is linked to are loaded and bound by the system's loader before
    // main: one that is not there stops the start with the loader's own message, so no stage meets
    // a library that was not found. The one library the program looks for at run time, PipeWire's
    // (platform/PipeWireGraph), is there only when PipeWire's JACK library is in use, and its
    // absence is a run under another JACK server, not a fault. That library lacking a function
    // is reported in the second form (connect_thread_reports).
    case kLibraryNotFoundCode:
    case kFunctionNotFoundCode:
        std::snprintf(text, sizeof(text),
                      "%s:\nRequired DLL file %s. Some functions will not work properly.\nAddress "
                      "0x%llx of %s).\nOffset-info: 0x%llx, version %s.\n",
                      stage, code == kLibraryNotFoundCode ? "not found" : "has another version",
                      at, modulePath.c_str(), within, kProductVersion);
        break;
    default:
        std::snprintf(text, sizeof(text),
                      "%s\n(Exception 0x%x at address 0x%llx of %s)\nOffset-info: 0x%llx, "
                      "version %s.\n",
                      stage, code, at, modulePath.c_str(), within, kProductVersion);
        break;
    }
    text[sizeof(text) - 1] = '\0';

    channel.writeText(text);
    std::fprintf(stderr, "%s\n", text);
    return 1;
}

const char* currentStageText()
{
    return t_currentStage;
}

StageScope::StageScope(const char* stageText) : previous_(t_currentStage)
{
    t_currentStage = stageText;
}

StageScope::~StageScope()
{
    t_currentStage = previous_;
}

__attribute__((noinline)) void report_stage_failure(MessageChannel& channel,
                                                    const char* stageText, StageMark mark)
{
    // The address reported is where the guard caught the exception.
    auto address = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    format_stage_exception(channel, stageText, kCppExceptionCode, address);
    if (mark == StageMark::Warning)
        channel.markWarning();
    else
        channel.markError();
}

MessageChannel& stage_guard_channel()
{
    return MessageChannel::process();
}

namespace {

void postThreadWarning(const char* text)
{
    post_warning_message(text);
}

// What the thread body threw has no place in the report, which names the stage and the address.
__attribute__((noinline)) void reportStageFaultOfThread(const char* stage, const char* /*what*/)
{
    auto address = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    format_stage_exception(MessageChannel::process(), stage, kCppExceptionCode, address);
}

void markThreadError()
{
    mark_error_message();
}

// The program goes on without what the library would have given: a counted warning.
void reportMissingFunctionOfThread(const char* stage, std::uintptr_t address)
{
    MessageChannel& channel = MessageChannel::process();
    format_stage_exception(channel, stage, kFunctionNotFoundCode, address);
    channel.markWarning();
}

} // namespace

void connect_thread_reports()
{
    ThreadReportHooks hooks;
    hooks.postWarning = postThreadWarning;
    hooks.reportStageFault = reportStageFaultOfThread;
    hooks.markError = markThreadError;
    hooks.reportMissingFunction = reportMissingFunctionOfThread;
    setThreadReportHooks(hooks);
}
