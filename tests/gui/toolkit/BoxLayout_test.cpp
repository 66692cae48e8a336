// The box container's packing modes: how the length along the axis is shared among fixed and
// stretchable children, with the worked cases of the layout rules.

#include "gui/toolkit/BoxContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A child with fixed hints; policy 0 along the axis is fixed, anything else stretches.
class Probe : public Widget {
public:
    Probe(int32_t minimum, int32_t preferred, bool stretch) : min_(minimum), pref_(preferred)
    {
        setSizePolicy(stretch ? 3 : 0, 3);
    }
    Size minimumSize() const override { return Size {min_, 10}; }
    Size maximumSize() const override { return Size {pref_, 10}; }

private:
    int32_t min_, pref_;
};

struct Child {
    int32_t minimum, preferred;
    bool stretch;
};

// Lays a horizontal box of the children out in the length; the children's widths.
std::string layOut(int32_t packing, const std::vector<Child>& children, int32_t length)
{
    // A root box that is shown, holding the box under test.
    BoxContainer root(1);
    BoxContainer box(0);
    box.setPacking(packing);
    std::vector<std::unique_ptr<Probe>> probes;
    for (const Child& c : children) {
        probes.push_back(std::make_unique<Probe>(c.minimum, c.preferred, c.stretch));
        box.addChild(probes.back().get());
    }
    root.addChild(&box);
    root.setForcedShown(true);
    root.resize(Size {length, 10}, false);
    std::string widths;
    for (const auto& p : probes)
        widths += (widths.empty() ? "" : " ") + std::to_string(p->size().width);
    root.removeChild(&box);
    for (const auto& p : probes)
        box.removeChild(p.get());
    return widths;
}

} // namespace

TEST(BoxLayout, PackingModesShareTheLengthAsTheRulesSay)
{
    struct Case {
        int32_t packing;
        std::vector<Child> children;
        int32_t length;
        const char* widths;
    };
    const std::vector<Child> fixedFirst {{50, 50, false}, {10, 40, true}, {10, 40, true}};
    const Case cases[] = {
        // Mode 3 visits last to first: the last stretchable child absorbs the room.
        {3, fixedFirst, 200, "50 40 110"},
        {3, fixedFirst, 100, "50 10 40"},
        // Mode 1 visits first to last: the first stretchable child absorbs.
        {1, fixedFirst, 200, "50 110 40"},
        // Mode 2: equal shares of what the fixed children leave, rounded, the last takes the rest.
        {2, {{0, 30, false}, {0, 0, true}, {0, 0, true}, {0, 0, true}}, 100, "30 23 24 23"},
        {2, {{30, 30, false}, {20, 20, false}}, 100, "30 20"},
        // Mode 0: in proportion to the preferred lengths.
        {0, {{10, 10, true}, {20, 20, true}, {15, 15, false}}, 75, "20 40 15"},
        {0, {{5, 10, true}, {5, 20, true}, {5, 15, false}}, 30, "7 13 10"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layOut(c.packing, c.children, c.length), c.widths) << "mode " << c.packing << ", length " << c.length;
}
