// The About popup: the product line with the program's version, the credits of what the program
// is built with, the running time following its read-out, and the widths that follow the region.

#include "core/ProductInfo.h"
#include "gui/controls/AboutPopup.h"
#include "tests/gui/controls/PresetFixture.h"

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
    const std::string uptime = about.runningTime().text();
    EXPECT_EQ(uptime.rfind("Uptime: ", 0), 0u) << "[" << uptime << "]";
    ASSERT_TRUE(about.show());
    EXPECT_TRUE(layer_.isCurrentPage(&about));
    layer_.resize(Size {1280, 800}, false);
    ASSERT_NE(about.websiteButton(), nullptr);
    TextLabel* caption = about.websiteButton()->caption();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Visit our web site for information and updates");
    EXPECT_GE(caption->size().width, caption->naturalSize().width) << "the button's caption is cut";

    // The region's width sets the column widths: credits three, information two.
    LayoutRegion* region = about.region();
    ASSERT_NE(region, nullptr);
    region->setSizeComponent(0, 200);
    about.onSizeChanged();
    EXPECT_EQ(about.creditsScroller().fixedSize().width, 600);
    EXPECT_EQ(about.informationBox().fixedSize().width, 400);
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
