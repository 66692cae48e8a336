#pragma once

class ItemBinding;

// What an item binding asks of the widget it serves. The widget toolkit's widget base
// implements it; tests use a small fake.
class BoundWidget {
public:
    virtual ~BoundWidget() = default;

    // Hides or shows the widget (its hide request).
    virtual void setHidden(bool hidden) = 0;
    // Enables or disables the widget's input.
    virtual void setEnabled(bool enabled) = 0;
    // The item's value changed: take it and redraw.
    virtual void update() {}
    // The item's option list changed.
    virtual void auxiliaryUpdate() {}
    // The item's enabled state, or the second item's, changed.
    virtual void childrenChanged() {}
    // The binding that serves the widget (set by the binding's constructor).
    virtual void setBinding(ItemBinding* binding) { (void)binding; }
    // The binding is going (its destructor): a widget that still names it forgets it.
    virtual void bindingGone(ItemBinding* binding) { (void)binding; }
};
