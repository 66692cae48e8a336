#include "tests/support/HeapExhaustion.h"

// The sanitizers own the allocation functions; the replacement allocator is not built there.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZR_HEAP_OWNED_BY_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZR_HEAP_OWNED_BY_SANITIZER 1
#endif

namespace {

// Plain data in the executable's own static TLS block: the allocator reads it without
// allocating or recursing.
constinit thread_local int exhaustionDepth = 0;

}  // namespace

HeapExhaustion::HeapExhaustion()
{
    ++exhaustionDepth;
}

HeapExhaustion::~HeapExhaustion()
{
    --exhaustionDepth;
}

bool HeapExhaustion::active() noexcept
{
    return exhaustionDepth > 0;
}

bool HeapExhaustion::available()
{
#if defined(ZR_HEAP_OWNED_BY_SANITIZER)
    return false;
#else
    return true;
#endif
}
