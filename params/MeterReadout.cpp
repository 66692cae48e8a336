#include "params/MeterReadout.h"

#include "params/ItemHost.h"
#include "params/LabelFormat.h"
#include "params/MeterValueCheck.h"
#include "params/StateWords.h"
#include "params/ViewContext.h"
#include "params/WidgetKind.h"

#include <cmath>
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

int validView(int view)
{
    return view >= 0 && view < SettingsItem::kSlotCount ? view : 0;
}

} // namespace

MeterReadout::MeterReadout(ItemHost* model, ItemData* itemData, int32_t id, int32_t labelKind, int32_t span,
                           int32_t start, int32_t labelStep, int32_t valueA, MeterReadoutSource* source,
                           uint8_t styleFlag, uint8_t sourceFlag, int32_t mode, MeterTextSource* textSource,
                           int32_t textKey, bool showValue, const ItemLabels& labels)
    : SettingsItem(model, itemData, id, TYPE_DISPLAYONE, labels),
      scale_(LevelScale::make(labelKind, span, start, labelStep, valueA)), showValue_(showValue), source_(source),
      styleFlag_(styleFlag), sourceFlag_(sourceFlag), mode_(mode), textSource_(textSource), textKey_(textKey)
{
}

void MeterReadout::setValues(int view, float a, float g, float bl, float bg, float m, int32_t n)
{
    Values& v = values_[validView(view)];
    v.a = a;
    v.g = g;
    v.bl = bl;
    v.bg = bg;
    v.m = m;
    v.n = n;
}

float* MeterReadout::read(int view, float& a, float& g, float& bl, float& bg, float& m, int32_t& n)
{
    const Values& v = values_[validView(view)];
    a = singleCheck().check(v.a, "a", id_, model_);
    g = singleCheck().check(v.g, "g", id_, model_);
    bl = singleCheck().check(v.bl, "bl", id_, model_);
    bg = singleCheck().check(v.bg, "bg", id_, model_);
    m = singleCheck().check(v.m, "m", id_, model_);
    n = v.n;
    if (scale_.labelKind == 1) {
        a = toPosition(a, scale_.unitFactor, true);
        g = toPosition(g, scale_.unitFactor, true);
        bl = toPosition(bl, scale_.unitFactor, false);
        bg = toPosition(bg, scale_.unitFactor, false);
        m = toPosition(m, scale_.unitFactor, false);
    }
    return &m;
}

void MeterReadout::updateView(int view, float argument)
{
    (void)argument;
    view = validView(view);
    Values& v = values_[view];
    if (source_ != nullptr) {
        source_->fetch(view, sourceFlag_, v.a, v.g, v.bl, v.bg, v.n);
        v.m = source_->currentReading(sourceFlag_);
    }
    const Values& d = drawn_[view];
    bool redraw = mode_ != drawnMode_ || moved(d.m, v.m, view) || moved(d.a, v.a, view) || moved(d.g, v.g, view) ||
                  moved(d.bl, v.bl, view) || moved(d.bg, v.bg, view) || d.n != v.n;
    if (showValue_ && (v.a == -1.0f || std::floor(d.a * 1000.0f) != std::floor(v.a * 1000.0f)))
        redraw = true;
    if (textSource_ != nullptr) {
        std::string fetched;
        const bool ok = textSource_->fetchText(textKey_, fetched);
        if (ok && fetched.size() >= kTextSize)
            fetched.resize(kTextSize - 1);
        if ((ok && fetched != text_) || (!ok && !text_.empty())) {
            text_ = ok ? fetched : std::string();
            valueMarks_.fill(1);
            enabledMarks_.fill(1);
            visibilityMarks_.fill(1);
            queueUpdate();
        }
    }
    if (redraw) {
        drawnMode_ = mode_;
        drawn_[view] = v;
        markDirty(view, true);
    }
}

bool MeterReadout::hasStatusText() const
{
    return textSource_ != nullptr && textSource_->active() && !text_.empty();
}

bool MeterReadout::copyStatusText(char* out) const
{
    if (!hasStatusText()) {
        out[0] = '\0';
        return false;
    }
    const std::size_t n = std::min(text_.size(), kTextSize - 1);
    std::memcpy(out, text_.data(), n);
    out[n] = '\0';
    return true;
}

char* MeterReadout::labelText(int slot, int n)
{
    if (n != 0 || displayLabelCount() == 0)
        return nullptr;
    char* buf = textSlot(slot);
    const float a = values_[validView(slot)].a;
    if (showValue_ && a >= 0.0f) {
        const double shown = scale_.labelKind == 2 ? a * 100.0 : a;
        LabelFormat::print(buf, ItemData::kSlotSize, displayLabel(0), {LabelArg::real(shown)});
        return buf;
    }
    LabelFormat::copy(buf, ItemData::kSlotSize, displayLabel(0), ItemData::kSlotSize - 1);
    if (showValue_) {
        // No value: the caption with an empty value part.
        if (char* bar = std::strchr(buf, '|'))
            bar[1] = '\0';
        else if (std::strlen(buf) < 8191)
            std::strcat(buf, "|");
    }
    return buf;
}

void MeterReadout::exportState(ViewContext& view, StateWords& out)
{
    const int slot = view.slot;
    if (!(effectiveEnabled() && effectiveVisible() && (slot < 0 || slotEnabled_.get(slot) != 0)))
        return;
    const bool marked = valueMarks_.take(slot) != 0;
    if (!marked && !view.forced())
        return;
    float a, g, bl, bg, m;
    int32_t n;
    read(slot, a, g, bl, bg, m, n);
    for (float level : {a, g, bl, bg}) {
        if (level < 0.0f)
            out.putWord(0xFFFF);
        else
            out.putWord(static_cast<uint32_t>((level > 1.0f ? 1.0f : level) * 16384.0f + 0.5f));
    }
    out.putWord(static_cast<uint32_t>(mode_));
    const char* part = valuePart(slot, 0);
    out.putText(part != nullptr ? part : "", 128);
}

void MeterReadout::exportInfo(StateWords& out)
{
    scale_.exportMeterInfo(out, mode_);
}
