#include "gui/editors/BrowserChoiceList.h"

namespace {

// The plain kind of drop-down; its panel goes to the screen's popup overlay.
constexpr int16_t kPlainKind = 0;
// The rows' mode: the row style of the choice lists, not the plain mode-0 look.
constexpr int16_t kListMode = 1;

} // namespace

BrowserChoiceList::BrowserChoiceList(const GuiContext& context, int32_t iconFace, int32_t iconCode,
                                     std::function<void(int32_t)> onChosen)
    : OptionListView(context, true, kListMode), combo_(context, kPlainKind, nullptr, iconFace, iconCode),
      onChosen_(std::move(onChosen))
{
    combo_.setOptionSource(this);
    // The browser lays its choices out itself; the box looks like the browser's other buttons
    // and its icon like the panel's text.
    combo_.detachFromRegion();
    combo_.setStyle(context.style(GuiContext::kClickableStyle));
    combo_.setPartsStyle(context.style(GuiContext::kPanelTextStyle));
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
    if (onChosen_)
        onChosen_(value);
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
