#include "audio_io/PortAudioSystem.h"

#include <portaudio.h>

#include <new>
#include <string>

#include "platform/AudioLibraryMessages.h"

static_assert(int(PortAudioApi::kHostAlsa) == int(paALSA) && int(PortAudioApi::kHostJack) == int(paJACK)
              && int(PortAudioApi::kHostWasapi) == int(paWASAPI) && int(PortAudioApi::kHostMme) == int(paMME));
static_assert(int(PortAudioApi::kDeviceUnavailable) == int(paDeviceUnavailable)
              && int(PortAudioApi::kInvalidSampleRate) == int(paInvalidSampleRate)
              && int(PortAudioApi::kInvalidDevice) == int(paInvalidDevice)
              && int(PortAudioApi::kUnanticipatedHostError) == int(paUnanticipatedHostError)
              && int(PortAudioApi::kNotInitialized) == int(paNotInitialized));
static_assert(int(PortAudioApi::kTimedOut) == int(paTimedOut) && int(LibraryGate::kBusy) == int(paTimedOut));
static_assert(unsigned(PortAudioApi::kOutputUnderflow) == unsigned(paOutputUnderflow)
              && unsigned(PortAudioApi::kInputOverflow) == unsigned(paInputOverflow));

namespace {

// The user data of a real stream: our callback and its user data.
struct StreamBinding {
    PortAudioApi::Callback callback;
    void* user;
    bool input;
    PaStream* stream = nullptr;
};

int trampoline(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
               PaStreamCallbackFlags flags, void* data)
{
    const StreamBinding* binding = static_cast<const StreamBinding*>(data);
    binding->callback(static_cast<const float*>(input), static_cast<float*>(output), int(frames), unsigned(flags),
                      binding->user);
    return paContinue;
}

PaStreamParameters parametersOf(const PortAudioApi::StreamRequest& request)
{
    PaStreamParameters parameters {};
    parameters.device = request.device;
    parameters.channelCount = request.channels;
    parameters.sampleFormat = paFloat32;
    parameters.suggestedLatency = request.suggestedLatency;
    // A Linux necessity: the host APIs of the sound library on Linux (ALSA, JACK, PulseAudio)
    // take no host-specific stream information. WASAPI's exclusive mode with the pro-audio
    // thread priority, and its retry in shared mode, exist only on Windows, so neither the format
    // probe nor the stream open asks twice.
    parameters.hostApiSpecificStreamInfo = nullptr;
    return parameters;
}

} // namespace

// The library's JACK host API, in the library's table of host APIs, as the program sees it: no
// JACK there. The library looks it up by name when it initialises, so this one stands in for the
// library's own in the program, whichever JACK library (JACK2's or PipeWire's) is loaded, and the
// library never joins a JACK server. An empty result with no error is how a host API says that it
// cannot be used.
struct PaUtilHostApiRepresentation;
extern "C" __attribute__((visibility("default"))) PaError PaJack_Initialize(PaUtilHostApiRepresentation** hostApi,
                                                                            PaHostApiIndex)
{
    *hostApi = nullptr;
    return paNoError;
}

PortAudioSystem::~PortAudioSystem()
{
    if (initialized())
        terminate();
}

int PortAudioSystem::initialize()
{
    if (initialized())
        return paNoError;
    // The scan of the devices: the libraries' complaints about what is not there are its answers.
    AudioLibraryMessages::route();
    return gate_.callBounded([this] {
        const AudioLibraryMessages::Probe probe;
        const PaError error = Pa_Initialize();
        initialized_.store(error == paNoError, std::memory_order_release);
        return int(error);
    });
}

int PortAudioSystem::terminate()
{
    if (!initialized())
        return paNotInitialized;
    // Terminating closes every open stream, the abandoned ones too: the library stays as it is.
    if (abandoned_.load(std::memory_order_acquire) > 0)
        return paTimedOut;
    // The library's JACK host API aborts the process when it closes its client after the JACK
    // server has gone, and nothing tells whether the server is still there: while the host API
    // holds a client, the library is left as it is (the server drops the client with the
    // process).
    const bool jackClient = gate_.call([] { return int(Pa_HostApiTypeIdToHostApiIndex(paJACK) >= 0); }) != 0;
    if (jackClient)
        return paTimedOut;
    return gate_.callBounded([this] {
        initialized_.store(false, std::memory_order_release);
        return int(Pa_Terminate());
    });
}

int PortAudioSystem::deviceCount() const
{
    if (!initialized())
        return paNotInitialized;
    return gate_.call([] { return int(Pa_GetDeviceCount()); });
}

bool PortAudioSystem::deviceFacts(int device, DeviceFacts& facts) const
{
    if (!initialized())
        return false;
    return gate_.call([&]() -> int {
               if (device < 0 || device >= Pa_GetDeviceCount())
                   return 0;
               const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
               if (info == nullptr)
                   return 0;
               const PaHostApiInfo* host = Pa_GetHostApiInfo(info->hostApi);
               if (host == nullptr)
                   return 0;
               facts.name = info->name != nullptr ? info->name : "";
               facts.hostApiType = int(host->type);
               facts.hostApiName = host->name != nullptr ? host->name : "";
               facts.maxInputChannels = info->maxInputChannels;
               facts.maxOutputChannels = info->maxOutputChannels;
               facts.defaultLowInputLatency = info->defaultLowInputLatency;
               facts.defaultLowOutputLatency = info->defaultLowOutputLatency;
               facts.defaultHighInputLatency = info->defaultHighInputLatency;
               facts.defaultHighOutputLatency = info->defaultHighOutputLatency;
               facts.defaultSampleRate = info->defaultSampleRate;
               return 1;
           })
           == 1;
}

bool PortAudioSystem::isFormatSupported(const StreamRequest& request) const
{
    if (!initialized())
        return false;
    return gate_.call([&] {
               // Asking is trying: a format the device refuses is an answer, not an error.
               const AudioLibraryMessages::Probe probe;
               const PaStreamParameters parameters = parametersOf(request);
               return int(Pa_IsFormatSupported(request.input ? &parameters : nullptr,
                                               request.input ? nullptr : &parameters, request.sampleRate));
           })
           == paFormatIsSupported;
}

int PortAudioSystem::openStream(const StreamRequest& request, Callback callback, void* user, void*& stream)
{
    stream = nullptr;
    if (!initialized())
        return paNotInitialized;
    StreamBinding* binding = new (std::nothrow) StreamBinding {callback, user, request.input};
    if (binding == nullptr)
        return paInsufficientMemory;
    const int error = gate_.call([&] {
        const PaStreamParameters parameters = parametersOf(request);
        return int(Pa_OpenStream(&binding->stream, request.input ? &parameters : nullptr,
                                 request.input ? nullptr : &parameters, request.sampleRate,
                                 request.framesPerBuffer > 0 ? static_cast<unsigned long>(request.framesPerBuffer)
                                                             : paFramesPerBufferUnspecified,
                                 paClipOff, &trampoline, binding));
    });
    if (error != paNoError) {
        delete binding;
        return error;
    }
    stream = binding;
    return paNoError;
}

int PortAudioSystem::startStream(void* stream)
{
    if (stream == nullptr)
        return paBadStreamPtr;
    PaStream* handle = static_cast<StreamBinding*>(stream)->stream;
    return gate_.callBounded([handle] { return int(Pa_StartStream(handle)); });
}

int PortAudioSystem::stopStream(void* stream)
{
    if (stream == nullptr)
        return paBadStreamPtr;
    PaStream* handle = static_cast<StreamBinding*>(stream)->stream;
    return gate_.callBounded([handle] { return int(Pa_StopStream(handle)); });
}

int PortAudioSystem::closeStream(void* stream)
{
    if (stream == nullptr)
        return paBadStreamPtr;
    StreamBinding* binding = static_cast<StreamBinding*>(stream);
    // The binding is the stream's user data: it goes only once the library has let the stream go.
    return gate_.callBounded([binding] {
        const PaError error = Pa_CloseStream(binding->stream);
        delete binding;
        return int(error);
    });
}

void PortAudioSystem::abandonStream(void* stream)
{
    // The binding stays: it is the abandoned stream's user data for as long as the process runs.
    if (stream != nullptr)
        abandoned_.fetch_add(1, std::memory_order_acq_rel);
}

std::string PortAudioSystem::errorText(int code) const
{
    const char* text = Pa_GetErrorText(code);
    return text != nullptr ? text : "";
}

std::string PortAudioSystem::hostErrorText() const
{
    std::string text;
    gate_.call([&] {
        const PaHostErrorInfo* info = Pa_GetLastHostErrorInfo();
        if (info != nullptr && info->errorText != nullptr)
            text = info->errorText;
        return 0;
    });
    return text;
}
