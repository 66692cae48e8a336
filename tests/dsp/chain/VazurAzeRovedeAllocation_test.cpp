// The audio path of VazurAzeRovede must not touch the heap, neither itself nor inside the FFT
// library or the C runtime.
#include <gtest/gtest.h>

#include <cstring>

#include "RurezBlockFixture.h"
#include "tests/support/HeapCallCounter.h"

TEST_F(RurezBlockTest, ProcessBlock_AllocatesNothingWhileDetectingAndSending)
{
    editSettings([](RurezSettings& s) {
        s.repeatInterval = 0.0f;  // a datagram and a status text on every block
        s.piCode[1] = 0x2222;
    });
    VazurAzeRovede::NetworkHooks hooks;
    hooks.lookup = [](const char*, uint32_t&) { return -2; };  // no name service in tests
    auto sender = makeSender(std::move(hooks));
    runSilent(*sender, 1);  // opens the socket
    ASSERT_TRUE(receive().has_value());

    HeapCallCounter counter;
    for (int block = 0; block < 4; ++block) {
        fillCosineOnBin(85, 30000.0f);
        run(*sender);
    }
    editSettings([](RurezSettings& s) { s.threshold = 0.0f; });  // state flip
    runSilent(*sender, 2);
    desc_.substituteInput = true;  // blocks that no input delivered: the tone alone
    runSilent(*sender, 2);
    desc_.substituteInput = false;
    editSettings([](RurezSettings& s) { std::strcpy(s.host, "name.that.is.looked.up"); });
    runSilent(*sender, 3);  // the lookup is handed to the resolver thread
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
    EXPECT_GE(sender->sentCount(), 7);
}
