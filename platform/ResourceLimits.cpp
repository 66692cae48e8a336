#include "platform/ResourceLimits.h"

#include <malloc.h>
#include <sys/resource.h>

namespace {

std::uint64_t softLimit(int resource)
{
    struct rlimit limit {};
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kNoResourceLimit;
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

std::string mebibytes(std::uint64_t bytes)
{
    return std::to_string(bytes >> 20) + " MiB";
}

} // namespace

std::uint64_t os_raiseOpenFileLimit(std::uint64_t needed)
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return kNoResourceLimit;
    if (limit.rlim_cur == RLIM_INFINITY)
        return kNoResourceLimit;
    if (limit.rlim_cur >= needed)
        return limit.rlim_cur;
    // 1024 at most: a library that still waits with select() cannot take a descriptor above it.
    rlim_t wanted = needed > 1024 ? static_cast<rlim_t>(needed) : 1024;
    if (limit.rlim_max != RLIM_INFINITY && wanted > limit.rlim_max)
        wanted = limit.rlim_max;
    if (wanted > limit.rlim_cur) {
        struct rlimit raised = limit;
        raised.rlim_cur = wanted;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            return raised.rlim_cur;
    }
    return limit.rlim_cur;
}

std::uint64_t os_addressSpaceLimit()
{
    return softLimit(RLIMIT_AS);
}

std::uint64_t os_dataSizeLimit()
{
    return softLimit(RLIMIT_DATA);
}

void os_fitHeapToAddressSpaceLimit()
{
    if (os_addressSpaceLimit() != kNoResourceLimit)
        ::mallopt(M_ARENA_MAX, 2);
}

std::string os_memoryLimitsText()
{
    std::string text;
    if (const std::uint64_t as = os_addressSpaceLimit(); as != kNoResourceLimit)
        text = "the address-space limit of " + mebibytes(as) + " (ulimit -v)";
    if (const std::uint64_t data = os_dataSizeLimit(); data != kNoResourceLimit)
        text += (text.empty() ? "" : " and ") + std::string("the data-size limit of ") + mebibytes(data) + " (ulimit -d)";
    return text;
}
