#include "audio_io/DropoutReport.h"

#include <algorithm>

namespace {

// "3 JACK periods", "1 block", "3 JACK periods and 2 blocks": what an episode lost, each kind
// named only when some of it was lost.
std::string losses(int64_t lost, int64_t lostBlocks)
{
    std::string text;
    if (lost > 0 || lostBlocks <= 0)
        text = std::to_string(lost) + (lost == 1 ? " JACK period" : " JACK periods");
    if (lostBlocks > 0) {
        if (!text.empty())
            text += " and ";
        text += std::to_string(lostBlocks) + (lostBlocks == 1 ? " block" : " blocks");
    }
    return text;
}

} // namespace

DropoutReport::Tell DropoutReport::update(int64_t xruns, int64_t skipped, int64_t blocks, int64_t nowMs)
{
    if (!primed_) {
        primed_ = true;
        xruns_ = xruns;
        skipped_ = skipped;
        blocks_ = blocks;
        return Tell::Nothing;
    }
    const bool lostNow = xruns > xruns_ || skipped > skipped_ || blocks > blocks_;
    if (lostNow) {
        lastLossMs_ = nowMs;
        const bool began = !inEpisode_;
        if (began) {
            inEpisode_ = true;
            firstLossMs_ = nowMs;
            episodeXruns_ = xruns_;
            episodeSkipped_ = skipped_;
            episodeBlocks_ = blocks_;
        }
        xruns_ = xruns;
        skipped_ = skipped;
        blocks_ = blocks;
        // A late server both reports the xrun and moves its clock on: the larger of the two counts
        // is what the episode lost, not their sum.
        lost_ = std::max(xruns_ - episodeXruns_, skipped_ - episodeSkipped_);
        lostBlocks_ = blocks_ - episodeBlocks_;
        return began ? Tell::Began : Tell::Nothing;
    }
    if (inEpisode_ && nowMs - lastLossMs_ >= kQuietMs) {
        inEpisode_ = false;
        return Tell::Ended;
    }
    return Tell::Nothing;
}

std::string DropoutReport::beganText(int64_t lost, int64_t lostBlocks)
{
    return "Audio dropouts: " + losses(lost, lostBlocks) + " lost";
}

std::string DropoutReport::endedText(int64_t lost, int64_t lostBlocks, int64_t lastedMs)
{
    // Whole seconds, at least one: an episode of a few periods lasted "1 s".
    const int64_t seconds = std::max<int64_t>(1, (lastedMs + 999) / 1000);
    return "Audio dropouts ended: " + losses(lost, lostBlocks) + " lost in " + std::to_string(seconds) + " s";
}
