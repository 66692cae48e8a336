#include "params/TextItem.h"

#include "params/LabelFormat.h"
#include "params/StateWords.h"
#include "params/ViewContext.h"
#include "params/WidgetKind.h"

#include <algorithm>

namespace {
constexpr std::size_t kTextLimit = 8192;
}

TextItem::TextItem(ItemHost* model, ItemData* itemData, int32_t id, int32_t widgetKind, int32_t maxLength,
                   const char* initialText, const ItemLabels& labels)
    : ItemTextInterface(this),
      TextValueItem(model, itemData, id, widgetKind, labels, SettingsKey(""), LabelPair(), LabelPair()),
      maxLength_(std::max<int32_t>(maxLength, 0))
{
    setValuePlaces(texts_);
    storeAll(initialText != nullptr ? initialText : "");
    // A text read-out is never stored and takes no group values. Its control stays inactive (a
    // read-out is not typed into), and its slot-controlled flag stays cleared: it takes no
    // commands (the presets list, which does, sets it).
    saved_ = false;
    controlEnabled_ = false;
    takesGroupValues_ = false;
    excludable_ = false;
    // The display width is the text's room until the labels are measured.
    textExtent_ = maxLength_;
}

TextItem::~TextItem()
{
    setValuePlaces(nullptr);
}

bool TextItem::takeText(std::string& destination)
{
    if (!textChanged_)
        return false;
    destination = current();
    textChanged_ = false;
    return true;
}

bool TextItem::setFromText(const char* text, int32_t flag)
{
    (void)flag;
    return activateChoice(text != nullptr ? std::string(text) : std::string());
}

bool TextItem::setValue(const std::string& text)
{
    if (!TextValueItem::setValue(text))
        return false;
    textChanged_ = true;
    return true;
}

bool TextItem::valuesEqual(const std::string& a, const std::string& b) const
{
    const std::size_t n = static_cast<std::size_t>(maxLength_);
    return a.compare(0, n, b, 0, n) == 0;
}

void TextItem::storeValue(std::string& place, const std::string& text)
{
    place.assign(text, 0, std::min(text.size(), static_cast<std::size_t>(maxLength_)));
}

char* TextItem::labelWithValue(int slot, int n, const std::string& text)
{
    if (n < 0 || n >= displayLabelCount())
        return nullptr;
    char* buf = textSlot(slot);
    LabelFormat::print(buf, ItemData::kSlotSize, displayLabel(n), {LabelArg::text(text.c_str())});
    return buf;
}

bool TextItem::kindMatches() const
{
    return widgetKind_ == TYPE_DISPLAYTEXT || widgetKind_ == TYPE_PRESETS;
}

void TextItem::exportState(ViewContext& view, ViewContext& exportContext, StateWords& out)
{
    (void)view;
    const bool marked = valueMarks_.take(exportContext.slot) != 0;
    if (!marked && !exportContext.forced())
        return;
    const char* part = valuePart(exportContext.slot, 0);
    out.putText(part != nullptr ? part : "", kTextLimit);
    out.putText(current().c_str(), kTextLimit);
}

void TextItem::labelsChanged()
{
    // The value part is what follows the label's first '|'. A label without one has no value
    // part: the caption is all it shows, and the width is the text's room alone. This is the
    // settings tree's own measure of its items after construction; a shorter account of the
    // widgets' text room counts the whole caption of a label without '|', which is not followed
    // (the caption is not drawn in the value's room).
    std::size_t partLength = 0;
    if (displayLabelCount() > 0) {
        const std::string formatted = LabelFormat::format(displayLabel(0), {LabelArg::text("")});
        const std::size_t bar = formatted.find('|');
        if (bar != std::string::npos)
            partLength = std::min(formatted.size() - bar - 1, kTextLimit);
    }
    const int32_t extent = static_cast<int32_t>(partLength) + maxLength_;
    // A width that changes (from the text's room at construction, or a new language's labels)
    // has every display slot take the item again; at registration no control is bound yet, so
    // the marks wait for the controls that bind. An unmeasured width (-1) only takes the new one.
    if (extent != textExtent_ && textExtent_ != -1)
        markDirty(-1, true);
    textExtent_ = extent;
}
