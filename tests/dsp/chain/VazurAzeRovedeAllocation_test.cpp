// The audio path of VazurAzeRovede must not allocate. This binary counts every operator new made
// on the test's own thread while the counter is armed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "RurezBlockFixture.h"

namespace {

thread_local bool countingArmed = false;
thread_local int allocationsSeen = 0;

}  // namespace

// This is the replacement allocator itself: its delete frees what its new took from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    if (countingArmed)
        ++allocationsSeen;
    void* p = std::malloc(size != 0 ? size : 1);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

#pragma GCC diagnostic pop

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

    countingArmed = true;
    allocationsSeen = 0;
    for (int block = 0; block < 4; ++block) {
        fillCosineOnBin(85, 30000.0f);
        run(*sender);
    }
    editSettings([](RurezSettings& s) { s.threshold = 0.0f; });  // state flip
    runSilent(*sender, 2);
    editSettings([](RurezSettings& s) { std::strcpy(s.host, "name.that.is.looked.up"); });
    runSilent(*sender, 3);  // the lookup is handed to the resolver thread
    countingArmed = false;
    EXPECT_EQ(allocationsSeen, 0);
    EXPECT_GE(sender->sentCount(), 7);
}
