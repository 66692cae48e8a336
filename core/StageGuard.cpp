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
                           std::uintptr_t address)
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

    char text[MessageChannel::kTextSize];
    std::snprintf(text, sizeof(text),
                  "%s\n(Exception 0x%x at address 0x%llx of %s)\nOffset-info: 0x%llx, "
                  "version %s.\n",
                  stageText != nullptr ? stageText : "", code,
                  static_cast<unsigned long long>(address), modulePath.c_str(),
                  static_cast<unsigned long long>(offset), kProductVersion);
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

} // namespace

void connect_thread_reports()
{
    ThreadReportHooks hooks;
    hooks.postWarning = postThreadWarning;
    hooks.reportStageFault = reportStageFaultOfThread;
    hooks.markError = markThreadError;
    setThreadReportHooks(hooks);
}
