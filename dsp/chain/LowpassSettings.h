#pragma once

// The settings of one FFT low-pass pass (FftLowpass) and, with the same fields, the user's band
// limit of processing setup B. The users write the fields directly before each pass; nothing
// copies or checks them. Frequencies in Hz.
struct LowpassSettings {
    // User's record only: the chain plays what its high-pass removes.
    bool listenHighpassDifference = false;
    // User's record only: the chain plays what its low-pass removes.
    bool listenLowpassDifference = false;
    // Low-pass cutoff: bins from the cutoff bin up are removed.
    float cutoffHz = 20000.0f;
    // User's record only: a second band-limit frequency and whether it may apply.
    float secondCutoffHz = 16400.0f;
    bool secondCutoffOn = true;
    // User's record only: a third band-limit frequency and whether it may apply.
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
