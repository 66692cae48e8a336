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

// A node's info events in the order the daemon sends them: only those that carry its properties
// say which loopback it belongs to; one of another change (its parameters, while a loopback is
// set up) keeps what the first told.
TEST(PipeWireGraph, OnlyAnInfoThatCarriesTheNodesPropertiesTellsItsLoopback)
{
    struct Event {
        bool withProperties;
        const char* linkGroup;
    };
    const struct {
        std::vector<Event> events;
        bool told;
        std::string loopback;
    } cases[] = {
        {{}, false, ""},
        {{{false, nullptr}}, false, ""},
        {{{true, "loopback-1-18"}}, true, "loopback-1-18"},
        {{{true, "loopback-1-18"}, {false, nullptr}}, true, "loopback-1-18"},
        {{{false, nullptr}, {true, "loopback-1-18"}, {false, nullptr}}, true, "loopback-1-18"},
        {{{true, nullptr}}, true, ""},
        {{{true, "loopback-1-18"}, {true, nullptr}}, true, ""},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        PipeWireGraph::NodeProperties node;
        for (const Event& event : cases[i].events)
            PipeWireGraph::takeNodeInfo(node, event.withProperties, event.linkGroup);
        EXPECT_EQ(node.told, cases[i].told) << "case " << i;
        EXPECT_EQ(node.loopback, cases[i].loopback) << "case " << i;
    }
}
