#include "platform/HostResolver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

// Polls until the resolver hands a result out; generous time-out, no timing assumption.
bool waitForResult(HostResolver& resolver, HostResolver::Result& result)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (resolver.poll(result) == HostResolver::Poll::Done)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace

TEST(HostResolver, ParseNumeric_AcceptsOnlyDottedQuads)
{
    struct Case {
        const char* text;
        bool ok;
        uint32_t address;
    };
    const Case cases[] = {
        {"127.0.0.1", true, 0x7F000001u},
        {"0.0.0.0", true, 0u},
        {"255.255.255.255", true, 0xFFFFFFFFu},
        {"192.168.1.20", true, 0xC0A80114u},
        {"256.1.1.1", false, 0},
        {"127.1", false, 0},
        {"localhost", false, 0},
        {"", false, 0},
        {" 127.0.0.1", false, 0},
        {"127.0.0.1 ", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uint32_t address = 12345;
        EXPECT_EQ(HostResolver::parseNumeric(c.text, address), c.ok);
        if (c.ok) {
            EXPECT_EQ(address, c.address);
        }
    }
    uint32_t address = 0;
    EXPECT_FALSE(HostResolver::parseNumeric(nullptr, address));
}

TEST(HostResolver, NameIsLookedUpOffTheCallersThread)
{
    std::atomic<bool> release{false};
    std::thread::id lookupThread;
    HostResolver resolver([&](const char* host, uint32_t& address) {
        lookupThread = std::this_thread::get_id();
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (std::strcmp(host, "encoder.studio") != 0)
            return -2;
        address = 0x0A000005u;
        return 0;
    });
    HostResolver::Result result;
    EXPECT_EQ(resolver.poll(result), HostResolver::Poll::Idle);
    ASSERT_TRUE(resolver.request("encoder.studio"));
    // The lookup is held: the caller goes on, and a second request is refused meanwhile.
    EXPECT_EQ(resolver.poll(result), HostResolver::Poll::Pending);
    EXPECT_FALSE(resolver.request("other.studio"));
    release = true;
    ASSERT_TRUE(waitForResult(resolver, result));
    EXPECT_NE(lookupThread, std::this_thread::get_id());
    EXPECT_STREQ(result.host, "encoder.studio");
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.address, 0x0A000005u);
    EXPECT_EQ(resolver.poll(result), HostResolver::Poll::Idle) << "a result is handed out once";

    ASSERT_TRUE(resolver.request("nonexistent.invalid"));
    ASSERT_TRUE(waitForResult(resolver, result));
    EXPECT_STREQ(result.host, "nonexistent.invalid");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, -2);
}

TEST(HostResolver, LongHostTextIsCutTo64Characters)
{
    std::string seen;
    HostResolver resolver([&](const char* host, uint32_t&) {
        seen = host;
        return 1;
    });
    const std::string longName(100, 'h');
    ASSERT_TRUE(resolver.request(longName.c_str()));
    HostResolver::Result result;
    ASSERT_TRUE(waitForResult(resolver, result));
    EXPECT_EQ(seen, std::string(64, 'h'));
    EXPECT_EQ(std::string(result.host), std::string(64, 'h'));
}

TEST(HostResolver, DestructionDoesNotWaitForARunningLookup)
{
    // The flags are shared with the lookup, which outlives the resolver.
    auto started = std::make_shared<std::atomic<bool>>(false);
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto resolver = std::make_unique<HostResolver>([started, release](const char*, uint32_t&) {
        *started = true;
        while (!release->load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 1;
    });
    ASSERT_TRUE(resolver->request("slow.studio"));
    while (!started->load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    resolver.reset();  // would hang here if the owner joined the lookup
    *release = true;
}

TEST(HostResolver, SystemLookup_ResolvesNumericTextWithoutNetwork)
{
    uint32_t address = 0;
    EXPECT_EQ(HostResolver::systemLookup("127.0.0.1", address), 0);
    EXPECT_EQ(address, 0x7F000001u);
}
