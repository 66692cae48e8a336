#pragma once

#include "audio_io/PortAudioApi.h"

#include <cstdint>
#include <string>

// Turns the road's loss counts into what the user is told: one line when audio starts to be lost
// ("Audio dropouts: 3 JACK periods and 2 blocks lost"), and one when an episode is over, with its
// counts, how much audio the lost periods held and how long the episode lasted ("Audio dropouts
// ended: 234 JACK periods (5.0 s of audio) lost in 5.0 s"); an episode is over once kQuietMs pass
// without a further loss. A quiet road says nothing.
//
// Two kinds of loss are counted in their own units and never added: the JACK periods the server
// went through without the program's audio, and the processed blocks that no device played (a
// delivery that could not have the engine's mutex in time, or an output ring without room).
//
// An episode lasts from the start of its first lost period to the end of its last: a stall of the
// server is noticed only once it is over, so the first loss noticed counts with the audio it
// lost, and an episode never lasts less than the audio it lost.
//
// Threads: the one thread that feeds it (the engine's overseer).
class DropoutReport {
public:
    static constexpr int64_t kQuietMs = 5000;

    enum class Tell { Nothing, Began, Ended };

    // The totals as they stand now (they only grow) and the time in milliseconds. The first call
    // takes the totals as they are: what was lost before it is not told.
    Tell update(const PortAudioApi::LostPeriods& periods, int64_t blocks, int64_t nowMs);

    // The periods and blocks lost in the episode under way or last ended, the audio the periods
    // held (microseconds) and how long the episode lasted.
    int64_t lost() const { return lost_; }
    int64_t lostMicros() const { return lostMicros_; }
    int64_t lostBlocks() const { return lostBlocks_; }
    int64_t lastedMs() const;
    bool inEpisode() const { return inEpisode_; }

    // The lines of a beginning and of an end.
    static std::string beganText(int64_t lost, int64_t lostBlocks);
    static std::string endedText(int64_t lost, int64_t lostMicros, int64_t lostBlocks, int64_t lastedMs);

private:
    bool primed_ = false;
    PortAudioApi::LostPeriods periods_;
    int64_t blocks_ = 0;
    bool inEpisode_ = false;
    // The totals when the episode began.
    PortAudioApi::LostPeriods episodePeriods_;
    int64_t episodeBlocks_ = 0;
    int64_t lost_ = 0;
    int64_t lostMicros_ = 0;
    int64_t lostBlocks_ = 0;
    // The audio lost by the time the episode's first loss was noticed.
    int64_t firstLostMicros_ = 0;
    int64_t firstLossMs_ = 0;
    int64_t lastLossMs_ = 0;
};
