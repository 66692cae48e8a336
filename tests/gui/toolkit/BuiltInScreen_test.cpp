// The built-in screen description over the program's whole settings tree: every page is built,
// every saved item has a widget (or the placeholder of a kind without one), the frame shows it.

#include "ScreenFixture.h"

#include "gui/controls/EnumListDropDown.h"
#include "gui/controls/OptionListView.h"
#include "gui/toolkit/DropDown.h"
#include "gui/toolkit/Page.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/TextLabel.h"
#include "gui/toolkit/ItemTitleBar.h"
#include "gui/toolkit/UnimplementedWidget.h"
#include "params/EnumItem.h"
#include "params/ParamIds.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace {

class BuiltInScreen : public ScreenFixture {};

} // namespace

TEST_F(BuiltInScreen, BuildsWithoutProblemsAndDrawsAFrame)
{
    ScreenLoader loader(loaderSetup());
    std::unique_ptr<Screen> screen = loader.load();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(loader.problem(), "");
    EXPECT_EQ(loader.sourceFile(), "") << "no layout.json in the folders: the built-in description";
    drawFrame(*screen, Size {1280, 720});
    EXPECT_GE(distinctColours(), 8u) << "the frame is blank";
}


TEST_F(BuiltInScreen, APageShownLaterIsDrawnAsAWholeFrameWouldDrawIt)
{
    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    ASSERT_NE(screen, nullptr);
    drawFrame(*screen, Size {1280, 720});
    ASSERT_TRUE(screen->pageRegistry().showPageById(ID_SUBLEVEL_RUREZ));
    screen->updateLayout();
    screen->draw(surface_, false);
    const std::vector<uint32_t> changed(surface_.pixels(), surface_.pixels() + 1280 * 720);
    screen->draw(surface_, true);
    const std::vector<uint32_t> whole(surface_.pixels(), surface_.pixels() + 1280 * 720);
    size_t differing = 0;
    for (size_t i = 0; i < whole.size(); ++i)
        differing += changed[i] != whole[i];
    EXPECT_EQ(differing, 0u) << "the frame after the page change misses what a whole frame shows";
    // The page's content is there: the Rurez switch is drawn.
    Rect area {};
    for (const auto& [item, widget] : screen->itemWidgets())
        if (item->id() == PARAM_Rurez_on && !widget->effectivelyHidden())
            area = widget->outerRect();
    ASSERT_FALSE(area.empty()) << "the Rurez page shows no switch";
    std::set<uint32_t> colours;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            colours.insert(whole[static_cast<size_t>(y * 1280 + x)]);
    EXPECT_GE(colours.size(), 2u) << "the switch's area is one flat colour";
}

TEST_F(BuiltInScreen, EverySavedItemHasAWidgetOnSomePage)
{
    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    ASSERT_NE(screen, nullptr);
    std::set<int32_t> shown;
    for (const auto& [item, widget] : screen->itemWidgets())
        shown.insert(item->id());
    for (Page* page : screen->pageRegistry().pages())
        if (page->item() != nullptr)
            shown.insert(page->item()->id());
    std::string missing;
    for (SettingsItem* item : model_->tree()->items())
        if (item->isStored() && shown.count(item->id()) == 0)
            missing += " " + std::to_string(item->id()) + " (" + (item->settingsKey() != nullptr ? item->settingsKey() : "") + ")";
    EXPECT_EQ(missing, "") << "saved items that no page shows:" << missing;
}

TEST_F(BuiltInScreen, EveryPageOfTheDescriptionIsRegisteredUnderItsAddress)
{
    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    ASSERT_NE(screen, nullptr);
    const nlohmann::json description = nlohmann::json::parse(ScreenLoader::builtInText("Rurez.json"));
    for (const auto& page : description.at("pages")) {
        const std::string url = page.at("url").get<std::string>();
        Page* built = screen->pageRegistry().pageByUrl(url);
        ASSERT_NE(built, nullptr) << url;
        ASSERT_NE(built->item(), nullptr) << url;
        EXPECT_EQ(built->item()->id(), page.at("page").get<int32_t>()) << url;
    }
}

// The schedule list's columns are each row's time, file and test items and its active mark: a
// scheduled load that works is told nowhere else, so the mark is how the user sees the row in
// force. Header i names column i; entry r holds row r's four items.
TEST_F(BuiltInScreen, TheScheduleListShowsEachRowsTimeFileTestAndActiveMark)
{
    const nlohmann::json description = nlohmann::json::parse(ScreenLoader::builtInText("Rurez.json"));
    std::vector<const nlohmann::json*> groups;
    const std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
        if (node.is_object() && node.contains("listGroup"))
            groups.push_back(&node);
        if (node.is_structured())
            for (const auto& child : node)
                walk(child);
    };
    walk(description);
    ASSERT_EQ(groups.size(), 1u);
    const nlohmann::json& group = *groups[0];
    EXPECT_EQ(group.at("listGroup"), 8140);
    const int32_t columns[] = {11500, 11550, 11600, 11650};
    std::vector<int32_t> headers;
    for (const auto& h : group.at("listGroupHeaders"))
        headers.push_back(h.at("widget").get<int32_t>());
    EXPECT_EQ(headers, std::vector<int32_t>(std::begin(columns), std::end(columns)));
    const auto& entries = group.at("listGroupWidgets");
    ASSERT_EQ(entries.size(), 12u) << "one entry per schedule row";
    for (size_t r = 0; r < entries.size(); ++r) {
        std::vector<int32_t> cells, wanted;
        for (const auto& w : entries[r].at("widgets"))
            cells.push_back(w.at("widget").get<int32_t>());
        for (int32_t base : columns)
            wanted.push_back(base + static_cast<int32_t>(r));
        EXPECT_EQ(cells, wanted) << "row " << r;
    }
}

TEST_F(BuiltInScreen, TopBarIsDrawnInTheTitleBarColourSetting)
{
    // The purple of a fresh installation is the title bar colour's default; another colour in
    // the setting must come out unchanged, channel for channel.
    for (uint32_t colour : {0x821E82u, 0x00D2FFu, 0x204060u}) {
        theme_.mainDark = colour;
        theme_.applySettings(nullptr);
        std::unique_ptr<Screen> screen = loadBuiltInScreen();
        ASSERT_NE(screen, nullptr);
        drawFrame(*screen, Size {1280, 720});
        const Rect bar = screen->topBar()->outerRect();
        ASSERT_FALSE(bar.empty());
        // The middle of the bar, away from the navigators and the buttons at its ends.
        const int x = (bar.left + bar.right) / 2;
        const int y = bar.top + 1;
        EXPECT_EQ(surface_.pixels()[static_cast<size_t>(y * 1280 + x)] & 0x00FFFFFFu, colour)
            << std::hex << "setting " << colour;
    }
}

TEST_F(BuiltInScreen, EveryEnumeratedItemShowsItsDropDownAndNoPlaceholder)
{
    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    ASSERT_NE(screen, nullptr);
    std::map<int32_t, Widget*> widgets;
    for (const auto& [item, widget] : screen->itemWidgets())
        widgets[item->id()] = widget;
    int enumerated = 0;
    for (SettingsItem* item : model_->tree()->items()) {
        const int kind = item->widgetKind();
        if (kind != TYPE_ENUM && kind != TYPE_ENUMACTION && kind != TYPE_ENUMACTION2)
            continue;
        ++enumerated;
        ASSERT_EQ(widgets.count(item->id()), 1u) << item->id() << " is on no page";
        Widget* widget = widgets[item->id()];
        EXPECT_EQ(dynamic_cast<UnimplementedWidget*>(widget), nullptr) << item->id() << " keeps a placeholder";
        // A drop-down over an option list view, or over a tree list of the options.
        EXPECT_TRUE(dynamic_cast<DropDown<OptionListView::Router>*>(widget) != nullptr
                    || dynamic_cast<DropDown<TreeList<int32_t>::Router>*>(widget) != nullptr)
            << item->id();
        auto* choice = dynamic_cast<EnumItem*>(item);
        ASSERT_NE(choice, nullptr) << item->id();
        EXPECT_EQ(dynamic_cast<EnumListDropDown*>(widget) != nullptr, choice->showAsList()) << item->id();
    }
    EXPECT_GT(enumerated, 0);
    // The three sound-card device choices are the grouped lists.
    for (int32_t id : {NOSAVEPARAM_NORMALOUTPUT_Device, NOSAVEPARAM_INPUT1_Device, NOSAVEPARAM_INPUT2_Device})
        EXPECT_NE(dynamic_cast<EnumListDropDown*>(widgets[id]), nullptr) << id;
}

TEST_F(BuiltInScreen, NoNumericTextOrButtonSettingOfAnyPageKeepsAPlaceholder)
{
    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    ASSERT_NE(screen, nullptr);
    std::string placeholders;
    int controls = 0;
    for (const auto& [item, widget] : screen->itemWidgets()) {
        const int kind = item->widgetKind();
        const bool numeric = kind >= TYPE_FLOAT && kind <= TYPE_DEC;
        const bool text = kind == TYPE_STRING || (kind == TYPE_DISPLAYTEXT && !item->hasNoValuePart());
        if (!numeric && !text && kind != TYPE_BUTTON)
            continue;
        ++controls;
        if (dynamic_cast<UnimplementedWidget*>(widget) != nullptr)
            placeholders += " " + std::to_string(item->id());
    }
    EXPECT_GT(controls, 100);
    EXPECT_EQ(placeholders, "") << "settings without their control:" << placeholders;
}

TEST_F(BuiltInScreen, WidgetMapNamesEachWidgetsKindAfterItsRectangle)
{
    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    ASSERT_NE(screen, nullptr);
    const std::string mapFile = dir_.file("widgets.map");
    screen->setWidgetMapFile(mapFile);
    ASSERT_TRUE(screen->pageRegistry().showPageById(ID_SUBLEVEL_RUREZ));
    drawFrame(*screen, Size {1280, 720});
    std::ifstream in(mapFile);
    std::string line;
    std::map<std::string, std::string> kinds;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key, kind;
        int left = 0, top = 0, width = 0, height = 0;
        ASSERT_TRUE(fields >> key >> left >> top >> width >> height >> kind) << line;
        kinds[key] = kind;
    }
    EXPECT_EQ(kinds["8046"], "FloatDbSlider");
    EXPECT_EQ(kinds["8091"], "StringEntry");
    EXPECT_EQ(kinds["8090"], "CheckBoxControl");
    EXPECT_EQ(kinds["13219"], "DisplayOneGroup");
    GuiContext context {&regions_, &theme_, nullptr};
    UnimplementedWidget placeholder(context, model_->itemById(PARAM_Rurez_on));
    EXPECT_EQ(Screen::widgetKindName(placeholder), "Unimplemented") << "the factory's placeholder, by the name of its text";
    EXPECT_EQ(kinds["page:13218"].empty(), false);
}

TEST_F(BuiltInScreen, TitleRowHidesAndDimsWithItsItem)
{
    SettingsItem* item = model_->itemById(PARAM_Rurez_on);
    ASSERT_NE(item, nullptr);
    GuiContext context {&regions_, &theme_, nullptr};
    ItemTitleBar row(context, item, false);
    ASSERT_NE(row.binding(), nullptr);
    EXPECT_EQ(row.binding()->item(), item);
    item->setEnabled(false);
    row.childrenChanged();
    EXPECT_TRUE(row.hasState(2));
    EXPECT_TRUE(row.caption().hasState(2));
    item->setEnabled(true);
    row.childrenChanged();
    EXPECT_FALSE(row.hasState(2));
    item->setVisible(false);
    row.binding()->refresh();
    EXPECT_TRUE(row.hideRequested());
    item->setVisible(true);
    row.makeCompact();
    EXPECT_EQ(row.caption().sizePolicyX(), 0);
    EXPECT_EQ(row.controlBox().sizePolicyY(), 4);
}

TEST_F(BuiltInScreen, LongAdviceTextsAreWrappedAndOtherPlainReadOutsAreCutShort)
{
    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    ASSERT_NE(screen, nullptr);
    const std::set<int32_t> advice {PARAM_MESSAGE_NOISEGA_LONG, PARAM_MESSAGE_LOWINPU_LONG, ID_MESSAGE_PNR_CONTIN_LONG};
    std::set<int32_t> wrapped;
    int plain = 0;
    for (const auto& [item, widget] : screen->itemWidgets()) {
        if (item->widgetKind() != TYPE_DISPLAYTEXT || !item->hasNoValuePart())
            continue;
        auto* label = dynamic_cast<TextLabel*>(widget);
        ASSERT_NE(label, nullptr) << item->id() << ": a read-out without a value part is plain text";
        if (advice.count(item->id()) != 0) {
            EXPECT_EQ(label->mode(), LABEL_WRAPPED) << item->id();
            wrapped.insert(item->id());
        } else {
            EXPECT_EQ(label->mode(), LABEL_ELIDED) << item->id();
            ++plain;
        }
    }
    EXPECT_EQ(wrapped, advice) << "each advice text has its read-out";
    EXPECT_GT(plain, 0);
}
