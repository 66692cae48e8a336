#include "platform/TcpSocket.h"

#include <gtest/gtest.h>

#include <string>

TEST(TcpSocket, Ipv4TextRoundTrip)
{
    const struct {
        const char* text;
        bool valid;
        uint32_t address;
    } cases[] = {
        {"127.0.0.1", true, 0x7F000001}, {"0.0.0.0", true, 0},          {"255.255.255.255", true, 0xFFFFFFFF},
        {"192.168.1.20", true, 0xC0A80114}, {"256.1.1.1", false, 0},     {"1.2.3", false, 0},
        {"localhost", false, 0},         {"", false, 0},
    };
    for (const auto& c : cases) {
        uint32_t address = 0;
        EXPECT_EQ(ipv4FromText(c.text, address), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(address, c.address) << c.text;
            EXPECT_EQ(ipv4ToText(address), c.text);
        }
    }
}

TEST(TcpSocket, ListenTakesTheNextFreePort)
{
    TcpListener first;
    ASSERT_TRUE(first.listen("127.0.0.1", 0, 1));
    const int taken = first.port();
    ASSERT_GT(taken, 0);
    TcpListener second;
    ASSERT_TRUE(second.listen("127.0.0.1", taken, 100));
    EXPECT_GT(second.port(), taken);
    EXPECT_LT(second.port(), taken + 100);
    TcpListener third;
    EXPECT_FALSE(third.listen("127.0.0.1", taken, 1));  // the one port asked for is taken
    EXPECT_EQ(third.port(), 0);
}

TEST(TcpSocket, AcceptConnectSendReceiveAndClose)
{
    TcpListener listener;
    ASSERT_TRUE(listener.listen("127.0.0.1", 0, 1));
    TcpConnection client = TcpConnection::connectTo("127.0.0.1", listener.port(), 2000);
    ASSERT_TRUE(client.valid());
    TcpConnection server;
    ASSERT_EQ(listener.accept(2000, server, nullptr), TcpListener::AcceptResult::Accepted);
    EXPECT_EQ(server.peerAddress(), 0x7F000001u);

    ASSERT_TRUE(client.sendAll("ping", 4, 2000));
    ASSERT_TRUE(server.wait(2000, false, nullptr).readable);
    char buffer[16];
    ASSERT_EQ(server.receive(buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer, 4), "ping");
    EXPECT_EQ(server.receive(buffer, sizeof buffer), TcpConnection::kNothing);

    client.close();
    ASSERT_TRUE(server.wait(2000, false, nullptr).readable);
    EXPECT_EQ(server.receive(buffer, sizeof buffer), TcpConnection::kClosed);
}

TEST(TcpSocket, WaitsEndByTimeoutOrWaker)
{
    TcpListener listener;
    ASSERT_TRUE(listener.listen("127.0.0.1", 0, 1));
    TcpConnection none;
    EXPECT_EQ(listener.accept(20, none, nullptr), TcpListener::AcceptResult::TimedOut);
    PollWaker waker;
    waker.wake();
    EXPECT_EQ(listener.accept(5000, none, &waker), TcpListener::AcceptResult::Woken);
    waker.clear();
    EXPECT_EQ(listener.accept(20, none, &waker), TcpListener::AcceptResult::TimedOut);
}

TEST(TcpSocket, ConnectToAClosedPortFails)
{
    int port;
    {
        TcpListener probe;
        ASSERT_TRUE(probe.listen("127.0.0.1", 0, 1));
        port = probe.port();
    }
    EXPECT_FALSE(TcpConnection::connectTo("127.0.0.1", port, 2000).valid());
    EXPECT_FALSE(TcpConnection::connectTo("not an address", port, 2000).valid());
}
