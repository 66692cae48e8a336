#include "audio_io/DeviceDirectory.h"

#include <cstring>

namespace {

constexpr const char* kRateTokens[8] = {"32", "44.1", "48", "88.2", "96", "128", "176.4", "192"};
// A device name is cut at 255 characters; what the texts append after it (the host-API tag, the
// rates) stops at 254, one short of the name's own limit.
constexpr std::size_t kNameLimit = 255;
constexpr std::size_t kAppendLimit = 254;

void appendLimited(std::string& text, const std::string& part)
{
    if (text.size() < kAppendLimit)
        text.append(part, 0, kAppendLimit - text.size());
}

// The display form of a device name: the first direction suffix removed, and the byte 197 of the
// Windows code page (a letter whose next byte tells which) folded to plain letters.
std::string displayBase(const std::string& name, bool input)
{
    std::string text = name;
    const char* suffix = input ? " - Input" : " - Output";
    const std::size_t at = text.find(suffix);
    if (at != std::string::npos)
        text.erase(at, std::strlen(suffix));
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) != 197) {
            folded += text[i];
            continue;
        }
        if (i + 1 < text.size()) {
            const char next = text[i + 1];
            folded += next == ',' ? 'l' : (next == '>' ? 's' : next);
            ++i;
        }
    }
    return folded;
}

} // namespace

int DeviceDirectory::deviceCount(int type) const
{
    if (type == kAsioDriver)
        return asio_.count();
    if (type != kInput && type != kOutput)
        return 0;
    const int count = api_.deviceCount();
    return count < 0 ? 0 : count;
}

DeviceDirectory::Names DeviceDirectory::deviceNames(int type, int index) const
{
    if (type == kAsioDriver) {
        Names names;
        names.identity = asio_.name(index);
        names.usable = !names.identity.empty();
        return names;
    }
    if (type == kOutput)
        return outputDeviceNames(index);
    if (type == kInput)
        return inputDeviceNames(index);
    return {};
}

int DeviceDirectory::kindOfHostApi(int hostApiType)
{
    switch (hostApiType) {
    case PortAudioApi::kHostDirectSound: return 0;
    case PortAudioApi::kHostMme: return 14;
    case PortAudioApi::kHostAsio: return 1;
    case PortAudioApi::kHostSoundManager: return 2;
    case PortAudioApi::kHostCoreAudio: return 3;
    case PortAudioApi::kHostOss: return 4;
    case PortAudioApi::kHostAlsa: return 5;
    case PortAudioApi::kHostAl: return 6;
    case PortAudioApi::kHostBeOs: return 7;
    case PortAudioApi::kHostWdmKs: return 8;
    case PortAudioApi::kHostJack: return 9;
    case PortAudioApi::kHostWasapi: return 10;
    case PortAudioApi::kHostAudioScience: return 11;
    default: return 15;
    }
}

const char* DeviceDirectory::deviceKindName(int code)
{
    static constexpr const char* kNames[15] = {"DirectSound", "ASIO",     "SoundManager", "CoreAudio",
                                               "OSS",         "ALSA",     "AL",           "BeOS",
                                               "Kernel Streaming", "Jack", "WASAPI",      "AudioScience",
                                               "LiveWire",    "VLC",      "MME"};
    return code >= 0 && code < 15 ? kNames[code] : "Unknown device type";
}

int DeviceDirectory::deviceKind(int type, int index) const
{
    if (type == kAsioDriver)
        return 1;
    if (type != kInput && type != kOutput)
        return 15;
    const int count = deviceCount(type);
    PortAudioApi::DeviceFacts facts;
    if (index < -1 || index >= count || !api_.deviceFacts(index, facts))
        return 15;
    return kindOfHostApi(facts.hostApiType);
}

DeviceDirectory::Names DeviceDirectory::directionNames(int index, bool input) const
{
    Names names;
    PortAudioApi::DeviceFacts facts;
    if (!api_.deviceFacts(index, facts)) {
        names.identity = "Error - could not read sound card information!";
        return names;
    }
    const int channels = input ? facts.maxInputChannels : facts.maxOutputChannels;
    const int host = facts.hostApiType;
    // ALSA and Core Audio devices are not asked: every rate counts as supported there.
    const bool probed = host != PortAudioApi::kHostAlsa && host != PortAudioApi::kHostCoreAudio;
    bool supported[8] = {};
    bool any = false;
    for (int i = 0; i < 8; ++i) {
        if (channels <= 0)
            break;
        if (!probed) {
            supported[i] = true;
        } else {
            PortAudioApi::StreamRequest request;
            request.device = index;
            request.input = input;
            request.channels = 2;
            request.sampleRate = kProbeRates[i];
            request.suggestedLatency = input ? facts.defaultLowInputLatency : facts.defaultLowOutputLatency;
            supported[i] = api_.isFormatSupported(request);
        }
        any = any || supported[i];
    }

    const std::string name = facts.name.substr(0, kNameLimit);
    names.identity = name;
    std::string tag;
    switch (host) {
    case PortAudioApi::kHostWasapi: tag = "WASAPI"; break;
    case PortAudioApi::kHostWdmKs: tag = "Kernel Streaming"; break;
    case PortAudioApi::kHostDirectSound: tag = "DirectSound"; break;
    case PortAudioApi::kHostMme: tag = "MME"; break;
    default: tag = facts.hostApiName; break;
    }
    if (host != PortAudioApi::kHostMme)
        appendLimited(names.identity, " (" + tag + ")");

    std::string display = displayBase(name, input);
    appendLimited(display, " (" + tag);
    if (!any) {
        appendLimited(display, " (UNSUPPORTED)");
    } else {
        if (probed && host != PortAudioApi::kHostMme && host != PortAudioApi::kHostDirectSound) {
            std::string rates;
            int i = 0;
            while (i < 8) {
                if (!supported[i]) {
                    ++i;
                    continue;
                }
                int end = i;
                while (end + 1 < 8 && supported[end + 1])
                    ++end;
                rates += rates.empty() ? " " : ", ";
                rates += kRateTokens[i];
                if (end == i + 1)
                    rates += std::string(", ") + kRateTokens[end];
                else if (end > i + 1)
                    rates += std::string(" - ") + kRateTokens[end];
                i = end + 1;
            }
            appendLimited(display, rates + " kHz");
        }
        appendLimited(display, ")");
    }
    names.display = display;
    names.hasDisplay = true;
    names.usable = any;
    return names;
}

DeviceDirectory::Description DeviceDirectory::describe(int index, bool input) const
{
    Description description;
    const int count = api_.deviceCount();
    if (index < -1 || index >= (count < 0 ? 0 : count)) {
        // An index outside the library's devices is no usable device. Calling it usable would
        // report a failure as success: a caller would go on to open a device that is not there.
        description.identity = "Error: Invalid DeviceID";
        description.hasIdentity = true;
        return description;
    }
    PortAudioApi::DeviceFacts facts;
    if (!api_.deviceFacts(index, facts)) {
        description.name = description.identity = "Error - could not read sound card information!";
        description.hasName = description.hasIdentity = true;
        return description;
    }
    const Names names = directionNames(index, input);
    description.usable = names.usable;
    description.name = facts.name.substr(0, kNameLimit);
    description.identity = names.identity;
    description.display = names.display;
    description.hasName = description.hasIdentity = description.hasDisplay = true;
    return description;
}

int DeviceDirectory::findByIdentity(const std::string& identity, bool input) const
{
    const int count = api_.deviceCount();
    for (int i = 0; i < count; ++i) {
        PortAudioApi::DeviceFacts facts;
        if (!api_.deviceFacts(i, facts) || (input ? facts.maxInputChannels : facts.maxOutputChannels) <= 0)
            continue;
        // A device the program cannot run (a JACK server back at a rate none of the probed ones)
        // is not found again: the lists do not offer it either, so that its return at such a rate
        // is what a start on it is, a device waited for, not one opened at that rate.
        const Names names = directionNames(i, input);
        if (names.usable && names.identity == identity)
            return i;
    }
    return -1;
}
