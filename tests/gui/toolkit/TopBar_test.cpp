// Where the top bar's parts stand by the screen options, and that the bar owns the check box and
// the RDS read-out it makes.

#include "ScreenFixture.h"

#include "gui/controls/CheckBoxControl.h"
#include "gui/editors/EditorMakers.h"
#include "gui/editors/RdsDisplay.h"
#include "gui/toolkit/ScreenReaderOptions.h"
#include "gui/toolkit/TopBar.h"
#include "params/ParamIds.h"
#include "params/WidgetKind.h"
#include "tests/params/FakeItemHost.h"

#include <memory>
#include <vector>

namespace {

// The program's model, with the RDS texts item (the settings of this edition have none) or
// without it.
class ModelWithRds : public Model {
public:
    ModelWithRds(Model& real, SettingsItem* rds) : real_(real), rds_(rds) {}
    SettingsItem* itemById(int32_t id) override { return id == OUTPUT_FM_RDS_BOTH ? rds_ : real_.itemById(id); }

private:
    Model& real_;
    SettingsItem* rds_;
};

class TopBarTest : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        registerEditors(makers_);
        rdsItem_ = std::make_unique<SettingsItem>(model_.get(), data_.get(), OUTPUT_FM_RDS_BOTH, TYPE_RDS,
                                                  ItemLabels("RDS|"));
        screen_ = std::make_unique<Screen>(regions_, theme_, model_.get(), &makers_);
        screen_->assemble();
    }
    void TearDown() override
    {
        screen_.reset();
        rdsItem_.reset();
        ScreenFixture::TearDown();
    }

    std::unique_ptr<ItemData> data_ = makeItemData();
    std::unique_ptr<SettingsItem> rdsItem_;
    std::unique_ptr<Screen> screen_;
};

} // namespace

TEST_F(TopBarTest, ThePartsStandInTheBoxesTheOptionsName)
{
    // Names of the parts: c check box, L left navigator, p preset box, r RDS read-out,
    // R right navigator, b right box.
    const struct {
        const char* what;
        int32_t navigation;
        int32_t showNavigators;
        int32_t presetBox;
        bool rds;
        const char* left;
        const char* middle;
    } cases[] = {
        {"check box on the left", 1, 1, 2, true, "cLp", "rRb"},
        {"check box last in the middle", 2, 1, 2, true, "Lp", "rRbc"},
        {"no navigation column", 0, 1, 2, true, "Lp", "rRb"},
        {"navigators in no box", 1, 0, 2, true, "cp", "rb"},
        {"no preset box", 1, 1, 0, true, "cL", "rRb"},
        {"no RDS item", 1, 1, 2, false, "cLp", "Rb"},
    };
    for (const auto& c : cases) {
        ModelWithRds model(*model_, c.rds ? rdsItem_.get() : nullptr);
        TopBar bar(screen_->creationContext());
        ScreenReaderOptions options;
        options.switches[ScreenReaderOptions::kNavigationSwitch] = c.navigation;
        options.switches[ScreenReaderOptions::kNavigatorsSwitch] = c.showNavigators;
        options.switches[ScreenReaderOptions::kPresetSwitch] = c.presetBox;
        bar.addBarControls(options, &model);
        auto names = [&](const Widget& box) {
            std::string out;
            for (const Widget* w : box.children())
                out += w == bar.navigationCheckBox() ? 'c'
                       : w == bar.leftNavigator()    ? 'L'
                       : w == &bar.presetBox()       ? 'p'
                       : w == bar.rdsReadout()       ? 'r'
                       : w == bar.rightNavigator()   ? 'R'
                       : w == &bar.rightBox()        ? 'b'
                                                     : '?';
            return out;
        };
        EXPECT_EQ(names(bar.leftBox()), c.left) << c.what;
        EXPECT_EQ(names(bar.middleBox()), c.middle) << c.what;
        const std::vector<Widget*> boxes {&bar.leftBox(), &bar.middleBox()};
        EXPECT_EQ(bar.children(), boxes) << c.what;
        ASSERT_NE(bar.leftNavigator(), nullptr) << c.what;
        ASSERT_NE(bar.rightNavigator(), nullptr) << c.what;
        EXPECT_EQ(bar.navigationCheckBox() != nullptr, c.navigation != 0) << c.what;
        EXPECT_EQ(bar.rdsReadout() != nullptr, c.rds) << c.what;
        if (bar.navigationCheckBox() != nullptr) {
            EXPECT_NE(dynamic_cast<CheckBoxControl*>(bar.navigationCheckBox()), nullptr) << c.what;
        }
        if (bar.rdsReadout() != nullptr) {
            auto* readout = dynamic_cast<RdsDisplay*>(bar.rdsReadout());
            ASSERT_NE(readout, nullptr) << c.what;
            EXPECT_TRUE(readout->linkMode()) << c.what;
        }
    }
}

// The check box and the read-out go with the bar, not with the screen: their bindings leave
// their items when the bar is destroyed while the screen lives on.
TEST_F(TopBarTest, TheBarDeletesTheWidgetsItMakes)
{
    SettingsItem* hidden = model_->itemById(PARAM_NavMenu_Hidden);
    SettingsItem* rds = rdsItem_.get();
    ModelWithRds model(*model_, rds);
    ASSERT_NE(hidden, nullptr);
    const size_t hiddenBefore = hidden->valueObservers().size();
    const size_t rdsBefore = rds->valueObservers().size();
    {
        TopBar bar(screen_->creationContext());
        ScreenReaderOptions options;
        options.switches[ScreenReaderOptions::kNavigationSwitch] = 1;
        bar.addBarControls(options, &model);
        ASSERT_NE(bar.navigationCheckBox(), nullptr);
        ASSERT_NE(bar.rdsReadout(), nullptr);
        EXPECT_GT(hidden->valueObservers().size(), hiddenBefore);
        EXPECT_GT(rds->valueObservers().size(), rdsBefore);
    }
    EXPECT_EQ(hidden->valueObservers().size(), hiddenBefore);
    EXPECT_EQ(rds->valueObservers().size(), rdsBefore);
}
