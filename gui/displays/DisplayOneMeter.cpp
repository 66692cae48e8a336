#include "gui/displays/DisplayOneMeter.h"

#include "gui/displays/WidgetRenderer.h"
#include "gui/toolkit/Screen.h"
#include "params/ItemKinds.h"
#include "params/MeterReadout.h"
#include "params/ParamIds.h"
#include "params/ShortLabel.h"
#include "settings/ResampleItem.h"

namespace {

// The panel's region follows its bar mode: the wide pair's region, then the tall pair's and the
// ones after it; a bar mode past the region table gets none.
LayoutRegion* meterPanelRegion(const GuiContext& context, uint8_t barMode)
{
    const int id = static_cast<int>(RegionId::meterPairWide) + barMode;
    return id < static_cast<int>(RegionId::count) ? context.region(static_cast<RegionId>(id)) : nullptr;
}

// The look of the meter panels: a frame in the panel's ink.
constexpr int kMeterPanelStyle = 15;
// A status colour whose red, green and blue add up to more than this is bright.
constexpr uint32_t kBrightSum = 272;

// The CPU and latency page's usage meters: one per processing thread, the processing as a whole
// and the GUI display. They never have a status text, and they stand side by side under one
// heading with a bare percentage each.
bool isCpuUsageMeter(int32_t id)
{
    return (id >= ID_CPU_ACTUAL_INTERNAL_THREAD_0 && id <= ID_CPU_ACTUAL_INTERNAL_THREAD_6) || id == ID_CPU_ACTUAL ||
           id == ID_CPU_GUI;
}

} // namespace

DisplayOneMeter::DisplayOneMeter(const GuiContext& context, SettingsItem* item, uint8_t barMode, bool compact)
    : compact_(compact), display_(context, item, barMode), binding_(item, this, nullptr, &isDisplayOneItem)
{
    rightClickDelegate_.bind(this, &DisplayOneMeter::onRightPress);
    addChild(&display_);
    setStyle(context.style(kMeterPanelStyle));
    if (compact_)
        attachToRegion(context.region(RegionId::meterStrip));
    else
        attachToRegion(meterPanelRegion(context, barMode));
    // The text line lies over the bar, across the whole panel, as a slider's texts lie over
    // its track.
    if (barMode == 0 && !compact_) {
        textBlock_ = std::make_unique<ValueTextBlock>(context, std::string());
        addChild(&textBlock_->textRow());
    }
    if (context.screen != nullptr) {
        context.screen->attachHelp(binding_, this);
        // The texts over the bar stand in the widget map with what they say.
        if (textBlock_ && item != nullptr) {
            const std::string id = std::to_string(item->id());
            context.screen->nameWidget(&textBlock_->titleLabel(), "meter-caption:" + id + ":");
            context.screen->nameWidget(&textBlock_->valueLabel(), "meter-value:" + id + ":");
            namedIn_ = context.screen;
        }
    }
    binding_.refresh();
    if (textBlock_) {
        textBlock_->titleLabel().setSizePolicy(3, 3);
        textBlock_->valueLabel().setSizePolicy(2, 3);
    }
    subscribeMessage(EVENT_RIGHT_PRESS, &rightClickDelegate_);
}

// The text block goes first, then the binding and the delegate (members), the bar with its layer,
// and the panel base.
DisplayOneMeter::~DisplayOneMeter()
{
    if (textBlock_) {
        if (namedIn_ != nullptr) {
            namedIn_->forgetNamedWidget(&textBlock_->titleLabel());
            namedIn_->forgetNamedWidget(&textBlock_->valueLabel());
        }
        removeChild(&textBlock_->textRow());
        textBlock_.reset();
    }
    removeChild(&display_);
}

void DisplayOneMeter::update()
{
    display_.update();
    if (!textBlock_)
        return;
    auto* readout = dynamic_cast<MeterReadout*>(binding_.item());
    if (readout == nullptr)
        return;
    char status[MeterReadout::kTextSize] = {};
    // The title is the read-out's status text and is shown exactly while it has one.
    bool hasText = readout->copyStatusText(status);
    if (hasText) {
        textBlock_->setTitle(status);
    } else if (!readout->hasTextSource() && isCpuUsageMeter(readout->id())) {
        // Mend of a fault, for the CPU page's usage meters alone (issue 69, item 7): they have no
        // status text, and with the title hidden the page showed a column of alike bars with
        // nothing to tell which thread each one measures, so a loaded thread could not be told
        // from an idle one. They are captioned with their label's caption ("Thread 1", "CPU
        // usage", "CPU usage (GUI)"). Every other read-out without a status text hides its title.
        const std::string caption = shortLabel(readout);
        hasText = !caption.empty();
        if (hasText)
            textBlock_->setTitle(caption);
    }
    textBlock_->titleLabel().setForcedShown(hasText);
    if (readout->showValue()) {
        const char* value = readout->valuePart(0, 0);
        textBlock_->setValue(value != nullptr ? value : "");
    }
    textBlock_->valueLabel().setForcedShown(readout->showValue());
    if (readout->currentMode() == -1) {
        float a, g, bl, bg, m, held;
        readout->read(0, a, g, bl, bg, m, held);
        // The status code is g truncated. A value outside -9 .. 1 is no status code and takes the
        // default colour as code 1 does; asking code 1 for it keeps the conversion defined for a
        // value beyond the integers' range or not a number, with the same colour.
        const uint32_t colour =
            display_.layer().statusColour(g > -9.0f && g < 1.0f ? static_cast<int32_t>(g) : 1);
        const uint32_t sum = ((colour >> 16) & 0xFF) + ((colour >> 8) & 0xFF) + (colour & 0xFF);
        const bool bright = sum > kBrightSum;
        textBlock_->titleLabel().setState(8, 0, bright);
        textBlock_->valueLabel().setState(8, 0, bright);
    }
}

void DisplayOneMeter::childrenChanged()
{
    display_.childrenChanged();
    const bool active = display_.renderer()->visible();
    setState(2, 0, !active);
    if (textBlock_)
        textBlock_->textRow().setForcedShown(active);
}

bool DisplayOneMeter::onRightPress(HostWindow* window)
{
    if (!tryCapturePointer(window))
        return false;
    // The press runs the resampler item's click hook for its first read-out, which does nothing
    // in this edition. This panel binds TYPE_DISPLAYONE read-outs, which are no resampler item,
    // so for them no hook runs at all (called on a read-out the hook would treat it as another
    // type); the press is taken all the same.
    if (auto* resample = dynamic_cast<ResampleItem*>(binding_.boundItem()))
        resample->clickHookA(0);
    return true;
}
