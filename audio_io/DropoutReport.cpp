#include "audio_io/DropoutReport.h"

#include <algorithm>

namespace {

std::string periods(int64_t lost)
{
    return std::to_string(lost) + (lost == 1 ? " JACK period" : " JACK periods");
}

} // namespace

DropoutReport::Tell DropoutReport::update(int64_t xruns, int64_t skipped, int64_t nowMs)
{
    if (!primed_) {
        primed_ = true;
        xruns_ = xruns;
        skipped_ = skipped;
        return Tell::Nothing;
    }
    const bool lostNow = xruns > xruns_ || skipped > skipped_;
    if (lostNow) {
        lastLossMs_ = nowMs;
        const bool began = !inEpisode_;
        if (began) {
            inEpisode_ = true;
            firstLossMs_ = nowMs;
            episodeXruns_ = xruns_;
            episodeSkipped_ = skipped_;
        }
        xruns_ = xruns;
        skipped_ = skipped;
        // A late server both reports the xrun and moves its clock on: the larger of the two counts
        // is what the episode lost, not their sum.
        lost_ = std::max(xruns_ - episodeXruns_, skipped_ - episodeSkipped_);
        return began ? Tell::Began : Tell::Nothing;
    }
    if (inEpisode_ && nowMs - lastLossMs_ >= kQuietMs) {
        inEpisode_ = false;
        return Tell::Ended;
    }
    return Tell::Nothing;
}

std::string DropoutReport::beganText(int64_t lost)
{
    return "Audio dropouts: " + periods(lost) + " lost";
}

std::string DropoutReport::endedText(int64_t lost, int64_t lastedMs)
{
    // Whole seconds, at least one: an episode of a few periods lasted "1 s".
    const int64_t seconds = std::max<int64_t>(1, (lastedMs + 999) / 1000);
    return "Audio dropouts ended: " + periods(lost) + " lost in " + std::to_string(seconds) + " s";
}
