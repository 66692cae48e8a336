// An open drop-down list that holds the keyboard focus takes the keys: through the window's input,
// Return opens the list of the focused box, and then Up and Down move the focused row, Return picks
// it and Escape closes without a change; Tab is no key of the window and leaves the list open, the
// focus where it was and the value as it was. The same for every kind of list the screen has: an
// enumerated setting's drop-down, a sound-card device list, a scope chooser of the presets page
// and the preset browser's filter.

#include "tests/gui/editors/BrowserFixture.h"
#include "tests/gui/toolkit/ScreenInput.h"

#include "gui/controls/OptionListView.h"
#include "gui/toolkit/DropDown.h"
#include "gui/toolkit/Page.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/TreeList.h"

#include <functional>
#include <optional>

namespace {

// A box whose list the keys walk, whichever drop-down it stands on (an option list view's or a
// tree list of options'): the widget, whether its list is open and the list's choices.
struct ListBox {
    Widget* widget = nullptr;
    std::function<bool()> isOpen;
    std::function<std::vector<std::pair<int64_t, Widget*>>()> choices;
};

template <class Router>
ListBox listBoxOf(DropDown<Router>* box)
{
    return ListBox {box, [box] { return box->isOpen(); }, [box] {
                        std::vector<std::pair<int64_t, Widget*>> rows;
                        box->forEachChoice([&](int64_t v, Widget* row) { rows.emplace_back(v, row); });
                        return rows;
                    }};
}

class OpenListKeys : public BrowserFixture {
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        control_ = buildScreen();
        ASSERT_NE(control_, nullptr);
        input_ = std::make_unique<ScreenInput>(*screen_);
    }
    void TearDown() override
    {
        input_.reset();
        BrowserFixture::TearDown();
    }

    // Lays the screen out and draws it, so that presses find their widgets.
    void frame()
    {
        surface_.resize(kSize);
        screen_->layout(kSize);
        screen_->updateLayout();
        screen_->draw(surface_, true);
    }
    // The drop-down that shows the item, with its page in view.
    ListBox dropDownOf(int32_t id)
    {
        ListBox found;
        std::vector<Widget*> open {screen_.get()};
        while (!open.empty() && found.widget == nullptr) {
            Widget* w = open.back();
            open.pop_back();
            if (auto* d = dynamic_cast<DropDown<OptionListView::Router>*>(w); d != nullptr && itemOf(d) == id)
                found = listBoxOf(d);
            else if (auto* t = dynamic_cast<DropDown<TreeList<int32_t>::Router>*>(w); t != nullptr && itemOf(t) == id)
                found = listBoxOf(t);
            for (Widget* child : w->children())
                open.push_back(child);
        }
        for (Widget* w = found.widget; w != nullptr; w = w->parent())
            if (auto* page = dynamic_cast<Page*>(w))
                screen_->pageRegistry().showPage(page);
        return found;
    }
    // The identifier of the item whose made widget is the widget or holds it; -1 for none.
    int32_t itemOf(const Widget* widget) const
    {
        for (const Widget* w = widget; w != nullptr; w = w->parent())
            for (const auto& [item, made] : screen_->itemWidgets())
                if (made == w)
                    return item->id();
        return -1;
    }
    static int64_t valueOf(SettingsItem* item) { return item->currentValue(); }
    // The box given the keyboard focus (the window's keys give it to no control), then Return
    // opens its list.
    void openByKeys(Widget* box)
    {
        Widget::setKeyFocus(box);
        ASSERT_EQ(Widget::keyFocus(), box);
        input_->key(OsKeyEnter);
    }

    static constexpr Size kSize {1302, 900};
    PresetsControl* control_ = nullptr;
    std::unique_ptr<ScreenInput> input_;
    ImageSurface surface_;
};

} // namespace

TEST_F(OpenListKeys, ReturnOpensTheListTheKeysWalkPickAndCloseAndTabLeavesItOpen)
{
    struct Case {
        const char* what;
        // Brings the drop-down into view and gives it.
        std::function<ListBox()> show;
        // The value the list sets; none where a pick starts an action instead.
        std::function<std::optional<int64_t>()> value;
    };
    auto itemValue = [this](int32_t id) {
        return [this, id]() -> std::optional<int64_t> { return model_->itemById(id)->currentValue(); };
    };
    const Case cases[] = {
        {"enumerated setting", [this] { return dropDownOf(PARAM_RUREZ_AFMETHOD_0); }, itemValue(PARAM_RUREZ_AFMETHOD_0)},
        {"sound-card device list", [this] { return dropDownOf(NOSAVEPARAM_INPUT1_Device); },
         itemValue(NOSAVEPARAM_INPUT1_Device)},
        {"scope chooser", [this] { return dropDownOf(ID_ENUMACTION_RESET); },
         []() -> std::optional<int64_t> { return std::nullopt; }},
        {"preset filter",
         [this]() -> ListBox {
             frame();
             input_->click(*control_);
             return listBoxOf(&browserOf(*control_).filterChoice().comboBox());
         },
         [this]() -> std::optional<int64_t> { return browserOf(*control_).filterChoice().chosen(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ListBox box = c.show();
        ASSERT_NE(box.widget, nullptr);
        frame();
        ASSERT_TRUE(box.widget->shownInTree());

        // Return opens the list; the first arrow moves from the current value's row.
        ASSERT_NO_FATAL_FAILURE(openByKeys(box.widget));
        ASSERT_TRUE(box.isOpen());
        const std::vector<std::pair<int64_t, Widget*>> rows = box.choices();
        ASSERT_GE(rows.size(), 2u);
        const std::optional<int64_t> before = c.value();
        int at = -1;
        for (size_t i = 0; i < rows.size(); ++i)
            if (before && rows[i].first == *before)
                at = static_cast<int>(i);
        // Down from the value's row, Up from the last one; without a row for the value the first
        // key starts at the first row.
        const bool up = at == static_cast<int>(rows.size()) - 1;
        const size_t target = at < 0 ? 0 : static_cast<size_t>(up ? at - 1 : at + 1);
        input_->key(up ? OsKeyUp : OsKeyDown);
        EXPECT_TRUE(box.isOpen());
        EXPECT_TRUE(rows[target].second->hasState(4)) << "the key did not move the focused row";
        input_->key(OsKeyEnter);
        EXPECT_FALSE(box.isOpen()) << "Return did not pick";
        if (before) {
            EXPECT_EQ(c.value(), rows[target].first);
        }

        // Escape closes and changes nothing.
        const std::optional<int64_t> picked = c.value();
        ASSERT_NO_FATAL_FAILURE(openByKeys(box.widget));
        ASSERT_TRUE(box.isOpen());
        input_->key(OsKeyDown);
        input_->key(OsKeyEscape);
        EXPECT_FALSE(box.isOpen());
        EXPECT_EQ(c.value(), picked);

        // Tab gives nothing: the list stays open with the focus on the box, and Escape closes it.
        ASSERT_NO_FATAL_FAILURE(openByKeys(box.widget));
        ASSERT_TRUE(box.isOpen());
        input_->key(OsKeyTab);
        input_->key(OsKeyTab, true);
        EXPECT_TRUE(box.isOpen()) << "Tab closed the list";
        EXPECT_EQ(Widget::keyFocus(), box.widget);
        EXPECT_EQ(c.value(), picked);
        input_->key(OsKeyEscape);
        EXPECT_FALSE(box.isOpen());
        Widget::setKeyFocus(nullptr);
    }
}
