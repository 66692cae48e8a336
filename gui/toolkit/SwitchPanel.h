#pragma once

#include "gui/toolkit/PanelWidget.h"

#include <vector>

// Shows at most one of its children and takes the size of the child it shows: the current child is
// the panel's main child, there is no second record of it. Switching sends the previous child
// EVENT_ESCAPE and hides it. How it keeps a child is given at construction and never changes: a
// panel that keeps one (the default) shows the first child added at once and keeps a child when
// asked to show none; one that shows the first (the page registry's) shows the first child added at
// once but shows none when asked to; a panel that keeps none (a popup layer's) hides every child
// added until told which to show. In its paged
// form (built paged, or given a page with addPage: the state icons) it is as large as its largest
// page whichever page it shows, so switching an icon never moves what stands beside it, and
// without a page it takes no room at all, whatever plain child it shows. The pages belong to the
// panel's owner.
class SwitchPanel : public PanelWidget {
public:
    enum class Form : uint8_t { Plain, Paged };
    enum class Keep : uint8_t { None, First, One };

    explicit SwitchPanel(Form form = Form::Plain, Keep keep = Keep::One)
        : paged_(form == Form::Paged), showsFirst_(keep != Keep::None), keepOne_(keep == Keep::One)
    {
    }

    void addChild(Widget* child) override;
    // Adds a page; answers its index.
    int32_t addPage(Widget* page);
    // Shows only the given child (null hides the current one unless the panel keeps one).
    void setCurrent(Widget* child);
    // Shows the page of the index; false when out of range or already current.
    bool setCurrentIndex(int32_t index);
    // The child shown: the main child, or null.
    Widget* current() const { return main_; }
    int32_t currentIndex() const { return currentIndex_; }
    const std::vector<Widget*>& pages() const { return pages_; }
    // Whether the panel keeps showing a child once it has one (given at construction).
    bool locked() const { return keepOne_; }
    // Whether the first child added is shown at once (given at construction).
    bool showsFirst() const { return showsFirst_; }
    bool paged() const { return paged_; }

    // The paged form's own operations: a state change reaches every page, the hidden ones too,
    // and the size hints are those of the largest page (the plain form keeps the panel's).
    void setState(uint32_t mask1, uint32_t mask2, bool on) override;
    void arrangeChildren() override;
    // A page that leaves is neither shown nor listed any more: the page list holds no owner, and
    // a page destroyed while listed would otherwise be switched to (and written) after it is gone.
    void childLeft(Widget* child) override;

private:
    std::vector<Widget*> pages_;
    int32_t currentIndex_ = 0;
    bool paged_ = false;
    bool showsFirst_ = true;
    bool keepOne_ = true;
};
