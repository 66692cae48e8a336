#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/ListGroup.h"

// The bar of meters above a page's content (and the rows of the meter page): its menus side by
// side. The bar keeps the height it reserves for itself (-1 none); while the screen folds meter
// bars, the page sets it as the content is scrolled.
class MeterBar : public BoxContainer, public ListGroup {
public:
    explicit MeterBar(PopupDialog* popup);
    ~MeterBar() override;

    ListWidget* addMenu(SettingsItem* item, bool advanced, const std::string& url) override;
    std::vector<Widget*> members() const override { return children_; }
    int32_t reservedHeight() const { return reservedHeight_; }
    void setReservedHeight(int32_t h) { reservedHeight_ = h; }

private:
    int32_t reservedHeight_ = -1;
};
