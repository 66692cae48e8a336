#include "gui/controls/AboutPopup.h"

#include "core/ProductInfo.h"
#include "gui/toolkit/PageHost.h"
#include "gui/toolkit/Screen.h"
#include "params/BoundWidget.h"
#include "params/ButtonItem.h"
#include "params/ItemBinding.h"
#include "params/SettingsItem.h"
#include "settings/WindowTexts.h"

namespace {

constexpr int32_t kGlobeGlyph = 0xF0AC;
constexpr int32_t kIconFace = 14;
// The social-media buttons: brand glyphs, icon only, in the plain look of style code 1.
constexpr int32_t kBrandFace = 15;
constexpr int32_t kProfileGlyph = 0xF082;
constexpr int32_t kHashtagGlyph = 0xF081;
constexpr int16_t kSocialStyleCode = 1;
// The website button: plain look, caption shown.
constexpr int16_t kWebsiteStyleCode = 0;
constexpr int kSocialButtonStyle = 22;
constexpr int kProductLineStyle = 30;
constexpr int kTextStyle = GuiContext::kPanelTextStyle;
// The credits: the column's look and each credit's.
constexpr int kCreditsBoxStyle = 128;
constexpr int kCreditStyle = 127;

// The versions this program was built against (from the build's package configuration).
#ifndef ZR_PORTAUDIO_VERSION
#define ZR_PORTAUDIO_VERSION ""
#endif
#ifndef ZR_FFTW_VERSION
#define ZR_FFTW_VERSION ""
#endif
#ifndef ZR_SDL2_VERSION
#define ZR_SDL2_VERSION ""
#endif
#ifndef ZR_JSON_VERSION
#define ZR_JSON_VERSION ""
#endif
#ifndef ZR_JACK_VERSION
#define ZR_JACK_VERSION ""
#endif
#ifndef ZR_DBUS_VERSION
#define ZR_DBUS_VERSION ""
#endif
#ifndef ZR_X11_VERSION
#define ZR_X11_VERSION ""
#endif

std::string named(const char* name, const char* version)
{
    std::string line = name;
    if (version[0] != '\0') {
        line += ' ';
        line += version;
    }
    return line;
}

} // namespace

std::string AboutPopup::versionText()
{
    return WindowTexts::format("{} version {} (September 2023)", {kProductName, kProductVersion});
}

std::string AboutPopup::noticeText()
{
    return WindowTexts::text("A real-time audio processor for radio broadcasting, with a tone-switched RDS encoder feed.")
           + "\n" + WindowTexts::text("Thanks to everyone who tested it on air and reported what they heard.");
}

// The credits name the libraries and fonts and quote their copyright and licence notices as
// their holders give them: they stay as written in every language.
// They credit what this Linux program is built with and links (the audio, transform, font,
// window, JSON, JACK, D-Bus and X libraries, and the fonts it draws with), not the list a Windows
// program of this kind credits (its service-manager code, ASIO, VST, LodePNG, Intel IPP, JRTPLIB,
// LAME, libsndfile, ogg/Vorbis, libshout and PTHREADS4W): this program neither contains nor uses
// those, so crediting them would be false, and leaving out what it does link would drop the
// notices those licences ask for. PortAudio is the one library on both lists.
std::vector<std::string> AboutPopup::creditTexts()
{
    return {
        named("PortAudio", ZR_PORTAUDIO_VERSION)
            + "\nPortable Real-Time Audio Library. Copyright (c) 1999-2011 Ross Bencina and Phil Burk.\n"
              "Permission is hereby granted, free of charge, to any person obtaining a copy of this software to "
              "deal in it without restriction, provided that the copyright notice and this permission notice are "
              "included in all copies or substantial portions of the software. It is provided \"as is\", without "
              "warranty of any kind.",
        named("FFTW", ZR_FFTW_VERSION)
            + "\nThe Fastest Fourier Transform in the West. Copyright (c) 2003, 2007-14 Matteo Frigo and "
              "Massachusetts Institute of Technology.\nFree software under the GNU General Public License, "
              "version 2 or later.",
        std::string("FreeType")
            + "\nPortions of this software are copyright (c) The FreeType Project (www.freetype.org). All rights "
              "reserved.\nUsed under the FreeType License.",
        named("Simple DirectMedia Layer (SDL2)", ZR_SDL2_VERSION)
            + "\nCopyright (c) Sam Lantinga.\nUsed under the zlib licence: the software is provided \"as-is\", "
              "without any express or implied warranty.",
        named("JSON for Modern C++", ZR_JSON_VERSION)
            + "\nCopyright (c) Niels Lohmann.\nUsed under the MIT licence: the copyright notice and the permission "
              "notice shall be included in all copies or substantial portions of the software.",
        named("JACK Audio Connection Kit client library", ZR_JACK_VERSION)
            + "\nFree software under the GNU Lesser General Public License, version 2.1 or later.",
        named("D-Bus library", ZR_DBUS_VERSION)
            + "\nUsed under the Academic Free License 2.1 (it may also be used under the GNU General Public "
              "License, version 2 or later).",
        named("X Window System client library (libX11)", ZR_X11_VERSION)
            + "\nCopyright The X.Org Foundation and others.\nUsed under the MIT/X11 licence.",
        std::string("Font Awesome Free 6")
            + "\nIcons by Fonticons, Inc. (fontawesome.com).\nFonts under the SIL Open Font License 1.1, icons "
              "under the Creative Commons Attribution 4.0 licence.",
        std::string("Text fonts")
            + "\nOpen Sans, DejaVu, Inconsolata and DSEG7, as installed on this system, each under its own "
              "licence (Apache License 2.0, the Bitstream Vera and DejaVu licence, and the SIL Open Font License "
              "1.1).",
    };
}

AboutPopup::AboutPopup(const GuiContext& context, SettingsItem* aboutItem, SettingsItem* uptimeItem,
                       SettingsItem* websiteItem, PageHost& host, PlainModelAction::Operation openProfile,
                       PlainModelAction::Operation openHashtag)
    : StandalonePopup(context, aboutItem, &host), row_(this, nullptr, true), productLine_(context, 4, versionText(), LABEL_PLAIN, true, -1, -1),
      notice_(context, 2, noticeText(), LABEL_WRAPPED, true, -1, -1),
      profileAction_(aboutItem != nullptr ? aboutItem->model() : nullptr, std::move(openProfile)),
      hashtagAction_(aboutItem != nullptr ? aboutItem->model() : nullptr, std::move(openHashtag)),
      profileButton_(context, kBrandFace, kProfileGlyph, &profileAction_, std::string(), nullptr, false, kSocialStyleCode),
      hashtagButton_(context, kBrandFace, kHashtagGlyph, &hashtagAction_, std::string(), nullptr, false, kSocialStyleCode),
      socialBox_(0), informationBox_(1), creditsBox_(1), creditsScroll_(context, &creditsBox_, false)
{
    applyStyle();
    runningTime_ = std::make_unique<DisplayTextEntry>(context, uptimeItem, true, true, nullptr);
    if (auto* website = dynamic_cast<ButtonItem*>(websiteItem))
        website_ = std::make_unique<IconItemButton>(context, kIconFace, kGlobeGlyph, website, nullptr, true,
                                                    kWebsiteStyleCode, nullptr);
    reapplyRegion();

    creditsBox_.attachToRegion(context.region(RegionId::popupBody));
    creditsBox_.setStyle(context.style(kCreditsBoxStyle));
    if (aboutItem != nullptr)
        createTitleBar(aboutItem);

    profileButton_.setStyle(context.style(kSocialButtonStyle));
    hashtagButton_.setStyle(context.style(kSocialButtonStyle));
    socialBox_.attachToRegion(context.region(RegionId::gapSpaced));
    socialBox_.addChild(&profileButton_);
    socialBox_.addChild(&hashtagButton_);
    socialBox_.setPacking(2);
    socialBox_.setSizePolicy(2, 4);

    productLine_.setStyle(context.style(kProductLineStyle));
    notice_.setStyle(context.style(kTextStyle));
    informationBox_.attachToRegion(context.region(RegionId::gapSpaced));
    informationBox_.setSizePolicy(4, 0);
    informationBox_.addChild(&productLine_);
    informationBox_.addChild(&notice_);
    informationBox_.addChild(runningTime_.get());
    if (website_)
        informationBox_.addChild(website_.get());
    informationBox_.addChild(&socialBox_);
    // The two buttons stand for no item of their own: the widget map names them.
    if (context.screen != nullptr) {
        context.screen->nameWidget(&profileButton_, "about:profile");
        context.screen->nameWidget(&hashtagButton_, "about:hashtag");
    }

    // The information and the credits stand in an item row of their own, without a title: its
    // children go into the row's grid.
    row_.attachToRegion(context.region(RegionId::panelBox));
    row_.setPacking(1);
    row_.addChild(&informationBox_);

    for (const std::string& credit : creditTexts())
        addCredit(credit);

    // The credits scroll under the texts and buttons, which stay in view; the panel's overflow
    // bands are as wide as every scroll panel's of the screen.
    creditsScroll_.attachToRegion(context.region(RegionId::aboutBody));
    creditsScroll_.applyLayout(context.region(RegionId::scrollArea));
    row_.addChild(&creditsScroll_);
    addStyledContent(&row_);
}

AboutPopup::~AboutPopup()
{
    if (context_.screen != nullptr) {
        context_.screen->forgetNamedWidget(&profileButton_);
        context_.screen->forgetNamedWidget(&hashtagButton_);
    }
    contentBox().removeAllChildren();
    // The row's grid keeps a list of its cells: they leave it while they still live.
    row_.removeChild(&creditsScroll_);
    row_.removeChild(&informationBox_);
    socialBox_.removeAllChildren();
    informationBox_.removeAllChildren();
    creditsBox_.removeAllChildren();
    credits_.clear();
    website_.reset();
    runningTime_.reset();
}

void AboutPopup::addCredit(const std::string& utf8)
{
    auto label = std::make_unique<TextLabel>(context_, 1, utf8, LABEL_WRAPPED, true, 0, -1);
    label->setStyle(context_.style(kCreditStyle));
    label->attachToRegion(context_.region(RegionId::dialogEntry));
    creditsBox_.addChild(label.get());
    credits_.push_back(std::move(label));
}

DisplayTextEntry& AboutPopup::runningTime()
{
    return *runningTime_;
}

bool AboutPopup::onSizeChanged()
{
    if (region_ != nullptr) {
        const int32_t width = region_->size().width;
        creditsBox_.setFixedSize(Size {3 * width, creditsBox_.fixedSize().height});
        informationBox_.setFixedSize(Size {2 * width, informationBox_.fixedSize().height});
    }
    return StandalonePopup::onSizeChanged();
}
