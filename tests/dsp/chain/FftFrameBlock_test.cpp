#include "dsp/chain/FftFrameBlock.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <iterator>
#include <vector>

TEST(FftFrameBlock, DefaultsAreAnUnboundOrder13Block)
{
    FftFrameBlock block;
    EXPECT_EQ(block.frameOrder, 13);
    EXPECT_EQ(block.frameLength, 8192);
    EXPECT_EQ(block.frameMask, 8191);
    EXPECT_EQ(block.halfLength, 4096);
    EXPECT_EQ(block.halfMask, 4095);
    EXPECT_EQ(block.hopLength, 1024);
    EXPECT_EQ(block.spanLength, 14272);
    EXPECT_EQ(block.innerLength, 12288);
    EXPECT_EQ(block.historyCount, 14336);
    EXPECT_EQ(block.historyRingLength, 14338);
    EXPECT_EQ(block.historyMark, 14337);
    EXPECT_EQ(block.historyWriteIndex, 0);
    EXPECT_EQ(block.runFlag, 0);
    EXPECT_EQ(block.runValueA, 0);
    EXPECT_EQ(block.runValueB, 0);
    EXPECT_EQ(block.runValueC, 0);
    EXPECT_EQ(block.transformWork, nullptr);
    EXPECT_EQ(block.scratchArea, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&block) % 64, 0u);
    // No channel means, no fade window, the reserved word and the three reserved counters at 0.
    EXPECT_EQ(block.meanLeft, 0.0f);
    EXPECT_EQ(block.meanRight, 0.0f);
    EXPECT_EQ(block.fadeWindow, nullptr);
    const int32_t counters[4] = {block.framePosition, block.auxCountA, block.auxCountB, block.auxCountC};
    for (int32_t c : counters)
        EXPECT_EQ(c, 0);
}

// The header's fields lie in the record's order: the span, rate and hop shift, the inner and
// history counts, the reserved word, the two scale words (the low-pass blocks' channel means), the
// two flag bytes and two run counters, the order and its flag byte, the binding, the lengths and
// masks, the ring capacity, the run flag and third counter, the history source and ring, the four
// subclass buffers with the fade window second, the ring's write index and mark and the three
// reserved words, the last of them ending the record: the subclasses keep their own fields after
// it (the low-pass block its compact switch and its fade window's length).
TEST(FftFrameBlock, HeaderFieldsLieInTheirOrder)
{
    FftFrameBlock block;
    const auto at = [&block](const void* field) {
        return reinterpret_cast<const char*>(field) - reinterpret_cast<const char*>(&block);
    };
    const std::ptrdiff_t order[] = {
        at(&block.spanLength),        at(&block.sampleRate),     at(&block.hopShift),
        at(&block.innerLength),       at(&block.historyCount),   at(&block.framePosition),
        at(&block.meanLeft),          at(&block.meanRight),      at(&block.flagA),
        at(&block.fadeShapeFlag),     at(&block.runValueA),      at(&block.runValueB),
        at(&block.frameOrder),        at(&block.flagB),          at(&block.transformWork),
        at(&block.workAreaA),         at(&block.workAreaB),      at(&block.scratchArea),
        at(&block.frameLength),       at(&block.hopLength),      at(&block.frameMask),
        at(&block.halfLength),        at(&block.halfMask),       at(&block.historyRingLength),
        at(&block.runFlag),           at(&block.runValueC),      at(&block.historySource),
        at(&block.historyRing),       at(&block.auxBufferA),     at(&block.fadeWindow),
        at(&block.auxBufferB),        at(&block.auxBufferC),     at(&block.historyWriteIndex),
        at(&block.historyMark),       at(&block.auxCountA),      at(&block.auxCountB),
        at(&block.auxCountC),
    };
    for (size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(order[i - 1], order[i]) << "field " << i;
    EXPECT_EQ(sizeof(FftFrameBlock), static_cast<size_t>(64 * ((at(&block.auxCountC) + sizeof(int32_t) + 63) / 64)))
        << "nothing after the last reserved word but the padding to the block's alignment";
}

TEST(FftFrameBlock, AttachContext_TakesTheLastContextAndDerivesWorkAreas)
{
    std::vector<uint8_t> scratch(FftContext::kScratchBytes);
    float work[4];
    float otherWork[4];
    FftFrameBlock block;
    EXPECT_EQ(block.attachContext({scratch.data(), work}), work) << "the work buffer it stored";
    EXPECT_EQ(block.scratchArea, scratch.data());
    EXPECT_EQ(block.workAreaA, scratch.data() + 528384);
    EXPECT_EQ(block.workAreaB, scratch.data() + 790592);
    EXPECT_EQ(block.transformWork, work);

    // A context with only a work buffer: no scratch, no work areas, and the new work buffer.
    EXPECT_EQ(block.attachContext({nullptr, otherWork}), otherWork);
    EXPECT_EQ(block.scratchArea, nullptr);
    EXPECT_EQ(block.workAreaA, nullptr);
    EXPECT_EQ(block.workAreaB, nullptr);
    EXPECT_EQ(block.transformWork, otherWork);
    EXPECT_EQ(block.frameLength, 8192) << "binding leaves the geometry alone";

    // Built with a context: the same defaults, bound to it.
    FftFrameBlock::familyBuilt.store(0);
    const FftFrameBlock bound(FftContext{scratch.data(), work});
    EXPECT_EQ(FftFrameBlock::familyBuilt.load(), 1);
    EXPECT_EQ(bound.scratchArea, scratch.data());
    EXPECT_EQ(bound.workAreaA, scratch.data() + 528384);
    EXPECT_EQ(bound.workAreaB, scratch.data() + 790592);
    EXPECT_EQ(bound.transformWork, work);
    EXPECT_EQ(bound.frameOrder, 13);
    EXPECT_EQ(bound.hopLength, 1024);
    EXPECT_EQ(bound.runFlag + bound.runValueA + bound.runValueB + bound.runValueC, 0);
}

TEST(FftFrameBlock, RecordHistory_AppendsWholePairsAndWraps)
{
    struct Case {
        const char* name;
        int32_t count;
        int32_t ringLength;
        int32_t startIndex;
        int32_t calls;
        int32_t expectedIndex;
        int32_t valuesWritten;
    };
    const Case cases[] = {
        {"count 0 writes nothing", 0, 10, 3, 1, 3, 0},
        {"negative count writes nothing", -4, 10, 3, 1, 3, 0},
        {"odd count rounds up to whole pairs", 5, 10, 0, 1, 6, 6},
        {"defaults, first call", 14336, 14338, 0, 1, 14336, 14336},
        {"defaults, second call wraps after two entries", 14336, 14338, 0, 2, 14334, 28672},
        {"ring shorter than one call", 8, 3, 0, 1, 2, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> source(static_cast<size_t>(c.count > 0 ? c.count + 1 : 1));
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = static_cast<float>(i + 1);
        std::vector<float> ring(static_cast<size_t>(c.ringLength), -1.0f);
        FftFrameBlock block;
        block.historyCount = c.count;
        block.historyRingLength = c.ringLength;
        block.historyWriteIndex = c.startIndex;
        block.historySource = source.data();
        block.historyRing = ring.data();
        for (int call = 0; call < c.calls; ++call)
            block.recordHistory();
        EXPECT_EQ(block.historyWriteIndex, c.expectedIndex);
        // Replay the copy to know what every entry must hold.
        std::vector<float> expected(static_cast<size_t>(c.ringLength), -1.0f);
        int32_t index = c.startIndex;
        const int32_t perCall = c.valuesWritten / c.calls;
        for (int call = 0; call < c.calls; ++call) {
            for (int32_t i = 0; i < perCall; ++i) {
                expected[static_cast<size_t>(index)] = source[static_cast<size_t>(i)];
                index = (index + 1) % c.ringLength;
            }
        }
        EXPECT_EQ(ring, expected);
    }
}

TEST(FftFrameBlock, RecordHistory_CopiesBitPatternsUnchanged)
{
    const uint32_t patterns[2] = {0x7FA00001u, 0x80000000u};  // a signalling NaN and -0
    float source[2];
    std::memcpy(source, patterns, sizeof source);
    float ring[4] = {};
    FftFrameBlock block;
    block.historyCount = 2;
    block.historyRingLength = 4;
    block.historySource = source;
    block.historyRing = ring;
    block.recordHistory();
    uint32_t copied[2];
    std::memcpy(copied, ring, sizeof copied);
    EXPECT_EQ(copied[0], patterns[0]);
    EXPECT_EQ(copied[1], patterns[1]);
}

TEST(FftFrameBlock, Reset_ClearsOnlyTheRunState)
{
    float ring[8] = {};
    FftFrameBlock block;
    block.attachContext({nullptr, ring});
    block.applyFrameGeometry(11, 48000.0f);
    block.historyRing = ring;
    block.historyWriteIndex = 5;
    block.runFlag = 1;
    block.runValueA = 2;
    block.runValueB = 8;
    block.runValueC = 4;
    block.reset();
    EXPECT_EQ(block.runFlag, 0);
    EXPECT_EQ(block.runValueA, 0);
    EXPECT_EQ(block.runValueB, 0);
    EXPECT_EQ(block.runValueC, 0);
    EXPECT_EQ(block.frameLength, 2048);
    EXPECT_EQ(block.sampleRate, 48000.0f);
    EXPECT_EQ(block.transformWork, ring);
    EXPECT_EQ(block.historyRing, ring);
    EXPECT_EQ(block.historyWriteIndex, 5);
}

TEST(FftFrameBlock, FrameGeometry_Order11PlainAndCompact)
{
    struct Case {
        bool compact;
        int32_t ringLength, mark, span;
    };
    const Case cases[] = {{false, 2050, 2049, 4096}, {true, 2048, 0, 4032}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compact ? "compact" : "plain");
        FftFrameBlock block;
        block.hopShift = 0;
        block.framePosition = 7;
        block.historyWriteIndex = 9;
        block.auxCountA = 1;
        block.auxCountB = 2;
        block.auxCountC = 3;
        block.sampleRate = 44100.0f;
        block.applyFrameGeometry(11, 0.0f, c.compact);
        EXPECT_EQ(block.sampleRate, 44100.0f) << "no rate given: the rate stays";
        EXPECT_EQ(block.frameOrder, 11);
        EXPECT_EQ(block.frameLength, 2048);
        EXPECT_EQ(block.frameMask, 2047);
        EXPECT_EQ(block.halfLength, 1024);
        EXPECT_EQ(block.halfMask, 1023);
        EXPECT_EQ(block.hopLength, 1024);
        EXPECT_EQ(block.historyCount, 2048);
        EXPECT_EQ(block.historyRingLength, c.ringLength);
        EXPECT_EQ(block.innerLength, 0);
        EXPECT_EQ(block.spanLength, c.span);
        EXPECT_EQ(block.historyMark, c.mark);
        EXPECT_EQ(block.framePosition, 0);
        EXPECT_EQ(block.historyWriteIndex, 0);
        EXPECT_EQ(block.auxCountA + block.auxCountB + block.auxCountC, 0);
    }
}
