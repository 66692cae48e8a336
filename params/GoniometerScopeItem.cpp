#include "params/GoniometerScopeItem.h"

#include "core/CaptureRing.h"
#include "params/LabelPair.h"
#include "params/SettingsKey.h"
#include "params/ValueMath.h"
#include "params/WidgetKind.h"

#include <algorithm>

namespace {

// Copies one capture's window of a slot index for the pair read: entries first .. count - 1 of
// out, the window ending lag seconds before the slot's view position.
void copyPairWindow(CaptureRing& ring, int32_t index, float* out, int32_t count, int32_t first, float lag)
{
    // The reader's order, as the scope's own read has it: hold the storage (claimed, then
    // counted for the slot), then take the slot's newest position, copy under the access mark,
    // and let the storage go.
    CaptureStorage* held = ring.hold(index);
    const float rate = ring.ringRate();
    const int32_t k = ring.oversampling.load(std::memory_order_relaxed);
    const int32_t view = ring.viewPosition[index].load(std::memory_order_relaxed);
    const int32_t end = static_cast<int32_t>(view - static_cast<int64_t>(ValueMath::truncInt32(rate * lag + 0.5f)));
    ring.copyHeldWindow(index, held, out, count, first, end, lag == 0.0f ? 256 * k : 0);
    ring.release(index, held);
}

} // namespace

GoniometerScopeItem::GoniometerScopeItem(ItemHost* owner, ItemData* textSlots, int32_t id, const Setup& setup)
    // No second capture and no second bitmaps for the scope item's part: the second channel is
    // the goniometer's own field.
    : ScopeItem(owner, textSlots, id, TYPE_GONIO, setup.capture, nullptr, setup.followed, 0, setup.window,
                setup.fixedWindow ? 1 : 0, setup.shortWindowAllowed ? 1 : 0, SettingsKey(), LabelPair(), LabelPair()),
      pairCapture_(setup.pairCapture)
{
}

bool GoniometerScopeItem::kindMatches() const
{
    return widgetKind() == TYPE_GONIO;
}

bool GoniometerScopeItem::requestCaptureLength(int slotIndex, float offset, int32_t length)
{
    if (!ScopeItem::requestCaptureLength(slotIndex, offset, length))
        return false;
    return pairCapture_ == nullptr || reserveWindow(*pairCapture_, length, offset);
}

void GoniometerScopeItem::readSamplePairs(int slot, float* first, float* second, int32_t count, int32_t drawn)
{
    CaptureRing* capture = captureRing();
    if (capture == nullptr || first == nullptr || count <= 0)
        return;
    const int64_t index = static_cast<int64_t>(slot) + displaySlot();
    if (index < 0 || index >= kDisplaySlots)
        return;
    const auto i = static_cast<int32_t>(index);
    const int32_t j0 = std::max(drawn - 1, 0);
    const float lag = timeOffset(i);
    copyPairWindow(*capture, i, first, count, j0, lag);
    if (pairCapture_ != nullptr && second != nullptr)
        copyPairWindow(*pairCapture_, i, second, count, j0, lag);
}
