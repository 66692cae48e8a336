#include "platform/ThreadReporting.h"

#include <atomic>
#include <cstdio>

namespace {
std::atomic<void (*)(const char*)> postWarningHook{nullptr};
std::atomic<void (*)(const char*, const char*)> stageFaultHook{nullptr};
std::atomic<void (*)()> markErrorHook{nullptr};
}  // namespace

void setThreadReportHooks(const ThreadReportHooks& hooks)
{
    postWarningHook.store(hooks.postWarning);
    stageFaultHook.store(hooks.reportStageFault);
    markErrorHook.store(hooks.markError);
}

void reportThreadWarning(const char* text)
{
    if (auto hook = postWarningHook.load())
        hook(text);
    else
        std::fprintf(stderr, "%s\n", text);
}

void reportThreadStageFault(const char* stage, const char* what)
{
    if (auto hook = stageFaultHook.load())
        hook(stage, what);
    else
        std::fprintf(stderr, "%s\n(Exception: %s)\n", stage, what);
}

void reportThreadError()
{
    // Without a hook the fault itself was already printed; there is no main loop to tell.
    if (auto hook = markErrorHook.load())
        hook();
}
