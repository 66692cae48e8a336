#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "dsp/chain/BlockDescriptor.h"
#include "dsp/chain/FftContext.h"
#include "dsp/chain/FftFrameBlock.h"
#include "dsp/chain/RdsDatagram.h"
#include "dsp/chain/RurezSettings.h"
#include "core/SeqlockValue.h"
#include "platform/HostResolver.h"
#include "platform/UdpSocket.h"
#include "platform/ProcessorBuild.h"

class SharedRurezSettings;

// The block of the chain stage "Zidud_OZ PC RUREZ": the rurez tone detector and the RDS datagram
// sender. Once per block it band-passes channel 0 around the rurez tone, follows the band's peak
// with a smoothed level, replaces channels 0 and 1 by a clean synthesised tone that runs on from
// block to block, and last decides the rurez state (open below the threshold, closed at or above
// it) and sends the data set of that state to the RDS encoder over UDP when it changed, when the
// target changed or when the repeat interval has passed. A block that no input delivered in full
// (the descriptor's substituteInput) only carries the tone: the detector and the sender hold, so
// the data set on air stays and its repeat clock stands still until captured audio comes again.
// Such a block stands for audio the card never delivered (a server that went away, a device
// that stopped): the sender counts only blocks a device really ran, as it would with no block at
// all, and does not send at the substitute clock's pace. Detected, such blocks would put the
// OPEN data set on air for the length of every outage though the studio's tone never changed.
//
// processBlock runs on the chain thread and never blocks: a host name is looked up on the
// sender's own resolver thread and picked up by a later block, and datagrams leave through a
// non-blocking send. The read-outs (level, lastPiCode, statusText) may be read from any thread.
// The status text is the sender's only report: it writes nothing to the console, the message
// channel or a log.
class VazurAzeRovede : public FftFrameBlock {
public:
    // Bytes of each status and last-sent list text (1024 characters and a zero).
    static constexpr size_t kTextBytes = RurezSettings::kMaxListLength + 1;
    // Bytes of the last-sent AF method B main frequency.
    static constexpr size_t kMainBytes = RurezSettings::kMaxMainLength + 1;
    // Bytes of the recorded host text.
    static constexpr size_t kHostBytes = RurezSettings::kMaxHostLength + 1;

    // The network operations the sender uses; empty members take the real ones. Tests put
    // failures in here.
    struct NetworkHooks {
        // Blocking name lookup, run on the resolver thread (default: HostResolver::systemLookup).
        HostResolver::Lookup lookup;
        // Opens the socket: 0 or an errno value (default: UdpSocket::open).
        std::function<int(UdpSocket&)> open;
        // Sends one datagram to the socket address: bytes sent or minus an errno value (default:
        // UdpSocket::sendTo).
        std::function<long(UdpSocket&, const void*, size_t, const Ipv4SocketAddress&)> send;
    };

    // A sender that reads the given settings (which must outlive it), with no target recorded,
    // no socket and nothing sent; its run fields start at the values reset() gives them. The
    // chain contexts call reset() themselves once they have built it, before they store it.
    explicit VazurAzeRovede(const SharedRurezSettings& settings, NetworkHooks hooks = {});
    // Closes the socket; a host lookup still running is left to finish on its own.
    ~VazurAzeRovede() override;

    // Back to the start of a run: level, tone phase and repeat clock 0, no data set remembered as
    // sent (PI 0xFFFF, method 0, empty texts), empty status, no block's step left waiting. The
    // socket, the target it was opened for and the sent count stay. Not while processBlock runs.
    void reset() override;

    // One block: detector, tone synthesis, then state decision and sender step. block is the slot's
    // planar working block (channel 1 at kBlockChannelStride floats after channel 0, samples
    // with 32768 as full scale); channel 0 is read and channels 0 and 1 are overwritten with the
    // tone. desc gives frames N (a power of two up to 4096), order, sampleRate, hop, the window
    // set with its outputWindow of N values, and substituteInput (tone synthesis only, see the
    // class comment); context gives the transform work buffer. The process-wide FFT tables must be prepared.
    // Allocates nothing and never blocks.
    void processBlock(const FftContext& context, const BlockDescriptor& desc, float* block);
    // processBlock in a given build of ProcessorBuild, the detector and the tone synthesis
    // compiled into each (tests compare them; Wide must only be asked for where
    // ProcessorBuild::wideRuns()); processBlock runs this processor's build. Both give the same
    // level, state and tone bit for bit.
    void processBlockAs(ProcessorBuild::Build build, const FftContext& context, const BlockDescriptor& desc,
                        float* block);

    // The smoothed tone level, linear with 1.0 = full scale. Any thread.
    float level() const { return level_.load(std::memory_order_relaxed); }
    // PI code of the data set last sent ("Active PI code|%X"); 0xFFFF after reset. Any thread.
    int32_t lastPiCode() const { return lastPiCode_.load(std::memory_order_relaxed); }
    // Outcome of the last socket set-up, lookup or send ("Last transmit result|%s"). Any thread
    // but the audio path (it allocates).
    std::string statusText() const;
    // Datagrams sent in full since construction. Any thread.
    int32_t sentCount() const { return sentCount_.load(std::memory_order_relaxed); }
    // Phase in radians at which the next block's tone starts, within +-2 pi.
    float phase() const { return phase_; }
    // While no block comes (no sound device: the start's blocks went through and nothing since),
    // finishes what the last block's sender step began, as the next block's would: a host
    // look-up that has come back is taken up, its failure told (and the look-up asked for again
    // once seconds add up to a second) or the data set that waited for the address sent. seconds
    // is the time since the last call; it counts for the look-up's retry only, so that no repeat
    // and no other datagram goes out without audio. A block that comes while this step runs
    // leaves its own sender step here, which this call takes before it returns: the idle step
    // never keeps a block from sending. Any thread but the chain's; nothing before the first
    // block, or while a block's step runs. Allocates nothing, never blocks.
    void serviceIdle(double seconds);

private:
    // Reads the record's fields in their order (tests).
    friend struct VazurAzeRovedeLayout;

    struct StatusText {
        char text[kTextBytes];
    };
    // The data set of one state as a sender step copies it for itself, in the step's own frame:
    // the step decides and sends from these values alone.
    struct DataSet {
        int32_t piCode;
        int32_t afMethod;
        char afAList[kTextBytes];
        char afBMain[kMainBytes];
        char afBSame[kTextBytes];
        char afBRegional[kTextBytes];
        char radioText[kTextBytes];
    };

    void bandPass(float* channel, int n, float sampleRate, float tone) const;
    // frames: the new frames of the audio the step covers. idleSeconds > 0 or idle: a step of
    // serviceIdle (no audio time, only the look-up's retry clock moves, no repeat is due).
    void senderStep(int state, float sampleRate, int64_t frames, bool idle = false, double idleSeconds = 0.0);
    // The sender step of a block (its own, or the one it left while the idle step held the step).
    void blockStep(int state, float sampleRate, int64_t frames);
    // Takes the sender step for the calling thread; false when the other party holds it.
    bool takeStep(int attempts);
    // Lets go of the step, after taking the step a block left meanwhile.
    void releaseStep();
    void openSocket(bool targetChanged);
    void closeSocket();
    bool dataSetDiffers(const DataSet& set) const;
    void setStatus(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The detector's and the sender step's record, in this order; the members after settings_
    // are this edition's own.

    // Smoothed tone level. Atomic only so that the I/O exchange's once-per-block read on another
    // thread is a whole 32-bit read in the language's terms; relaxed, no lock, same size.
    std::atomic<float> level_{0.0f};
    // Atomic for the same reason: the "Active PI code" read-out reads it on the settings thread.
    std::atomic<int32_t> lastPiCode_{0xFFFF};
    int32_t lastAfMethod_ = 0;
    char lastAfAList_[kTextBytes] = {};
    char lastAfBMain_[kMainBytes] = {};
    char lastAfBSame_[kTextBytes] = {};
    char lastAfBRegional_[kTextBytes] = {};
    char lastRadioText_[kTextBytes] = {};
    // The status text, behind a sequence count: the settings tree's refresh copies it on its own
    // thread while a block's sender step may be writing it, and a plain copy of the array could
    // show a text half from one outcome and half from the next (a torn, wrong read-out). The
    // refresh takes a whole text or keeps its last one; the writer never waits.
    SeqlockValue<StatusText> status_;
    float phase_ = 0.0f;

    // -1 inside while no socket is open.
    UdpSocket socket_;
    // The encoder's socket address (16 bytes: AF_INET, the port and the address in network byte
    // order, eight zero bytes), filled when the socket opens and valid while it is open; every
    // datagram names it as its destination.
    Ipv4SocketAddress address_;
    char currentHost_[kHostBytes] = {};
    int32_t currentPort_ = 0;
    // Seconds of processed audio since the last send attempt, summed in single precision. Every
    // attempt starts it again; once past the repeat interval (a sender switched off for long) it
    // only has to stay past it, which a sum that stops growing still does.
    float secondsSinceSend_ = 0.0f;
    std::atomic<int32_t> sentCount_{0};
    // The instance's record, shared by both chain contexts; only read here. It points at the
    // record's publishing wrapper, not at a bare RurezSettings: the settings tree rewrites the
    // record on its own thread while the chain runs, and a block that read the texts field by
    // field without a lock could send a RadioText or AF list half old and half new (corrupted data
    // on air). Each block takes one whole copy (snapshot_) without waiting instead.
    const SharedRurezSettings* settings_;

    NetworkHooks hooks_;
    HostResolver resolver_;
    // The whole settings record as read at the start of the current block. A member, not a copy
    // in the call's frame: a read that keeps losing its race with the settings tree's publish
    // leaves it as the last block read it, so the block still goes on from a whole record; the
    // detector of a block that finds the step held reads its tone and threshold here, and the
    // idle step between blocks works from the last block's record. Each sender step then copies
    // its data set out of it into its own frame (DataSet).
    RurezSettings snapshot_;

    // A target change asks for a send as soon as the new socket is open; a failed lookup or
    // socket set-up drops the request.
    bool sendForTarget_ = false;
    // The address of currentHost_ once known.
    bool addressKnown_ = false;
    uint32_t resolvedAddress_ = 0;
    // A lookup of currentHost_ is to be asked for at once (set by a target change).
    bool lookupWanted_ = false;
    // Seconds of processed audio since the last failed lookup; a failed host is retried once a
    // second, not on every block.
    double secondsSinceLookupFailure_ = 1.0e9;

    StatusText statusScratch_ = {};

    // The sender step is the chain thread's, or for a moment serviceIdle's: whoever holds it
    // owns every sender field above and writes the settings copy (the detector of a block that
    // could not take it only reads the copy's tone and threshold, which no step writes).
    std::atomic<bool> stepping_{false};
    // A step a block left while the idle step held the sender: its state and rate (the newest
    // block's) and the new frames of every block that left it since it was last taken.
    std::atomic<bool> stepPending_{false};
    std::atomic<int32_t> pendingState_{0};
    std::atomic<float> pendingRate_{0.0f};
    std::atomic<int64_t> pendingFrames_{0};
    // The state and rate of the last block's step, for the idle step (valid once stepped_).
    bool stepped_ = false;
    int lastState_ = 0;
    float lastRate_ = 0.0f;

    void processBlockBaseline(const FftContext& context, const BlockDescriptor& desc, float* block);
    void processBlockWide(const FftContext& context, const BlockDescriptor& desc, float* block);
    void processBlockBody(const FftContext& context, const BlockDescriptor& desc, float* block);
};
