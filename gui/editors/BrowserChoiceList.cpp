#include "gui/editors/BrowserChoiceList.h"

BrowserChoiceList::BrowserChoiceList(const GuiContext& context, int32_t iconFace, int32_t iconCode,
                                     std::function<void(int32_t)> onChosen)
    : OptionListView(context, true, 0), combo_(context, iconFace, iconCode), onChosen_(std::move(onChosen))
{
    combo_.setOptionSource(this);
}

BrowserChoiceList::~BrowserChoiceList()
{
    combo_.setOpen(false);
}

void BrowserChoiceList::addOption(const std::string& text, int32_t value)
{
    options_.emplace_back(text, value);
    addRow(text, value);
    combo_.listChanged();
}

void BrowserChoiceList::select(int32_t value)
{
    selectByValue(value);
    for (const auto& [text, v] : options_)
        if (v == value)
            combo_.showValueText(text);
}

void BrowserChoiceList::choose(int32_t value)
{
    select(value);
    if (onChosen_)
        onChosen_(value);
    combo_.setOpen(false);
}

void BrowserChoiceList::onActivate(HostWindow* window)
{
    (void)window;
    if (hasValue())
        choose(value());
}

void BrowserChoiceList::onGlyphReserveChanged()
{
    combo_.reserveValueGlyphs(glyphReserve());
}

void BrowserChoiceList::onRowsResized()
{
    Widget::propagateLayoutChange(&combo_);
}
