// The widgets the reader builds that no description names: the model's notices, in the order the
// model registered them, and the top bar's actions by the screen options.

#include "ScreenFixture.h"

#include "gui/toolkit/ScreenReader.h"
#include "gui/toolkit/TopBar.h"
#include "tests/params/FakeItemHost.h"

#include <algorithm>

namespace {

constexpr int32_t kPresetBrowser = 11060;
constexpr int32_t kResetAction = 10371;
constexpr int32_t kAboutAction = 10375;
constexpr int32_t kFmQualityWarning = 10648;
constexpr int32_t kCloseQuestion = 10609;

class ScreenReaderTest : public ScreenFixture {
protected:
    std::unique_ptr<Screen> readEmptyDocument(const ScreenReaderOptions& options = {})
    {
        auto screen = std::make_unique<Screen>(regions_, theme_, model_.get(), &makers_);
        ScreenReader(model_.get(), screen.get()).read(nlohmann::json::parse(R"({"pages":[]})"), options);
        return screen;
    }
    static SettingsItem* itemOf(const Screen& screen, const Widget* widget)
    {
        for (const auto& [item, w] : screen.itemWidgets())
            if (w == widget)
                return item;
        return nullptr;
    }
    static std::vector<int32_t> idsIn(const Screen& screen, const std::vector<Widget*>& widgets)
    {
        std::vector<int32_t> ids;
        for (const Widget* w : widgets)
            if (const SettingsItem* item = itemOf(screen, w))
                ids.push_back(item->id());
        return ids;
    }
    // The identifiers of the notice widgets of a kind, in the order they were made.
    static std::vector<int32_t> noticesBuilt(const Screen& screen, int32_t kind)
    {
        std::vector<int32_t> ids;
        for (const auto& [item, w] : screen.itemWidgets())
            if (item != nullptr && item->widgetKind() == kind)
                ids.push_back(item->id());
        return ids;
    }
    // The model's notices of a kind in their registration order, less one identifier (-1: none).
    std::vector<int32_t> registered(int32_t kind, int32_t without = -1) const
    {
        std::vector<int32_t> ids;
        for (const SettingsItem* item : model_->notices())
            if (item->widgetKind() == kind && item->id() != without)
                ids.push_back(item->id());
        return ids;
    }
};

// Records in which order the reader asks the model for items and for its settings-group lists.
class CallLog : public FakeItemHost {
public:
    std::vector<int32_t> asked;  // identifiers; kLists for the lists' build
    static constexpr int32_t kLists = -100;
    SettingsItem* itemById(int32_t id) override
    {
        asked.push_back(id);
        return FakeItemHost::itemById(id);
    }
    void buildSettingsGroupLists() override { asked.push_back(kLists); }
};

} // namespace

TEST_F(ScreenReaderTest, TheNoticeWidgetsAreTheModelsNoticesInTheOrderTheyRegistered)
{
    const std::vector<SettingsItem*>& minis = model_->smallWarnings();
    ASSERT_FALSE(minis.empty());
    std::unique_ptr<Screen> screen = readEmptyDocument();
    const std::vector<Widget*>& column = screen->mainColumn()->children();
    ASSERT_GT(column.size(), minis.size());
    EXPECT_EQ(column[0], screen->topBar());
    for (size_t i = 0; i < minis.size(); ++i)
        EXPECT_EQ(itemOf(*screen, column[i + 1]), minis[i]) << "child " << i + 1;
    const std::vector<int32_t> warnings = noticesBuilt(*screen, TYPE_WARNING);
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), kFmQualityWarning), warnings.end());
    EXPECT_EQ(warnings, registered(TYPE_WARNING));
    EXPECT_EQ(noticesBuilt(*screen, TYPE_QUESTION), registered(TYPE_QUESTION));
}

// The preset box, the right box and the notice filters by the options; the mini warnings are
// built whatever the lists say.
TEST_F(ScreenReaderTest, TheTopBarActionsAndTheNoticesFollowTheOptions)
{
    ASSERT_NE(model_->itemById(kCloseQuestion), nullptr);
    struct Case {
        int32_t presetBox;
        int32_t aboutButtons;
        bool warningListIsInclusive;
        std::vector<int32_t> warningIds;
        bool questionListIsInclusive;
        std::vector<int32_t> questionIds;
        std::vector<int32_t> presetBoxItems;
        std::vector<int32_t> rightBoxItems;
        std::vector<int32_t> warnings;
        std::vector<int32_t> questions;
    };
    const std::vector<int32_t> everyWarning = registered(TYPE_WARNING);
    const std::vector<int32_t> everyQuestion = registered(TYPE_QUESTION);
    ASSERT_GT(everyWarning.size(), 1u);
    const Case cases[] = {
        {0, 1, false, {}, false, {}, {kResetAction}, {kAboutAction}, everyWarning, everyQuestion},
        {2, 0, true, {kFmQualityWarning}, true, {kCloseQuestion}, {kPresetBrowser, kResetAction}, {},
         {kFmQualityWarning}, {kCloseQuestion}},
        {3, 1, false, {kFmQualityWarning}, false, {kCloseQuestion}, {kPresetBrowser}, {kAboutAction},
         registered(TYPE_WARNING, kFmQualityWarning), registered(TYPE_QUESTION, kCloseQuestion)},
    };
    for (const Case& c : cases) {
        ScreenReaderOptions options;
        options.switches[ScreenReaderOptions::kPresetSwitch] = c.presetBox;
        options.switches[ScreenReaderOptions::kAboutSwitch] = c.aboutButtons;
        options.warningListIsInclusive = c.warningListIsInclusive;
        options.warningIds = c.warningIds;
        options.questionListIsInclusive = c.questionListIsInclusive;
        options.questionIds = c.questionIds;
        std::unique_ptr<Screen> screen = readEmptyDocument(options);
        EXPECT_EQ(idsIn(*screen, screen->topBar()->presetBox().children()), c.presetBoxItems) << c.presetBox;
        EXPECT_EQ(idsIn(*screen, screen->topBar()->rightBox().children()), c.rightBoxItems) << c.presetBox;
        EXPECT_EQ(noticesBuilt(*screen, TYPE_WARNING), c.warnings) << c.presetBox;
        EXPECT_EQ(noticesBuilt(*screen, TYPE_QUESTION), c.questions) << c.presetBox;
        EXPECT_EQ(noticesBuilt(*screen, TYPE_WARNINGMINI).size(), model_->smallWarnings().size()) << c.presetBox;
    }
}

// The reset action offers the settings groups: the model fills their lists before its widget is
// made, after the preset action's.
TEST_F(ScreenReaderTest, TheSettingsGroupListsAreBuiltBeforeTheResetAction)
{
    CallLog host;
    Screen screen(regions_, theme_, &host, &makers_);
    ScreenReader(&host, &screen).read(nlohmann::json::parse(R"({"pages":[]})"), ScreenReaderOptions {});
    const auto at = [&](int32_t id) { return std::find(host.asked.begin(), host.asked.end(), id); };
    ASSERT_NE(at(CallLog::kLists), host.asked.end());
    EXPECT_EQ(std::count(host.asked.begin(), host.asked.end(), CallLog::kLists), 1);
    EXPECT_LT(at(kPresetBrowser), at(CallLog::kLists));
    EXPECT_LT(at(CallLog::kLists), at(kResetAction));
}

// A description with no pages builds nothing from it, and the screen still gets the notices and
// its popups; a null description, or one that is there but no object, is an error that leaves
// before the notices and the popups.
TEST_F(ScreenReaderTest, ADescriptionWithNoPagesStillGetsTheNoticesAndThePopups)
{
    ASSERT_FALSE(registered(TYPE_WARNING).empty());
    auto screen = std::make_unique<Screen>(regions_, theme_, model_.get(), &makers_);
    ScreenReader reader(model_.get(), screen.get());
    int popupsMade = 0;
    reader.setPopupMaker([&popupsMade](PageHost*) { ++popupsMade; });
    EXPECT_NO_THROW(reader.read(nlohmann::json::parse(R"({"pages": []})"), ScreenReaderOptions {}));
    EXPECT_EQ(popupsMade, 1);
    EXPECT_EQ(noticesBuilt(*screen, TYPE_WARNING), registered(TYPE_WARNING));
    EXPECT_EQ(noticesBuilt(*screen, TYPE_QUESTION), registered(TYPE_QUESTION));

    for (const nlohmann::json& document : {nlohmann::json(), nlohmann::json::array()}) {
        auto other = std::make_unique<Screen>(regions_, theme_, model_.get(), &makers_);
        ScreenReader failing(model_.get(), other.get());
        int made = 0;
        failing.setPopupMaker([&made](PageHost*) { ++made; });
        EXPECT_THROW(failing.read(document, ScreenReaderOptions {}), nlohmann::json::type_error) << document;
        EXPECT_EQ(made, 0) << document;
        EXPECT_TRUE(noticesBuilt(*other, TYPE_WARNING).empty()) << document;
    }
}

// A value of the wrong type leaves the reader as the JSON library's own type error, raised at the
// read that meets it, with the library's message and the value's place.
TEST_F(ScreenReaderTest, AValueOfTheWrongTypeRaisesTheLibrarysTypeError)
{
    const struct {
        const char* document;
        const char* what;
    } cases[] = {
        {R"({"pages": [{"page": "x", "url": "/x", "pageContents": []}]})",
         "[json.exception.type_error.302] (/pages/0/page) type must be number, but is string"},
        {R"({"pages": [{"page": 13218, "url": ["/x"], "pageContents": []}]})",
         "[json.exception.type_error.302] (/pages/0/url) type must be string, but is array"},
        {R"({"pages": {"page": 13218}})", "[json.exception.type_error.305] (/pages/page) cannot use operator[] with a string argument with number"},
        {R"("pages")", "[json.exception.type_error.305] cannot use operator[] with a string argument with string"},
        {"null", "[json.exception.type_error.305] cannot use operator[] with a string argument with null"},
        // An identifier is a number only: a boolean is not read as 0 or 1.
        {R"({"pages": [{"page": true, "url": "/x", "pageContents": []}]})",
         "[json.exception.type_error.302] (/pages/0/page) type must be number, but is boolean"},
        {R"({"pages": [{"page": 13218, "url": "/x", "pageContents": [{"section": false, "sectionContents": []}]}]})",
         "[json.exception.type_error.302] (/pages/0/pageContents/0/section) type must be number, but is boolean"},
    };
    for (const auto& c : cases) {
        auto screen = std::make_unique<Screen>(regions_, theme_, model_.get(), &makers_);
        try {
            ScreenReader(model_.get(), screen.get()).read(nlohmann::json::parse(c.document), ScreenReaderOptions {});
            ADD_FAILURE() << "no error for " << c.document;
        } catch (const nlohmann::json::type_error& e) {
            EXPECT_STREQ(e.what(), c.what) << c.document;
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.document << ": " << e.what();
        }
    }
}

// A "scaled" pair reads its "advanced" first, as every group does: a flag of the wrong type is
// the library's type error at the flag's place, a true or false one lets the first member be built
// (the second only pairs with it).
TEST_F(ScreenReaderTest, AScaledPairReadsItsAdvancedFlagFirst)
{
    const struct {
        const char* advanced;
        const char* what; // null: no error
    } cases[] = {
        {"1", "[json.exception.type_error.302] (/pages/0/pageContents/0/sectionContents/0/menuWidgets/0/advanced) "
              "type must be boolean, but is number"},
        {R"("yes")", "[json.exception.type_error.302] (/pages/0/pageContents/0/sectionContents/0/menuWidgets/0/"
                     "advanced) type must be boolean, but is string"},
        {"true", nullptr},
        {"false", nullptr},
    };
    for (const auto& c : cases) {
        const std::string document =
            std::string(R"({"pages": [{"page": 13218, "url": "/x", "pageContents": [{"section": 14104,
                "sectionContents": [{"menu": 13045, "menuWidgets": [{"group": "scaled", "advanced": )") +
            c.advanced + R"(, "widgets": [{"widget": 8090}, {"widget": 8091}]}]}]}]}]})";
        auto screen = std::make_unique<Screen>(regions_, theme_, model_.get(), &makers_);
        if (c.what != nullptr) {
            try {
                ScreenReader(model_.get(), screen.get()).read(nlohmann::json::parse(document), ScreenReaderOptions {});
                ADD_FAILURE() << "no error for " << c.advanced;
            } catch (const nlohmann::json::type_error& e) {
                EXPECT_STREQ(e.what(), c.what) << c.advanced;
            }
            continue;
        }
        EXPECT_NO_THROW(ScreenReader(model_.get(), screen.get()).read(nlohmann::json::parse(document), ScreenReaderOptions {}))
            << c.advanced;
        const auto built = [&](int32_t id) {
            return std::any_of(screen->itemWidgets().begin(), screen->itemWidgets().end(),
                               [id](const auto& entry) { return entry.first != nullptr && entry.first->id() == id; });
        };
        EXPECT_TRUE(built(8090)) << c.advanced;
        EXPECT_FALSE(built(8091)) << c.advanced;
    }
}
