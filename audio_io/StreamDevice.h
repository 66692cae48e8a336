#pragma once

#include "audio_io/DeviceDirectory.h"
#include "audio_io/DeviceInput.h"
#include "audio_io/InputStreamArea.h"
#include "audio_io/OutputChannelBank.h"
#include "audio_io/OutputStreamArea.h"
#include "audio_io/PortAudioApi.h"
#include "platform/AlignedAlloc.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

// The engine's device object for one PortAudio device, serving both directions: its input side
// captures through an input-only stream, its output side plays through an output-only stream.
// Created and opened once by the engine's device acquisition; its streams are opened, started and
// stopped on the overseer thread; its callbacks run on PortAudio's threads.
// The one class of every PortAudio device (beside the engine's ASIO device, the only other): a
// device is always opened for both directions, so the single-stream kinds and the further kind
// would be this class with a side left unused, and no device of this edition is one of them.
//
// How the device kinds' versions of the status text, the state reset, the channel reset and the
// name code are served here. One object is the device made of two stream parts; its input side
// (DeviceInput, first part) is the single stream device, its output side (OutputChannelBank,
// second part) the second stream device:
// - the base device: SoundCardDevice itself, whose resetState every kind keeps (the refresh
//   step, the text, the stamp, the channel reset, the time-out) and whose resetChannelValues
//   sets the input side's 64 values in both copies to 0 and clears its flags;
// - the single stream: copyStreamErrorTextB (the input side's stream text), the base channel
//   reset, and the input side's name code;
// - the second stream: copyStreamErrorText (the output side's stream text), the 64 output
//   records set free with their flags (resetOutputChannelRecords), and the output side's code;
// - the two parts together: updateStatusText (both texts joined), resetChannelValues (the base
//   version, then the output records), and refresh/nameCode (both parts' codes);
// - the further device (an output bank of its own, no stream text, no name code): no device of
//   this edition is one; every output bank is this class's second part or the ASIO device's;
// - the engine's ASIO device: AsioDevice (the host's status text, the base channel reset then
//   its output records, the base name code -1).
// Each side's open runs its own copy of its stream text; the device's status is the joined one.
class StreamDevice final : public DeviceInput, public OutputChannelBank {
public:
    // What a JACK device says while its server is away: the same text from the moment the server
    // stops (its streams lost) through every reopen attempt until it is back (when the device is
    // no longer listed at all), so that the user is told once.
    static constexpr const char* kNoJackServerText = "No JACK server is running, waiting for it";
    // What a device says that the library does not list (any more).
    static constexpr const char* kNoDeviceInfoText = "Could not fetch PortAudio device information";
    using OpenParameters = DeviceOpenParameters;
    // Frames of every capture ring.
    static constexpr int32_t kCaptureRingFrames = 131072;

    StreamDevice(PortAudioApi& api, const DeviceDirectory& directory);
    ~StreamDevice() override;

    // The first open: both sides take the parameters, build their areas, look the device up and
    // read their channel counts; the device state is reset after each side. A device the library
    // cannot describe keeps "Could not fetch PortAudio device information" as its error.
    void open(const OpenParameters& parameters);
    // One object serves both directions, so opening either side opens the whole device.
    void openDevice(const OpenParameters& parameters) override { open(parameters); }
    void openInnerStream(const OpenParameters& parameters) override { open(parameters); }
    // Whether both sides were opened with these parameters.
    bool isOpenedWith(const OpenParameters& parameters) const override;
    // Both sides answer with the input side's index.
    int32_t deviceIndex() const override { return inputParameters_.deviceIndex; }
    const OpenParameters& parameters() const { return inputParameters_; }
    // Input / output channels of the device (-1 before the first open, 0 when it could not be
    // described).
    int32_t inputChannels() const { return inputChannels_; }
    int32_t outputChannels() const { return outputChannels_; }
    // The sides' stream areas (null when one could not be allocated).
    const InputStreamArea* inputArea() const { return inputArea_.get(); }
    const OutputStreamArea* outputArea() const { return outputArea_.get(); }
    InputStreamArea* inputArea() { return inputArea_.get(); }
    OutputStreamArea* outputArea() { return outputArea_.get(); }
    // The device's name with its host-API tag as a side's lookup gave it (empty without an area).
    std::string identity(bool input) const;

    DeviceInput* capturePart() override { return this; }
    OutputChannelBank* streamTable() override { return this; }
    StreamDevice* asStreamDevice() override { return this; }
    double rateRatio() override;
    bool hasRequestedChannels() const override { return hasRequestedInputs() || hasRequestedOutputs(); }

    // Overseer: after the attempt throttle, opens an input stream when input channels are
    // requested and an output stream when output channels are, at the requested rate. Refused
    // once the host was lost for good, with the last error as the error text again.
    bool open() override;
    // Prepares the capture rings and the output channels of the open streams.
    bool setupChannels(int rate) override;
    // Starts the open streams ("Error starting (%d ch, srate %d): %s%s", the host's text after a
    // "; "). An open that fails says why in the user's terms; a JACK device whose server is
    // away (gone before the open or between the open and the start) says "No JACK server is
    // running, waiting for it" at every attempt until the server is back.
    bool start() override;
    // Stops and closes both streams.
    bool stop() override;
    // Sizes a target's ring after the stream's callback period.
    void prepareRing(int rate, float latencySeconds, float extraSeconds, OutputRing& ring) override;
    // The two sides' error texts joined ("output - input"), as the device's error text; a side
    // whose stream calls back has nothing to tell.
    bool updateStatusText() override;
    // A side's own status: empties the device's error text, then copies the side's last stream
    // open or start error text into it (at most 127 characters) when the side has an area and
    // the text is not empty; true when the device's error text is not empty now. The output
    // side's copy, then the input side's. Each side's open runs its copy; the device's status
    // is the joined text of both (updateStatusText).
    bool copyStreamErrorText();
    bool copyStreamErrorTextB();
    // The sides' error texts joined, without changing anything.
    std::string streamErrorText() const;
    // The device's name code: the second part's (output side), the first part's (input side)
    // when the second's is -1. The codes are worked out by refresh.
    int32_t nameCode() const override;
    // Works out the parts' name codes, first part then second: only for a part with channels
    // and a device name (the text after the name's first "(", or the whole name, at most four
    // characters packed big-endian); a part without either keeps its code. The codes are
    // computed here, the state reset's refresh step, and kept: each side's open reads the
    // part's name, its name flag (the area's usable mark) and its channel count and resets the
    // state right after, so the code is ready as soon as the values it is made of are. Nothing
    // else changes a name or its flag; a move to another index reads the channel counts again,
    // but a part whose flag is set had channels at its open and so holds the code of that name
    // already. Working the codes out at each call would thus answer the same, and nameCode only
    // reads two numbers (no stream area touched, nothing changed by a caller that asks).
    void refresh() override;
    void resetChannelValues() override;
    // A device of PortAudio's JACK host API that stops calling back has lost its server: its
    // streams cannot be stopped or closed any more (the library would hang, then abort), so they
    // are let go and the device is not opened again in this process. Streams that can be closed
    // without their host (the program's own JACK client) are closed and reopened as usual.
    void timedOut() override;
    bool hostLost() const override { return hostLost_.load(std::memory_order_acquire); }
    bool streamsLost() const override;
    // The output callback silences the outputs at once while the host runs at another rate than
    // the streams opened at (kRateMoved); the streams stop without a fade-out then, and the
    // outputs fade in from silence once they run at the new rate.
    bool silentAtItsOwnRate() const override
    {
        return silencedForRate_.load(std::memory_order_acquire) && !rateMoved_.load(std::memory_order_acquire);
    }
    // Points the device at another index of the same device after the library re-read its devices.
    void moveToIndex(int32_t deviceIndex);

private:
    // The device's error text emptied, then a side's text (at most 127 characters) when that side
    // has an area and a text; whether the device's text is now non-empty.
    bool copySideErrorText(const DeviceText* side);
    static void inputCallback(const float* input, float* output, int frames, unsigned flags, void* user);
    static void outputCallback(const float* input, float* output, int frames, unsigned flags, void* user);
    // The rest of a side's first open: the device's texts into the area, the side's channels, the
    // state reset and the error of a device that could not be described.
    // The sides' own opens, input first.
    void openInputSide(const OpenParameters& parameters);
    void openOutputSide(const OpenParameters& parameters);
    template <class Area>
    void finishSideOpen(Area* area, bool input, int32_t deviceIndex);
    template <class Area>
    bool openStream(Area* area, bool input, int rate);
    template <class Area>
    void closeStream(Area& area);
    int framesForRate(int rate) const;
    // The output stream's frames per buffer as asked for, then of its last callback (0 without
    // an output side).
    int outputPeriod() const;
    // A JACK device's side found its server not there: the side says so (kNoJackServerText, or
    // what a server that answers at a rate the program cannot use is waited for), and the other
    // side's text of an earlier attempt goes.
    void sayServerAway(bool input);
    double suggestedLatency(bool input, int rate) const;

    PortAudioApi& api_;
    const DeviceDirectory& directory_;
    std::atomic<bool> hostLost_ {false};
    // The last output period came with kRateMoved / one did since the streams were opened.
    std::atomic<bool> rateMoved_ {false};
    std::atomic<bool> silencedForRate_ {false};
    // The device is the JACK server's (as the library last described it): one that cannot be
    // opened any more has lost its server.
    bool jackDevice_ = false;
    int32_t inputChannels_ = -1;
    int32_t outputChannels_ = -1;
    // The four-character codes of the device names the two sides' lookups gave (-1 none).
    int32_t inputNameCode_ = -1;
    int32_t outputNameCode_ = -1;
    struct DeleteAlignedArea {
        void operator()(InputStreamArea* area) const { delete_aligned(area); }
    };
    std::unique_ptr<InputStreamArea, DeleteAlignedArea> inputArea_;
    std::unique_ptr<OutputStreamArea> outputArea_;
};
