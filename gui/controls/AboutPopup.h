#pragma once

#include "gui/toolkit/DelegateButton.h"
#include "gui/controls/TextEntryControl.h"
#include "gui/controls/IconItemButton.h"
#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/ItemRow.h"
#include "gui/toolkit/StandalonePopup.h"
#include "gui/toolkit/ScrollPanel.h"
#include "gui/toolkit/TextLabel.h"
#include "params/PlainModelAction.h"

#include <memory>
#include <string>
#include <vector>

class PageHost;
class SettingsItem;

// The About popup of the About action item: the product line with the program's version, the
// notice text, the running time of the program (following its read-out item), a button that
// opens the home page, two icon buttons that open the social-media profile and hashtag pages,
// and, in a scrolling column under them, the credits of the libraries,
// fonts and services this program is built with, each with its licence terms. A popup of its
// own, built once over the window's popup frame, which shows it when the About action asks.
// GUI thread only.
class AboutPopup : public StandalonePopup {
public:
    // The product line: the product's name, " version ", the version and the release month.
    static std::string versionText();
    // The notice and thanks text, in the language in use.
    static std::string noticeText();
    // The credits, one text each: the first line names the library and its version, the others
    // its notice and licence.
    static std::vector<std::string> creditTexts();

    // aboutItem: the About action (title, binding); uptimeItem: the running-time read-out;
    // websiteItem: the home page button's item; host: where the popup opens (it joins the
    // host's pages, which show it; its maker owns it);
    // openProfile, openHashtag: what the two social-media buttons run, as actions of the About
    // item's model (nothing when empty).
    AboutPopup(const GuiContext& context, SettingsItem* aboutItem, SettingsItem* uptimeItem, SettingsItem* websiteItem,
               PageHost& host, PlainModelAction::Operation openProfile = {},
               PlainModelAction::Operation openHashtag = {});
    ~AboutPopup() override;

    // Appends one credit.
    void addCredit(const std::string& utf8);
    const std::vector<std::unique_ptr<TextLabel>>& creditLabels() const { return credits_; }
    DisplayTextEntry& runningTime();
    TextLabel& productLine() { return productLine_; }
    TextLabel& notice() { return notice_; }
    ItemRow& row() { return row_; }
    ScrollPanel& creditsScroller() { return creditsScroll_; }
    BoxContainer& informationBox() { return informationBox_; }
    BoxContainer& creditsBox() { return creditsBox_; }
    IconItemButton* websiteButton() { return website_.get(); }
    // 0 the profile page's button, 1 the hashtag page's.
    DelegateButton& socialButton(int which) { return which == 0 ? profileButton_ : hashtagButton_; }
    BoxContainer& socialBox() { return socialBox_; }

    // The popup's region: the credits are three region widths wide, the information two.
    bool onSizeChanged() override;

private:
    ItemRow row_;
    TextLabel productLine_;
    TextLabel notice_;
    std::unique_ptr<DisplayTextEntry> runningTime_;
    std::unique_ptr<IconItemButton> website_;
    // The social buttons show icons only: their actions carry no text.
    PlainModelAction profileAction_;
    PlainModelAction hashtagAction_;
    DelegateButton profileButton_;
    DelegateButton hashtagButton_;
    BoxContainer socialBox_;
    BoxContainer informationBox_;
    std::vector<std::unique_ptr<TextLabel>> credits_;
    BoxContainer creditsBox_;
    ScrollPanel creditsScroll_;
};
