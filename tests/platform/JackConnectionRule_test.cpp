// Which physical port each of the program's JACK ports is connected to at a join: capture ports
// to the inputs, playback ports from the outputs, by number; never a sink's monitor, never the
// input of a virtual source; each port once, whenever its physical port is there.
#include "platform/JackConnectionRule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A server's port list as the JACK library gives it: null-terminated.
struct PortList {
    explicit PortList(std::vector<const char*> names) : names_(std::move(names)) { names_.push_back(nullptr); }
    const char* const* get() const { return names_.data(); }
    std::vector<const char*> names_;
};

std::string text(const char* port)
{
    return port != nullptr ? port : "(none)";
}

} // namespace

TEST(JackConnectionRule, MonitorsOfSinksAreToldFromCapturePorts)
{
    struct Case {
        const char* port;
        bool monitor;
    };
    const Case cases[] = {
        {"Test Output:monitor_FL", true},
        {"Built-in Audio Analog Stereo:monitor_AUX0", true},
        {"Test Output:monitor_MONO", true},
        // A client name with a colon of its own: the port's name is what follows the last one.
        {"HDA Intel: ALC892 Analog:monitor_FR", true},
        {"system:capture_1", false},
        {"Test Input:capture_FL", false},
        {"monitor_desk:capture_1", false},
        {"system:playback_1", false},
        {"Mic:capture_monitor_1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JackConnectionRule::isMonitor(c.port), c.monitor) << c.port;
}

TEST(JackConnectionRule, InputsTakeTheCapturePortsOfTheirNumberPassingOverMonitors)
{
    // PipeWire lists a sink's monitor ports among the outputs of the server, here before the
    // sound card's capture ports.
    const PortList capture({"Test Output:monitor_FL", "Test Output:monitor_FR", "Card:capture_FL", "Card:capture_FR"});
    JackConnectionRule rule;
    rule.begin();
    EXPECT_EQ(text(rule.due(true, 0, capture.get())), "Card:capture_FL");
    EXPECT_EQ(text(rule.due(true, 1, capture.get())), "Card:capture_FR");
    // Only monitors left: the third input stays without a connection.
    EXPECT_EQ(rule.due(true, 2, capture.get()), nullptr);
    EXPECT_FALSE(rule.settled(true, 2));

    // Monitors alone are no capture ports at all.
    const PortList monitors({"Test Output:monitor_FL", "Test Output:monitor_FR"});
    rule.begin();
    EXPECT_EQ(rule.due(true, 0, monitors.get()), nullptr);
    EXPECT_EQ(rule.due(true, 1, monitors.get()), nullptr);
    // JACK2's sound card.
    const PortList system({"system:capture_1", "system:capture_2"});
    EXPECT_EQ(text(rule.due(true, 0, system.get())), "system:capture_1");
    EXPECT_EQ(text(rule.due(true, 1, system.get())), "system:capture_2");
}

// PipeWire marks the inputs of a virtual source physical: what the program played into them would
// come back out of the source's capture ports, which the operator patches into its inputs.
TEST(JackConnectionRule, OutputsTakeOnlyPortsThatPlayOut)
{
    struct Case {
        const char* port;
        bool output;
    };
    const Case cases[] = {
        {"system:playback_1", true},
        {"Test Output:playback_FL", true},
        {"Built-in Audio Pro:playback_AUX0", true},
        {"HDA Intel: ALC892 Analog:playback_FR", true},
        {"Test Input:input_FL", false},
        {"Virtual Mic:input_MONO", false},
        {"playback_desk:input_1", false},
        {"system:capture_1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JackConnectionRule::connectable(false, c.port), c.output) << c.port;

    // The virtual source is listed before the sink, as it is where the sink comes later.
    const PortList playback({"Test Input:input_FL", "Test Input:input_FR", "Card:playback_FL", "Card:playback_FR"});
    JackConnectionRule rule;
    rule.begin();
    EXPECT_EQ(text(rule.due(false, 0, playback.get())), "Card:playback_FL");
    EXPECT_EQ(text(rule.due(false, 1, playback.get())), "Card:playback_FR");
    EXPECT_EQ(rule.due(false, 2, playback.get()), nullptr);
    // A virtual source and no sink: the outputs wait for a port that plays out.
    const PortList sourceOnly({"Test Input:input_FL", "Test Input:input_FR"});
    rule.begin();
    EXPECT_EQ(rule.due(false, 0, sourceOnly.get()), nullptr);
    EXPECT_FALSE(rule.settled(false, 0));
}

TEST(JackConnectionRule, APortGetsItsConnectionOncePerJoinWhenItsPhysicalPortComes)
{
    JackConnectionRule rule;
    rule.begin();
    // At the join the session manager has not made the sink's ports yet.
    const PortList none({});
    EXPECT_EQ(rule.due(false, 0, none.get()), nullptr);
    EXPECT_EQ(rule.due(false, 1, nullptr), nullptr);
    // A moment later the first appears, then the second.
    const PortList one({"Test Output:playback_FL"});
    EXPECT_EQ(text(rule.due(false, 0, one.get())), "Test Output:playback_FL");
    EXPECT_EQ(rule.due(false, 1, one.get()), nullptr);
    const PortList two({"Test Output:playback_FL", "Test Output:playback_FR"});
    // The first output had its connection: the operator may have taken it off since; it is not
    // made again.
    EXPECT_EQ(rule.due(false, 0, two.get()), nullptr);
    EXPECT_TRUE(rule.settled(false, 0));
    EXPECT_EQ(text(rule.due(false, 1, two.get())), "Test Output:playback_FR");
    EXPECT_EQ(rule.due(false, 1, two.get()), nullptr);
    // The directions are counted apart.
    EXPECT_FALSE(rule.settled(true, 0));

    // A new join (the server came back) connects every port again.
    rule.begin();
    EXPECT_FALSE(rule.settled(false, 0));
    EXPECT_EQ(text(rule.due(false, 0, two.get())), "Test Output:playback_FL");
    // Port numbers outside the rule's range are never due.
    EXPECT_EQ(rule.due(false, -1, two.get()), nullptr);
    EXPECT_EQ(rule.due(false, JackConnectionRule::kMaxPorts, two.get()), nullptr);
}

// Under PipeWire a loopback's playback side feeds its capture side: the outputs are not joined to
// the playback ports of a loopback whose capture ports the inputs hear. A sound card's playback
// and capture (one JACK client under their common description, as a loopback's two nodes are) are
// no loopback; another loopback, whose capture the inputs do not hear, is joined as any device. A
// port is known by its aliases, which stay PipeWire's when the JACK library renames a client.
TEST(JackConnectionRule, TheOutputsAreNotJoinedToALoopbackThatFeedsWhatTheInputsHear)
{
    using Port = JackConnectionRule::NamedPort;
    const auto port = [](const std::string& name, const std::string& path) {
        return Port {name, {path, name}};
    };
    const std::vector<PipeWireGraph::LoopbackPort> loopbacks = {
        {"zrloop:capture_0", "zrloop:capture_FL", "loopback-1-18"},
        {"zrloop:capture_1", "zrloop:capture_FR", "loopback-1-18"},
        {"zrloop:playback_0", "zrloop:playback_FL", "loopback-1-18"},
        {"zrloop:playback_1", "zrloop:playback_FR", "loopback-1-18"},
        {"other:capture_0", "other:capture_FL", "loopback-1-19"},
        {"other:playback_0", "other:playback_FL", "loopback-1-19"},
    };
    const std::vector<Port> playback = {port("Built-in Audio:playback_FL", "alsa:pcm:0:playback_0"),
                                        port("zrloop:playback_FL", "zrloop:playback_0"),
                                        port("zrloop:playback_FR", "zrloop:playback_1"),
                                        port("other:playback_FL", "other:playback_0")};
    const struct {
        const char* what;
        std::vector<Port> heard;
        std::vector<std::string> feeding;
    } cases[] = {
        {"the loopback's capture heard",
         {port("zrloop:capture_FL", "zrloop:capture_0")},
         {"zrloop:playback_FL", "zrloop:playback_FR"}},
        {"a sound card's capture heard", {port("Built-in Audio:capture_FL", "alsa:pcm:0:capture_0")}, {}},
        {"the other loopback's capture heard", {port("other:capture_FL", "other:capture_0")}, {"other:playback_FL"}},
        {"the loopback renamed by the JACK library", {Port {"zrloop-01:capture_FR", {"zrloop:capture_1"}}},
         {"zrloop:playback_FL", "zrloop:playback_FR"}},
        {"nothing heard", {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JackConnectionRule::feedingLoopbacks(c.heard, playback, loopbacks), c.feeding) << c.what;
    // Without PipeWire's graph (JACK2's server) nothing is a loopback.
    EXPECT_EQ(JackConnectionRule::feedingLoopbacks(cases[0].heard, playback, {}), std::vector<std::string> {});
}
