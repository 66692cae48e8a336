#include "settings/ResampleItem.h"

#include "params/ItemLabels.h"
#include "params/NumericItem.h"
#include "params/WidgetKind.h"

#include <cmath>

ResampleItem::ResampleItem(ItemHost* model, ItemData* itemData, int32_t id, bool indicationEnabled,
                           const NumericItem* firstThreshold, const NumericItem* secondThreshold)
    : SettingsItem(model, itemData, id, TYPE_RESAMPLE, ItemLabels("|")), indicationEnabled_(indicationEnabled),
      firstThreshold_(firstThreshold), secondThreshold_(secondThreshold)
{
}

void ResampleItem::update(bool resampling, float reference, float bufferFill, float ratio, float valueD,
                          float valueE)
{
    // Compared as numbers: a value that is not a number never equals the stored one.
    if (resampling == isResampling() && reference == this->reference() && bufferFill == this->bufferFill() &&
        ratio == this->ratio() && valueD == this->valueD() && valueE == this->valueE())
        return;
    resampling_.store(resampling, std::memory_order_relaxed);
    reference_.store(reference, std::memory_order_relaxed);
    bufferFill_.store(bufferFill, std::memory_order_relaxed);
    ratio_.store(ratio, std::memory_order_relaxed);
    valueD_.store(valueD, std::memory_order_relaxed);
    valueE_.store(valueE, std::memory_order_relaxed);
    reported_.store(true, std::memory_order_release);
}

void ResampleItem::tick(float displayDelay)
{
    (void)displayDelay;
    if (reported_.exchange(false, std::memory_order_acq_rel))
        markDirty(-1, true);
}

bool ResampleItem::isActive() const
{
    if (!indicationEnabled_)
        return false;
    const NumericItem* threshold = firstThreshold_ != nullptr ? firstThreshold_ : secondThreshold_;
    if (threshold != nullptr)
        return threshold->current() < std::fabs(ratio() - 1.0f);
    // Without threshold items the reference decides, as the item's own account of the turbo-mode
    // indication gives it (a reference of 1.0 is off whatever the ratio); the services line that
    // names the item's mode there does not define the operation. Every comparison with a value
    // that is not a number gives false, this one too: a reference that is not a number does not
    // count as one other than 1.0.
    const float r = reference();
    return r < 1.0f || r > 1.0f;
}
