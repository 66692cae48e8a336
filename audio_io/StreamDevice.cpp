#include "audio_io/StreamDevice.h"

#include "platform/PerfCounter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <type_traits>

namespace {

// The four-character code of a device name: the text after its first "(" (the whole name
// without one), at most four characters, packed big-endian.
int32_t codeOfName(const std::string& name)
{
    const std::size_t open = name.find('(');
    const std::string part = open == std::string::npos ? name : name.substr(open + 1);
    uint32_t code = 0;
    const std::size_t length = std::min<std::size_t>(part.size(), 4);
    for (std::size_t i = 0; i < length; ++i)
        code = code << 8 | static_cast<unsigned char>(part[i]);
    return int32_t(code);
}

} // namespace

StreamDevice::StreamDevice(PortAudioApi& api, const DeviceDirectory& directory) : api_(api), directory_(directory) {}

StreamDevice::~StreamDevice()
{
    stop();
    // Both sides wait, at most 1000 ms, while their callback is inside the area. Mend of a
    // fault: the output callback uses its area as the input callback does (busy, flowing, the
    // counts, the rate window), and a stream that could not be stopped (its JACK server went, so
    // its streams were let go, timedOut) may still call back; freeing the output area under a
    // running callback would have it write into freed memory. The output side waits like the
    // input side instead.
    const auto release = [](auto* area) {
        if (area == nullptr)
            return;
        area->releaseRequested.store(true, std::memory_order_release);
        for (int waited = 0; waited < 1000 && area->busy.load(std::memory_order_acquire); waited += 10)
            Sleep(10);
    };
    release(inputArea_.get());
    release(outputArea_.get());
}

void StreamDevice::open(const OpenParameters& parameters)
{
    openInputSide(parameters);
    openOutputSide(parameters);
}

void StreamDevice::openInputSide(const OpenParameters& parameters)
{
    DeviceInput::openDevice(parameters);
    inputArea_.reset();
    try {
        inputArea_.reset(new_aligned<InputStreamArea>(static_cast<DeviceInput*>(this), parameters.deviceIndex));
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "Memory allocation of size %d failed.\n", int(sizeof(InputStreamArea)));
    }
    finishSideOpen(inputArea_.get(), true, parameters.deviceIndex);
}

void StreamDevice::openOutputSide(const OpenParameters& parameters)
{
    OutputChannelBank::openInnerStream(parameters);
    outputArea_.reset();
    try {
        outputArea_.reset(new (std::nothrow)
                              OutputStreamArea(static_cast<OutputChannelBank*>(this), parameters.deviceIndex));
    } catch (const std::bad_alloc&) {
        outputArea_.reset();
    }
    finishSideOpen(outputArea_.get(), false, parameters.deviceIndex);
}

template <class Area>
void StreamDevice::finishSideOpen(Area* area, bool input, int32_t deviceIndex)
{
    const DeviceDirectory::Description found =
        input ? directory_.describeInputDevice(deviceIndex) : directory_.describeOutputDevice(deviceIndex);
    if (area != nullptr) {
        area->usable = found.usable;
        area->deviceName = found.name.substr(0, 255);
        area->identity = found.identity.substr(0, 255);
        area->display = found.display.substr(0, 255);
    }
    PortAudioApi::DeviceFacts facts;
    const bool known = api_.deviceFacts(deviceIndex, facts);
    (input ? inputChannels_ : outputChannels_) = known ? (input ? facts.maxInputChannels : facts.maxOutputChannels) : 0;
    if (known)
        jackDevice_ = facts.hostApiType == PortAudioApi::kHostJack;
    resetState();
    // The side's own stream error text becomes the device's: none yet on a new area, so an open
    // starts with an empty error text, as the state reset left it.
    if (input)
        copyStreamErrorTextB();
    else
        copyStreamErrorText();
    // The state reset empties the error text; the message has to outlast it, or an open of a
    // device that does not exist would look like a success.
    if (!known)
        setError(kNoDeviceInfoText);
    else if (!found.usable && found.hasIdentity && !found.hasName)
        setError(found.identity);
}

bool StreamDevice::isOpenedWith(const OpenParameters& parameters) const
{
    return DeviceInput::isOpenedWith(parameters) && OutputChannelBank::isOpenedWith(parameters);
}

void StreamDevice::moveToIndex(int32_t deviceIndex)
{
    inputParameters_.deviceIndex = deviceIndex;
    outputParameters_.deviceIndex = deviceIndex;
    PortAudioApi::DeviceFacts facts;
    const bool known = api_.deviceFacts(deviceIndex, facts);
    inputChannels_ = known ? facts.maxInputChannels : 0;
    outputChannels_ = known ? facts.maxOutputChannels : 0;
    if (inputArea_ != nullptr)
        inputArea_->deviceIndex = deviceIndex;
    if (outputArea_ != nullptr)
        outputArea_->deviceIndex = deviceIndex;
}

double StreamDevice::rateRatio()
{
    if (outputArea_ != nullptr && outputArea_->running.load(std::memory_order_acquire))
        return outputArea_->rateWindow.rateRatio();
    return inputArea_ != nullptr ? inputArea_->rateWindow.rateRatio() : 1.0;
}

int StreamDevice::framesForRate(int rate) const
{
    int frames = inputParameters_.framesPerBuffer;
    if (rate >= 128000)
        frames *= 4;
    else if (rate >= 64000)
        frames *= 2;
    return frames;
}

int StreamDevice::outputPeriod() const
{
    const OutputStreamArea* area = outputArea_.get();
    return area != nullptr ? area->framesLastCallback.load(std::memory_order_acquire) : 0;
}

double StreamDevice::suggestedLatency(bool input, int rate) const
{
    PortAudioApi::DeviceFacts facts;
    api_.deviceFacts(inputParameters_.deviceIndex, facts);
    const double high = input ? facts.defaultHighInputLatency : facts.defaultHighOutputLatency;
    const double low = input ? facts.defaultLowInputLatency : facts.defaultLowOutputLatency;
    switch (inputParameters_.latencyMode) {
    case 0: return double(inputParameters_.latencyFactor) * high;
    case 1: return rate > 0 ? double(framesForRate(rate)) / double(rate) : high;
    // "Via BlockSize" asks for the device's default low latency with its frames per buffer, as
    // the stream open's own description of the modes gives it (the option list's summary calls
    // it the usual suggested latency).
    case 2: return low;
    default: return double(inputParameters_.latencyFactor) * high;
    }
}

template <class Area>
bool StreamDevice::openStream(Area* area, bool input, int rate)
{
    if (area == nullptr || area->running.load(std::memory_order_acquire) || area->opened.load(std::memory_order_acquire))
        return false;
    PortAudioApi::StreamRequest request;
    request.device = inputParameters_.deviceIndex;
    request.input = input;
    // Stream channel c is device channel c, so the stream reaches up to the highest requested
    // channel. A stream as wide as the count of requested channels would cut off the channels
    // above that count: a stereo target on channels 2 and 3 would get a two-channel stream and
    // never sound.
    request.channels = input ? highestRequestedInput() + 1 : highestRequestedOutput() + 1;
    const int available = input ? inputChannels_ : outputChannels_;
    request.channels = std::min(request.channels, std::max(available, 0));
    request.sampleRate = double(rate);
    request.suggestedLatency = suggestedLatency(input, rate);
    const int mode = inputParameters_.latencyMode;
    request.framesPerBuffer = mode == 0 || mode == 1 ? 0 : framesForRate(rate);
    area->stopping.store(false, std::memory_order_release);
    area->flowing.store(false, std::memory_order_release);
    if constexpr (std::is_same_v<Area, OutputStreamArea>)
        area->framesLastCallback.store(request.framesPerBuffer, std::memory_order_release);

    void* stream = nullptr;
    const int error = request.channels > 0
                          ? api_.openStream(request, input ? &inputCallback : &outputCallback, this, stream)
                          : int(PortAudioApi::kInvalidChannelCount);
    if (error != PortAudioApi::kNoError) {
        char text[DeviceText::kCapacity];
        // The library's text and the host's own are two sentences: the host's (when there is
        // one) follows after a separator rather than running into the first.
        const std::string host = api_.hostErrorText();
        const std::string hostPart = host.empty() ? std::string() : "; " + host;
        if (jackDevice_ && (request.device < 0 || error == PortAudioApi::kInvalidDevice)) {
            sayServerAway(input);
            return false;
        }
        if (error == PortAudioApi::kDeviceUnavailable)
            std::snprintf(text, sizeof text, "Device in use");
        else if (error == PortAudioApi::kInvalidSampleRate)
            std::snprintf(text, sizeof text, "Unsupported sample rate %d Hz", rate);
        else if (error == PortAudioApi::kUnanticipatedHostError)
            std::snprintf(text, sizeof text, "Device in use or doesn't support sample rate %d Hz", rate);
        // An output stream with no channel to open (the device offers none of the requested
        // ones) is refused before its width and rate mean anything: its text tells the refusal
        // alone, without a channel count of 0.
        else if (!input && request.channels <= 0)
            std::snprintf(text, sizeof text, "Error opening: %s%s", api_.errorText(error).c_str(), hostPart.c_str());
        else if (input)
            std::snprintf(text, sizeof text, "Error opening (ID %d, %d ch, srate %d): %s%s",
                          inputParameters_.deviceIndex, request.channels, rate, api_.errorText(error).c_str(),
                          hostPart.c_str());
        else
            std::snprintf(text, sizeof text, "Error opening (%d ch, srate %d): %s%s", request.channels, rate,
                          api_.errorText(error).c_str(), hostPart.c_str());
        area->errorText.set(text);
        return false;
    }
    area->stream = stream;
    // A JACK stream runs at its server's rate, whatever was asked for.
    const int actual = api_.streamRate(stream);
    area->sampleRate = actual > 0 ? actual : rate;
    area->channelCount = request.channels;
    area->sampleBytes = int32_t(sizeof(float));
    area->opened.store(true, std::memory_order_release);
    return true;
}

bool StreamDevice::streamsLost() const
{
    const auto lost = [this](const auto* area) {
        return area != nullptr && area->stream != nullptr && api_.streamLost(area->stream);
    };
    return lost(inputArea_.get()) || lost(outputArea_.get());
}

void StreamDevice::timedOut()
{
    // A stream that can still be closed after its host went away is closed and reopened.
    const auto closable = [this](const auto* area) {
        return area != nullptr && area->stream != nullptr && api_.closesWithoutHost(area->stream);
    };
    if (closable(inputArea_.get()) || closable(outputArea_.get()))
        return;
    PortAudioApi::DeviceFacts facts;
    if (api_.deviceFacts(inputParameters_.deviceIndex, facts) && facts.hostApiType == PortAudioApi::kHostJack)
        hostLost_.store(true, std::memory_order_release);
}

template <class Area>
void StreamDevice::closeStream(Area& area)
{
    if (area.stream == nullptr)
        return;
    area.stopping.store(true, std::memory_order_release);
    if (hostLost()) {
        api_.abandonStream(area.stream);
    } else {
        if (area.running.load(std::memory_order_acquire))
            api_.stopStream(area.stream);
        api_.closeStream(area.stream);
    }
    area.stream = nullptr;
    area.running.store(false, std::memory_order_release);
    area.opened.store(false, std::memory_order_release);
    area.channelCount = 0;
    // Whoever waits for the input stream's end is told.
    if constexpr (std::is_same_v<Area, InputStreamArea>)
        area.events[0].set();
}

bool StreamDevice::open()
{
    // Streams whose host went away for good are never opened again. A restart cleared the
    // device's error text; the refusal shows again why the device stays closed (its last error),
    // so that the device is not shown as working.
    if (hostLost()) {
        setError(lastErrorText.get());
        return false;
    }
    if (!SoundCardDevice::open())
        return false;
    const int rate = requestedRate.load(std::memory_order_acquire);
    bool ok = true;
    if (hasRequestedInputs())
        ok = openStream(inputArea_.get(), true, rate);
    if (ok && hasRequestedOutputs())
        ok = openStream(outputArea_.get(), false, rate);
    if (!ok) {
        stop();
        setError(streamErrorText());
        if (errorText.empty())
            setError(kNoDeviceInfoText);
        return false;
    }
    sampleRate.store(rate, std::memory_order_release);
    return true;
}

bool StreamDevice::setupChannels(int rate)
{
    const int inputs = inputArea_ != nullptr && inputArea_->opened.load(std::memory_order_acquire)
                           ? inputArea_->channelCount
                           : 0;
    if (!prepareCapture(inputs, kCaptureRingFrames)) {
        char text[DeviceText::kCapacity];
        std::snprintf(text, sizeof text, "Memory allocation of size %d failed.",
                      int(kCaptureRingFrames * sizeof(float)));
        // The capture belongs to the input stream: its error text keeps the failure for the
        // status text.
        if (inputArea_ != nullptr)
            inputArea_->errorText.set(text);
        setError(text);
        return false;
    }
    const int outputs = outputArea_ != nullptr && outputArea_->opened.load(std::memory_order_acquire)
                            ? outputArea_->channelCount
                            : 0;
    highestChannel.store(outputChannels_ - 1, std::memory_order_release);
    int count = 0;
    for (int c = 0; c < kDeviceChannels; ++c) {
        const bool carried = c < outputs;
        channelInStream[c].store(carried, std::memory_order_release);
        if (c > outputChannels_ - 1)
            channels[c].setCommitted(ChannelAssignment::unassigned());
        if (carried && channels[c].committed().isAssigned())
            ++count;
        channels[c].revert();
    }
    channelCount.setCommitted(count);
    channelCount.revert();
    sampleRate.store(rate, std::memory_order_release);
    const int period = outputPeriod();
    blockSize.store(period, std::memory_order_release);
    blockLength.store(period > 0 ? period : 512, std::memory_order_release);
    return true;
}

bool StreamDevice::start()
{
    const auto startSide = [this](auto* area) {
        if (area == nullptr || !area->opened.load(std::memory_order_acquire) || area->running.load(std::memory_order_acquire))
            return true;
        area->rateWindow.reset();
        const int error = api_.startStream(area->stream);
        if (error != PortAudioApi::kNoError) {
            // Mend of a fault: a JACK server that went after the streams opened, before they all
            // ran, was told as the library's "Invalid device". It is the outage, told as an open
            // tells it.
            if (jackDevice_ && error == PortAudioApi::kInvalidDevice) {
                sayServerAway(std::is_same_v<std::remove_pointer_t<decltype(area)>, InputStreamArea>);
            } else {
                char text[DeviceText::kCapacity];
                const std::string host = api_.hostErrorText();
                std::snprintf(text, sizeof text, "Error starting (%d ch, srate %d): %s%s", area->channelCount,
                              area->sampleRate, api_.errorText(error).c_str(),
                              host.empty() ? "" : ("; " + host).c_str());
                area->errorText.set(text);
            }
            setError(streamErrorText());
            return false;
        }
        area->running.store(true, std::memory_order_release);
        area->startDone = true;
        return true;
    };
    if (!startSide(inputArea_.get()) || !startSide(outputArea_.get()))
        return false;
    startedFlag.set(true);
    return true;
}

bool StreamDevice::stop()
{
    if (inputArea_ != nullptr)
        closeStream(*inputArea_);
    if (outputArea_ != nullptr)
        closeStream(*outputArea_);
    // Nothing queued for the streams that ended is played when they run again (a server's
    // return, an output switched back on): each target starts a fresh ring then.
    unbindRings();
    endCapture();
    endFadeOut();
    rateMoved_.store(false, std::memory_order_release);
    silencedForRate_.store(false, std::memory_order_release);
    startedFlag.set(false);
    callbackActive.store(false, std::memory_order_release);
    sampleRate.store(0, std::memory_order_release);
    return true;
}

void StreamDevice::prepareRing(int rate, float latencySeconds, float extraSeconds, OutputRing& ring)
{
    OutputChannelBank::prepareRing(rate, latencySeconds, extraSeconds, ring);
    ring.marksEnabled.store(false, std::memory_order_relaxed);
    const int64_t period = std::max<int64_t>(outputPeriod(), 1);
    int64_t fill = std::max<int64_t>(128, int64_t(double(rate) * double(latencySeconds)));
    fill = (fill + period - 1) / period * period + period;
    int64_t size = std::max<int64_t>(50176, rate / 2 + 2 * fill) + int64_t(double(rate) * double(extraSeconds));
    size = (size + period - 1) / period * period;
    ring.targetFill = int32_t(fill);
    ring.size = int32_t(size);
    ring.blockLength = int32_t(period);
}

void StreamDevice::sayServerAway(bool input)
{
    // A server that answers at a rate the program cannot use is there: it is not said away.
    const std::string unusable = api_.unusableHostText();
    const std::string text = unusable.empty() ? kNoJackServerText : unusable;
    InputStreamArea* in = inputArea_.get();
    OutputStreamArea* out = outputArea_.get();
    if (input && in != nullptr)
        in->errorText.set(text);
    if (!input && out != nullptr)
        out->errorText.set(text);
    // Mend of a fault: the two sides are one client of one server, and what the other side
    // failed with at an earlier attempt (the server gone or refusing while it stopped) was about
    // that server. Left standing, it was told before the outage's text at every attempt until
    // the server was back ("Error starting ...: Invalid device - No JACK server is running").
    if (input && out != nullptr)
        out->errorText.clear();
    if (!input && in != nullptr)
        in->errorText.clear();
}

std::string StreamDevice::streamErrorText() const
{
    const std::string first = inputArea_ != nullptr ? inputArea_->shownError() : std::string();
    std::string text = outputArea_ != nullptr ? outputArea_->shownError() : std::string();
    if (text.empty())
        return first;
    if (!first.empty())
        text += " - " + first;
    return text.substr(0, DeviceText::kCapacity - 1);
}

bool StreamDevice::copySideErrorText(const DeviceText* side)
{
    setError({});
    if (side != nullptr && !side->empty())
        setError(side->get());
    return !errorText.empty();
}

bool StreamDevice::copyStreamErrorText()
{
    return copySideErrorText(outputArea_ != nullptr ? &outputArea_->errorText : nullptr);
}

bool StreamDevice::copyStreamErrorTextB()
{
    return copySideErrorText(inputArea_ != nullptr ? &inputArea_->errorText : nullptr);
}

bool StreamDevice::updateStatusText()
{
    // The status text is what the streams say, nothing when they say nothing: a text of an
    // earlier open never outlives it. This device is both sides of one client, so it tells both
    // sides' texts in one line, the output side's first (streamErrorText), written once: the
    // callbacks read the error text to know whether the device runs, and must not see a side's
    // copy on its way to the joined text. Mend of a fault: a side's text stays after its stream
    // came up (only the next open or start replaces it), so a side that flows would go on telling
    // the failure it got over; such a side tells nothing.
    setError(streamErrorText());
    return !errorText.empty();
}

int32_t StreamDevice::nameCode() const
{
    // The input side is the first part and the output side the second, as in the status text:
    // the second part's code, and when that is -1 the value the answer held before it, the
    // first part's.
    return outputNameCode_ != -1 ? outputNameCode_ : inputNameCode_;
}

std::string StreamDevice::identity(bool input) const
{
    if (input)
        return inputArea_ != nullptr ? inputArea_->identity : std::string();
    return outputArea_ != nullptr ? outputArea_->identity : std::string();
}

void StreamDevice::refresh()
{
    // First part, then second; a part without channels, or whose lookup found no name, keeps the
    // code it had. A found name that is empty codes 0.
    if (inputArea_ != nullptr && inputArea_->usable && inputChannels_ > 0)
        inputNameCode_ = codeOfName(inputArea_->deviceName);
    if (outputArea_ != nullptr && outputArea_->usable && outputChannels_ > 0)
        outputNameCode_ = codeOfName(outputArea_->deviceName);
}

void StreamDevice::resetChannelValues()
{
    DeviceInput::resetChannelValues();
    resetOutputChannelRecords();
}

void StreamDevice::inputCallback(const float* input, float*, int frames, unsigned flags, void* user)
{
    StreamDevice& device = *static_cast<StreamDevice*>(user);
    InputStreamArea* area = device.inputArea_.get();
    if (area == nullptr)
        return;
    area->busy.store(true, std::memory_order_release);
    area->flowing.store(true, std::memory_order_release);
    if ((flags & PortAudioApi::kInputUnderflow) != 0)
        area->underflows.fetch_add(1, std::memory_order_relaxed);
    if ((flags & PortAudioApi::kInputOverflow) != 0)
        area->overflows.fetch_add(1, std::memory_order_relaxed);
    if (area->sampleRate > 1)
        area->rateWindow.recordPeriod(double(frames) / double(area->sampleRate), perfCounter());
    device.captureFrames(input, frames, area->channelCount);
    area->busy.store(false, std::memory_order_release);
}

void StreamDevice::outputCallback(const float*, float* output, int frames, unsigned flags, void* user)
{
    StreamDevice& device = *static_cast<StreamDevice*>(user);
    OutputStreamArea* area = device.outputArea_.get();
    if (area == nullptr)
        return;
    area->framesLastCallback.store(frames, std::memory_order_relaxed);
    if (output == nullptr)
        return;
    area->busy.store(true, std::memory_order_release);
    // Once audio flows, an earlier open or start error is no longer shown.
    area->flowing.store(true, std::memory_order_release);
    if ((flags & PortAudioApi::kOutputUnderflow) != 0)
        area->underflows.fetch_add(1, std::memory_order_relaxed);
    if ((flags & PortAudioApi::kOutputOverflow) != 0)
        area->overflows.fetch_add(1, std::memory_order_relaxed);
    if (area->sampleRate > 1 && frames > 0)
        area->rateWindow.recordPeriod(double(frames) / double(area->sampleRate), perfCounter());
    // What the rings hold was made for the old rate: played at the new one it is a burst at the
    // wrong pitch that the restart's fade-out would cut. The outputs go silent at once and stay
    // so until the streams stop; they fade in from silence at the new rate.
    const bool moved = (flags & PortAudioApi::kRateMoved) != 0;
    device.rateMoved_.store(moved, std::memory_order_release);
    if (moved) {
        device.silenceAtOnce();
        device.silencedForRate_.store(true, std::memory_order_release);
    }
    device.renderPeriod(output, frames, area->channelCount);
    area->busy.store(false, std::memory_order_release);
}
