#pragma once

#include "engine/framework/ChainContext.h"

#include <cstdint>

class InstanceProcessingSetupB;
class InstanceProcessor;
struct BlockConfig;
struct BlockConfigA;

// The chain settings of the next blocks, as the block set-up publishes them to framework B's
// chain threads, carrying the set-up's block configuration: each comes from the processor's
// setting that names it (pre- and post-amplifier, the band-limit filter's switches, the user's
// low-pass record, the FM output switch), and the processing switch from the configuration's
// bypass, which plays the input with unity gains and no low-pass. The processing thread; reads
// the settings without a lock, as the block set-up does.
ChainContext::ChainSettings snapshotChainSettings(const InstanceProcessor& processor, const BlockConfig& config);

// The linear gain the end of the chain applies to a block: setup B's final gain while the
// instance's final-gain switch is on and two passes in modes 4 and 5 are not allowed, else 1.0.
// Any thread; reads one float of setup B without a lock.
float chainFinalGain(const InstanceProcessingSetupB& setupB, bool finalGainSwitch, bool twoPassModes45Allowed);

// The chain's processing mode: the instance's output-mode word (6 after construction) while the
// instance's mode switch is on and its further output conditions hold, else 1 (a single pass).
// Any thread; no state.
int32_t chainProcessMode(int32_t modeWord, bool modeSwitch, bool outputConditions);

// The C/L stage's mid/side output: the AM output on (the source of the AM cutoff's switch), setup
// B's sum-and-difference byte set and the byte after it clear. Any thread; no state.
bool chainMidSideOutput(bool amOutputOn, bool sumDifferenceByte, bool followingByte);

// The LP ETC guard pass (the second pass of the band-limit filter's high-pass): on with its
// second-pass setting at a level above 10; deferred to LP2 ETC with a switch of setup B together
// with an instance setting. Any thread; no state.
bool chainSecondPassOn(bool secondPassSetting, int32_t level);
bool chainDeferSecondPass(bool setupBSwitch, bool instanceSetting);

// The six requests of the block's input copy, from the enable switches of the setup B blocks that
// work on the copy: A, B, D and E copy one switch each, C is its switch while D's is off, F its
// switch pair together with an instance flag. Any thread; no state.
struct ChainCopySwitches {
    bool a = false;
    bool b = false;
    bool c = false;
    bool d = false;
    bool e = false;
    bool instanceFlagF = false;
    bool f1 = false;
    bool f2 = false;
};
void chainInputCopyRequests(const ChainCopySwitches& switches, bool (&requests)[6]);

// Where the input display captures take the block: where it enters the chain, at the start of
// PR ETC, or at the end of LP2 ETC. Only while an input capture is wanted: at a level setting
// below 11 where the block enters, from 11 on at PR ETC when that form is chosen and at the end
// of LP2 ETC when it is not; nothing wanted sets none of the three (the chain then captures
// where the block enters). Any thread; no state.
struct ChainCapturePoints {
    bool atInput = false;
    bool atPrEtc = false;
    bool atLp2 = false;
};
ChainCapturePoints chainCapturePoints(bool captureWanted, bool prEtcForm, int32_t level);

// The same for framework A's chain threads, carrying framework A's block configuration
// (InstanceProcessor::snapshotBlockConfigA), with the switches framework A keeps off whatever the
// settings say: no input copy, no second LP ETC low-pass (in either place) with its edge rules,
// none of the three input-tap points (so the taps are fed where the block enters the chain), and
// END's second routing switch always on. The feed stores the result in framework A's chain
// context when it sets a series up, before the series' first block: that store is framework A's
// settings capture, which writes the context's settings members (ChainContext::publishSettings).
// The thread of the engine's attach, after the block set-up's plan part.
ChainContext::ChainSettings snapshotChainSettingsA(const InstanceProcessor& processor, const BlockConfigA& config);
