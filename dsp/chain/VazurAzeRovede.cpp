#include "dsp/chain/VazurAzeRovede.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "dsp/chain/SharedRurezSettings.h"
#include "platform/RealFft.h"
#include "platform/VectorMath.h"

namespace {

// 2 pi as a float, for the tone's phase increment.
constexpr float kTwoPiF = 6.2831855f;
// The same float widened: the divisor that folds the phase back.
constexpr double kTwoPiWidened = 6.2831854820251465;
// Chain samples to full-scale units.
constexpr float kSampleToFullScale = 3.0517578125e-05f;
// Amplitude of the synthesised tone in chain samples.
constexpr float kToneAmplitude = 32767.0f;
// A host that failed to resolve is asked for again after this many seconds of audio. Mend of a
// fault: asked again on every block, a host that does not resolve would send the resolver a new
// lookup several hundred times a second for as long as the name stays wrong (and a lookup runs
// off the audio thread, so a new one cannot even start before the last has answered).
constexpr double kLookupRetrySeconds = 1.0;
// How often a block tries for the sender step while an idle step holds it (a few microseconds
// of spinning at most); a block that still finds it held leaves its step to the idle step.
constexpr int kBlockStepAttempts = 4096;

bool isValidPort(int32_t port)
{
    return port >= 1 && port <= 65535;
}

// A host of nothing but blanks names no host: it is as empty as the empty one.
bool isBlankHost(const char* host)
{
    for (; *host != '\0'; ++host)
        if (*host != ' ' && *host != '\t')
            return false;
    return true;
}

// A band edge as a bin index: trunc(c x offsetFrequency + bias), 0 for a negative offset
// frequency, at most half.
int bandEdge(float binFactor, float offsetFrequency, float bias, int half)
{
    if (offsetFrequency < 0.0f)
        return 0;
    const int bin = static_cast<int>(binFactor * offsetFrequency + bias);
    return std::min(bin, half);
}

// Copies at most maxChars characters and always leaves the last byte of dst zero.
void copyBounded(char* dst, size_t dstBytes, const char* src, size_t maxChars)
{
    const size_t n = strnlen(src, std::min(maxChars, dstBytes - 1));
    std::memcpy(dst, src, n);
    std::memset(dst + n, 0, dstBytes - n);
}

// Copies at most the field's characters of src and a zero: a text of the call's own data set.
template <size_t N>
void copyText(char (&dst)[N], const char* src)
{
    const size_t n = strnlen(src, N - 1);
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

}  // namespace

VazurAzeRovede::VazurAzeRovede(const SharedRurezSettings& settings, NetworkHooks hooks)
    : settings_(&settings), hooks_(std::move(hooks)), resolver_(hooks_.lookup)
{
    if (!hooks_.open)
        hooks_.open = [](UdpSocket& socket) { return socket.open(); };
    if (!hooks_.send) {
        hooks_.send = [](UdpSocket& socket, const void* data, size_t size, const Ipv4SocketAddress& to) {
            return socket.sendTo(data, size, to);
        };
    }
    snapshot_ = settings_->current();
    // The run fields start at their reset values by their initialisers; the chain context that
    // builds the sender calls reset() once it has set it up, before any chain thread can reach it.
}

VazurAzeRovede::~VazurAzeRovede()
{
    // POSIX sockets need no start or end of the socket library (no counterpart of WSAStartup and
    // WSACleanup): closing the socket is all.
    closeSocket();
}

void VazurAzeRovede::reset()
{
    FftFrameBlock::reset();
    level_.store(0.0f, std::memory_order_relaxed);
    lastPiCode_.store(0xFFFF, std::memory_order_relaxed);
    lastAfMethod_ = 0;
    std::memset(lastAfAList_, 0, sizeof lastAfAList_);
    std::memset(lastAfBMain_, 0, sizeof lastAfBMain_);
    std::memset(lastAfBSame_, 0, sizeof lastAfBSame_);
    std::memset(lastAfBRegional_, 0, sizeof lastAfBRegional_);
    std::memset(lastRadioText_, 0, sizeof lastRadioText_);
    std::memset(&statusScratch_, 0, sizeof statusScratch_);
    status_.store(statusScratch_);
    phase_ = 0.0f;
    secondsSinceSend_ = 0.0f;
    // A step a block of the run before left with the idle step is that run's.
    stepPending_.store(false, std::memory_order_relaxed);
    pendingFrames_.store(0, std::memory_order_relaxed);
}

std::string VazurAzeRovede::statusText() const
{
    const StatusText status = status_.load();
    return std::string(status.text, strnlen(status.text, sizeof status.text));
}

void VazurAzeRovede::setStatus(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Cut at 1023 characters; the last byte of the text stays zero.
    std::vsnprintf(statusScratch_.text, kTextBytes - 1, format, args);
    va_end(args);
    statusScratch_.text[kTextBytes - 1] = '\0';
    status_.store(statusScratch_);
}

void VazurAzeRovede::bandPass(float* channel, int n, float sampleRate, float tone) const
{
    const int half = n / 2;
    const float binFactor = static_cast<float>(n) * (1.0f / sampleRate);
    // The band passes tone +- 200 Hz and falls to zero over the next 200 Hz on either side; the
    // upper edges round up (by 0.999, so an exact bin stays outside).
    const int a = bandEdge(binFactor, tone - 400.0f, 0.0f, half);
    const int b = bandEdge(binFactor, tone - 200.0f, 0.0f, half);
    const int t = bandEdge(binFactor, tone + 200.0f, 0.999f, half);
    const int u = bandEdge(binFactor, tone + 400.0f, 0.999f, half);

    auto scaleBin = [channel](int bin, float factor) {
        channel[2 * bin] *= factor;
        channel[2 * bin + 1] *= factor;
    };
    for (int k = 0; k < a; ++k)
        scaleBin(k, 0.0f);
    const int rising = b - a;
    for (int k = 0; k < rising; ++k)
        scaleBin(a + k, static_cast<float>(k + 1) / static_cast<float>(rising + 1));
    const int falling = u - t;
    for (int k = 0; k < falling; ++k)
        scaleBin(t + k, 1.0f - static_cast<float>(k + 1) / static_cast<float>(falling + 1));
    for (int k = std::max(u, 0); k <= half; ++k)
        scaleBin(k, 0.0f);
}

void VazurAzeRovede::processBlock(const FftContext& context, const BlockDescriptor& desc, float* block)
{
    processBlockAs(ProcessorBuild::current(), context, desc, block);
}

void VazurAzeRovede::processBlockAs(ProcessorBuild::Build build, const FftContext& context,
                                    const BlockDescriptor& desc, float* block)
{
    if (build == ProcessorBuild::Build::Wide)
        processBlockWide(context, desc, block);
    else
        processBlockBaseline(context, desc, block);
}

// The build changes the instructions only: the transforms are the real-FFT library's in both and
// contraction stays off here as everywhere, so the two detect the same level and write the same
// tone.
__attribute__((flatten)) void VazurAzeRovede::processBlockBaseline(const FftContext& context,
                                                                   const BlockDescriptor& desc, float* block)
{
    processBlockBody(context, desc, block);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) void VazurAzeRovede::processBlockWide(const FftContext& context,
                                                                                   const BlockDescriptor& desc,
                                                                                   float* block)
{
    processBlockBody(context, desc, block);
}
#else
// No wide build on this processor family: the baseline stands in.
void VazurAzeRovede::processBlockWide(const FftContext& context, const BlockDescriptor& desc, float* block)
{
    processBlockBaseline(context, desc, block);
}
#endif

inline void VazurAzeRovede::processBlockBody(const FftContext& context, const BlockDescriptor& desc,
                                             float* block)
{
    // The sender's state, the settings copy among it, is this block's once it holds the step.
    // An idle step holds it for microseconds, unless its thread is put aside meanwhile (one core,
    // a loaded machine): should it still hold it after the spins, this block detects with last
    // block's copy and hands its sender step to the idle step, which takes it before it lets go,
    // rather than wait.
    const bool stepping = takeStep(kBlockStepAttempts);
    // One consistent copy of the settings per block; a read that keeps colliding with the
    // settings tree's publish keeps last block's copy.
    if (stepping)
        settings_->tryRead(snapshot_);

    const int n = desc.frames;
    const int hop = desc.hop;
    const float fs = desc.sampleRate;
    const float tone = snapshot_.toneFrequency;
    float* channel0 = block;
    float* channel1 = block + kBlockChannelStride;

    // A block that no input delivered in full (the substitute of a failed input, while a sound
    // server is away, makes up some or all of its new frames) says nothing about the tone: the
    // level, the state and the data set on air stay as the last captured audio left them, and no
    // repeat goes out, until audio flows again. This mends a wrong result on air: detected like
    // any other block, the substitute's warning tone or silence would read as "tone absent", and
    // a local sound-server outage would switch the encoder to the OPEN data set (another PI code,
    // another programme's AF lists and RadioText) and back again when the server returns, though
    // the studio's tone never changed. The tone synthesis still runs on such a block.
    const bool held = desc.substituteInput;

    // Band-pass channel 0 around the tone and take the peak of what is left.
    float peak = 0.0f;
    const RealFft* fft = RealFft::forOrder(desc.order);
    if (!held && n > 0 && fft != nullptr && fft->size() == n) {
        fft->forward(channel0, context.transformWork);
        bandPass(channel0, n, fs, tone);
        fft->inverse(channel0, context.transformWork);
        peak = VectorMath::maxMagnitude(channel0, n);
        if (std::isnan(peak)) {
            // Sample by sample, written so that a NaN sample carries through to the level; without
            // a NaN this is the plain maximum taken above.
            peak = 0.0f;
            for (int j = 0; j < n; ++j) {
                const float magnitude = std::fabs(channel0[j]);
                if (!(magnitude <= peak))
                    peak = magnitude;
            }
        }
    }

    // Smoothed level: each block keeps the share (1 - hop / fs)^2 of the old level.
    const float inverseRate = 1.0f / fs;
    const float keep = 1.0f - inverseRate * static_cast<float>(hop);
    const float alpha = std::min(0.5f, 1.0f - keep * keep);
    // A block of NaNs or infinities shows in its own level (and closes the switch for that block)
    // but must not hold the smoothing for ever: the next block starts again from silence. This
    // mends a stuck switch: smoothed on as it is, one such block would leave the level not a
    // number (or infinite) for good, the rurez closed and the CLOSED data set on air whatever
    // the tone does, until the processing is reset.
    float oldLevel = level_.load(std::memory_order_relaxed);
    if (!std::isfinite(oldLevel))
        oldLevel = 0.0f;
    const float newLevel = held ? oldLevel : alpha * peak * kSampleToFullScale + (1.0f - alpha) * oldLevel;
    level_.store(newLevel, std::memory_order_relaxed);

    // The block leaves carrying the tone, whatever the state. The phase is summed sample by
    // sample in single precision and each sample takes the maths library's single-precision
    // sine of it, so the tone's samples are those sines exactly, not an approximation near them.
    const float step = (kTwoPiF * inverseRate) * tone;
    const float* window = desc.windowSet->outputWindow;
    float phi = phase_;
    for (int j = 0; j < n; ++j) {
        const float y = std::sin(phi) * kToneAmplitude * window[j];
        channel0[j] = y;
        channel1[j] = y;
        phi += step;
    }
    // The next block overlaps this one by n - hop samples: start it where this tone was at
    // sample hop, so the two carry one continuous sine.
    const float resume = phi - static_cast<float>(n - hop) * step;
    phase_ = static_cast<float>(std::fmod(static_cast<double>(resume), kTwoPiWidened));

    // The state decision and the sender step end the call, once the tone is in the block and the
    // phase has moved on (a held block has neither and ends with its tone).
    if (!held) {
        // A level that is not a number fails the comparison and counts as closed.
        const int state = newLevel < snapshot_.threshold ? 0 : 1;
        if (stepping) {
            blockStep(state, fs, hop);
        } else {
            // The idle step holds the sender: this block's step is left with it. Blocks that come
            // while it still holds it add their audio to the step left (the repeat clock counts
            // every block) and leave their state, the newest.
            pendingState_.store(state, std::memory_order_relaxed);
            pendingRate_.store(fs, std::memory_order_relaxed);
            pendingFrames_.fetch_add(hop, std::memory_order_relaxed);
            stepPending_.store(true, std::memory_order_seq_cst);
        }
    }
    if (stepping) {
        releaseStep();
    } else if (!held && takeStep(1)) {
        // The idle step may have let go since: then the step is this block's again.
        releaseStep();
    }
}

void VazurAzeRovede::blockStep(int state, float sampleRate, int64_t frames)
{
    lastState_ = state;
    lastRate_ = sampleRate;
    stepped_ = true;
    senderStep(state, sampleRate, frames);
}

bool VazurAzeRovede::takeStep(int attempts)
{
    for (int i = 0; i < attempts; ++i) {
        bool expected = false;
        if (stepping_.compare_exchange_weak(expected, true, std::memory_order_seq_cst, std::memory_order_seq_cst))
            return true;
    }
    return false;
}

void VazurAzeRovede::releaseStep()
{
    // A block that found the step held leaves its step first and then tries for the step once;
    // whoever holds it takes a step left before letting go, and looks again after: one of the two
    // sees the other (all four accesses in one order), so no block's step is ever lost.
    for (;;) {
        if (stepPending_.exchange(false, std::memory_order_seq_cst)) {
            const int64_t frames = pendingFrames_.exchange(0, std::memory_order_relaxed);
            blockStep(pendingState_.load(std::memory_order_relaxed), pendingRate_.load(std::memory_order_relaxed),
                      frames);
        }
        stepping_.store(false, std::memory_order_seq_cst);
        if (!stepPending_.load(std::memory_order_seq_cst) || !takeStep(1))
            return;
    }
}

void VazurAzeRovede::serviceIdle(double seconds)
{
    if (!takeStep(1))
        return;
    if (stepped_)
        senderStep(lastState_, lastRate_, 0, true, seconds > 0.0 ? seconds : 0.0);
    releaseStep();
}

void VazurAzeRovede::closeSocket()
{
    socket_.close();
}

void VazurAzeRovede::openSocket(bool targetChanged)
{
    // Mend of a fault: a failure reported as success. A target that cannot be reached (a host
    // that does not resolve, no host, a port outside 1 to 65535) writes why into the status text.
    // Left as it was, "Last transmit result" would go on showing the last "Successfullly sent
    // string ..." while nothing can reach the encoder any more (or nothing at all on the first
    // target of a run), and the operator would read the encoder as served.
    if (!isValidPort(currentPort_)) {
        // Never send to a port other than the one the page shows.
        if (targetChanged) {
            setStatus("Invalid port %d (1 to 65535)", currentPort_);
        }
        sendForTarget_ = false;
        return;
    }
    if (isBlankHost(currentHost_)) {
        // No name to look up: a look-up of nothing fails, and its report would name no host.
        if (targetChanged) {
            setStatus("No encoder host is set (\"Target server IP/name\" is empty)");
        }
        sendForTarget_ = false;
        return;
    }
    if (!addressKnown_) {
        uint32_t address = 0;
        if (HostResolver::parseNumeric(currentHost_, address)) {
            resolvedAddress_ = address;
            addressKnown_ = true;
        } else {
            HostResolver::Result result;
            if (resolver_.poll(result) == HostResolver::Poll::Done
                && std::strncmp(result.host, currentHost_, RurezSettings::kMaxHostLength) == 0) {
                // A result for an earlier host is simply dropped.
                if (!result.ok) {
                    // Said, not left to the last success text (the mend above).
                    setStatus("Could not resolve host %s", currentHost_);
                    sendForTarget_ = false;
                    secondsSinceLookupFailure_ = 0.0;
                    return;
                }
                resolvedAddress_ = result.address;
                addressKnown_ = true;
            }
            if (!addressKnown_) {
                if ((lookupWanted_ || secondsSinceLookupFailure_ >= kLookupRetrySeconds)
                    && resolver_.request(currentHost_)) {
                    lookupWanted_ = false;
                    secondsSinceLookupFailure_ = -1.0e9;  // no retry while this one runs
                }
                return;
            }
        }
    }
    const int error = hooks_.open(socket_);
    if (error != 0) {
        setStatus("Error %d while trying to open UDP socket", error);
        sendForTarget_ = false;
        return;
    }
    address_ = UdpSocket::socketAddress({resolvedAddress_, static_cast<uint16_t>(currentPort_)});
}

bool VazurAzeRovede::dataSetDiffers(const DataSet& set) const
{
    if (set.piCode != lastPiCode() || set.afMethod != lastAfMethod_)
        return true;
    if (set.afMethod == 1 && std::strncmp(set.afAList, lastAfAList_, RurezSettings::kMaxListLength) != 0)
        return true;
    if (set.afMethod == 2
        && (std::strncmp(set.afBMain, lastAfBMain_, RurezSettings::kMaxMainLength) != 0
            || std::strncmp(set.afBSame, lastAfBSame_, RurezSettings::kMaxListLength) != 0
            || std::strncmp(set.afBRegional, lastAfBRegional_, RurezSettings::kMaxListLength) != 0))
        return true;
    return std::strncmp(set.radioText, lastRadioText_, RurezSettings::kMaxListLength) != 0;
}

void VazurAzeRovede::senderStep(int state, float sampleRate, int64_t frames, bool idle, double idleSeconds)
{
    const RurezSettings& s = snapshot_;

    const double elapsed = static_cast<double>(frames) / std::max(1.0, static_cast<double>(sampleRate));
    const float elapsedSinceSend = static_cast<float>(frames) / std::max(1.0f, sampleRate);

    if (s.enabled == 0) {
        // Mend of a fault: the "Enabled" switch turned off went on sending the data sets to the
        // encoder, so the one switch an operator has to keep them off the air did nothing.
        // Switched off, nothing goes out and the socket is closed; detection, the tone and the
        // data set's choice run on exactly as with the switch on. Forgetting the target makes the
        // first block after switching on again a target change, which sends at once.
        closeSocket();
        currentHost_[0] = '\0';
        currentPort_ = 0;
        addressKnown_ = false;
        sendForTarget_ = false;
        secondsSinceSend_ += elapsedSinceSend;
        secondsSinceLookupFailure_ += elapsed;
        return;
    }

    // The state's data set, copied into the step's own frame (each text bounded by its field);
    // the rest of the step uses only these values.
    DataSet set;
    set.piCode = s.piCode[state];
    set.afMethod = s.afMethod[state];
    copyText(set.afAList, s.afAList[state]);
    copyText(set.afBMain, s.afBMain[state]);
    copyText(set.afBSame, s.afBSame[state]);
    copyText(set.afBRegional, s.afBRegional[state]);
    copyText(set.radioText, s.radioText[state]);

    // Target upkeep.
    bool targetChanged = false;
    const bool hostChanged = std::strncmp(currentHost_, s.host, RurezSettings::kMaxHostLength) != 0;
    if (hostChanged || currentPort_ != s.port) {
        copyBounded(currentHost_, sizeof currentHost_, s.host, RurezSettings::kMaxHostLength);
        currentPort_ = s.port;
        targetChanged = true;
        sendForTarget_ = true;
        // A new port on the same host keeps the address the host resolved to, so the new socket
        // sends on this block; only a new host (or one not resolved yet) is looked up.
        if (hostChanged)
            addressKnown_ = false;
        if (!addressKnown_)
            lookupWanted_ = true;
        closeSocket();
    }
    if (!socket_.isOpen())
        openSocket(targetChanged);

    // Repeat clock, on every block, socket or not. Without audio only what a target change asked
    // for goes out.
    secondsSinceSend_ += elapsedSinceSend;
    secondsSinceLookupFailure_ += elapsed + idleSeconds;
    const bool due = sendForTarget_ || (!idle && secondsSinceSend_ > s.repeatInterval);

    if (!socket_.isOpen())
        return;
    if (!due && (idle || !dataSetDiffers(set)))
        return;

    // Record the data set as sent, then send it.
    lastPiCode_.store(set.piCode, std::memory_order_relaxed);
    lastAfMethod_ = set.afMethod;
    copyBounded(lastAfAList_, sizeof lastAfAList_, set.afAList, RurezSettings::kMaxListLength);
    copyBounded(lastAfBMain_, sizeof lastAfBMain_, set.afBMain, RurezSettings::kMaxMainLength);
    copyBounded(lastAfBSame_, sizeof lastAfBSame_, set.afBSame, RurezSettings::kMaxListLength);
    copyBounded(lastAfBRegional_, sizeof lastAfBRegional_, set.afBRegional, RurezSettings::kMaxListLength);
    copyBounded(lastRadioText_, sizeof lastRadioText_, set.radioText, RurezSettings::kMaxListLength);

    // Formatted in the step's own frame (3232 bytes, the longest datagram 3171).
    char datagram[RdsDatagram::kBufferBytes];
    const size_t length = RdsDatagram::format(datagram, lastPiCode(), lastAfMethod_, lastAfAList_,
                                              lastAfBMain_, lastAfBSame_, lastAfBRegional_,
                                              lastRadioText_);
    const long sent = hooks_.send(socket_, datagram, length, address_);
    if (sent >= 0 && static_cast<size_t>(sent) == length) {
        const int32_t count = sentCount_.load(std::memory_order_relaxed) + 1;
        sentCount_.store(count, std::memory_order_relaxed);
        setStatus("Successfullly sent %sstring %d:\n%s", "", count, datagram);
    } else {
        setStatus("Transmit error %d", sent < 0 ? static_cast<int>(-sent) : 0);
    }
    secondsSinceSend_ = 0.0f;
    sendForTarget_ = false;
}
