#pragma once

#include "platform/PipeWireGraph.h"

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

// Which physical port each port of the program's JACK client is connected to when it joins a
// server: input port N ("in_N") from the server's Nth capture port, output port N ("out_N") to its
// Nth playback port, counting only the ports that stand for the machine's own inputs and outputs.
// A monitor of a sink (under PipeWire an output port of the sink's node, "<sink>:monitor_FL" and
// so on) is not a capture port: it carries what is played into the sink, the program's own
// output among it. On the other side only ports that play out are playback ports (a sink's
// "<sink>:playback_FL", JACK2's "system:playback_1"): PipeWire also marks the inputs of a virtual
// source ("<source>:input_FL") physical, and what goes into them comes out of the source's
// capture ports, which an operator patches into the program's inputs. Each port is given its
// connection once per join, whenever its physical port is there (at the join or later, as a
// session manager makes the ports of its devices): a connection that the operator took off is
// never made again.
//
// Under PipeWire a loopback's two nodes (what is played into its playback side comes out of its
// capture side) are one device: the outputs are never joined to the playback side of a loopback
// whose capture side an input hears, which would bring the program's own tone back to it. The
// client says which ports it left unjoined for that.
//
// Threads: one thread at a time (the client's owner orders the calls).
class JackConnectionRule {
public:
    // Ports per direction that the rule keeps track of.
    static constexpr int kMaxPorts = 64;

    // Whether a port, by its full name ("client:port"), is the monitor of a sink.
    static bool isMonitor(std::string_view port);
    // Whether a port, by its full name, plays out ("playback_..."): a sink's or a sound card's.
    static bool isPlayback(std::string_view port);
    // Whether the rule connects the program's ports of a direction (input = true: from the port,
    // a capture port of the server's) to or from the port, given that it is physical.
    static bool connectable(bool input, std::string_view port) { return input ? !isMonitor(port) : isPlayback(port); }

    // A new join: no port has had its connection yet.
    void begin();
    // The port that the client's port `index` (0 for "in_1" / "out_1") of the direction is to be
    // connected to now, out of the server's physical ports of the other side (its capture ports
    // for an input, in the server's order, null-terminated; null for none): null when the port
    // had its connection in this join already or its physical port is not there yet. A port
    // returned counts as connected from then on.
    const char* due(bool input, int index, const char* const* physical);
    // Whether the port had its connection in this join.
    bool settled(bool input, int index) const;

    // A port of the server by its full name and the aliases the server gives it.
    struct NamedPort {
        std::string name;
        std::vector<std::string> aliases;
    };
    // Of the playback ports, those of a loopback (under PipeWire) whose capture side has one of
    // the heard ports: the ports the outputs are not joined to. In the order of `playback`.
    static std::vector<std::string> feedingLoopbacks(const std::vector<NamedPort>& heard,
                                                     const std::vector<NamedPort>& playback,
                                                     const std::vector<PipeWireGraph::LoopbackPort>& loopbacks);
    // Of the playback ports, those of any loopback (under PipeWire), in the order of `playback`.
    static std::vector<std::string> loopbackPlayback(const std::vector<NamedPort>& playback,
                                                     const std::vector<PipeWireGraph::LoopbackPort>& loopbacks);

    // Whether a port is one of the names (a reading's portNames): by its full name or an alias.
    static bool named(const NamedPort& port, const std::vector<std::string>& names);

private:
    std::bitset<kMaxPorts> settled_[2];
};
