#include "gui/toolkit/TopBar.h"

#include "gui/toolkit/Screen.h"
#include "gui/toolkit/ScreenReaderOptions.h"
#include "params/ItemHost.h"
#include "params/WidgetKind.h"
#include "params/ParamIds.h"

namespace {

// The item whose value hides the navigation column.
constexpr int32_t kNavigationHidden = PARAM_NavMenu_Hidden;
// The toggle's glyphs (solid icon font): "bars" and "angles-left", in place of "right-from-line"
// and "left-to-line", which the installed Free icon font does not have (the toggle would show an
// empty box); the hidden and shown sense stays.
constexpr int32_t kNavigationHiddenGlyph = 0xF0C9;
constexpr int32_t kNavigationShownGlyph = 0xF100;

} // namespace

TopBar::TopBar(const GuiContext& context)
    : BoxContainer(0), screen_(context.screen), leftBox_(0), middleBox_(0), presetBox_(0), rightBox_(0)
{
    rightBox_.attachToRegion(context.region(93));
    presetBox_.attachToRegion(context.region(93));
    attachToRegion(context.region(94));
    setStyle(context.style(GuiContext::kTopBarStyle));
    // The bar stands above the page area in the main column: with the box's default vertical
    // policy (4, expanding) the column would share its spare height between the bar and the
    // pages. The bar keeps the height of its region.
    setSizePolicy(4, 0);
    leftBox_.attachToRegion(context.region(93));
    leftBox_.setSizePolicy(0, 4);
    addChild(&leftBox_);
    middleBox_.attachToRegion(context.region(93));
    middleBox_.setSizePolicy(2, 4);
    addChild(&middleBox_);
}

TopBar::~TopBar()
{
    rdsReadout_.reset();
    leftNavigator_.reset();
    rightNavigator_.reset();
    navCheckBox_.reset();
}

void TopBar::addBarControls(const ScreenReaderOptions& options, ItemHost* model)
{
    Screen* screen = screen_;
    auto moveToEnd = [](Widget* w, BoxContainer& box) { Widget::bringToFront(w, &box); };
    auto takeOut = [](Widget* w) {
        if (w->parent() != nullptr)
            w->parent()->removeChild(w);
    };
    if (options.navigation() != 0 && model != nullptr && screen != nullptr) {
        if (SettingsItem* item = model->itemById(kNavigationHidden)) {
            WidgetPlacement placement;
            placement.popupLayer = screen->popupOverlay();
            placement.compact = 1;
            placement.style = 2;
            WidgetOptions glyphs;
            glyphs.iconFace = 20;
            glyphs.hasIcon = 1;
            // Both glyphs are in the installed solid icon font: the bars while the column is
            // hidden (a click brings it back), the double left angle while it shows.
            glyphs.iconCode = kNavigationHiddenGlyph;
            glyphs.secondIconCode = kNavigationShownGlyph;
            // The on/off kind's maker builds the check box.
            navCheckBox_ = screen->makeOwnedWidget(TYPE_BOOL, item, placement, glyphs);
            if (navCheckBox_) {
                // The navigation menu's own look, for the box and for its icon part (the check
                // box's first child).
                const GuiContext& context = screen->creationContext();
                navCheckBox_->setStyle(context.style(GuiContext::kNavigationMenuStyle));
                if (!navCheckBox_->children().empty())
                    navCheckBox_->children().front()->setStyle(context.style(GuiContext::kNavigationMenuIconStyle));
            }
            if (navCheckBox_ && options.navigation() == 1)
                leftBox_.addChild(navCheckBox_.get());
        }
    }
    PageRegistry* registry = screen != nullptr ? &screen->pageRegistry() : nullptr;
    Widget* layer = screen != nullptr ? screen->popupOverlay() : nullptr;
    if (!leftNavigator_ && registry != nullptr)
        leftNavigator_ = std::make_unique<PageNavigator>(registry, 20, layer, options.followPages() == 1);
    if (leftNavigator_) {
        if (options.showNavigators() == 1)
            moveToEnd(leftNavigator_.get(), leftBox_);
        else
            takeOut(leftNavigator_.get());
    }
    if (options.presetBox() != 0)
        moveToEnd(&presetBox_, leftBox_);
    else
        takeOut(&presetBox_);
    if (model != nullptr && screen != nullptr) {
        if (SettingsItem* rds = model->itemById(OUTPUT_FM_RDS_BOTH)) {
            // The RDS kind's maker with the top bar's style code (2) sets the read-out's flag.
            WidgetPlacement placement;
            placement.popupLayer = layer;
            placement.style = 2;
            WidgetOptions none;
            rdsReadout_ = screen->makeOwnedWidget(TYPE_RDS, rds, placement, none);
            if (rdsReadout_)
                middleBox_.addChild(rdsReadout_.get());
        }
    }
    if (!rightNavigator_ && registry != nullptr)
        rightNavigator_ = std::make_unique<PageNavigator>(registry, 20, layer, false);
    if (rightNavigator_) {
        if (options.showNavigators() == 1)
            moveToEnd(rightNavigator_.get(), middleBox_);
        else
            takeOut(rightNavigator_.get());
    }
    moveToEnd(&rightBox_, middleBox_);
    if (options.navigation() == 2 && navCheckBox_)
        middleBox_.addChild(navCheckBox_.get());
}
