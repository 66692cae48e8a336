#pragma once

#include <cstdint>

// The reset values of the I/O hub's six connections, one row per I/O position, and the hub-wide
// ones, as the hub's reset (IoHub::resetConnections) and the connection defaults that end it
// (IoHub::resetConnectionDefaults) write them. A value marked kKeep is left as it was.
struct ConnectionDefaults {
    // The text shown for the connection's errors.
    const char* name;
    // The connection is wanted: the input and the normal output start on, the others off. The
    // settings commit writes the outputs' and input 2's flags, the engine's application of the
    // I/O settings the input's. These are the hub's own reset values (0, 0, 1, 0, 1, 0), which
    // hold over the shorter account of the hub's users that has every flag cleared at
    // construction; the first commit and the first application of the I/O settings rewrite
    // them either way before a block runs.
    bool enabled;
    // The output's delivery gain, the second volume and its switch; kKeep for the inputs.
    float deliveryGain;
    float secondVolume;
    int8_t separateGain;
    // Output buffer size in seconds.
    float bufferSeconds;
    // Device selection and its class after the connection defaults.
    int32_t deviceId;
    int32_t deviceClass;
    // Whether the ASIO channel pair of the instance is given (positions 0 to 4).
    bool instanceChannelPair;
};

namespace IoHubDefaults {

// A float or flag the reset leaves alone.
inline constexpr float kKeep = -12345.0f;
inline constexpr int8_t kKeepFlag = -1;

// Rows by I/O position: 0 FM output, 1 low-latency output, 2 input, 3 input 2, 4 normal output,
// 5 streaming output.
extern const ConnectionDefaults kConnections[6];

// Per connection: block size and its overrule, the current latency, the parameter; the ASIO
// channels the reset clears (-1) before the defaults give the instance's pair.
inline constexpr int32_t kBlockSize = 1024;
inline constexpr float kCurrentLatency = 1.0f;
inline constexpr int32_t kNoChannel = -1;
inline constexpr int32_t kResetDeviceId = -2;
inline constexpr int32_t kSampleRate = 44100;
// Latency overrides in the order MME, DirectSound, WASAPI, Kernel Streaming.
inline constexpr float kLatencyOverride[4] = {0.5f, 0.5f, 0.3f, 0.5f};
// The output delay line of the FM output's channel delay, in samples.
inline constexpr int32_t kDelayLineSamples = 384000;
// The stream-output chain of the FM and normal outputs.
inline constexpr const char* kStreamChain =
    "#transcode{vcodec=none,acodec=mp3,ab=128,channels=2,samplerate=44100}:std{access=http,mux=raw,"
    "dst=127.0.0.1:8080}";
// The streaming output's connection parameters: four integers, a fifth, the text of the third
// text field, and two flags.
inline constexpr int32_t kStreamingParams[5] = {3, 0, 0, 0, 0};
inline constexpr const char* kStreamingText = "source";
inline constexpr bool kStreamingFlags[2] = {true, false};
// The streaming output's untouched stream group: the first half of the reset leaves it alone, the
// connection defaults give it these values.
inline constexpr int32_t kStreamingUntouched[3] = {320, 0, 320};
// The float that opens the streaming output's second stream group.
inline constexpr float kStreamingLevel = 1.0f;
// The embedded output resampler's kernel length after the hub's initialisation.
inline constexpr int32_t kOutputResamplerKernel = 6;

} // namespace IoHubDefaults
