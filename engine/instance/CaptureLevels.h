#pragma once

#include <cstdint>

#include "platform/ProcessorBuild.h"

class CaptureRing;

// What the processing reads of the display capture's rings outside the chain: the peak of a
// ring's most recent stretch for the level meters. The processing thread, while the chain and
// collect threads write the same rings; no lock is taken, every position and sample is one whole
// 32-bit value. (Moving a ring's tap markers is the capture block's own: CaptureBlock::resetTapEnds.)

// How the peak scan reads a ring.
struct PeakScan {
    // Processing frames to scan and the processing rate (Hz; below 1 counts as 1).
    int32_t frames = 0;
    float rate = 48000.0f;
    // Interleaved channels of the ring (a power of two); only the first is read.
    int32_t channels = 1;
    // Values the ring's writer stored since, and including, the last one at or beyond full scale.
    int32_t samplesSinceOverload = 0x7fffffff;
    // Return the true peak even when the ring overloaded recently.
    bool skipClamp = false;
};

// The largest magnitude of the ring's first channel over `frames` frames, starting
// step x frames + 256 x channels entries before the ring's published position (step: ring
// entries per processing frame, rounded), times the channel count. A multi-channel ring whose
// last overload lies before the scanned stretch is limited to -32768..32767 unless skipClamp;
// one that overloaded within it gives its true peak. 0 for no frames, a ring without storage or
// one a release holds (frozen); a ring a growth is copying is scanned.
float peakLevel(CaptureRing& ring, const PeakScan& scan);
// peakLevel in a given build of ProcessorBuild (tests compare them; Wide must only be asked for
// where ProcessorBuild::wideRuns()); peakLevel runs this processor's build. Both give the same
// level bit for bit.
float peakLevelAs(ProcessorBuild::Build build, CaptureRing& ring, const PeakScan& scan);
