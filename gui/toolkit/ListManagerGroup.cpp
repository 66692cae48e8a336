#include "gui/toolkit/ListManagerGroup.h"

#include "gui/toolkit/PopupDialog.h"
#include "params/ItemBinding.h"
#include "params/ListManagerItem.h"
#include "settings/WindowTexts.h"

namespace {

constexpr int32_t kListButtonFace = 14;
constexpr int32_t kListTrashGlyph = 0xF2ED;
constexpr int32_t kListAddGlyph = 0xF0FE;
constexpr int32_t kListAddCaptionStyle = 117;
constexpr int32_t kListRemoveIconStyle = 118;
// The wide buttons' side-button look, which the remove buttons share with "Add item".
constexpr int32_t kListSideButtonStyle = 64;

} // namespace

EntryRemoveButton::EntryRemoveButton(const GuiContext& context, ListManagerItem* item, int32_t index)
    : DelegateButton(context, kListButtonFace, kListTrashGlyph, nullptr, std::string(), &clickDelegate_, false, 0),
      item_(item), index_(index)
{
    clickDelegate_.bind(this, &EntryRemoveButton::onClicked);
    attachToRegion(context.region(RegionId::sideButton));
    setStyle(context.style(kListSideButtonStyle));
    if (icon() != nullptr) {
        icon()->attachToRegion(context.region(RegionId::sideButtonIcon));
        icon()->setStyle(context.style(kListRemoveIconStyle));
    }
}

bool EntryRemoveButton::onClicked(HostWindow* window)
{
    (void)window;
    if (item_ != nullptr)
        item_->applyCountDown(0, index_);
    return true;
}

ListManagerGroup::ListManagerGroup(PopupDialog* popup, SettingsItem* item, Widget* host, bool hasHeaders, bool advanced)
    : ListWidget(popup, item, host, std::string(), true, 3), hasHeaders_(hasHeaders),
      listItem_(dynamic_cast<ListManagerItem*>(item)), buttonBar_(0),
      addButton_(popup->creationContext(), kListButtonFace, kListAddGlyph, nullptr, WindowTexts::text("Add item"), &addDelegate_, true, 0)
{
    const GuiContext& context = popup->creationContext();
    addDelegate_.bind(this, &ListManagerGroup::onAddClicked);
    buttonBar_.setSizePolicy(4, 4);
    firstRow_ = rowCount() > 0 ? rowAt(-1, advanced) : addRow(advanced, true);
    firstRow_->applyRowPolicy();
    // Above the remove buttons stands no header, but its line does, so that each button stands
    // beside its entry's cells under the other columns' headers. Without the line the remove
    // buttons stood higher than their entries, towards the entries before them, and a click on
    // the button seen beside an entry could remove another (the schedule's window test checks that each
    // button stands beside its row).
    if (hasHeaders_)
        firstRow_->caption().setText(" ");
    // The table scrolls in its own panel, between the title and the button bar.
    removeChild(&rowsBox_);
    rowsBox_.attachToRegion(context.region(3));
    scroller_ = std::make_unique<ScrollPanel>(context, &rowsBox_, false);
    scroller_->attachToRegion(context.region(20));
    scroller_->applyLayout(context.region(22));
    addChild(scroller_.get());
    // An advanced table shows its "Add item" bar only while it is expanded, with its columns.
    if (advanced)
        addSelectable(&buttonBar_);
    if (addButton_.caption() != nullptr)
        addButton_.caption()->setStyle(context.style(kListAddCaptionStyle));
    // The glyph takes the caption's look: in the plain icon look it would hardly show on the
    // list's panel while the button can act, an active control drawn as if dead. The button is
    // as wide as its glyph and caption, so that the glyph stands at its left edge beside the
    // caption, not alone in the middle of a bar-wide button. The schedule's window test checks
    // both: the bright glyph at the left of an active "Add item".
    if (addButton_.icon() != nullptr)
        addButton_.icon()->setStyle(context.style(kListAddCaptionStyle));
    addButton_.setSizePolicy(0, 3);
    buttonBar_.attachToRegion(context.region(2));
    buttonBar_.addChild(&addButton_);
    addChild(&buttonBar_);
    // The table may stand narrower than its columns: its rows scroll sideways in their own
    // panel. A list keeps the width of its contents in its section's line (fixed along x), and a
    // line of equal blocks keeps every fixed block at its preferred width, so on a window
    // narrower than the table (the Scheduler page at 640x480) its last columns stood past the
    // window's edge, out of reach. Stretchable along x with its content kept at the start and no
    // wider than its columns, the table takes the line's room where it is short and looks the
    // same where it is not.
    setSizePolicy(1, 4);
    binding_.refresh();
}

ListManagerGroup::~ListManagerGroup()
{
    removeButtons_.clear();
    scroller_.reset();
}

ListRow* ListManagerGroup::rowAt(int32_t index, bool advanced)
{
    const size_t wanted = static_cast<size_t>(index + 1);
    while (rowCount() <= wanted)
        addRow(advanced, hasHeaders_ || index == -1);
    return ListWidget::rowAt(wanted);
}

void ListManagerGroup::addEntry()
{
    const auto index = static_cast<int32_t>(removeButtons_.size());
    removeButtons_.push_back(std::make_unique<EntryRemoveButton>(popup_->creationContext(), listItem_, index));
    firstRow_->addToRow(removeButtons_.back().get(), false, 1.0f, nullptr);
    update();
}

void ListManagerGroup::update()
{
    SettingsItem* listed = item();
    if (listed == nullptr)
        return;
    // The item's own enabled flag: a bypass that withholds the item while it runs leaves the
    // buttons' look alone.
    const bool inactive = !listed->enabled();
    const bool controlEnabled = listed->isHighlightedInSlot(0);
    const long long count = listed->currentValue();
    const long long minimum = listItem_ != nullptr ? listItem_->rangeMin() : 0;
    const long long maximum = listItem_ != nullptr ? listItem_->rangeMax() : 0;
    const int32_t firstRemovable = listItem_ != nullptr ? listItem_->keptRows() : 0;
    // A button that cannot act takes the disabled look (the remove buttons' red glyph is their
    // dimmed look only): inactive with the item, disabled by the count and limits.
    addButton_.setInactive(inactive, inactive);
    addButton_.setEnabled(controlEnabled && count < maximum);
    for (const auto& b : removeButtons_) {
        const int32_t i = b->index();
        b->setInactive(inactive, inactive);
        b->setEnabled(controlEnabled && count > minimum && i >= firstRemovable && i < count);
        b->setHidden(i >= count);
    }
}

void ListManagerGroup::setEnabled(bool on)
{
    (void)on;
    update();
}

bool ListManagerGroup::onAddClicked(HostWindow* window)
{
    (void)window;
    if (listItem_ != nullptr)
        listItem_->applyCountUp(0, listItem_->currentValue());
    return true;
}
