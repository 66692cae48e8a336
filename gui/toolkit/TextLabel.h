#pragma once

#include "gui/host/TextLayout.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/Widget.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

// The presentation modes of a text label.
enum TextLabelMode : int32_t {
    // A single line at its natural size.
    LABEL_PLAIN = 0,
    // Broken into lines between words to the width it gets.
    LABEL_WRAPPED = 1,
    // All glyphs laid out; the clip cuts the rest.
    LABEL_CLIPPED = 2,
    // As many characters as fit (at least minimumCharacters), then an ellipsis.
    LABEL_ELIDED = 3,
    // As mode 3, and it asks for no more than its elided size.
    LABEL_ELIDED_COMPACT = 4,
};

// A range of characters [start, end). The same type as the layout's wrap unit, so that the
// label hands its words to a wrapped pass as they are, with no copy to build each time.
using CharRange = TextSpan;

// Word and character-class analysis of a label's text: the wrap units (a hyphen and a control
// character stay with the word before them, blanks separate words and belong to none) and the
// runs of characters of one class that text entries find word boundaries in.
struct WordBreaks {
    std::vector<CharRange> words;
    std::vector<CharRange> runs;
    int32_t widestWord = 0;

    // Rebuilds both lists for a text.
    void analyse(const std::vector<int32_t>& text);
    // The runs that count as words for caret moves and word selection in that text. Blanks are
    // in no word; the closing run is kept in runs whatever its class (an empty text has the one
    // run {0, 0}), so it is left out here when it holds blanks or nothing.
    std::span<const CharRange> wordSpans(const std::vector<int32_t>& text) const;
};

// The widget that shows a text in one font face, in one of five modes (TextLabelMode). It keeps
// its text as code points and lays it out through a TextLayout; a label whose text does not fit
// shows its whole text in the screen's hint label while the pointer rests on it (modes other
// than 1 with minimumCharacters 0 or more). With hideWhenEmpty it takes no room while its text
// is empty. Text entries derive from it and add editing; the label draws their selection
// ranges under its text. GUI thread only.
class TextLabel : public Widget {
public:
    // glyphCapacity -1: reserve exactly what the text needs (the first reservation fixes it).
    TextLabel(const GuiContext& context, int32_t fontIndex, const std::vector<int32_t>& text, int32_t mode,
              bool hideWhenEmpty, int32_t minimumCharacters, int32_t glyphCapacity);
    TextLabel(const GuiContext& context, int32_t fontIndex, const std::string& utf8, int32_t mode, bool hideWhenEmpty,
              int32_t minimumCharacters, int32_t glyphCapacity);
    ~TextLabel() override;

    // Decodes at most 8192 bytes of text; false when nothing changed.
    bool setText(const std::string& utf8, bool newlinesAsSpaces = false);
    void setCodePoints(const std::vector<int32_t>& text);
    const std::vector<int32_t>& codePoints() const { return codePoints_; }
    std::string text() const;
    // Moves the label (and its layout) to another face.
    void setFace(FontFace* face);
    FontFace* face() const { return textLayout().face(); }
    // The glyph entries the label reserves from now on (setGlyphCapacity, among the added
    // operations below).
    int32_t glyphCapacity() const { return glyphCapacity_; }
    // The glyph entries the layout has reserved (never shrinks).
    int32_t reservedGlyphs() const { return reservedGlyphs_; }
    int32_t mode() const { return mode_; }
    int32_t minimumCharacters() const { return minimumCharacters_; }
    bool hideWhenEmpty() const { return hideWhenEmpty_; }
    // The layout is the widget's drawable, made with the label.
    TextLayout& layout() { return *layout_; }
    const TextLayout& layout() const { return *layout_; }
    const WordBreaks* wordBreaks() const { return wordBreaks_.get(); }
    Size naturalSize() const { return naturalSize_; }
    Size labelMinimum() const { return minimumSize_; }
    Size labelPreferred() const { return preferredSize_; }

    // Selection ranges: a text entry's selection, a preset row's search hits.
    const std::vector<CharRange>& selections() const { return selections_; }
    int32_t activeSelection() const { return activeSelection_; }
    // Appends a range and merges every two ranges that overlap or touch, the active one apart
    // (it is being extended and keeps its own index). A label that starts or stops having
    // ranges re-measures: it sizes as mode 0 while it has one.
    void addSelectionRange(CharRange range);
    // Keeps only the active range (as range 0), or drops every range when none is active.
    void collapseSelection();

    // Re-analyses, re-lays out and re-checks the overflow popup.
    virtual void refreshText();
    // Where glyph coordinates start: the content origin (entries add their scroll offset). Not
    // named contentOrigin: that is the widget's own accessor, which an overload of the same name
    // here would hide, so that the same call on an entry would answer differently by the type it
    // is reached through.
    virtual Point textOrigin() const { return contentOrigin_; }
    // Sets the glyph entries the label reserves from now on; false when the value is the
    // current one.
    virtual bool setGlyphCapacity(int32_t count);
    virtual void reserveLayout();
    virtual void drawOverlay(ImageSurface& surface) { (void)surface; }
    virtual void beforeResize() {}
    virtual bool isEditing() const { return false; }
    virtual void textChanged() {}
    // Shows the whole text in the hint label while the pointer rests on a label that cuts it.
    void updateOverflowPopup();
    // The overflow handler of pointer moves (never handles them).
    bool onOverflowMove(HostWindow* window);

    void fontChanged() override;
    // A label moved, resized or clipped anew may now cut its text, or show it whole again.
    void geometryChanged() override { updateOverflowPopup(); }
    bool isInvisible() override;
    // What a shown label covers is its own box (and what its children paint), whatever its
    // style's fill: it draws its text itself.
    void commitGeometry(bool notifyParent) override;
    bool countShownChildren() override;
    void arrangeChildren() override;
    void layoutChildren(bool force) override;
    void resize(Size proposed, bool defer) override;
    Size minimumSize() const override { return minimumSize_; }
    Size maximumSize() const override { return preferredSize_; }
    Size preferredSize() const override { return mode_ == LABEL_ELIDED_COMPACT ? minimumSize_ : preferredSize_; }
    Size drawableSize() const override { return textLayout().size(); }
    void draw(ImageSurface& surface) override;
    void colourChanged(bool redraw) override;

protected:
    // The layout for the label's own steps (const ones measure through it too).
    TextLayout& textLayout() const { return *layout_; }
    void analyzeText();
    void measureText();
    Size measureRun(const int32_t* text, int32_t count) const;
    // The mode the label sizes by now: 2 while editing, 0 with a selection, else its own.
    int32_t effectiveMode() const;
    Size availableBox() const;
    // The words a wrapped pass keeps whole (none before the first analysis).
    const std::vector<CharRange>& wrapUnits() const;

    Screen* screen_;
    int32_t mode_;
    bool hideWhenEmpty_;
    Size minimumSize_ {};
    Size preferredSize_ {};
    Size naturalSize_ {};
    // Signed, as the layout, the decoder and every text of the toolkit hold code points: all of
    // them (up to 0x10FFFF) fit, and the layout reads this vector itself, without a copy.
    std::vector<int32_t> codePoints_;
    bool isEmpty_ = true;
    int32_t minimumCharacters_;
    int32_t glyphCapacity_;
    int32_t reservedGlyphs_ = -1;
    std::unique_ptr<WordBreaks> wordBreaks_;
    std::unique_ptr<MemberDelegate<TextLabel>> overflowDelegate_;
    // The label's layout, its own: the widget base's drawable slot holds its address.
    std::unique_ptr<TextLayout> layout_;
    int32_t activeSelection_ = -1;
    std::vector<CharRange> selections_;
};
