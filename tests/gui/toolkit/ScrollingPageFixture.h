#pragma once

// The built-in screen on the Rurez page in a window too low for it, so the page scrolls: the
// screen, its input and the panel that scrolls.

#include "ScreenFixture.h"
#include "ScreenInput.h"

#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/ScrollPanel.h"
#include "params/ParamIds.h"
#include "ShownInTree.h"

#include <memory>

class ScrollingPageFixture : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        screen_ = loadBuiltInScreen();
        ASSERT_NE(screen_, nullptr);
        beforeFirstFrame();
        ASSERT_TRUE(screen_->pageRegistry().showPageById(ID_SUBLEVEL_RUREZ));
        input_ = std::make_unique<ScreenInput>(*screen_);
        drawFrame(*screen_, Size {1000, 360});
        panel_ = scrollingPanel(screen_.get());
        ASSERT_NE(panel_, nullptr) << "the page does not scroll in a low window";
    }
    void TearDown() override
    {
        input_.reset();
        screen_.reset();
        ScreenFixture::TearDown();
    }
    // What a test sets on the screen before the page is shown and drawn the first time.
    virtual void beforeFirstFrame() {}

    // The largest shown panel with a vertical bar.
    static ScrollPanel* scrollingPanel(Widget* w)
    {
        ScrollPanel* best = nullptr;
        auto* p = dynamic_cast<ScrollPanel*>(w);
        if (p != nullptr && shownInTree(*p) && p->barShown(1))
            best = p;
        for (Widget* child : w->children()) {
            ScrollPanel* found = child->hidden() ? nullptr : scrollingPanel(child);
            if (found != nullptr && (best == nullptr || found->size().height > best->size().height))
                best = found;
        }
        return best;
    }

    std::unique_ptr<Screen> screen_;
    std::unique_ptr<ScreenInput> input_;
    ScrollPanel* panel_ = nullptr;
};
