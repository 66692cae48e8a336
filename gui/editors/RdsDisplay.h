#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/KindItemBinding.h"
#include "gui/toolkit/PanelWidget.h"
#include "gui/toolkit/TextLabel.h"

class PageRegistry;


class Screen;
class SettingsItem;

// The RDS read-out of a TYPE_RDS item: as a three-line display (a header in the seven-segment
// face above a column with the body and the footer), or as a one-line link that shows the header
// only and opens the page of the RDS data on a press. It takes new texts only while the item is in
// display mode 2; a missing text shows " ", a missing body "[no text]" in the inactive look.
// GUI thread only.
class RdsDisplay : public BoxContainer {
public:
    // Looks: the three-line display's panel, header and lines; the link's panel and header.
    static constexpr int kPanelStyle = 15;
    static constexpr int kHeaderStyle = 40;
    static constexpr int kLineStyle = 41;
    static constexpr int kLinkStyle = 25;
    static constexpr int kLinkHeaderStyle = 42;

    // The page the link opens: the FM transmitter page. Mend of a fault: the built-in screen
    // description has no such page, and a link to a page the screen does not have would only
    // report that the address should exist; there the link opens the Rurez page, which holds
    // the RDS encoder's address and both RDS data sets.
    static constexpr const char* kLinkedPage = "/ioconfig/fm_transmitter";
    static constexpr const char* kFallbackPage = "/rurez";
    // The address the link opens on this registry's screen.
    static const char* linkTarget(const PageRegistry& registry);

    // linkMode 0: the three-line display; other: the one-line link.
    RdsDisplay(const GuiContext& context, SettingsItem* item, uint8_t linkMode);
    ~RdsDisplay() override;

    TextLabel& headerLabel() { return header_; }
    TextLabel& bodyLabel() { return body_; }
    TextLabel& footerLabel() { return footer_; }
    BoxContainer& textColumn() { return textColumn_; }
    bool linkMode() const { return linkMode_ != 0; }

    void update() override;
    void childrenChanged() override;
    void setEnabled(bool enabled) override { (void)enabled; }
    // Outside link mode the text column is one size unit of the widget's region wide.
    void onRegionChanged() override;
    void regionWidthChanged() override;
    // Only the hide flags count: the widget never collapses for drawing nothing.
    bool isInvisible() override { return forcedHidden_ || hiddenApplied_; }

    // The link: opens the page of the RDS data.
    bool onPress(HostWindow* window);
    bool onMove(HostWindow* window) { return applyCursor(window); }

private:
    SettingsItem* boundItem() const;
    bool itemEnabled() const;

    uint8_t linkMode_;
    TextLabel header_;
    PanelWidget headerCell_;
    bool bodyMissing_ = true;
    TextLabel body_;
    TextLabel footer_;
    BoxContainer textColumn_;
    // The screen whose page registry the link opens its page through.
    Screen* screen_;
    MemberDelegate<RdsDisplay> press_;
    MemberDelegate<RdsDisplay> move_;
    KindItemBinding binding_;
};
