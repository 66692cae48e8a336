#pragma once

#include "platform/JackPeriodWatch.h"

#include <cstdint>
#include <string>

// The PortAudio facilities the engine uses, behind an interface so that the engine runs on the
// real library (PortAudioSystem) or on a fake in tests. Codes and numbers are PortAudio's.
class PortAudioApi {
public:
    // Host-API types (PaHostApiTypeId).
    enum HostApiType : int {
        kHostInDevelopment = 0,
        kHostDirectSound = 1,
        kHostMme = 2,
        kHostAsio = 3,
        kHostSoundManager = 4,
        kHostCoreAudio = 5,
        kHostOss = 7,
        kHostAlsa = 8,
        kHostAl = 9,
        kHostBeOs = 10,
        kHostWdmKs = 11,
        kHostJack = 12,
        kHostWasapi = 13,
        kHostAudioScience = 14,
    };
    // Error codes (PaErrorCode) that the engine tells apart.
    enum ErrorCode : int {
        kNoError = 0,
        kNotInitialized = -10000,
        kUnanticipatedHostError = -9999,
        kInvalidChannelCount = -9998,
        kInvalidSampleRate = -9997,
        kInvalidDevice = -9996,
        kTimedOut = -9987,
        kDeviceUnavailable = -9985,
    };
    // Callback status flags.
    enum StatusFlag : unsigned {
        kInputUnderflow = 0x1,
        kInputOverflow = 0x2,
        kOutputUnderflow = 0x4,
        kOutputOverflow = 0x8,
        // The host runs at another rate than the stream was opened at (a JACK server whose rate
        // was changed while it ran): what the stream had queued for its old rate must not play.
        kRateMoved = 0x100,
    };

    // One device as the library describes it.
    struct DeviceFacts {
        std::string name;
        int hostApiType = kHostInDevelopment;
        std::string hostApiName;
        int maxInputChannels = 0;
        int maxOutputChannels = 0;
        double defaultLowInputLatency = 0.0;
        double defaultLowOutputLatency = 0.0;
        double defaultHighInputLatency = 0.0;
        double defaultHighOutputLatency = 0.0;
        double defaultSampleRate = 0.0;
    };

    // One direction of a stream: input-only or output-only, 32-bit float interleaved.
    struct StreamRequest {
        int device = -1;
        bool input = false;
        int channels = 0;
        double sampleRate = 0.0;
        double suggestedLatency = 0.0;
        // Frames per buffer; 0 leaves the size to the host API.
        int framesPerBuffer = 0;
    };

    // The stream callback: frames frames of interleaved floats (input null for an output stream,
    // output null for an input stream), the status flags, and the user data of the open. Runs on
    // the host API's real-time thread; the stream always continues.
    using Callback = void (*)(const float* input, float* output, int frames, unsigned statusFlags, void* user);

    virtual ~PortAudioApi() = default;

    // Initialises / terminates the library; initialising again re-reads the devices.
    virtual int initialize() = 0;
    virtual int terminate() = 0;
    // Whether the library is initialised.
    virtual bool initialized() const = 0;
    // Number of devices; negative is an error code.
    virtual int deviceCount() const = 0;
    // Facts of a device; false when the library cannot describe it.
    virtual bool deviceFacts(int device, DeviceFacts& facts) const = 0;
    // Whether a stream of the request could be opened (the request's latency is used as given).
    virtual bool isFormatSupported(const StreamRequest& request) const = 0;
    // Opens a stream; on success stores its handle and returns kNoError.
    virtual int openStream(const StreamRequest& request, Callback callback, void* user, void*& stream) = 0;
    virtual int startStream(void* stream) = 0;
    virtual int stopStream(void* stream) = 0;
    virtual int closeStream(void* stream) = 0;
    // Lets go of a stream whose host has gone, without calling into the library for it (the
    // library's JACK host API hangs, then aborts the process, when such a stream is stopped or
    // closed). The library cannot be terminated afterwards.
    virtual void abandonStream(void* stream) = 0;
    // Re-reads the devices of a host whose devices can be read again while streams of other hosts
    // stay open (the JACK client's server); false when nothing was re-read. Device indexes of the
    // other hosts do not change.
    virtual bool refreshIdleDevices() { return false; }
    // Looks for a host whose devices went away or never came (the JACK client's server), or
    // whose devices may have changed while it ran (a JACK server whose rate moved), cheaply
    // enough to be asked every second for days: true when it answers now and its devices are
    // listed again (device indexes of the other hosts do not change); false when it is still
    // away, never went and did not change, or streams of it are still open.
    virtual bool lookForReturnedHost() { return false; }
    // Why a host that answers offers no device the program can use, in the user's words (a JACK
    // server at a rate the program does not run at); empty when there is no such reason.
    virtual std::string unusableHostText() const { return {}; }
    // The rate an open stream runs at: 0 when it runs at the rate it was opened with (a JACK
    // stream runs at its server's rate).
    virtual int streamRate(void* stream) const
    {
        (void)stream;
        return 0;
    }
    // The stream's host went away, or runs at a rate the program cannot use (a JACK server whose
    // rate moved to one while the stream ran): it will not call back again, but may still be
    // stopped and closed (unlike one that needs abandoning).
    virtual bool streamLost(void* stream) const
    {
        (void)stream;
        return false;
    }
    // Whether the stream can still be stopped and closed after its host went away (the program's
    // own JACK client); PortAudio's JACK host API hangs, then aborts, on such a stream.
    virtual bool closesWithoutHost(void* stream) const
    {
        (void)stream;
        return false;
    }
    // What the host's road lost so far (totals that only grow): the xruns its server reported and
    // the periods that passed without a call back, with the audio each stood for. Nothing for
    // hosts that do not count them. Any thread; never waits.
    using LostPeriods = JackPeriodWatch::Totals;
    virtual LostPeriods lostPeriods() const { return {}; }
    // The library's text of an error code, and the host API's text of its last error.
    virtual std::string errorText(int code) const = 0;
    virtual std::string hostErrorText() const = 0;
};
