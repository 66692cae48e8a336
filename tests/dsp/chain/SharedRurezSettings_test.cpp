#include "dsp/chain/SharedRurezSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

TEST(SharedRurezSettings, StartsWithTheInstanceDefaults)
{
    auto shared = std::make_unique<SharedRurezSettings>();
    RurezSettings s;
    std::memset(static_cast<void*>(&s), 0x5A, sizeof s);
    ASSERT_TRUE(shared->tryRead(s));
    EXPECT_EQ(s.enabled, 1);
    EXPECT_EQ(s.toneFrequency, 1000.0f);
    EXPECT_EQ(s.threshold, 0.25f);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(s.piCode[i], 0xFFFF);
        EXPECT_EQ(s.afMethod[i], 2);
        for (const char* text : {s.afAList[i], s.afBSame[i], s.afBRegional[i], s.radioText[i]})
            EXPECT_TRUE(std::all_of(text, text + 1025, [](char c) { return c == 0; }));
        EXPECT_TRUE(std::all_of(s.afBMain[i], s.afBMain[i] + 33, [](char c) { return c == 0; }));
    }
    EXPECT_STREQ(s.host, "127.0.0.1");
    EXPECT_TRUE(std::all_of(s.host + 9, s.host + sizeof s.host, [](char c) { return c == 0; }));
    EXPECT_EQ(s.port, 4001);
    EXPECT_EQ(s.repeatInterval, 60.0f);
    EXPECT_EQ(sizeof s.afAList[0], 1025u);
    EXPECT_EQ(sizeof s.afBMain[0], 33u);
    EXPECT_EQ(sizeof s.host, 65u) << "64 characters and a zero";
}

TEST(SharedRurezSettings, UpdateAndPublishReachReaders)
{
    auto shared = std::make_unique<SharedRurezSettings>();
    shared->update([](RurezSettings& s) {
        s.port = 5005;
        std::strcpy(s.radioText[1], "News");
    });
    RurezSettings read;
    ASSERT_TRUE(shared->tryRead(read));
    EXPECT_EQ(read.port, 5005);
    EXPECT_STREQ(read.radioText[1], "News");
    EXPECT_EQ(shared->current().port, 5005);

    RurezSettings replacement;
    replacement.threshold = 0.5f;
    shared->update([&](RurezSettings& r) { r = replacement; });
    ASSERT_TRUE(shared->tryRead(read));
    EXPECT_EQ(read.threshold, 0.5f);
    EXPECT_EQ(read.port, 4001);
    EXPECT_STREQ(read.radioText[1], "");
}

TEST(SharedRurezSettings, ReaderNeverSeesAHalfWrittenRecord)
{
    // The writer switches between two records whose every text byte and number differ; a reader
    // that mixed them would find both kinds of bytes in one copy.
    auto shared = std::make_unique<SharedRurezSettings>();
    auto makeRecord = [](char fill, int32_t number) {
        auto r = std::make_unique<RurezSettings>();
        for (int i = 0; i < 2; ++i) {
            std::memset(r->afAList[i], fill, 1024);
            std::memset(r->radioText[i], fill, 1024);
            r->piCode[i] = number;
        }
        std::memset(r->host, fill, 64);
        r->port = number;
        return r;
    };
    const auto a = makeRecord('a', 1);
    const auto b = makeRecord('b', 2);
    shared->update([&](RurezSettings& r) { r = *a; });

    std::atomic<bool> stop{false};
    std::atomic<int> publishes{0};
    std::thread writer([&] {
        for (int i = 0; !stop.load(); ++i) {
            shared->update([&](RurezSettings& r) { r = i % 2 == 0 ? *b : *a; });
            ++publishes;
            std::this_thread::yield();
        }
    });
    auto read = std::make_unique<RurezSettings>();
    int torn = 0;
    // Read for as long as it takes the writer to publish a few thousand times.
    while (publishes.load() < 3000) {
        if (!shared->tryRead(*read))
            continue;
        const char fill = read->radioText[1][0];
        const int32_t number = fill == 'a' ? 1 : 2;
        const bool same = read->port == number && read->piCode[0] == number && read->piCode[1] == number
            && read->host[63] == fill && read->afAList[0][0] == fill && read->afAList[1][1023] == fill
            && read->radioText[0][512] == fill && read->radioText[1][1023] == fill;
        if (!same)
            ++torn;
    }
    stop = true;
    writer.join();
    EXPECT_EQ(torn, 0);
    // With the writer gone a read always succeeds.
    EXPECT_TRUE(shared->tryRead(*read));
}
