// The About popup: the product line with the program's version, the credits of what the program
// is built with, the running time following its read-out, and the widths that follow the region.

#include "core/ProductInfo.h"
#include "gui/controls/AboutPopup.h"
#include "gui/toolkit/ItemRow.h"
#include "settings/LanguageFile.h"
#include "settings/WindowTexts.h"
#include "tests/gui/controls/PresetFixture.h"

#include <algorithm>

namespace {

class AboutPopupTest : public PresetFixture {};

} // namespace

TEST_F(AboutPopupTest, ShowsTheVersionTheCreditsAndTheRunningTime)
{
    EXPECT_EQ(AboutPopup::versionText(), std::string("Zorvik Rurez version ") + kProductVersion + " (September 2023)");
    const std::vector<std::string> credits = AboutPopup::creditTexts();
    for (const char* library : {"PortAudio", "FFTW", "FreeType", "SDL2", "JSON for Modern C++", "JACK", "D-Bus",
                                "libX11", "Font Awesome"}) {
        const bool named = std::any_of(credits.begin(), credits.end(),
                                       [&](const std::string& c) { return c.find(library) != std::string::npos; });
        EXPECT_TRUE(named) << library;
    }
    for (const std::string& credit : credits) {
        const size_t firstLine = credit.find('\n');
        ASSERT_NE(firstLine, std::string::npos) << "a credit names the library, then its terms: " << credit;
        EXPECT_GT(credit.size(), firstLine + 1) << credit;
    }

    AboutPopup about(context_, item(ID_ENUMACTION_ABOUT), item(NOSAVEPARAM_SWUPTIME),
                     item(NOSAVEPARAM_BUTTON_VISITWEBSITE), layer_);
    EXPECT_EQ(about.creditLabels().size(), credits.size());
    model_->prepareParSet(0);
    model_->processParameterChanges();
    // The running time is the read-out's own entry control: its caption, then its value.
    DisplayTextEntry& uptime = about.runningTime();
    ASSERT_NE(uptime.label(), nullptr);
    EXPECT_EQ(uptime.label()->text(), "Uptime");
    EXPECT_FALSE(uptime.entry().text().empty());
    EXPECT_EQ(uptime.binding().boundItem(), item(NOSAVEPARAM_SWUPTIME));
    ASSERT_TRUE(about.show());
    EXPECT_TRUE(layer_.isCurrentPage(&about));
    layer_.resize(Size {1280, 800}, false);
    ASSERT_NE(about.websiteButton(), nullptr);
    TextLabel* caption = about.websiteButton()->caption();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Visit the Zorvik Rurez web site for information and updates");
    EXPECT_GE(caption->size().width, caption->naturalSize().width) << "the button's caption is cut";
    // The texts and buttons stand in the information box in their order, the website button
    // among them.
    const std::vector<Widget*> information {&about.productLine(), &about.notice(), &about.runningTime(),
                                            about.websiteButton(), &about.socialBox()};
    EXPECT_EQ(about.informationBox().children(), information);

    // The region's width sets the column widths: credits three, information two.
    LayoutRegion* region = about.region();
    ASSERT_NE(region, nullptr);
    region->setSizeComponent(0, 200);
    about.onSizeChanged();
    EXPECT_EQ(about.creditsBox().fixedSize().width, 600);
    EXPECT_EQ(about.informationBox().fixedSize().width, 400);
}

// The product line and the notice are in the language in use, the program's name and version as
// they are; the credits quote their holders' notices as written.
TEST_F(AboutPopupTest, TheProductLineAndTheNoticeAreInTheLanguageInUse)
{
    const std::vector<std::string> englishCredits = AboutPopup::creditTexts();
    LanguageTable table;
    parseLanguageText("{} version {} (September 2023)={}, versie {} (september 2023)\r\n"
                      "Thanks to everyone who tested it on air and reported what they heard.=Dank aan alle testers.\r\n",
                      table);
    WindowTexts::take(table);
    const std::string version = AboutPopup::versionText();
    const std::string notice = AboutPopup::noticeText();
    const std::vector<std::string> credits = AboutPopup::creditTexts();
    WindowTexts::take({});
    EXPECT_EQ(version, std::string("Zorvik Rurez, versie ") + kProductVersion + " (september 2023)");
    EXPECT_EQ(notice, "A real-time audio processor for radio broadcasting, with a tone-switched RDS encoder feed.\n"
                      "Dank aan alle testers.");
    EXPECT_EQ(credits, englishCredits);
}

TEST_F(AboutPopupTest, TheSocialMediaButtonsRunTheirActionsUnderTheTexts)
{
    std::vector<int> opened;
    AboutPopup about(context_, item(ID_ENUMACTION_ABOUT), item(NOSAVEPARAM_SWUPTIME),
                     item(NOSAVEPARAM_BUTTON_VISITWEBSITE), layer_, [&](int32_t) { opened.push_back(0); },
                     [&](int32_t) { opened.push_back(1); });
    const struct {
        int which;
        int32_t glyph;
    } buttons[] = {{0, 0xF082}, {1, 0xF081}};
    for (const auto& b : buttons) {
        DelegateButton& button = about.socialButton(b.which);
        ASSERT_NE(button.icon(), nullptr) << b.which;
        EXPECT_EQ(button.icon()->codePoint(), b.glyph) << b.which;
        EXPECT_EQ(button.caption(), nullptr) << "an icon without caption";
        EXPECT_EQ(button.styleCode(), 1);
        EXPECT_EQ(button.parent(), &about.socialBox());
        ASSERT_NE(button.action(), nullptr);
        button.action()->run(0);
    }
    EXPECT_EQ(opened, (std::vector<int> {0, 1}));
    const std::vector<Widget*>& info = about.informationBox().children();
    ASSERT_FALSE(info.empty());
    EXPECT_EQ(info.back(), &about.socialBox()) << "the social buttons stand last, under the website button";
    ASSERT_TRUE(about.show());
    layer_.resize(Size {1280, 800}, false);
    EXPECT_FALSE(about.socialButton(0).hidden());
    EXPECT_GT(about.socialButton(1).size().width, 0);
}

TEST_F(AboutPopupTest, StandsOnItsOwnWithTheTreeAndLooksOfTheAboutPopup)
{
    AboutPopup about(context_, item(ID_ENUMACTION_ABOUT), item(NOSAVEPARAM_SWUPTIME),
                     item(NOSAVEPARAM_BUTTON_VISITWEBSITE), layer_);
    auto style = [&](int n) { return context_.style(n); };
    auto region = [&](RegionId id) { return context_.region(id); };
    // A popup of its own: its look and region, its title above the body.
    EXPECT_EQ(about.style(), style(GuiContext::kStandalonePopupStyle));
    EXPECT_EQ(about.region(), region(RegionId::popupBody));
    // Its title is the About item's label up to the "|".
    EXPECT_EQ(about.title(), "About");
    ASSERT_NE(about.titleBar(), nullptr);
    ASSERT_FALSE(about.children().empty());
    EXPECT_EQ(about.children().front(), about.titleBar());

    // One item row without item in the popup content look: the information column, then the
    // credits' scroller, both in the row's grid.
    const std::vector<Widget*>& content = about.contentBox().children();
    ASSERT_EQ(content.size(), 1u);
    auto* row = dynamic_cast<ItemRow*>(content[0]);
    ASSERT_NE(row, nullptr) << "the content is an item row";
    EXPECT_EQ(row->titleArea(), nullptr);
    EXPECT_EQ(row->style(), style(GuiContext::kPopupContentStyle));
    EXPECT_EQ(row->region(), region(RegionId::panelBox));
    EXPECT_EQ(row->packing(), 1);
    EXPECT_EQ(row->members(), (std::vector<Widget*> {&about.informationBox(), &about.creditsScroller()}));
    const std::vector<Widget*>& info = about.informationBox().children();
    ASSERT_GE(info.size(), 3u);
    EXPECT_EQ(info[0], &about.productLine());
    EXPECT_EQ(info[1], &about.notice());
    EXPECT_EQ(info[2], &about.runningTime());
    EXPECT_EQ(about.productLine().style(), style(30));
    EXPECT_EQ(about.notice().style(), style(GuiContext::kPanelTextStyle));
    // The popup keeps the fill mode it is built with, so its content box takes all the height
    // it gets; the notice and the credits keep a label's own size policy.
    EXPECT_EQ(about.fillMode(), 1);
    EXPECT_EQ(about.contentBox().sizePolicyX(), 4);
    EXPECT_EQ(about.contentBox().sizePolicyY(), 4);
    EXPECT_EQ(about.notice().sizePolicyY(), 4);

    // The credits: their column's look, each credit's, and overflow bands as wide as those of
    // every other scroll panel of the screen.
    EXPECT_EQ(about.creditsScroller().region(), region(RegionId::aboutBody));
    EXPECT_EQ(about.creditsScroller().viewport().hostRegion(), region(RegionId::scrollArea));
    EXPECT_TRUE(about.creditsScroller().viewportShown());
    EXPECT_EQ(about.creditsBox().style(), style(128));
    ASSERT_FALSE(about.creditLabels().empty());
    for (const auto& credit : about.creditLabels()) {
        EXPECT_EQ(credit->style(), style(127));
        EXPECT_EQ(credit->region(), region(RegionId::dialogEntry));
        EXPECT_EQ(credit->sizePolicyY(), 4);
    }

    // Its item's enabled state gives it and its content the dimmed look.
    EXPECT_FALSE(about.hasState(2));
    item(ID_ENUMACTION_ABOUT)->setEnabled(false);
    model_->processParameterChanges();
    EXPECT_TRUE(about.hasState(2));
    EXPECT_TRUE(about.contentBox().hasState(2));
    item(ID_ENUMACTION_ABOUT)->setEnabled(true);
    model_->processParameterChanges();
    EXPECT_FALSE(about.hasState(2));
    EXPECT_FALSE(about.contentBox().hasState(2));

    // Escape closes it while it is open.
    ASSERT_TRUE(about.show());
    ASSERT_TRUE(layer_.isCurrentPage(&about));
    about.dispatchMessage(EVENT_ESCAPE, nullptr);
    EXPECT_FALSE(layer_.isCurrentPage(&about));
}

// The model makes the About dialog on the host it is given and keeps it under the About action;
// without a host it makes nothing and says so. The host shows the dialog without owning it: the
// model owns it, and the instance's close deletes it (it is bound to an item of the tree that
// goes), leaving the host's pages and the model's map without it.
TEST_F(AboutPopupTest, TheModelMakesTheAboutPopupOnItsHostAndKeepsIt)
{
    testing::internal::CaptureStderr();
    model_->createPopups(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Not creating popups without a host\n");
    EXPECT_EQ(model_->popup(ID_ENUMACTION_ABOUT), nullptr);

    auto pages = [this]() -> const std::vector<Widget*>& { return layer_.switchPanel().children(); };
    model_->createPopups(&layer_);
    auto* about = dynamic_cast<AboutPopup*>(model_->popup(ID_ENUMACTION_ABOUT));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->host(), &layer_);
    EXPECT_EQ(about->item(), item(ID_ENUMACTION_ABOUT));
    EXPECT_EQ(std::count(pages().begin(), pages().end(), about), 1) << "the host shows it";
    EXPECT_TRUE(layer_.popups().empty()) << "the host does not own it";

    // A second screen's popups take the place of the first's, which go.
    model_->createPopups(&layer_);
    PopupDialog* second = model_->popup(ID_ENUMACTION_ABOUT);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(pages().size(), 1u) << "one About dialog on the host";

    model_->closeInstance();
    EXPECT_EQ(model_->popup(ID_ENUMACTION_ABOUT), nullptr);
    EXPECT_TRUE(pages().empty()) << "the close deleted the dialog";
    EXPECT_TRUE(layer_.popups().empty());
}
