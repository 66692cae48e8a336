#include "platform/ThreadReporting.h"

#include <atomic>
#include <cstdio>

namespace {
std::atomic<void (*)(const char*)> postWarningHook{nullptr};
std::atomic<void (*)(const char*, const char*)> stageFaultHook{nullptr};
std::atomic<void (*)()> markErrorHook{nullptr};
std::atomic<void (*)(const char*, std::uintptr_t)> missingFunctionHook{nullptr};
}  // namespace

void setThreadReportHooks(const ThreadReportHooks& hooks)
{
    postWarningHook.store(hooks.postWarning);
    stageFaultHook.store(hooks.reportStageFault);
    markErrorHook.store(hooks.markError);
    missingFunctionHook.store(hooks.reportMissingFunction);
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

void reportThreadMissingFunction(const char* stage, std::uintptr_t address)
{
    if (auto hook = missingFunctionHook.load())
        hook(stage, address);
    else
        std::fprintf(stderr, "%s:\nA library lacks a function the program needs (at 0x%llx).\n", stage,
                     static_cast<unsigned long long>(address));
}
