#include "params/MeterReadout.h"

#include "params/ItemHost.h"
#include "params/LabelFormat.h"
#include "params/MeterValueCheck.h"
#include "params/StateWords.h"
#include "params/ViewContext.h"
#include "params/WidgetKind.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The single read-outs' list of reported values.
MeterValueCheck& singleCheck()
{
    static MeterValueCheck check("1");
    return check;
}

// Whether a value moved from the one last drawn beyond the view's tolerance.
bool moved(float drawn, float now, int view)
{
    if (drawn == now)
        return false;
    const float f = view < 2 ? 1.0f : 0.1f;
    return drawn > now + 0.0025f * f || drawn < now - 0.0025f * f || drawn < 0.75f * now * f ||
           1.0f - drawn < 0.75f * (1.0f - now) * f;
}

float toPosition(float x, float unitFactor, bool holdAtZero)
{
    if (x < 0.0f)
        return x; // no value
    if (x < 1e-11f)
        x = 1e-11f;
    const float p = 1.0f + 20.0f * std::log(x) * unitFactor;
    return holdAtZero && p < 0.0f ? 0.0f : p;
}

// The value in thousandths as the text shows it, rounded half up (towards zero below 0); wide
// enough for every value the range test lets through.
int64_t thousandths(float v)
{
    if (!MeterValueCheck::plausible(v))
        return INT64_MIN;
    return static_cast<int64_t>(static_cast<double>(v * 1000.0f + 0.5f));
}

int validView(int view)
{
    return view >= 0 && view < SettingsItem::kSlotCount ? view : 0;
}

} // namespace

MeterReadout::MeterReadout(ItemHost* model, ItemData* itemData, int32_t id, int32_t labelKind, int32_t span,
                           int32_t start, int32_t labelStep, int32_t valueA, MeterHistory* history,
                           uint8_t styleFlag, uint8_t sourceFlag, int32_t mode, MeterTextSource* textSource,
                           int32_t textKey, bool showValue, const ItemLabels& labels)
    : SettingsItem(model, itemData, id, TYPE_DISPLAYONE, labels),
      scale_(LevelScale::make(labelKind, span, start, labelStep, valueA)), showValue_(showValue), history_(history),
      styleFlag_(styleFlag), sourceFlag_(sourceFlag), mode_(mode), textSource_(textSource), textKey_(textKey)
{
}

void MeterReadout::setValues(int view, float a, float g, float bl, float bg, float m, float held)
{
    view = validView(view);
    valueA_[view] = a;
    valueG_[view] = g;
    valueBl_[view] = bl;
    valueBg_[view] = bg;
    valueM_[view] = m;
    held_[view] = held;
}

MeterReadout::Values MeterReadout::valuesOf(int view) const
{
    return {valueM_[view], valueA_[view], valueG_[view], valueBl_[view], valueBg_[view], held_[view]};
}

MeterReadout::Values MeterReadout::reportedOf(int view) const
{
    return {reportedM_[view], reportedA_[view], reportedG_[view], reportedBl_[view], reportedBg_[view],
            reportedHeld_[view]};
}

float* MeterReadout::read(int view, float& a, float& g, float& bl, float& bg, float& m, float& held)
{
    const Values v = valuesOf(validView(view));
    float* out[5] = {&a, &g, &bl, &bg, &m};
    const float in[5] = {v.a, v.g, v.bl, v.bg, v.m};
    static const char* const kTags[5] = {"a", "g", "bl", "bg", "m"};
    for (int i = 0; i < 5; ++i)
        *out[i] = singleCheck().check(in[i], kTags[i], id_, model_);
    held = v.held;
    if (scale_.labelKind == 1) {
        // A bad value's 0 is converted like any amplitude of 0: a and g stop at the bottom, bl,
        // bg and m lie below it, where the displays show nothing.
        for (int i = 0; i < 5; ++i)
            *out[i] = toPosition(*out[i], scale_.unitFactor, i < 2);
    }
    return &m;
}

void MeterReadout::updateView(int view, float delay)
{
    view = validView(view);
    // The values as they stand before this update's lookup are the ones tested: a change
    // is seen one update after the lookup that brought it. That is the one-value read-out's own
    // account, which gives the test value by value and says so; the account of the meter
    // read-outs as a group has the test look at the values just fetched, and the two disagree.
    // The item's own account holds.
    const Values before = valuesOf(view);
    if (history_ != nullptr) {
        history_->lookup(view, delay, valueA_[view], valueG_[view], valueBl_[view], valueBg_[view], held_[view],
                         sourceFlag_ != 0);
        // The current reading is the value the ring keeps beside its series (-1: none), not an
        // entry of them: the series are what the lookup above aggregated. The flag the ring keeps
        // beside it is for the two-channel meters; a single read-out has no place it would go.
        valueM_[view] = history_->levelHint();
    }
    const Values v = valuesOf(view);
    const Values d = reportedOf(view);
    bool changed = mode_ != drawnMode_ || moved(d.m, before.m, view) || moved(d.a, before.a, view) ||
                   moved(d.g, before.g, view) || moved(d.bl, before.bl, view) || moved(d.bg, before.bg, view) ||
                   moved(d.held, before.held, view);
    if (showValue_ && (before.a == -1.0f || v.a == -1.0f || thousandths(before.a) != thousandths(v.a)))
        changed = true;
    if (textSource_ != nullptr) {
        // The request runs every frame: the text comes in a fixed buffer, and nothing here
        // takes memory however long it is.
        char fetched[kTextSize] = {};
        textActive_ = textSource_->active() ? 1 : 0;
        const bool ok = textSource_->fetchText(textKey_, fetched);
        fetched[kTextSize - 1] = '\0';
        const bool newText = ok && std::strcmp(fetched, text_) != 0;
        if (newText || (!ok && text_[0] != '\0')) {
            if (ok)
                std::memcpy(text_, fetched, kTextSize);
            else
                text_[0] = '\0';
            // The text is part of what every display shows and exports: all its marks are
            // set, so that a text that went away without a value change reaches the displays
            // too, not only the local widgets.
            valueMarks_.fill(1);
            enabledMarks_.fill(1);
            visibilityMarks_.fill(1);
            queueUpdate();
        }
        // A new text is drawn with the values it came with, whatever the change test found.
        if (newText)
            changed = true;
    }
    if (changed) {
        drawnMode_ = mode_;
        reportedM_[view] = v.m;
        reportedA_[view] = v.a;
        reportedG_[view] = v.g;
        reportedBl_[view] = v.bl;
        reportedBg_[view] = v.bg;
        reportedHeld_[view] = v.held;
        markDirty(view, true);
    }
}

bool MeterReadout::hasStatusText() const
{
    return textActive_ != 0 && text_[0] != '\0';
}

bool MeterReadout::copyStatusText(char* out) const
{
    // The whole out text is cleared first, so a caller that reads past the first NUL never
    // finds what an earlier text left there; the copy's last byte is the terminator whatever
    // the read-out holds.
    std::memset(out, 0, kTextSize);
    if (!hasStatusText())
        return false;
    std::memcpy(out, text_, kTextSize);
    out[kTextSize - 1] = '\0';
    return true;
}

char* MeterReadout::labelText(int slot, int n)
{
    // Only numbers past label 0 have no text; label 0 serves any other number.
    if (n > 0 || displayLabelCount() == 0)
        return nullptr;
    char* buf = textSlot(slot);
    const float a = valueA_[validView(slot)];
    if (showValue_ && a >= 0.0f) {
        const double shown = scale_.labelKind == 2 ? a * 100.0 : a;
        LabelFormat::print(buf, ItemData::kSlotSize, displayLabel(0), {LabelArg::real(shown)});
        return buf;
    }
    LabelFormat::copy(buf, ItemData::kSlotSize, displayLabel(0), ItemData::kSlotSize - 1);
    if (showValue_) {
        // No value: the caption with an empty value part. A label without a bar is all caption
        // and gets the bar its value part would follow, while there is room for it.
        if (char* bar = std::strchr(buf, '|'))
            bar[1] = '\0';
        else if (std::strlen(buf) < 8191)
            std::strcat(buf, "|");
    }
    return buf;
}

void MeterReadout::exportState(ViewContext& view, ViewContext& exportContext, StateWords& out)
{
    // Whether the read-out is shown is the view's matter; what changed is the exported slot's.
    if (!(effectiveEnabled() && effectiveVisible() && (view.slot < 0 || slotEnabled_.get(view.slot) != 0)))
        return;
    const int slot = exportContext.slot;
    const bool marked = valueMarks_.take(slot) != 0;
    if (!marked && !exportContext.forced())
        return;
    float a, g, bl, bg, m, held;
    read(slot, a, g, bl, bg, m, held);
    int32_t state = mode_;
    if (mode_ == -1) {
        // The automatic scheme: the state code the processing side put into g.
        switch (g > -9.0f && g < 1.0f ? static_cast<int>(g) : -6) {
        case 0: state = 0; break;
        case -1: state = 1; break;
        case -2: state = 2; break;
        case -3:
            state = 3;
            a = 1.0f;
            break;
        case -4: state = 4; break;
        case -5: state = 5; break;
        case -7: state = 7; break;
        case -8: state = 8; break;
        default: state = -1; break;
        }
    }
    for (float level : {a, g, bl, m}) {
        if (!(level >= 0.0f))
            out.putWord(0xFFFF);
        else
            out.putWord(static_cast<uint32_t>((level > 1.0f ? 1.0f : level) * 16384.0f + 0.5f));
    }
    out.putWord(static_cast<uint32_t>(state));
    char text[kTextSize] = {};
    copyStatusText(text);
    out.putText(text, kTextSize - 1);
}

void MeterReadout::exportValue(StateWords& out)
{
    scale_.exportMeterInfo(out, mode_);
}
