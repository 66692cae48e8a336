// The screen's widget factory leaves every placement with a weight: the kind's own where the
// caller left it unset, else 0, also when it makes no widget (no item, or a link).

#include "ScreenFixture.h"

#include "gui/controls/CheckBoxControl.h"
#include "gui/controls/EnumDropDown.h"
#include "gui/controls/TextEntryControl.h"
#include "gui/displays/DisplayTwoGroup.h"
#include "gui/displays/DisplayTwoMeter.h"
#include "gui/toolkit/DisplayText.h"
#include "gui/toolkit/ItemContainer.h"
#include "gui/toolkit/UnimplementedWidget.h"
#include "gui/toolkit/WidgetOptions.h"
#include "params/EnumItem.h"
#include "params/PopupButtonItem.h"
#include "params/TextItem.h"
#include "tests/params/FakeItemHost.h"

namespace {

class WidgetFactory : public ScreenFixture {
protected:
    SettingsItem* firstOfKind(int32_t kind)
    {
        for (SettingsItem* item : model_->tree()->items())
            if (item->widgetKind() == kind)
                return item;
        return nullptr;
    }

    FakeItemHost host_;
    std::unique_ptr<ItemData> data_ = makeItemData();
};

// A container that only counts what it is handed.
class FactoryCountingContainer : public ItemContainer {
public:
    Widget* addItem(Widget* widget, bool, float, SettingsItem*) override
    {
        ++added;
        return widget;
    }
    int itemAxis() const override { return 1; }
    Widget* popupLayer() const override { return nullptr; }
    PopupDialog* ownerPopup() const override { return nullptr; }
    ListWidget* ownerList() const override { return nullptr; }
    int added = 0;
};

} // namespace

TEST_F(WidgetFactory, EveryPlacementLeavesWithAWeightWidgetOrNot)
{
    Screen screen(regions_, theme_, model_.get(), &makers_);
    screen.assemble();
    SettingsItem* wave = firstOfKind(TYPE_WAVE);
    SettingsItem* link = firstOfKind(TYPE_LINK);
    ASSERT_NE(wave, nullptr);
    ASSERT_NE(link, nullptr);
    const struct {
        const char* what;
        SettingsItem* item;
        float given;
        bool made;
        float weight;
    } cases[] = {
        {"no item", nullptr, -1.0f, false, 0.0f},
        {"no item, weight given", nullptr, 2.0f, false, 2.0f},
        {"link", link, -1.0f, false, 0.0f},
        {"scope", wave, -1.0f, true, 15.0f},
        {"scope, weight given", wave, 2.0f, true, 2.0f},
    };
    for (const auto& c : cases) {
        WidgetPlacement placement;
        placement.weight = c.given;
        WidgetOptions options;
        EXPECT_EQ(screen.createItemWidget(c.item, placement, options) != nullptr, c.made) << c.what;
        EXPECT_EQ(placement.weight, c.weight) << c.what;
    }
}

// A kind without a widget of its own shows a placeholder that names the item by its identifier
// and its caption, or by its kind when it has no label; a kind outside the table is "UNKNOWN".
TEST_F(WidgetFactory, APlaceholderNamesItsItemByIdentifierAndCaptionOrKind)
{
    const struct {
        int32_t id, kind;
        const char* label;
        const char* text;
    } cases[] = {
        {12, TYPE_LISTMANAGER, "Gain|%.1f dB", "<Unimplemented widget #12: Gain>"},
        {12, TYPE_LISTMANAGER, nullptr, "<Unimplemented widget #12: TYPE_LISTMANAGER>"},
        {7, 60, nullptr, "<Unimplemented widget #7: UNKNOWN>"},
        {-5, TYPE_LISTMANAGER, "Gain|%s", "<Unimplemented widget #-5: Gain>"},
    };
    std::vector<std::unique_ptr<SettingsItem>> items;
    for (const auto& c : cases)
        items.push_back(std::make_unique<SettingsItem>(&host_, data_.get(), c.id, c.kind, ItemLabels(c.label)));
    Screen screen(regions_, theme_, model_.get(), &makers_);
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(cases[i].text);
        WidgetPlacement placement;
        auto* placeholder = dynamic_cast<UnimplementedWidget*>(screen.createWidget(items[i].get(), placement));
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(placeholder->text(), cases[i].text);
        EXPECT_EQ(placeholder->mode(), LABEL_CLIPPED);
        EXPECT_EQ(placeholder->region(), screen.creationContext().region(11));
    }
    EXPECT_STREQ(widgetKindName(53), "TYPE_LISTMANAGER");
    EXPECT_STREQ(widgetKindName(-1), "UNKNOWN");
    EXPECT_STREQ(widgetKindName(54), "UNKNOWN");
}

// A check box writes its style's default icons into the options only where they are unset; a
// switch style outside 0 to 2 gets no widget.
TEST_F(WidgetFactory, ACheckBoxKeepsTheIconsItWasGiven)
{
    const struct {
        int32_t style, iconCode, secondIconCode;
        bool made;
        int32_t on, off;
    } cases[] = {
        {0, 61453, -1, true, 61453, 0xF0C8},
        {0, -1, -1, true, 0xF14A, 0xF0C8},
        {1, -1, 0xF0E2, true, 0xF011, 0xF0E2},
        {2, -1, -1, true, -1, -1},
        {3, -1, -1, false, -1, -1},
    };
    std::vector<std::unique_ptr<PopupButtonItem>> items;
    for (const auto& c : cases)
        items.push_back(std::make_unique<PopupButtonItem>(&host_, data_.get(), 600, false, c.style,
                                                          SettingsKey("Switch"), LabelPair("Section"),
                                                          LabelPair("Switch"), ItemLabels("Switch|%s"), false));
    Screen screen(regions_, theme_, model_.get(), &makers_);
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(::testing::Message() << "style " << c.style << ", icon " << c.iconCode);
        WidgetPlacement placement;
        WidgetOptions options;
        options.iconCode = c.iconCode;
        options.secondIconCode = c.secondIconCode;
        Widget* made = screen.createItemWidget(items[i].get(), placement, options);
        EXPECT_EQ(made != nullptr, c.made);
        EXPECT_EQ(options.iconCode, c.on);
        EXPECT_EQ(options.secondIconCode, c.off);
        if (c.style < 2) {
            EXPECT_NE(dynamic_cast<CheckBoxControl*>(made), nullptr);
        }
    }
}

// A read-out text with a value part edits as an entry; one without is a plain text, wrapped when
// the item asks for it and elided otherwise.
TEST_F(WidgetFactory, AReadOutTextIsAnEntryOnlyWithAValuePart)
{
    const struct {
        const char* label;
        bool wrap;
        bool entry;
        int32_t mode;
    } cases[] = {
        {"Title|%s", false, true, 0},
        {"Title", false, false, LABEL_ELIDED},
        {"Title", true, false, LABEL_WRAPPED},
        {"Title|", true, false, LABEL_WRAPPED},
    };
    std::vector<std::unique_ptr<TextItem>> items;
    for (const auto& c : cases) {
        items.push_back(std::make_unique<TextItem>(&host_, data_.get(), 700, TYPE_DISPLAYTEXT, 64, "text",
                                                   ItemLabels(c.label)));
        items.back()->setTextFlag(c.wrap);
    }
    Screen screen(regions_, theme_, model_.get(), &makers_);
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(::testing::Message() << c.label << ", wrap " << c.wrap);
        WidgetPlacement placement;
        Widget* made = screen.createWidget(items[i].get(), placement);
        EXPECT_EQ(dynamic_cast<DisplayTextEntry*>(made) != nullptr, c.entry);
        auto* text = dynamic_cast<DisplayText*>(made);
        EXPECT_EQ(text != nullptr, !c.entry);
        if (text != nullptr) {
            EXPECT_EQ(text->mode(), c.mode);
            EXPECT_EQ(text->item(), items[i].get());
        }
    }
}

// A two-channel meter beside its scale takes the large group only in a place that is neither
// compact nor vertical; elsewhere, and without the scale, it is the plain meter.
TEST_F(WidgetFactory, ATwoChannelMeterTakesTheGroupOnlyInAWidePlaceBesideItsScale)
{
    Screen screen(regions_, theme_, model_.get(), &makers_);
    SettingsItem* meter = firstOfKind(TYPE_DISPLAYTWO);
    SettingsItem* scale = firstOfKind(TYPE_DISPLAYDBS);
    SettingsItem* other = firstOfKind(TYPE_DISPLAYONE);
    ASSERT_NE(meter, nullptr);
    ASSERT_NE(scale, nullptr);
    ASSERT_NE(other, nullptr);
    const struct {
        SettingsItem* paired;
        uint8_t compact, vertical;
        bool group;
    } cases[] = {
        {scale, 0, 0, true}, {scale, 1, 0, false}, {scale, 0, 1, false},
        {scale, 1, 1, false}, {other, 0, 0, false}, {nullptr, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "compact " << int(c.compact) << ", vertical " << int(c.vertical)
                                          << ", beside the scale " << (c.paired == scale));
        WidgetPlacement placement;
        placement.pairedItem = c.paired;
        placement.compact = c.compact;
        placement.vertical = c.vertical;
        Widget* made = screen.createWidget(meter, placement);
        EXPECT_EQ(dynamic_cast<DisplayTwoGroup*>(made) != nullptr, c.group);
        EXPECT_EQ(dynamic_cast<DisplayTwoMeter*>(made) != nullptr, !c.group);
        EXPECT_EQ(placement.weight, 1.0f);
    }
}

// A link makes no widget, so the container is handed nothing; a placeholder kind is handed on.
TEST_F(WidgetFactory, AddingALinkLeavesTheContainerUntouched)
{
    // The item outlives the screen, whose placeholder stays bound to it until the screen goes.
    SettingsItem placeholderKind(&host_, data_.get(), 12, TYPE_LISTMANAGER, ItemLabels("Gain|%s"));
    Screen screen(regions_, theme_, model_.get(), &makers_);
    SettingsItem* link = firstOfKind(TYPE_LINK);
    ASSERT_NE(link, nullptr);
    FactoryCountingContainer container;
    WidgetPlacement placement;
    WidgetOptions options;
    EXPECT_EQ(screen.addItemWidget(link, &container, false, placement, options), nullptr);
    EXPECT_EQ(container.added, 0);
    WidgetPlacement other;
    EXPECT_NE(screen.addItemWidget(&placeholderKind, &container, false, other, options), nullptr);
    EXPECT_EQ(container.added, 1);
}

// The enum drop-downs show their caption by the flag they are given: the factory passes the
// placement's not-compact flag.
TEST_F(WidgetFactory, AnEnumDropDownShowsItsCaptionByTheFlagItIsGiven)
{
    Screen screen(regions_, theme_, model_.get(), &makers_);
    SettingsItem* choice = nullptr;
    for (SettingsItem* item : model_->tree()->items()) {
        auto* e = dynamic_cast<EnumItem*>(item);
        if (item->widgetKind() == TYPE_ENUM && e != nullptr && !e->showAsList()) {
            choice = item;
            break;
        }
    }
    ASSERT_NE(choice, nullptr);
    for (uint8_t compact : {0, 1}) {
        WidgetPlacement placement;
        placement.compact = compact;
        placement.style = 1;
        placement.popupLayer = &screen;
        auto* box = dynamic_cast<EnumDropDown*>(screen.createWidget(choice, placement));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->caption() != nullptr, compact == 0) << "compact " << int(compact);
    }
    WidgetPlacement compactPlace;
    compactPlace.compact = 1;
    compactPlace.style = 1;
    compactPlace.popupLayer = &screen;
    EnumDropDown shown(screen.creationContext(), choice, true, compactPlace);
    EXPECT_NE(shown.caption(), nullptr) << "the flag, not the placement, decides";
}
