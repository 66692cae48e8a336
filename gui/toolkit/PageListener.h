#pragma once

#include <cstdint>

class Page;

// How pages reach navigators and page trees: the screen hands pages over with addPage and
// addLevel; a page tells its listeners when it is shown or hidden and when it becomes or stops
// being the current page.
class PageListener {
public:
    virtual ~PageListener() = default;
    virtual bool addPage(Page* page, Page* parent, int32_t icon, bool withCaption) = 0;
    virtual bool addLevel(Page* page, Page* parent, int32_t icon, bool withCaption) = 0;
    // True when, after the change, the listener shows nothing for that page.
    virtual bool visibilityChanged(Page* page, bool visible) = 0;
    virtual void activeChanged(Page* page, bool active) = 0;
};
