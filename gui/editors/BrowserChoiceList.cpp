#include "gui/editors/BrowserChoiceList.h"

#include "gui/editors/PresetBrowser.h"

namespace {

// The plain kind of drop-down; its panel goes to the screen's popup overlay.
constexpr int16_t kPlainKind = 0;
// The rows' mode: the row style of the choice lists, not the plain mode-0 look.
constexpr int16_t kListMode = 1;

} // namespace

BrowserChoiceList::BrowserChoiceList(const GuiContext& context, PresetBrowser* owner, int32_t iconFace,
                                     int32_t iconCode)
    : OptionListView(context, true, kListMode), owner_(owner), combo_(context, kPlainKind, nullptr, iconFace, iconCode)
{
    combo_.setOptionSource(this);
    // The browser lays its choices out itself; the box takes the look it shares with the clear
    // button, its parts the drop-downs' own.
    combo_.detachFromRegion();
    combo_.setStyle(context.style(PresetBrowser::kButtonStyle));
    combo_.setPartsStyle(context.style(PresetBrowser::kChoicePartsStyle));
    // The list opens below the box with its right edge at the box's.
    combo_.setPlacement(0, 1);
}

BrowserChoiceList::~BrowserChoiceList()
{
    combo_.setOpen(false);
}

void BrowserChoiceList::addOption(const std::string& text, int32_t value)
{
    addRow(text, value);
    combo_.listChanged();
}

void BrowserChoiceList::select(int32_t value)
{
    selectByValue(value);
}

void BrowserChoiceList::choose(int32_t value)
{
    select(value);
    onValueChosen();
}

void BrowserChoiceList::onValueChosen()
{
    if (owner_ != nullptr)
        owner_->onValueChosen();
    combo_.setOpen(false);
}

void BrowserChoiceList::activate(HostWindow* window)
{
    (void)window;
    if (hasValue())
        choose(value());
}

void BrowserChoiceList::onRowsResized()
{
    Widget::propagateLayoutChange(&combo_);
}
