#pragma once

#include <string>
#include <vector>

// What the PipeWire daemon tells about the nodes behind the JACK ports when the JACK library in
// use is PipeWire's (the program run under pw-jack): which ports belong to one loopback, two
// nodes of which what goes into the one comes out of the other (one node.link-group, as
// pw-loopback and the loopback module give their capture and playback sides, or one module). A
// JACK client does not see that: the JACK library shows the two sides as ports of a client each,
// or of one client under their common description, alike with a sound card's playback and capture.
//
// PipeWire's own library is used only when PipeWire's JACK library has loaded it already: on
// JACK2's server PipeWire's graph is not the one the ports are in, and the program needs no
// library of PipeWire's of its own.
//
// Threads: any thread but the audio path (it talks to the daemon and waits for it, bounded).
class PipeWireGraph {
public:
    // A port of a loopback's node: its names as PipeWire gives them, which JACK shows as the
    // port's aliases (object.path "test-loop:capture_0", port.alias "test-loop:capture_FL"), and
    // the loopback it belongs to.
    struct LoopbackPort {
        std::string path;
        std::string alias;
        std::string loopback;
    };

    // How long a reading waits for the daemon at most.
    static constexpr int kAnswerMs = 1000;
    // The stage text of a reading's reports.
    static constexpr const char* kReadingStage = "Reading PipeWire's graph";

    // A reading's result: the ports of every loopback's nodes, and whether they are known. A
    // reading that did not finish (the daemon did not answer in time, or failed it) knows
    // nothing: its empty list does not mean that there is no loopback.
    //
    // A reading of a graph also holds the names (path and alias) of every port in it: the JACK
    // library learns of a port before another client's reading may hold it, and a reading that
    // lacks a port the JACK library shows is older than what is asked about.
    struct LoopbackReading {
        bool answered = true;
        std::vector<LoopbackPort> ports;
        bool graphRead = false;
        std::vector<std::string> portNames;
    };

    // The ports of every loopback's nodes in the graph now. Answered and empty when the JACK
    // library is not PipeWire's or no PipeWire daemon runs (no graph of PipeWire's holds the
    // ports); unanswered when the daemon did not answer in time or the reading failed.
    static LoopbackReading loopbackPorts(int timeoutMs = kAnswerMs);

    // What a reading knows of one node from the info events it sent: the link group it belongs
    // to, and whether its properties came at all (only then does an empty link group mean that
    // it is of no loopback).
    struct NodeProperties {
        std::string loopback;
        bool told = false;
    };
    // Takes one info event of a node. The daemon sends an event for each change of a node, and
    // only those of a change of its properties carry them (withProperties): the others leave
    // what an earlier one told as it was. linkGroup is the node.link-group of the event's
    // properties, or null when it has none.
    static void takeNodeInfo(NodeProperties& node, bool withProperties, const char* linkGroup);

    // Whether a loaded library (a handle of the system's loader) has every function of PipeWire's
    // that the reading uses. When one is missing, the library is of another version: it says so
    // through the thread reports (reportThreadMissingFunction), and a reading then finds nothing.
    // The reading asks this once per process of PipeWire's library.
    static bool hasFunctions(void* library);
};
