#include "audio_io/PortAudioSystem.h"

#include <pa_jack.h>
#include <portaudio.h>

#include <new>

static_assert(int(PortAudioApi::kHostAlsa) == int(paALSA) && int(PortAudioApi::kHostJack) == int(paJACK)
              && int(PortAudioApi::kHostWasapi) == int(paWASAPI) && int(PortAudioApi::kHostMme) == int(paMME));
static_assert(int(PortAudioApi::kDeviceUnavailable) == int(paDeviceUnavailable)
              && int(PortAudioApi::kInvalidSampleRate) == int(paInvalidSampleRate)
              && int(PortAudioApi::kInvalidDevice) == int(paInvalidDevice)
              && int(PortAudioApi::kUnanticipatedHostError) == int(paUnanticipatedHostError)
              && int(PortAudioApi::kNotInitialized) == int(paNotInitialized));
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
    parameters.hostApiSpecificStreamInfo = nullptr;
    return parameters;
}

} // namespace

PortAudioSystem::~PortAudioSystem()
{
    if (initialized())
        terminate();
}

int PortAudioSystem::initialize()
{
    if (initialized())
        return paNoError;
    PaJack_SetClientName(kJackClientName);
    const PaError error = Pa_Initialize();
    initialized_.store(error == paNoError, std::memory_order_release);
    return error;
}

int PortAudioSystem::terminate()
{
    if (!initialized())
        return paNotInitialized;
    initialized_.store(false, std::memory_order_release);
    return Pa_Terminate();
}

int PortAudioSystem::deviceCount() const
{
    return initialized() ? Pa_GetDeviceCount() : paNotInitialized;
}

bool PortAudioSystem::deviceFacts(int device, DeviceFacts& facts) const
{
    if (!initialized() || device < 0 || device >= Pa_GetDeviceCount())
        return false;
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    if (info == nullptr)
        return false;
    const PaHostApiInfo* host = Pa_GetHostApiInfo(info->hostApi);
    if (host == nullptr)
        return false;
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
    return true;
}

bool PortAudioSystem::isFormatSupported(const StreamRequest& request) const
{
    if (!initialized())
        return false;
    const PaStreamParameters parameters = parametersOf(request);
    return Pa_IsFormatSupported(request.input ? &parameters : nullptr, request.input ? nullptr : &parameters,
                                request.sampleRate)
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
    const PaStreamParameters parameters = parametersOf(request);
    const PaError error = Pa_OpenStream(&binding->stream, request.input ? &parameters : nullptr,
                                        request.input ? nullptr : &parameters, request.sampleRate,
                                        request.framesPerBuffer > 0 ? static_cast<unsigned long>(request.framesPerBuffer)
                                                                    : paFramesPerBufferUnspecified,
                                        paClipOff, &trampoline, binding);
    if (error != paNoError) {
        delete binding;
        return error;
    }
    stream = binding;
    return paNoError;
}

int PortAudioSystem::startStream(void* stream)
{
    return stream != nullptr ? Pa_StartStream(static_cast<StreamBinding*>(stream)->stream) : paBadStreamPtr;
}

int PortAudioSystem::stopStream(void* stream)
{
    return stream != nullptr ? Pa_StopStream(static_cast<StreamBinding*>(stream)->stream) : paBadStreamPtr;
}

int PortAudioSystem::closeStream(void* stream)
{
    if (stream == nullptr)
        return paBadStreamPtr;
    StreamBinding* binding = static_cast<StreamBinding*>(stream);
    const PaError error = Pa_CloseStream(binding->stream);
    delete binding;
    return error;
}

std::string PortAudioSystem::errorText(int code) const
{
    const char* text = Pa_GetErrorText(code);
    return text != nullptr ? text : "";
}

std::string PortAudioSystem::hostErrorText() const
{
    const PaHostErrorInfo* info = Pa_GetLastHostErrorInfo();
    return info != nullptr && info->errorText != nullptr ? info->errorText : "";
}
