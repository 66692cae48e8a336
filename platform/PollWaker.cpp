#include "platform/PollWaker.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

PollWaker::PollWaker() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (fd_ < 0)
        std::perror("eventfd");
}

PollWaker::~PollWaker()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void PollWaker::wake()
{
    const uint64_t one = 1;
    if (fd_ >= 0)
        (void)!::write(fd_, &one, sizeof one);
}

void PollWaker::clear()
{
    uint64_t count;
    if (fd_ >= 0)
        (void)!::read(fd_, &count, sizeof count);
}
