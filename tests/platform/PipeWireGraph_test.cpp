#include "platform/PipeWireGraph.h"
#include "platform/ThreadReporting.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_reports;

} // namespace

// A library without PipeWire's functions (here the test program itself, which is not linked to
// PipeWire's library) counts as one of another version: the reading goes without it, and says so
// once with the reading's stage text and an address.
TEST(PipeWireGraph, ALibraryThatLacksAFunctionIsSaidAndNotUsed)
{
    g_reports.clear();
    ThreadReportHooks hooks;
    hooks.reportMissingFunction = [](const char* stage, std::uintptr_t address) {
        g_reports.push_back(std::string(stage) + (address != 0 ? " at an address" : " nowhere"));
    };
    setThreadReportHooks(hooks);
    void* program = ::dlopen(nullptr, RTLD_NOW);
    ASSERT_NE(program, nullptr);
    EXPECT_FALSE(PipeWireGraph::hasFunctions(program));
    ::dlclose(program);
    setThreadReportHooks(ThreadReportHooks{});
    EXPECT_EQ(g_reports, std::vector<std::string>{"Reading PipeWire's graph at an address"});
}
