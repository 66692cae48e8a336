#include "audio_io/HostAudioSystem.h"

#include <new>

int HostAudioSystem::initialize()
{
    const int first = first_.initialize();
    const int second = second_.initialize();
    return first == kNoError || second == kNoError ? int(kNoError) : first;
}

int HostAudioSystem::terminate()
{
    const int second = second_.terminate();
    const int first = first_.terminate();
    return first != kNoError ? first : second;
}

int HostAudioSystem::firstCount() const
{
    const int count = first_.initialized() ? first_.deviceCount() : 0;
    return count < 0 ? 0 : count;
}

int HostAudioSystem::deviceCount() const
{
    if (!initialized())
        return kNotInitialized;
    const int second = second_.initialized() ? second_.deviceCount() : 0;
    return firstCount() + (second < 0 ? 0 : second);
}

PortAudioApi* HostAudioSystem::ownerOf(int device, int& local) const
{
    const int split = firstCount();
    if (device < 0)
        return nullptr;
    if (device < split) {
        local = device;
        return &first_;
    }
    local = device - split;
    return second_.initialized() && local < second_.deviceCount() ? &second_ : nullptr;
}

bool HostAudioSystem::deviceFacts(int device, DeviceFacts& facts) const
{
    int local = 0;
    PortAudioApi* owner = ownerOf(device, local);
    return owner != nullptr && owner->deviceFacts(local, facts);
}

bool HostAudioSystem::isFormatSupported(const StreamRequest& request) const
{
    int local = 0;
    PortAudioApi* owner = ownerOf(request.device, local);
    if (owner == nullptr)
        return false;
    StreamRequest inner = request;
    inner.device = local;
    return owner->isFormatSupported(inner);
}

int HostAudioSystem::openStream(const StreamRequest& request, Callback callback, void* user, void*& stream)
{
    stream = nullptr;
    if (!initialized())
        return kNotInitialized;
    int local = 0;
    PortAudioApi* owner = ownerOf(request.device, local);
    if (owner == nullptr)
        return kInvalidDevice;
    Stream* wrapped = new (std::nothrow) Stream {owner, nullptr};
    if (wrapped == nullptr)
        return -9992; // insufficient memory, as the library numbers it
    StreamRequest inner = request;
    inner.device = local;
    const int error = owner->openStream(inner, callback, user, wrapped->inner);
    if (error != kNoError) {
        lastFailed_.store(owner, std::memory_order_relaxed);
        delete wrapped;
        return error;
    }
    if (owner == &second_)
        secondStreams_.fetch_add(1, std::memory_order_acq_rel);
    stream = wrapped;
    return kNoError;
}

int HostAudioSystem::startStream(void* stream)
{
    if (stream == nullptr)
        return -9988; // bad stream pointer
    Stream* s = static_cast<Stream*>(stream);
    const int error = s->owner->startStream(s->inner);
    if (error != kNoError)
        lastFailed_.store(s->owner, std::memory_order_relaxed);
    return error;
}

int HostAudioSystem::stopStream(void* stream)
{
    if (stream == nullptr)
        return -9988;
    Stream* s = static_cast<Stream*>(stream);
    return s->owner->stopStream(s->inner);
}

int HostAudioSystem::closeStream(void* stream)
{
    if (stream == nullptr)
        return -9988;
    Stream* s = static_cast<Stream*>(stream);
    const int error = s->owner->closeStream(s->inner);
    if (s->owner == &second_)
        secondStreams_.fetch_sub(1, std::memory_order_acq_rel);
    delete s;
    return error;
}

void HostAudioSystem::abandonStream(void* stream)
{
    // The wrapper stays with the abandoned stream: its library may still call back through it.
    if (stream != nullptr)
        static_cast<Stream*>(stream)->owner->abandonStream(static_cast<Stream*>(stream)->inner);
}

std::string HostAudioSystem::hostErrorText() const
{
    PortAudioApi* failed = lastFailed_.load(std::memory_order_relaxed);
    return (failed != nullptr ? failed : &first_)->hostErrorText();
}

bool HostAudioSystem::refreshIdleDevices()
{
    if (secondStreams_.load(std::memory_order_acquire) > 0)
        return false;
    second_.terminate();
    second_.initialize();
    return true;
}

std::string HostAudioSystem::unusableHostText() const
{
    const std::string first = first_.unusableHostText();
    return first.empty() ? second_.unusableHostText() : first;
}

bool HostAudioSystem::lookForReturnedHost()
{
    return secondStreams_.load(std::memory_order_acquire) == 0 && second_.lookForReturnedHost();
}

int HostAudioSystem::streamRate(void* stream) const
{
    return stream != nullptr ? static_cast<Stream*>(stream)->owner->streamRate(static_cast<Stream*>(stream)->inner)
                             : 0;
}

bool HostAudioSystem::streamLost(void* stream) const
{
    return stream != nullptr && static_cast<Stream*>(stream)->owner->streamLost(static_cast<Stream*>(stream)->inner);
}

bool HostAudioSystem::closesWithoutHost(void* stream) const
{
    return stream != nullptr
           && static_cast<Stream*>(stream)->owner->closesWithoutHost(static_cast<Stream*>(stream)->inner);
}

PortAudioApi::LostPeriods HostAudioSystem::lostPeriods() const
{
    const LostPeriods first = first_.lostPeriods();
    LostPeriods sum = second_.lostPeriods();
    sum.xruns += first.xruns;
    sum.skipped += first.skipped;
    sum.xrunMicros += first.xrunMicros;
    sum.skippedMicros += first.skippedMicros;
    return sum;
}
