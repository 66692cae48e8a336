#pragma once

#include "gui/host/MemberList.h"
#include "gui/host/StateColour.h"

#include <cstdint>
#include <vector>

// What a style tells the widgets that joined it when it changes; the widget base implements it.
class StyleMember : public MemberList<StyleMember, 1>::Places {
public:
    virtual ~StyleMember() = default;
    // Recompute the fill colour; zeroCrossing: an alpha went to or from 0, so re-evaluate
    // whether the widget is transparent.
    virtual void updateFillColour(bool redraw, bool zeroCrossing) = 0;
    virtual void updateContentColour(bool redraw, bool zeroCrossing) = 0;
    virtual void colourChanged(bool redraw) = 0;
};

// A widget style of the colour theme: fill, content and text colours (state colours) and the
// fill and content alphas that replace the resolved colours' alpha. Every setter tells all
// members at once. GUI thread only.
class WidgetStyle {
public:
    WidgetStyle() = default;
    // Drops the rules of its three colours, the text colour's first and the fill colour's last;
    // the widgets that joined it are neither told nor deleted (they go before the theme).
    ~WidgetStyle();
    WidgetStyle(const WidgetStyle&) = delete;
    WidgetStyle& operator=(const WidgetStyle&) = delete;

    // Colour setters: both masks 0 set the base colour, else the rule for the mask pair (blend:
    // composite over the colour so far). Members are told whether or not anything changed.
    void setColour(uint32_t colour, uint32_t firstMask, uint32_t secondMask, bool blend);
    void setContentColour(uint32_t colour, uint32_t firstMask, uint32_t secondMask, bool blend);
    void setTextColour(uint32_t colour, uint32_t firstMask, uint32_t secondMask, bool blend);
    // Alpha setters: trunc(clamp(x, 0, 1) * 255); nothing when it equals the stored byte.
    void setAlpha(float opacity);
    void setContentAlpha(float opacity);
    // Lays source over this style: alphas that are not 255 and differ, then the three colours
    // (a source base colour of 0 is never taken). Returns this style.
    WidgetStyle& mergeFrom(const WidgetStyle& source);

    // Members are told in the order they joined; joining and leaving take constant time (a big
    // screen's widgets share a few styles).
    void addWidget(StyleMember* widget) { members_.add(widget); }
    void removeWidget(StyleMember* widget) { members_.remove(widget); }
    std::vector<StyleMember*> members() const { return members_.members(); }

    uint8_t fillAlpha() const { return fillAlpha_; }
    uint8_t contentAlpha() const { return contentAlpha_; }
    const StateColour& fill() const { return fill_; }
    const StateColour& content() const { return content_; }
    const StateColour& text() const { return text_; }

private:
    static bool applyColour(StateColour& c, uint32_t colour, uint32_t firstMask, uint32_t secondMask, bool blend);
    bool storeFillAlpha(uint8_t value);
    bool storeContentAlpha(uint8_t value);
    template <class Fn>
    void tell(Fn fn)
    {
        const std::vector<StyleMember*> told = members_.members();
        for (StyleMember* m : told)
            fn(*m);
    }

    uint8_t fillAlpha_ = 255;
    uint8_t contentAlpha_ = 255;
    StateColour fill_;
    StateColour content_;
    StateColour text_;
    MemberList<StyleMember, 1> members_;
};

// Whether a colour is light: sRGB relative luminance above 0.179 (alpha ignored).
bool isLightColour(uint32_t colour);
