#include "platform/UdpSocket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <string>

namespace {

// Binds the receiver to a free loopback port.
void bindToFreePort(UdpSocket& receiver)
{
    EXPECT_EQ(receiver.open(), 0);
    EXPECT_EQ(receiver.bind({UdpSocket::kLoopback, 0}), 0);
}

}  // namespace

TEST(UdpSocket, DatagramReachesLoopbackReceiverByteForByte)
{
    UdpSocket receiver;
    bindToFreePort(receiver);
    const Ipv4Endpoint local = receiver.localEndpoint();
    EXPECT_EQ(local.address, UdpSocket::kLoopback);
    ASSERT_NE(local.port, 0);

    UdpSocket sender;
    ASSERT_EQ(sender.open(), 0);
    EXPECT_TRUE(sender.isOpen());
    const std::string payload("PI=5A01\nline two\n\n", 19);
    EXPECT_EQ(sender.sendTo(payload.data(), payload.size(), UdpSocket::socketAddress(local)), static_cast<long>(payload.size()));

    char buffer[64] = {};
    const long got = receiver.receive(buffer, sizeof buffer, 5000);
    ASSERT_EQ(got, static_cast<long>(payload.size()));
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(got)), payload);
}

TEST(UdpSocket, ErrorsAreErrnoValues)
{
    UdpSocket closed;
    EXPECT_FALSE(closed.isOpen());
    EXPECT_EQ(closed.sendTo("x", 1, UdpSocket::socketAddress({UdpSocket::kLoopback, 4001})), -EBADF);
    EXPECT_EQ(closed.bind({UdpSocket::kLoopback, 0}), EBADF);
    EXPECT_EQ(closed.localEndpoint().port, 0);

    UdpSocket sender;
    ASSERT_EQ(sender.open(), 0);
    // Port 0 is no destination.
    EXPECT_EQ(sender.sendTo("x", 1, UdpSocket::socketAddress({UdpSocket::kLoopback, 0})), -EINVAL);

    UdpSocket receiver;
    bindToFreePort(receiver);
    char buffer[4];
    EXPECT_EQ(receiver.receive(buffer, sizeof buffer, 10), -ETIMEDOUT);

    UdpSocket second;
    ASSERT_EQ(second.open(), 0);
    EXPECT_EQ(second.bind(receiver.localEndpoint()), EADDRINUSE);
}

TEST(UdpSocket, CloseAndReopen)
{
    UdpSocket b;
    ASSERT_EQ(b.open(), 0);
    EXPECT_TRUE(b.isOpen());
    b.close();
    EXPECT_FALSE(b.isOpen());
    b.close();  // closing twice is harmless
    EXPECT_EQ(b.open(), 0);
    EXPECT_EQ(b.open(), 0) << "reopening closes the old socket first";
    EXPECT_TRUE(b.isOpen());
}

// The socket address is the system's own 16-byte record: family AF_INET, the port and the address
// in network byte order, eight zero bytes; a datagram sent to it arrives.
TEST(UdpSocket, SocketAddressIsTheSystemsIpv4RecordAndReachesTheReceiver)
{
    UdpSocket receiver;
    bindToFreePort(receiver);
    const Ipv4Endpoint local = receiver.localEndpoint();
    const Ipv4SocketAddress address = UdpSocket::socketAddress(local);
    static_assert(sizeof address.bytes == 16);
    sockaddr_in expected;
    std::memset(&expected, 0, sizeof expected);
    expected.sin_family = AF_INET;
    expected.sin_port = htons(local.port);
    expected.sin_addr.s_addr = htonl(local.address);
    EXPECT_EQ(std::memcmp(address.bytes, &expected, sizeof expected), 0);

    UdpSocket sender;
    ASSERT_EQ(sender.open(), 0);
    EXPECT_EQ(sender.sendTo("PI=5A01\n", 8, address), 8);
    char buffer[16] = {};
    ASSERT_EQ(receiver.receive(buffer, sizeof buffer, 5000), 8);
    EXPECT_EQ(std::string(buffer, 8), "PI=5A01\n");
    UdpSocket closed;
    EXPECT_EQ(closed.sendTo("x", 1, address), -EBADF);
}
