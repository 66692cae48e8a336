#pragma once

#include "audio_io/DriftResampler.h"
#include "audio_io/ResamplerControl.h"

#include <cstddef>

// The input synchronisation records of an instance ("Synchronize to output|%s"): the settings
// head and the whole synchronisation object with its rings. They are the drift resampler's own
// records, which the I/O hub's embedded synchronisation and the output targets' resamplers share
// with the processor, so that one reset and one ratio update serve all of them:
// - SyncSettings (the processor's input2Sync, and the head of every InputSync) is the resampler's
//   control block: mode 0, 0.005, 16, 1.0, 0.1, 0.01, 0.001, the fill offset 0.0, four read-outs
//   1.0, the active flag false and the applied ratio 0.0. The fill offset and the applied ratio
//   are floats, as the control block's own description gives them and as the sound-card engine's
//   drift block reads them; a 32-bit 0 and a float 0.0 hold the same bits.
// - InputSync (the processor's inputSync, built at the construction's input synchronisation
//   step, 64-byte aligned; inputSyncActive points at it) is the resampler: the head, the
//   4,096-byte window area (zero), the 2,113,536-byte ring area (its first 264,192 floats -1.0,
//   the rest zero), the embedded ring object (its table of operations holds the destructor
//   alone) with the 262,144-byte frame buffer, its counters (the read position a double) and its
//   pointer to the window area inside it, then the statistics group (bestDeviation 2.0,
//   firstPass true), the 4,096-byte and 8,192-byte history areas and the closing values
//   (rebuildKernel true). Where it differs from a bare record it serves the resampling: the
//   clock second of the last update as one 64-bit value and the settling level in the
//   statistics group, the fill and correction histories after the history areas, and after the
//   closing values the block front end's switch (enabled) and the 1,024-byte chunk area.
using SyncSettings = ResamplerControl;
using InputSync = DriftResampler;

static_assert(sizeof(InputSync::window) == 4096);
static_assert(sizeof(InputSync::sincTable) == 2113536);
static_assert(InputSync::kKernelCentre == 264192);
static_assert(sizeof(ResamplerRing::frames) == 262144);
static_assert(sizeof(InputSync::scratch) == 1024);
static_assert(sizeof(InputSync::ratioHistory) == 4096);
static_assert(sizeof(InputSync::sortedHistory) == 8192);
