#include "audio_io/DropoutReport.h"

#include <algorithm>
#include <cstdio>

namespace {

// "3 JACK periods", "1 block", "3 JACK periods and 2 blocks": what an episode lost, each kind
// named only when some of it was lost; audio (microseconds) after the periods when it is given.
std::string losses(int64_t lost, int64_t lostBlocks, const std::string& audio = {})
{
    std::string text;
    if (lost > 0 || lostBlocks <= 0) {
        text = std::to_string(lost) + (lost == 1 ? " JACK period" : " JACK periods");
        if (!audio.empty())
            text += " (" + audio + " of audio)";
    }
    if (lostBlocks > 0) {
        if (!text.empty())
            text += " and ";
        text += std::to_string(lostBlocks) + (lostBlocks == 1 ? " block" : " blocks");
    }
    return text;
}

// A time as the lines give it: seconds with one decimal from a second on; below, the audio in
// milliseconds, and an episode (whose ends are only seen at the engine's looks) as "under 1 s".
std::string duration(int64_t ms, bool episode)
{
    char text[32];
    if (ms >= 1000)
        std::snprintf(text, sizeof text, "%.1f s", double(ms) / 1000.0);
    else if (episode)
        std::snprintf(text, sizeof text, "under 1 s");
    else
        std::snprintf(text, sizeof text, "%lld ms", static_cast<long long>(std::max<int64_t>(ms, 0)));
    return text;
}

} // namespace

DropoutReport::Tell DropoutReport::update(const PortAudioApi::LostPeriods& periods, int64_t blocks, int64_t nowMs)
{
    if (!primed_) {
        primed_ = true;
        periods_ = periods;
        blocks_ = blocks;
        return Tell::Nothing;
    }
    const bool lostNow = periods.xruns > periods_.xruns || periods.skipped > periods_.skipped || blocks > blocks_;
    if (lostNow) {
        lastLossMs_ = nowMs;
        const bool began = !inEpisode_;
        if (began) {
            inEpisode_ = true;
            firstLossMs_ = nowMs;
            episodePeriods_ = periods_;
            episodeBlocks_ = blocks_;
        }
        periods_ = periods;
        blocks_ = blocks;
        // A late server both reports the xrun and moves its clock on: the larger of the two counts
        // is what the episode lost, not their sum.
        lost_ = std::max(periods_.xruns - episodePeriods_.xruns, periods_.skipped - episodePeriods_.skipped);
        lostMicros_ = std::max(periods_.xrunMicros - episodePeriods_.xrunMicros,
                               periods_.skippedMicros - episodePeriods_.skippedMicros);
        lostBlocks_ = blocks_ - episodeBlocks_;
        if (began)
            firstLostMicros_ = lostMicros_;
        return began ? Tell::Began : Tell::Nothing;
    }
    if (inEpisode_ && nowMs - lastLossMs_ >= kQuietMs) {
        inEpisode_ = false;
        return Tell::Ended;
    }
    return Tell::Nothing;
}

int64_t DropoutReport::lastedMs() const
{
    return std::max(lastLossMs_ - firstLossMs_ + (firstLostMicros_ + 500) / 1000, (lostMicros_ + 500) / 1000);
}

std::string DropoutReport::beganText(int64_t lost, int64_t lostBlocks)
{
    return "Audio dropouts: " + losses(lost, lostBlocks) + " lost";
}

std::string DropoutReport::endedText(int64_t lost, int64_t lostMicros, int64_t lostBlocks, int64_t lastedMs)
{
    return "Audio dropouts ended: " + losses(lost, lostBlocks, duration((lostMicros + 500) / 1000, false))
           + " lost in " + duration(lastedMs, true);
}
