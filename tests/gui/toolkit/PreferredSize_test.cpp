// A widget keeps the size its layout last offered it as its preferred size: setting it answers
// whether it changed, and with the re-layout flag a change re-measures the widget for its
// parent. A wrapped text label keeps the width it was offered there, and wraps to it.

#include "gui/host/RegionSet.h"
#include "gui/toolkit/TextLabel.h"
#include "gui/toolkit/Widget.h"

#include <gtest/gtest.h>

namespace {

// A leaf whose measure follows the preferred size it was given.
class Offered : public Widget {
public:
    Size minimumSize() const override { return storedPreferredSize(); }
    Size maximumSize() const override { return storedPreferredSize(); }
};

} // namespace

TEST(PreferredSize, StoresThePairAndAnswersWhetherItChanged)
{
    Widget parent;
    Offered w;
    parent.addChild(&w);
    EXPECT_EQ(w.storedPreferredSize(), (Size {0, 0}));
    EXPECT_TRUE(w.setPreferredSize(Size {50, 20}, true));
    EXPECT_EQ(w.storedPreferredSize(), (Size {50, 20}));
    EXPECT_EQ(w.measuredMinimum(), (Size {50, 20})) << "the change re-measures the widget";
    EXPECT_FALSE(w.setPreferredSize(Size {50, 20}, true));
    // Without the re-layout flag the pair is stored and the measure left to the caller.
    EXPECT_TRUE(w.setPreferredSize(Size {30, 10}, false));
    EXPECT_EQ(w.storedPreferredSize(), (Size {30, 10}));
    EXPECT_EQ(w.measuredMinimum(), (Size {50, 20}));
    parent.removeChild(&w);
}
