#include "params/ItemCommands.h"

#include "params/ItemTextInterface.h"
#include "params/ItemValueScale.h"
#include "params/SettingsItem.h"
#include "params/StateWords.h"
#include "params/ValueItem.h"
#include "params/ValueMath.h"
#include "params/ViewContext.h"

#include <cmath>
#include <cstring>

namespace {

// Moves the item by a step or toward a position, snapped to the grid of the chosen step size.
void stepOrGoTo(ItemValueScale& scale, int32_t code, float amount, int32_t mode)
{
    const float span = scale.watchedValue();
    int64_t grid = 1;
    float steps = 0.0f;
    if (code == 2) {
        if (mode == 1) {
            grid = 1;
            steps = amount;
        } else if (mode == 2) {
            grid = scale.coarseStep();
            steps = amount * static_cast<float>(scale.coarseStep());
        } else {
            grid = scale.stepSize();
            steps = amount * static_cast<float>(scale.stepSize());
        }
    } else {
        float d = amount - scale.normalizedValue(KIND_CURRENT);
        if (mode == 0) {
            grid = scale.dragSnap();
        } else if (mode == 1) {
            grid = 1;
            d = d * (static_cast<float>(scale.dragSnap()) / span);
        } else if (mode == 2) {
            grid = scale.coarseStep();
        } else {
            grid = 1;
        }
        steps = d * span;
    }
    // Every step size is 1 or more; a grid below 1 would only come from a scale whose step sizes
    // were never set, and the snap below takes the remainder by the grid, which 0 cannot divide.
    if (grid < 1)
        grid = 1;
    const float q = scale.normalizedValue(KIND_CURRENT) * span;
    const int64_t cur = ValueMath::nearestInt64(q);
    int64_t target = ValueMath::nearestInt64(q + steps);
    if (target <= 0) {
        target = 0;
    } else if (static_cast<float>(target) >= span) {
        target = ValueMath::nearestInt64(span);
    } else {
        const int64_t r = target % grid;
        if (r != 0) {
            if (steps < 0.0f && target <= cur - grid)
                target = target + grid - r;
            else
                target = target - r;
        }
    }
    if (target == cur)
        return;
    float position = static_cast<float>(target) / span;
    if (position > 1.0f)
        position = 1.0f;
    if (position < 0.0f)
        position = 0.0f;
    scale.setFromNormalized(position);
}

} // namespace

float ItemCommands::wordAsFloat(int32_t word)
{
    float f;
    std::memcpy(&f, &word, sizeof f);
    return f;
}

int32_t ItemCommands::handle(SettingsItem& part, ItemValueScale& scale, ItemTextInterface& text,
                             const ViewContext& requester, const int32_t* words, int32_t count, bool textAllowed)
{
    if (words == nullptr || count < 2)
        return 0;
    const int32_t code = words[1];
    if (code == 1 || code == 2) {
        if (count < 4)
            return 0;
        const float amount = wordAsFloat(words[2]);
        const int32_t mode = words[3];
        if (!part.isEditableInSlot(requester.slot))
            return 0;
        scale.poll();
        if (scale.watchedValue() == 0.0f)
            return 1;
        // An amount or a step count that is not a number moves nothing.
        if (std::isnan(amount) || std::isnan(scale.watchedValue()))
            return 1;
        stepOrGoTo(scale, code, amount, mode);
        return 1;
    }
    if (code == 3) {
        const bool apply = part.isEditableInSlot(requester.slot) && textAllowed;
        int32_t index = 2;
        return text.importText(words, index, count, apply) ? 1 : 0;
    }
    return 0;
}

void ItemCommands::exportValueState(SettingsItem& part, ItemValueScale& scale, ItemTextInterface& text,
                                    const ViewContext& exportContext, StateWords& out)
{
    const int slot = exportContext.slot;
    if (part.takeSlotFlag(slot) == 0 && !exportContext.forced())
        return;
    const float n = scale.stepCount();
    out.putInt32(ValueMath::truncInt32(n));
    out.putInt32(ValueMath::truncInt32(scale.normalizedValue(KIND_CURRENT) * n + 0.5f));
    out.putInt32(ValueMath::truncInt32(0.5f + scale.normalizedValue(KIND_LAST_LOADED) * n));
    // The first text lives in the slot's buffer: write it out before the second text is built.
    out.putText(text.labelValuePart(slot));
    out.putText(text.hidesSecondText() ? "" : text.valueText(slot));
}

void ItemCommands::exportTextState(SettingsItem& part, ItemTextInterface& text, const ViewContext& exportContext,
                                   StateWords& out)
{
    const int slot = exportContext.slot;
    if (part.takeSlotFlag(slot) == 0 && !exportContext.forced())
        return;
    out.putText(text.labelValuePart(slot));
    out.putText(text.hidesSecondText() ? "" : text.valueText(slot));
}
