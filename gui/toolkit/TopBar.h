#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/PageNavigator.h"

#include <memory>

class ItemHost;
class Screen;
struct ScreenReaderOptions;

// The bar at the top of the screen: the left box (navigation-menu check box, left navigator,
// preset box) and the middle box (RDS read-out, right navigator, the right box of icon
// buttons). Which parts stand where is decided once by addBarControls. The bar owns its
// navigators, its RDS read-out and its navigation-menu check box, and deletes them in that order
// before its boxes; the screen's created-widget list keeps none of them. GUI thread only.
class TopBar : public BoxContainer {
public:
    explicit TopBar(const GuiContext& context);
    ~TopBar() override;

    void addBarControls(const ScreenReaderOptions& options, ItemHost* model);

    BoxContainer& leftBox() { return leftBox_; }
    BoxContainer& middleBox() { return middleBox_; }
    BoxContainer& presetBox() { return presetBox_; }
    BoxContainer& rightBox() { return rightBox_; }
    PageNavigator* leftNavigator() const { return leftNavigator_.get(); }
    PageNavigator* rightNavigator() const { return rightNavigator_.get(); }
    // The check box is a CheckBoxControl and the read-out an RdsDisplay; the bar keeps them as
    // widgets because those classes live in the control and editor modules, which build on this
    // one: the bar gets them from those modules' makers (Screen::makeOwnedWidget).
    Widget* navigationCheckBox() const { return navCheckBox_.get(); }
    Widget* rdsReadout() const { return rdsReadout_.get(); }

private:
    // The owning screen (null outside one: the bar then gets no controls).
    Screen* screen_ = nullptr;
    BoxContainer leftBox_;
    BoxContainer middleBox_;
    std::unique_ptr<PageNavigator> leftNavigator_;
    std::unique_ptr<PageNavigator> rightNavigator_;
    BoxContainer presetBox_;
    BoxContainer rightBox_;
    std::unique_ptr<Widget> rdsReadout_;
    std::unique_ptr<Widget> navCheckBox_;
};
