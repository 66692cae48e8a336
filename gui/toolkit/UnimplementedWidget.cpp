#include "gui/toolkit/UnimplementedWidget.h"

#include "gui/host/Utf8.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/TooltipPopup.h"
#include "params/ItemBinding.h"
#include "params/SettingsItem.h"

#include <cstring>

namespace {

const char* const kKindNames[] = {
    "TYPE_DUMMY", "TYPE_EMPTY", "TYPE_BOOL", "TYPE_FLOAT", "TYPE_FLOATDB", "TYPE_FLOATINVDISP", "TYPE_FLOATREV",
    "TYPE_TILT", "TYPE_INT", "TYPE_HEX", "TYPE_DEC", "TYPE_PRESETS", "TYPE_ENUM", "TYPE_ENUMACTION",
    "TYPE_ENUMACTION2", "TYPE_SUBLEVEL", "TYPE_STRING", "TYPE_PEQ", "TYPE_DISPLAYONE", "TYPE_DISPLAYTWO",
    "TYPE_DISPLAYDBS", "TYPE_WAVE", "TYPE_DCWAVE", "TYPE_MPX", "TYPE_PHASEROTATOR", "TYPE_AZIMUTH", "TYPE_MBBANDS",
    "TYPE_BS412", "TYPE_RDS", "TYPE_ASIOBUFFERINFO", "TYPE_BUTTON", "TYPE_FMHISS", "TYPE_RESAMPLE", "TYPE_WARNING",
    "TYPE_WARNINGMINI", "TYPE_QUESTION", "TYPE_BANDPASSMINI", "TYPE_FMMINI", "TYPE_QUALITYLATENCYMINI",
    "TYPE_SOUNDCARDMINI", "TYPE_HR", "TYPE_BR", "TYPE_BEGIN", "TYPE_COPY", "TYPE_BOTTOMSWITCH", "TYPE_RF",
    "TYPE_DISPLAYTEXT", "TYPE_PRECLIP", "TYPE_SPECTRUM", "TYPE_ZORVIKKOEKERROR", "TYPE_KSTRRECEIVER", "TYPE_GONIO",
    "TYPE_LINK", "TYPE_LISTMANAGER",
};
static_assert(sizeof(kKindNames) / sizeof(kKindNames[0]) == 54);

} // namespace

const char* widgetKindName(int kind)
{
    if (kind < 0 || kind >= 54)
        return "UNKNOWN";
    return kKindNames[kind];
}

std::string UnimplementedWidget::placeholderText(SettingsItem* item)
{
    std::string text = "<Unimplemented widget #" + std::to_string(item->id()) + ": ";
    const char* caption = item->sourceLabelCount() > 0 ? item->labelPart(0, 0) : nullptr;
    text += caption != nullptr ? std::string(caption) : std::string(widgetKindName(item->widgetKind()));
    text += ">";
    return text;
}

UnimplementedWidget::UnimplementedWidget(const GuiContext& context, SettingsItem* item)
    : TextLabel(context, 0, utf8ToCodePoints(placeholderText(item)), LABEL_CLIPPED, true, 0, -1), item_(item)
{
    binding_ = std::make_unique<ItemBinding>(item, this);
    attachToRegion(context.region(11));
    setSizePolicy(3, 3);
    setStyle(context.style(GuiContext::kPanelTextStyle));
    if (context.screen != nullptr)
        context.screen->attachHelp(*binding_, this);
    binding_->refresh();
}

UnimplementedWidget::~UnimplementedWidget()
{
    binding_.reset();
}

void UnimplementedWidget::childrenChanged()
{
    setState(2, 0, !item_->effectiveEnabled());
}
