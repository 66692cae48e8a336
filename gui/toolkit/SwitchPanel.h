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
//
// It is the composite widget (PanelWidget) built to show one child at a time. The icon switches'
// panel, which knows its pages and the index of the one shown, and the one-at-a-time composite of
// the page registry, the popup layers, the sliders and the preset browser, whose children come
// without addPage, are this one class; so it keeps, after the pages and the current index, what
// the second use asks of it: its form (a panel whose children are no pages takes the size of the
// child it shows; the largest-page rule would leave the page registry no room at all), and how it
// keeps a child (the composite's one-child flag, and the page registry's panel, which shows its
// first page at once and, asked for no page, shows none).
//
// Only a panel built to keep one child (Keep::One, and the page registry's Keep::First) makes its
// first child current as it arrives; a panel built without that flag (Keep::None) hides every
// child added, the first too, until setCurrent names one. The popup layers' panel is built so on
// purpose: a popup never shows itself, its host adopts it hidden as the popup is built and shows
// it only when asked to (PageHost::switchTo), so the first popup a layer gets does not open over
// the screen at start-up.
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
    // Mend of a fault: a page that leaves is neither shown nor listed any more. The page list holds
    // no owner, and a page destroyed while listed would otherwise be switched to (and written)
    // after it is gone.
    void childLeft(Widget* child) override;

private:
    std::vector<Widget*> pages_;
    int32_t currentIndex_ = 0;
    // The form and the way of keeping a child: the one-at-a-time composite's own (see above).
    bool paged_ = false;
    bool showsFirst_ = true;
    bool keepOne_ = true;
};
