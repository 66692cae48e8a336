// The RDS datagram sender of VazurAzeRovede against a real UDP receiver on a loopback port.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RurezBlockFixture.h"
#include "core/MessageChannel.h"
#include "core/TextOutbox.h"

namespace {

const char kDefaultDatagram[] = "PI=FFFF\nZORVIKAFBMAIN=\nZORVIKAFBSAME=\nZORVIKAFBREGIONAL=\n\n";

void setText(char* field, size_t bytes, const std::string& text)
{
    std::memset(field, 0, bytes);
    std::memcpy(field, text.data(), std::min(text.size(), bytes - 1));
}

// A name lookup for the tests: "encoder.test" is the loopback address, every other name fails.
// It counts its calls; it runs on the resolver thread, so the counter is shared.
struct FakeLookup {
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);

    HostResolver::Lookup function() const
    {
        auto counter = calls;
        return [counter](const char* host, uint32_t& address) {
            ++*counter;
            if (std::strcmp(host, "encoder.test") == 0) {
                address = UdpSocket::kLoopback;
                return 0;
            }
            return -2;
        };
    }
};

class RurezSenderTest : public RurezBlockTest {
protected:
    RurezSenderTest()
    {
        // 2048 new samples at 32768 Hz: every block is exactly 1/16 s of audio.
        setGeometry(12, 2048, 32768.0f);
    }

    // Runs silent blocks until the condition holds; generous time-out for lookups that run on
    // the resolver thread.
    bool runUntil(VazurAzeRovede& sender, const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            runSilent(sender, 1);
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    static std::string successText(int count, const std::string& datagram)
    {
        return "Successfullly sent string " + std::to_string(count) + ":\n" + datagram;
    }
};

}  // namespace

TEST_F(RurezSenderTest, FirstBlock_SendsDefaultDataSet)
{
    auto sender = makeSender();
    runSilent(*sender, 1);
    const auto datagram = receive();
    ASSERT_TRUE(datagram.has_value());
    EXPECT_EQ(*datagram, kDefaultDatagram);
    EXPECT_EQ(sender->sentCount(), 1);
    EXPECT_EQ(sender->lastPiCode(), 0xFFFF);
    EXPECT_EQ(sender->statusText(), successText(1, kDefaultDatagram));
    runSilent(*sender, 3);
    EXPECT_TRUE(nothingReceived()) << "the same data set is not sent again before the interval";
}

TEST_F(RurezSenderTest, DatagramFormats_ByteForByte)
{
    struct Case {
        const char* name;
        int32_t method;
        std::string afA, main, same, regional, radioText;
        std::string expected;
        size_t bytes;
    };
    const Case cases[] = {
        {"method A with RadioText", 1, "87.6 99.1", "", "", "", "Hello",
         "PI=5A01\nZORVIKAFA=87.6 99.1\nZORVIKRT=Hello\n", 43},
        {"method A, empty RadioText", 1, "87.6 99.1", "", "", "", "",
         "PI=5A01\nZORVIKAFA=87.6 99.1\n\n", 29},
        {"method Off", 0, "87.6 99.1", "", "", "", "Hello", "PI=5A01\nZORVIKRT=Hello\n", 23},
        {"method B, empty RadioText", 2, "", "87.6", "91.5 93.2", "95.5", "",
         "PI=5A01\nZORVIKAFBMAIN=87.6\nZORVIKAFBSAME=91.5 93.2\nZORVIKAFBREGIONAL=95.5\n\n", 75},
        {"a line feed inside a text goes out as a space", 0, "", "", "", "", "Hi\nPI=0000",
         "PI=5A01\nZORVIKRT=Hi PI=0000\n", 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editSettings([&](RurezSettings& s) {
            s.piCode[0] = 0x5A01;
            s.afMethod[0] = c.method;
            setText(s.afAList[0], sizeof s.afAList[0], c.afA);
            setText(s.afBMain[0], sizeof s.afBMain[0], c.main);
            setText(s.afBSame[0], sizeof s.afBSame[0], c.same);
            setText(s.afBRegional[0], sizeof s.afBRegional[0], c.regional);
            setText(s.radioText[0], sizeof s.radioText[0], c.radioText);
        });
        auto sender = makeSender();
        runSilent(*sender, 1);
        const auto datagram = receive();
        ASSERT_TRUE(datagram.has_value());
        EXPECT_EQ(*datagram, c.expected);
        EXPECT_EQ(datagram->size(), c.bytes);
    }
}

TEST_F(RurezSenderTest, StateFlip_SendsOnlyWhenTheDataSetDiffers)
{
    struct Case {
        const char* name;
        int32_t closedPi;
        bool sendsOnFlip;
    };
    const Case cases[] = {
        {"different PI codes", 0x2222, true},
        {"identical data sets", 0x1111, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editSettings([&](RurezSettings& s) {
            s.threshold = 0.25f;
            s.piCode[0] = 0x1111;
            s.piCode[1] = c.closedPi;
        });
        auto sender = makeSender();
        runSilent(*sender, 1);
        ASSERT_TRUE(receive().has_value());
        // Threshold 0: the silent level 0 is at the threshold, so the rurez closes.
        editSettings([](RurezSettings& s) { s.threshold = 0.0f; });
        runSilent(*sender, 1);
        const auto datagram = receive(0);
        EXPECT_EQ(datagram.has_value(), c.sendsOnFlip);
        if (c.sendsOnFlip) {
            EXPECT_EQ(*datagram, "PI=2222\nZORVIKAFBMAIN=\nZORVIKAFBSAME=\nZORVIKAFBREGIONAL=\n\n");
            EXPECT_EQ(sender->lastPiCode(), 0x2222);
        }
    }
}

TEST_F(RurezSenderTest, RepeatClock_FiresStrictlyPastTheInterval)
{
    editSettings([](RurezSettings& s) { s.repeatInterval = 1.0f; });
    auto sender = makeSender();
    runSilent(*sender, 1);
    ASSERT_TRUE(receive().has_value());
    // 16 blocks of 1/16 s make exactly 1 s: not yet past the interval.
    runSilent(*sender, 16);
    EXPECT_TRUE(nothingReceived());
    runSilent(*sender, 1);
    const auto repeat = receive(0);
    ASSERT_TRUE(repeat.has_value());
    EXPECT_EQ(*repeat, kDefaultDatagram);
    EXPECT_EQ(sender->statusText(), successText(2, kDefaultDatagram));
}

// The time since the last send is a single-precision sum of the blocks' durations: ten blocks of
// a tenth of a second add up to just over one second (in double they stay just under it).
TEST_F(RurezSenderTest, RepeatClock_SumsTheBlocksInSinglePrecision)
{
    setGeometry(12, 2048, 20480.0f);
    editSettings([](RurezSettings& s) { s.repeatInterval = 1.0f; });
    auto sender = makeSender();
    runSilent(*sender, 1);
    ASSERT_TRUE(receive().has_value());
    runSilent(*sender, 9);
    EXPECT_TRUE(nothingReceived());
    runSilent(*sender, 1);
    EXPECT_EQ(receive(0).value_or(""), kDefaultDatagram);
}

// While no input delivers audio (a sound server that stopped: the road runs on the failed
// input's substitute), the switch and the data set on air stay as they were, and the repeat
// clock stands still: no other data set and no repeat go out until captured audio comes again.
TEST_F(RurezSenderTest, BlocksThatNoInputDelivered_HoldTheDataSetOnAirAndItsRepeatClock)
{
    editSettings([](RurezSettings& s) {
        s.repeatInterval = 1.0f;
        s.piCode[0] = 0x1111;
        s.piCode[1] = 0x2222;
    });
    auto sender = makeSender();
    for (int block = 0; block < 20 && sender->lastPiCode() != 0x2222; ++block) {
        fillCosineOnBin(125, 32768.0f);  // 1000 Hz
        run(*sender);
    }
    ASSERT_EQ(sender->lastPiCode(), 0x2222) << "the tone did not close the switch";
    ASSERT_EQ(receive().value_or("").substr(0, 8), "PI=1111\n");
    ASSERT_EQ(receive().value_or("").substr(0, 8), "PI=2222\n");
    const float level = sender->level();

    // Four seconds of substitute blocks (silence, which would open the switch at once).
    desc_.substituteInput = true;
    float toneHeld = 0.0f;
    for (int block = 0; block < 64; ++block) {
        runSilent(*sender, 1);
        toneHeld = std::max(toneHeld, *std::max_element(channel1(), channel1() + desc_.frames));
    }
    EXPECT_TRUE(nothingReceived()) << "no other data set and no repeat while no input delivers audio";
    EXPECT_EQ(sender->level(), level);
    EXPECT_EQ(sender->lastPiCode(), 0x2222);
    EXPECT_GT(toneHeld, 32000.0f) << "the outputs still carry the tone";

    // Audio again, the tone still on: the data set stays, and its repeat comes once the clock,
    // which stood still meanwhile, passes the interval.
    desc_.substituteInput = false;
    for (int block = 0; block < 16; ++block) {
        fillCosineOnBin(125, 32768.0f);
        run(*sender);
    }
    EXPECT_TRUE(nothingReceived());
    fillCosineOnBin(125, 32768.0f);
    run(*sender);
    EXPECT_EQ(receive(0).value_or("").substr(0, 8), "PI=2222\n");
}

TEST_F(RurezSenderTest, RepeatIntervalZero_SendsEveryBlock)
{
    editSettings([](RurezSettings& s) { s.repeatInterval = 0.0f; });
    auto sender = makeSender();
    for (int block = 1; block <= 4; ++block) {
        runSilent(*sender, 1);
        EXPECT_TRUE(receive(0).has_value()) << block;
    }
    EXPECT_EQ(sender->sentCount(), 4);
}

TEST_F(RurezSenderTest, UnsentTextsOfTheOtherMethod_WaitForTheInterval)
{
    struct Case {
        const char* name;
        int32_t method;
        std::function<void(RurezSettings&)> change;
    };
    const Case cases[] = {
        {"method A, B list changes", 1, [](RurezSettings& s) { setText(s.afBSame[0], sizeof s.afBSame[0], "91.5"); }},
        {"method B, A list changes", 2, [](RurezSettings& s) { setText(s.afAList[0], sizeof s.afAList[0], "87.6"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editSettings([&](RurezSettings& s) {
            s = RurezSettings{};
            s.port = receiverPort_;
            s.repeatInterval = 1.0f;
            s.afMethod[0] = c.method;
        });
        auto sender = makeSender();
        runSilent(*sender, 1);
        ASSERT_TRUE(receive().has_value());
        editSettings(c.change);
        runSilent(*sender, 16);
        EXPECT_TRUE(nothingReceived());
        runSilent(*sender, 1);
        EXPECT_TRUE(receive(0).has_value()) << "the interval datagram";
    }
}

TEST_F(RurezSenderTest, PortChange_ReopensAndSendsOnTheSameBlock)
{
    // The host as a dotted address, or as a name: only the port changes, so the address the
    // host already resolved to holds and the new socket sends at once.
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "host by name" : "dotted host");
        const int firstPort = receiverPort_;
        editSettings([named, firstPort](RurezSettings& s) {
            std::strcpy(s.host, named ? "encoder.test" : "127.0.0.1");
            s.port = firstPort;
        });
        UdpSocket second;
        ASSERT_EQ(second.open(), 0);
        ASSERT_EQ(second.bind({UdpSocket::kLoopback, 0}), 0);
        FakeLookup lookup;
        VazurAzeRovede::NetworkHooks hooks;
        hooks.lookup = lookup.function();
        auto sender = makeSender(hooks);
        ASSERT_TRUE(runUntil(*sender, [&] { return receive(0).has_value(); }));
        EXPECT_EQ(*lookup.calls, named ? 1 : 0);

        const int port = second.localEndpoint().port;
        editSettings([port](RurezSettings& s) { s.port = port; });
        runSilent(*sender, 1);
        char buffer[256];
        const long got = second.receive(buffer, sizeof buffer, 0);
        ASSERT_GT(got, 0) << "same data set, sent because the target changed";
        EXPECT_EQ(std::string(buffer, static_cast<size_t>(got)), kDefaultDatagram);
        EXPECT_TRUE(nothingReceived());
        EXPECT_EQ(*lookup.calls, named ? 1 : 0) << "no new lookup for a new port";
    }
}

TEST_F(RurezSenderTest, HostName_ResolvedOffTheChainThreadThenSent)
{
    FakeLookup lookup;
    VazurAzeRovede::NetworkHooks hooks;
    hooks.lookup = lookup.function();
    auto sender = makeSender(hooks);
    runSilent(*sender, 1);
    ASSERT_TRUE(receive().has_value());
    EXPECT_EQ(*lookup.calls, 0) << "a dotted address needs no lookup";

    // Same data set, new host given by name: it goes out once the lookup has come back.
    editSettings([](RurezSettings& s) { std::strcpy(s.host, "encoder.test"); });
    std::optional<std::string> datagram;
    ASSERT_TRUE(runUntil(*sender, [&] {
        datagram = receive(0);
        return datagram.has_value();
    }));
    EXPECT_EQ(*datagram, kDefaultDatagram);
    EXPECT_EQ(*lookup.calls, 1);
    EXPECT_EQ(sender->sentCount(), 2);
}

// Without a sound device no block follows the start's: the idle service takes the look-up's
// outcome up as a block would. A host that cannot be resolved is shown in the status and looked up
// again once a second has passed; a host that resolves gets the start's data set, and nothing more goes
// out without audio, whatever the repeat interval says.
TEST_F(RurezSenderTest, IdleService_TakesTheLookupUpWithoutBlocks)
{
    const struct {
        const char* host;
        const char* status;  // null: the start's datagram goes out
    } cases[] = {
        {"nonexistent.invalid", "Could not resolve host nonexistent.invalid"},
        {"encoder.test", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        editSettings([&](RurezSettings& s) {
            std::strcpy(s.host, c.host);
            s.repeatInterval = 0.0f;
        });
        FakeLookup lookup;
        VazurAzeRovede::NetworkHooks hooks;
        hooks.lookup = lookup.function();
        auto sender = makeSender(hooks);
        sender->serviceIdle(0.0);  // before the first block: nothing to finish
        EXPECT_EQ(*lookup.calls, 0);
        runSilent(*sender, 1);  // the start's block asks for the look-up
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        const auto settled = [&] {
            return c.status != nullptr ? sender->statusText() == c.status : sender->sentCount() > 0;
        };
        while (!settled() && std::chrono::steady_clock::now() < deadline) {
            sender->serviceIdle(0.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (c.status != nullptr) {
            EXPECT_EQ(sender->statusText(), c.status);
            for (int i = 0; i < 5; ++i)
                sender->serviceIdle(0.1);
            EXPECT_EQ(*lookup.calls, 1) << "no retry before a second";
            sender->serviceIdle(0.6);
            EXPECT_EQ(*lookup.calls, 1);
            sender->serviceIdle(0.0);  // a second has passed: the look-up is asked for again
            for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                 lookup.calls->load() < 2 && std::chrono::steady_clock::now() < until;)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EXPECT_EQ(*lookup.calls, 2);
            EXPECT_TRUE(nothingReceived());
        } else {
            const auto datagram = receive();
            ASSERT_TRUE(datagram.has_value());
            EXPECT_EQ(*datagram, kDefaultDatagram);
            for (int i = 0; i < 20; ++i)
                sender->serviceIdle(1.0);
            EXPECT_TRUE(nothingReceived()) << "no repeat without audio";
            EXPECT_EQ(sender->sentCount(), 1);
        }
    }
}

// A device that comes while the main loop runs an idle step: the blocks and the idle steps take
// the sender step in turn (the thread checker sees them share nothing else), and every datagram
// a block sends arrives; on one core too, where the idle thread is often put aside while it holds
// the step.
TEST_F(RurezSenderTest, IdleService_AndBlocksOnTwoThreads_TakeTheSenderStepInTurn)
{
    editSettings([](RurezSettings& s) { s.repeatInterval = 0.0f; });  // a datagram on every block's step
    auto sender = makeSender();
    runSilent(*sender, 1);
    ASSERT_TRUE(receive().has_value());
    std::atomic<bool> done{false};
    std::thread idle([&] {
        while (!done.load())
            sender->serviceIdle(0.01);
    });
    runSilent(*sender, 100);
    done.store(true);
    idle.join();
    int received = 0;
    while (receive(200).has_value())
        ++received;
    EXPECT_EQ(received + 1, sender->sentCount());
    EXPECT_GE(received, 1);
}

// An idle step whose thread is put aside while it holds the sender (here: its send of the data
// set that waited for the host's address does not come back until the test lets it): the blocks
// that come meanwhile cannot take their own step. Each leaves it with the idle step, which takes
// it before it lets go: the repeat that the blocks' audio made due goes out then, without another
// block, and no block sends on its own meanwhile.
TEST_F(RurezSenderTest, BlocksThatFindTheIdleStepHoldingTheSender_LeaveTheirStepWithIt)
{
    editSettings([](RurezSettings& s) {
        std::strcpy(s.host, "encoder.test");
        s.repeatInterval = 1.0f;
    });
    FakeLookup lookup;
    std::atomic<bool> idleSending{false};
    std::atomic<bool> letGo{false};
    std::atomic<int> blockThreadSends{0};
    const std::thread::id blockThread = std::this_thread::get_id();
    VazurAzeRovede::NetworkHooks hooks;
    hooks.lookup = lookup.function();
    hooks.send = [&](UdpSocket& socket, const void* data, size_t size, const Ipv4SocketAddress& to) {
        if (std::this_thread::get_id() == blockThread) {
            ++blockThreadSends;
        } else if (!letGo.load()) {
            idleSending.store(true);
            while (!letGo.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return socket.sendTo(data, size, to);
    };
    auto sender = makeSender(std::move(hooks));
    runSilent(*sender, 1);  // the start's block asks for the look-up: nothing goes out yet
    std::thread idle([&] {
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             sender->sentCount() == 0 && std::chrono::steady_clock::now() < until;) {
            sender->serviceIdle(0.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!idleSending.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(idleSending.load()) << "the idle step did not send the data set that waited";

    // 17 blocks of 1/16 s: past the repeat interval from the idle step's datagram on.
    runSilent(*sender, 17);
    EXPECT_EQ(blockThreadSends.load(), 0);
    letGo.store(true);
    idle.join();
    EXPECT_EQ(receive().value_or(""), kDefaultDatagram) << "the data set that waited for the address";
    EXPECT_EQ(receive().value_or(""), kDefaultDatagram) << "the repeat the blocks' audio made due";
    EXPECT_TRUE(nothingReceived());
    EXPECT_EQ(sender->sentCount(), 2);
    EXPECT_EQ(blockThreadSends.load(), 0);
}

TEST_F(RurezSenderTest, FailedLookup_IsShownAndRetriedOncePerSecond)
{
    FakeLookup lookup;
    VazurAzeRovede::NetworkHooks hooks;
    hooks.lookup = lookup.function();
    auto sender = makeSender(hooks);
    runSilent(*sender, 1);
    ASSERT_TRUE(receive().has_value());

    editSettings([](RurezSettings& s) { std::strcpy(s.host, "nonexistent.invalid"); });
    ASSERT_TRUE(runUntil(*sender, [&] { return sender->statusText() != successText(1, kDefaultDatagram); }));
    EXPECT_EQ(sender->statusText(), "Could not resolve host nonexistent.invalid");
    EXPECT_EQ(*lookup.calls, 1);

    // The failure was taken up during the last block, which counted 1/16 s already: 14 more
    // blocks stay below one second.
    runSilent(*sender, 14);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(*lookup.calls, 1) << "no new lookup within a second of audio";
    ASSERT_TRUE(runUntil(*sender, [&] { return lookup.calls->load() == 2; }));
    EXPECT_TRUE(nothingReceived());
    EXPECT_EQ(sender->sentCount(), 1);
}

TEST_F(RurezSenderTest, SendError_IsShownAndNotRetriedBeforeTheInterval)
{
    int attempts = 0;
    VazurAzeRovede::NetworkHooks hooks;
    hooks.send = [&attempts](UdpSocket&, const void*, size_t, const Ipv4SocketAddress&) {
        ++attempts;
        return -static_cast<long>(EAGAIN);
    };
    editSettings([](RurezSettings& s) { s.repeatInterval = 1.0f; });
    auto sender = makeSender(std::move(hooks));
    runSilent(*sender, 1);
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(sender->statusText(), "Transmit error 11");
    EXPECT_EQ(sender->sentCount(), 0);
    EXPECT_EQ(sender->lastPiCode(), 0xFFFF);
    runSilent(*sender, 16);
    EXPECT_EQ(attempts, 1) << "the failed data set counts as sent until the interval";
    runSilent(*sender, 1);
    EXPECT_EQ(attempts, 2);
}

TEST_F(RurezSenderTest, SocketAndPortProblems_AreShownAndNothingIsSent)
{
    struct Case {
        const char* name;
        int32_t port;
        int openError;
        std::string status;
        const char* host = nullptr;  // null: the receiver's address stays
    };
    const Case cases[] = {
        {"socket cannot be opened", -1, EMFILE, "Error 24 while trying to open UDP socket"},
        {"port 0", 0, 0, "Invalid port 0 (1 to 65535)"},
        {"port above 65535", 65536 + 4001, 0, "Invalid port 69537 (1 to 65535)"},
        // Nothing to look up: said as such, not as a host of no name that could not be resolved.
        {"empty host", -1, 0, "No encoder host is set (\"Target server IP/name\" is empty)", ""},
        {"host of blanks", -1, 0, "No encoder host is set (\"Target server IP/name\" is empty)", " \t  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.port >= 0)
            editSettings([&](RurezSettings& s) { s.port = c.port; });
        if (c.host != nullptr)
            editSettings([&](RurezSettings& s) { std::strcpy(s.host, c.host); });
        VazurAzeRovede::NetworkHooks hooks;
        int lookups = 0;
        hooks.lookup = [&lookups](const char*, uint32_t&) {
            ++lookups;
            return -2;
        };
        int sends = 0;
        hooks.send = [&sends](UdpSocket& socket, const void* data, size_t size, const Ipv4SocketAddress& to) {
            ++sends;
            return socket.sendTo(data, size, to);
        };
        const int openError = c.openError;
        hooks.open = [openError](UdpSocket& socket) { return openError != 0 ? openError : socket.open(); };
        auto sender = makeSender(std::move(hooks));
        runSilent(*sender, 3);
        EXPECT_EQ(sender->statusText(), c.status);
        EXPECT_EQ(sends, 0);
        EXPECT_EQ(sender->sentCount(), 0);
        sender.reset();
        EXPECT_EQ(lookups, 0);
        const int port = receiverPort_;
        editSettings([port](RurezSettings& s) {
            s.port = port;
            std::strcpy(s.host, "127.0.0.1");
        });
    }
}

TEST_F(RurezSenderTest, LongSuccessText_IsCutAt1023Characters)
{
    const std::string radioText(1000, 'r');
    editSettings([&](RurezSettings& s) {
        s.afMethod[0] = 0;
        setText(s.radioText[0], sizeof s.radioText[0], radioText);
    });
    auto sender = makeSender();
    runSilent(*sender, 1);
    const auto datagram = receive();
    ASSERT_TRUE(datagram.has_value());
    EXPECT_EQ(datagram->size(), 8u + 9u + 1000u + 1u);
    const std::string full = successText(1, *datagram);
    EXPECT_EQ(sender->statusText(), full.substr(0, 1023));
}

TEST_F(RurezSenderTest, Reset_ForgetsWhatWasSentButKeepsTheSocket)
{
    FakeLookup lookup;
    VazurAzeRovede::NetworkHooks hooks;
    hooks.lookup = lookup.function();
    editSettings([](RurezSettings& s) {
        std::strcpy(s.host, "encoder.test");
        s.piCode[0] = 0x5A01;
        s.afMethod[0] = 1;
        setText(s.afAList[0], sizeof s.afAList[0], "87.6");
    });
    auto sender = makeSender(hooks);
    ASSERT_TRUE(runUntil(*sender, [&] { return sender->sentCount() == 1; }));
    ASSERT_TRUE(receive().has_value());
    EXPECT_EQ(sender->lastPiCode(), 0x5A01);

    sender->reset();
    sender->reset();  // twice is the same as once
    EXPECT_EQ(sender->statusText(), "");
    EXPECT_EQ(sender->lastPiCode(), 0xFFFF);
    EXPECT_EQ(sender->level(), 0.0f);
    EXPECT_EQ(sender->phase(), 0.0f);

    // The remembered method is 0 now, so the method-A data set goes out again at once, on the
    // open socket, without a new lookup.
    runSilent(*sender, 1);
    const auto again = receive(0);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, "PI=5A01\nZORVIKAFA=87.6\n\n");
    EXPECT_EQ(*lookup.calls, 1);
    EXPECT_EQ(sender->sentCount(), 2);
    EXPECT_EQ(sender->statusText(), successText(2, *again));
}

TEST_F(RurezSenderTest, Reset_DataSetEqualToTheResetValuesWaitsForTheInterval)
{
    editSettings([](RurezSettings& s) {
        s.piCode[0] = 0xFFFF;
        s.afMethod[0] = 0;
        s.repeatInterval = 1.0f;
    });
    auto sender = makeSender();
    runSilent(*sender, 1);
    ASSERT_TRUE(receive().has_value()) << "the first block sends because the target is new";
    sender->reset();
    runSilent(*sender, 16);
    EXPECT_TRUE(nothingReceived());
    runSilent(*sender, 1);
    const auto repeat = receive(0);
    ASSERT_TRUE(repeat.has_value());
    EXPECT_EQ(*repeat, "PI=FFFF\n\n");
}

TEST_F(RurezSenderTest, SwitchedOff_ClosesAndSendsAtOnceWhenSwitchedOn)
{
    auto sender = makeSender();
    runSilent(*sender, 1);
    ASSERT_TRUE(receive().has_value());
    editSettings([](RurezSettings& s) { s.enabled = 0; });
    runSilent(*sender, 5);
    EXPECT_TRUE(nothingReceived());
    editSettings([](RurezSettings& s) { s.enabled = 1; });
    runSilent(*sender, 1);
    const auto datagram = receive(0);
    ASSERT_TRUE(datagram.has_value()) << "unchanged data set, sent at once after switching on";
    EXPECT_EQ(*datagram, kDefaultDatagram);
    EXPECT_EQ(sender->sentCount(), 2);
}

// The sender tells its outcome in its status text only: a failed send, the recovery after it, a
// switch to another data set and a host that cannot be resolved leave the message channel (and
// with it the window's message line and the exceptions log) and the console alone.
TEST_F(RurezSenderTest, Outcomes_StayInTheStatusTextAlone)
{
    MessageChannel& channel = MessageChannel::process();
    channel.clearPending();
    TextOutbox::process().flush();
    FakeLookup lookup;
    bool sendFails = true;
    VazurAzeRovede::NetworkHooks hooks;
    hooks.lookup = lookup.function();
    hooks.send = [&sendFails](UdpSocket& socket, const void* data, size_t size, const Ipv4SocketAddress& to) {
        return sendFails ? -113L : socket.sendTo(data, size, to);
    };
    editSettings([](RurezSettings& s) {
        s.threshold = 0.25f;
        s.piCode[0] = 0x1111;
        s.piCode[1] = 0x2222;
        s.repeatInterval = 0.0f;
    });
    auto sender = makeSender(std::move(hooks));
    runSilent(*sender, 1);
    EXPECT_EQ(sender->statusText(), "Transmit error 113");
    EXPECT_EQ(channel.kind(), MessageChannel::KIND_NONE) << channel.text();

    sendFails = false;
    runSilent(*sender, 1);
    ASSERT_TRUE(receive().has_value());
    // Threshold 0: the silent level 0 is at the threshold, so the rurez closes.
    editSettings([](RurezSettings& s) { s.threshold = 0.0f; });
    runSilent(*sender, 1);
    ASSERT_TRUE(receive().has_value());
    editSettings([](RurezSettings& s) { std::strcpy(s.host, "rds-encoder.invalid"); });
    const std::string unresolved = "Could not resolve host rds-encoder.invalid";
    ASSERT_TRUE(runUntil(*sender, [&] { return sender->statusText() == unresolved; }));
    EXPECT_EQ(channel.kind(), MessageChannel::KIND_NONE) << channel.text();
    testing::internal::CaptureStdout();
    TextOutbox::process().flush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Reads the sender's record: where each of its fields lies in the object, and the sizes of those
// with a size of their own.
struct VazurAzeRovedeLayout {
    struct Field {
        const char* name;
        size_t offset;
        size_t size;
    };
    template <class T>
    static Field field(const VazurAzeRovede& v, const char* name, const T& member)
    {
        return {name,
                static_cast<size_t>(reinterpret_cast<const char*>(&member) - reinterpret_cast<const char*>(&v)),
                sizeof member};
    }
    static std::vector<Field> fields(const VazurAzeRovede& v)
    {
        return {field(v, "level", v.level_),
                field(v, "lastPiCode", v.lastPiCode_),
                field(v, "lastAfMethod", v.lastAfMethod_),
                field(v, "lastAfAList", v.lastAfAList_),
                field(v, "lastAfBMain", v.lastAfBMain_),
                field(v, "lastAfBSame", v.lastAfBSame_),
                field(v, "lastAfBRegional", v.lastAfBRegional_),
                field(v, "lastRadioText", v.lastRadioText_),
                field(v, "statusText", v.status_),
                field(v, "phase", v.phase_),
                field(v, "socket", v.socket_),
                field(v, "address", v.address_),
                field(v, "currentHost", v.currentHost_),
                field(v, "currentPort", v.currentPort_),
                field(v, "secondsSinceSend", v.secondsSinceSend_),
                field(v, "sentCount", v.sentCount_),
                field(v, "settings", v.settings_)};
    }
};

// The detector's level, then the sender's record in its order, the tone phase between the status
// text and the socket; the destination is the 16-byte socket address, and the texts hold their
// 1024 (32, 64) characters and a zero.
TEST_F(RurezSenderTest, Record_FieldsInTheirOrder_AddressIsTheSixteenByteSocketAddress)
{
    auto sender = makeSender();
    const std::vector<VazurAzeRovedeLayout::Field> fields = VazurAzeRovedeLayout::fields(*sender);
    for (size_t i = 1; i < fields.size(); ++i)
        EXPECT_LT(fields[i - 1].offset, fields[i].offset) << fields[i - 1].name << " before " << fields[i].name;
    const std::pair<const char*, size_t> sizes[] = {
        {"lastAfAList", 1025},   {"lastAfBMain", 33}, {"lastAfBSame", 1025}, {"lastAfBRegional", 1025},
        {"lastRadioText", 1025}, {"address", 16},     {"currentHost", 65},
    };
    for (const auto& [name, size] : sizes) {
        const auto it = std::find_if(fields.begin(), fields.end(), [name = name](const VazurAzeRovedeLayout::Field& f) {
            return std::strcmp(f.name, name) == 0;
        });
        ASSERT_NE(it, fields.end());
        EXPECT_EQ(it->size, size) << name;
    }
}
