#pragma once

#include "dsp/chain/EqResponseCurve.h"
#include "dsp/spectral/EmphasisCurve.h"

#include <cstdint>

// A table block of the emphasis-and-equaliser kind: a plain record whose head is the settings an
// emphasis curve reads (the emphasis standard and the switch that multiplies the equaliser in),
// followed on the next cache line by the equaliser's curve record. Processing setup B keeps
// several (the pre-emphasis choice of its mode table, the emphasis table that framework B's
// composite-signal block reads), and framework B builds one more as the settings of its second
// emphasis curve. The emphasis curve reaches the curve record through a CurveEqualiser that its
// owner keeps beside it, so the record itself carries no link and no virtual operation.
//
// The emphasis standard is the block's head word (0 = 50 us, 1 = 75 us, any other value none),
// the equaliser switch its head byte. Nothing writes the head or the band parameters after the
// reset while the processing runs; the curve code of the one consumer that holds the block
// updates the curve record on that consumer's thread.
class alignas(64) TableBlock : public EmphasisSettings {
public:
    // Selects the constructor that stops after the construction steps shared by every kind.
    struct FirstStepsOnly {};

    // Built and reset as initPart07 leaves it.
    TableBlock();
    // Built through the construction steps only (see beginReset): generation count 0, length
    // code 9, position -2, no history clear. For an owner that finishes the block itself (the
    // table unit of processing setup B gives it a 64-value history and never clears it).
    explicit TableBlock(FirstStepsOnly);
    TableBlock(const TableBlock&) = delete;
    TableBlock& operator=(const TableBlock&) = delete;

    // The reset of the emphasis-and-equaliser kind: the band parameters in use are the block's
    // own again, with their defaults (bands 10 and 11 at 16 and 16,000 Hz, width 0.5; the others
    // 10 Hz, width 1.0; gains 0, not active), the curve flat with every cache slot empty, then the
    // history clear: emphasis standard 0, the equaliser switch off, the generation count 1.
    void initPart07();
    // The construction steps that every kind's reset starts with: the band parameters in use are
    // the block's own with their defaults (not active), the curve flat, every cache slot empty,
    // the generation count 0, the length code 9 and the position -2 while the block is built.
    void beginReset();
    // The same steps on a curve record alone, for the blocks that keep one without a head.
    static void beginCurveReset(EqResponseCurve& curve);
    // The history clear of a table block: head word 0, the first binCount curve values 0.0 (none
    // when it is 0 or less), the generation count plus one, head byte false.
    void initPart09();

    // The equaliser curve record, on the cache line after the head. The block ends with it (its
    // last member is the link to the bands in use): this kind keeps nothing after the link, as
    // the table block's own layout gives it. (The account of the record as a history block lists
    // a trailer there, a switch and two factors that one use reads and no build touches; that use
    // is the history kind's.) The kinds that do keep members there hold them in records of their
    // own (the history kind's HistoryTable its trailing switch and gains; the gain and factor
    // curve blocks their switch and two factors).
    alignas(64) EqResponseCurve curve;
};
