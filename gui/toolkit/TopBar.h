#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/PageNavigator.h"

#include <memory>

class ItemHost;
struct ScreenOptions;

// The bar at the top of the screen: the left box (navigation-menu check box, left navigator,
// preset box) and the middle box (RDS read-out, right navigator, the right box of icon
// buttons). Which parts stand where is decided once by addBarControls.
class TopBar : public BoxContainer {
public:
    explicit TopBar(const GuiContext& context);
    ~TopBar() override;

    void addBarControls(const ScreenOptions& options, ItemHost* model);

    BoxContainer& leftBox() { return leftBox_; }
    BoxContainer& middleBox() { return middleBox_; }
    BoxContainer& presetBox() { return presetBox_; }
    BoxContainer& rightBox() { return rightBox_; }
    PageNavigator* leftNavigator() const { return leftNavigator_.get(); }
    PageNavigator* rightNavigator() const { return rightNavigator_.get(); }
    Widget* navigationCheckBox() const { return navCheckBox_; }
    Widget* rdsReadout() const { return rdsReadout_; }

private:
    GuiContext context_;
    BoxContainer leftBox_;
    BoxContainer middleBox_;
    std::unique_ptr<PageNavigator> leftNavigator_;
    std::unique_ptr<PageNavigator> rightNavigator_;
    BoxContainer presetBox_;
    BoxContainer rightBox_;
    Widget* rdsReadout_ = nullptr;
    Widget* navCheckBox_ = nullptr;
};
