#include "gui/toolkit/ScrollState.h"

#include "gui/host/WindowEvents.h"

#include <chrono>
#include <cstdio>
#include <initializer_list>

ScrollState& ScrollState::process()
{
    static ScrollState state;
    return state;
}

int64_t scrollClockNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void ScrollState::storeWheel(float x, float y, uint8_t flag)
{
    scrollAmount[0] = x;
    scrollAmount[1] = y;
    scrollSource = flag;
}

void ScrollState::stampWheel(Point pointer, int64_t nowNs)
{
    if (scrollAnchor.x == -1000 || scrollAnchor.y == -1000)
        scrollAnchor = pointer;
    lastEventNs[0] = nowNs;
    lastEventNs[1] = nowNs;
}

void ScrollState::reset()
{
    scrollAmount[0] = scrollAmount[1] = 0.0f;
    scrollOwnerX = scrollOwnerY = nullptr;
    scrollAnchor = Point {-1000, -1000};
}

void ScrollState::interrupt(int kind, Point pointer, int64_t nowNs)
{
    constexpr int64_t kHoldNs = 500'000'000;
    for (int a = 0; a < 2; ++a)
        if (scrollOwner(a) != nullptr && nowNs - lastEventNs[a] > kHoldNs)
            scrollOwner(a) = nullptr;
    switch (kind) {
    case 0:
        reset();
        break;
    case 1: {
        if (scrollAnchor == Point {-1000, -1000})
            break;
        const int64_t dx = pointer.x - scrollAnchor.x;
        const int64_t dy = pointer.y - scrollAnchor.y;
        if (dx * dx + dy * dy > 400)
            reset();
        break;
    }
    case 2:
        break;
    default:
        std::fprintf(stderr, "Unknown ScrollInterrupt\n");
        break;
    }
}

void ScrollState::forget(const Widget* w)
{
    for (Widget** o : {&scrollOwnerX, &scrollOwnerY})
        if (*o == w)
            *o = nullptr;
    if (cursorClaimWidget == w)
        cursorClaimWidget = nullptr;
}

void handleScrollInterrupt(int kind)
{
    ScrollState::process().interrupt(kind, InputState::process().pointerPosition, scrollClockNs());
}
