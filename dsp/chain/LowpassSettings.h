#pragma once

// The settings of one FFT low-pass pass (FftLowpass) and, with the same fields, the user's band
// limit of processing setup B. A block's own record is written by the chain's low-pass stage
// directly before each pass; setup B's record is copied once per block into the chain's block
// settings, from which the low-pass stage chooses its cutoffs and listening modes. Nothing checks
// the fields. Frequencies in Hz.
struct LowpassSettings {
    // Setup B's record: the chain plays what its high-pass removes (while the high-pass and the
    // chain's low-pass switch are on). A block's own pass does not read it.
    bool listenHighpassDifference = false;
    // Setup B's record: the chain plays what its low-pass removes (while a cutoff is in force) and
    // skips its early low-pass pass. A block's own pass does not read it.
    bool listenLowpassDifference = false;
    // Low-pass cutoff: bins from the cutoff bin up are removed.
    float cutoffHz = 20000.0f;
    // Setup B's record: the band limit of the FM cutoff and whether it may apply; the chain's
    // low-pass stage takes it while the block's FM cutoff flag is set. A block's own pass does not
    // read it.
    float secondCutoffHz = 16400.0f;
    bool secondCutoffOn = true;
    // Setup B's record: the band limit of the AM cutoff and whether it may apply; the chain's
    // low-pass stage takes it while the block's AM cutoff flag is set. A block's own pass does not
    // read it.
    float thirdCutoffHz = 4500.0f;
    bool thirdCutoffOn = true;
    // Start of the linear ramp below the cutoff; negative: automatic (about 215 Hz below it).
    float rampStartHz = -1.0f;
    // No ramp: the spectrum ends abruptly at the cutoff bin.
    bool brickWall = false;
    // High-pass corner and whether the high-pass is in use.
    float highpassHz = 30.0f;
    bool highpassOn = false;
    // Bin-edge high-pass without the limits on the edge bin's gain.
    bool highpassExactEdge = false;
    // With highpassExactEdge: the edge bin is one bin lower.
    bool highpassEdgeDown = true;
    // The corner is measured from bin centres instead of bin edges (block passes only).
    bool highpassHalfBin = true;
};
