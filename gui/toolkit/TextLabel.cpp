#include "gui/toolkit/TextLabel.h"

#include "gui/host/ClipScope.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/FontFace.h"
#include "gui/host/ImageSurface.h"
#include "gui/host/Utf8.h"
#include "gui/toolkit/HintLabel.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/Utf8Decode.h"

#include <algorithm>
#include <cwctype>

namespace {

constexpr size_t kMaxTextBytes = 8192;

bool isBlankChar(int32_t c)
{
    return c == 9 || std::iswblank(static_cast<wint_t>(c)) != 0;
}

bool isControlChar(int32_t c)
{
    return c != 9 && std::iswcntrl(static_cast<wint_t>(c)) != 0;
}

int charClass(int32_t c)
{
    if (isControlChar(c))
        return 1;
    if (isBlankChar(c))
        return 0;
    return std::iswalnum(static_cast<wint_t>(c)) != 0 ? 2 : 3;
}

} // namespace

void WordBreaks::analyse(const std::vector<int32_t>& text)
{
    words.clear();
    runs.clear();
    const auto n = static_cast<int32_t>(text.size());
    int32_t runStart = 0;
    int runClass = 0;
    int32_t wordStart = -1;
    int32_t pendingEnd = -1;
    auto emit = [&] {
        words.push_back(CharRange {wordStart, pendingEnd});
        wordStart = -1;
        pendingEnd = -1;
    };
    for (int32_t i = 0; i < n; ++i) {
        const int32_t c = text[static_cast<size_t>(i)];
        const int cls = charClass(c);
        if (runClass == 1 || runClass != cls) {
            if (runClass != 0)
                runs.push_back(CharRange {runStart, i});
            runStart = i;
            runClass = cls;
        }
        const bool blank = isBlankChar(c);
        const bool control = isControlChar(c);
        const bool breaksAfter = c == '-' || control;
        if (breaksAfter) {
            if (wordStart >= 0)
                pendingEnd = i + 1;
            if (control && wordStart >= 0 && pendingEnd >= 0)
                emit();
        } else if (pendingEnd >= 0) {
            emit();
        } else if (blank && wordStart >= 0) {
            pendingEnd = i;
            emit();
        }
        if (!blank && !control && wordStart < 0)
            wordStart = i;
    }
    runs.push_back(CharRange {runStart, n});
    if (wordStart >= 0)
        words.push_back(CharRange {wordStart, pendingEnd >= 0 ? pendingEnd : n});
}

std::span<const CharRange> WordBreaks::wordSpans(const std::vector<int32_t>& text) const
{
    const std::span<const CharRange> all(runs);
    if (all.empty())
        return all;
    const CharRange& last = all.back();
    const bool blankOrEmpty = last.start >= last.end || static_cast<size_t>(last.start) >= text.size()
                              || isBlankChar(text[static_cast<size_t>(last.start)]);
    return blankOrEmpty ? all.first(all.size() - 1) : all;
}

TextLabel::TextLabel(const GuiContext& context, int32_t fontIndex, const std::string& utf8, int32_t mode,
                     bool hideWhenEmpty, int32_t minimumCharacters, int32_t glyphCapacity)
    : TextLabel(context, fontIndex, utf8ToCodePoints(utf8), mode, hideWhenEmpty, minimumCharacters, glyphCapacity)
{
}

TextLabel::TextLabel(const GuiContext& context, int32_t fontIndex, const std::vector<int32_t>& text, int32_t mode,
                     bool hideWhenEmpty, int32_t minimumCharacters, int32_t glyphCapacity)
    : screen_(nullptr), mode_(mode), hideWhenEmpty_(hideWhenEmpty), codePoints_(text),
      minimumCharacters_(minimumCharacters), glyphCapacity_(glyphCapacity)
{
    if (hideWhenEmpty_) {
        isEmpty_ = codePoints_.empty();
        hidden_ = isEmpty_;
    }
    layout_ = std::make_unique<TextLayout>(context.font(fontIndex), codePoints_, glyphCapacity_);
    drawable_ = layout_.get();
    // The font tells its new user at once. A label being built is under no pointer and owns no
    // hint, and the screen's hint label may not be built yet (the value menu's labels come
    // before it): the label takes its screen only after that first call.
    textLayout().face()->addUser(this);
    screen_ = context.screen;
    analyzeText();
    if (minimumCharacters_ >= 0 && mode_ != LABEL_WRAPPED) {
        overflowDelegate_ = std::make_unique<MemberDelegate<TextLabel>>(this, &TextLabel::onOverflowMove);
        subscribeMessage(EVENT_POINTER_MOVE, overflowDelegate_.get());
    }
}

TextLabel::~TextLabel()
{
    textLayout().face()->removeUser(this);
}

std::string TextLabel::text() const
{
    return codePointsToUtf8(codePoints_);
}

bool TextLabel::setText(const std::string& utf8, bool newlinesAsSpaces)
{
    if (!utf8ToCodePoints(codePoints_, utf8.c_str(), kMaxTextBytes, newlinesAsSpaces))
        return false;
    refreshText();
    textChanged();
    return true;
}

void TextLabel::setCodePoints(const std::vector<int32_t>& text)
{
    if (text == codePoints_)
        return;
    codePoints_ = text;
    refreshText();
    textChanged();
}

void TextLabel::setFace(FontFace* face)
{
    if (face == nullptr || face == textLayout().face())
        return;
    textLayout().setFace(face, this);
}

bool TextLabel::setGlyphCapacity(int32_t count)
{
    if (count == glyphCapacity_)
        return false;
    glyphCapacity_ = count;
    reserveLayout();
    updateOverflowPopup();
    return true;
}

void TextLabel::refreshText()
{
    analyzeText();
    layoutChildren(false);
    updateOverflowPopup();
}

void TextLabel::analyzeText()
{
    if (mode_ == LABEL_WRAPPED || mode_ == LABEL_CLIPPED) {
        if (!wordBreaks_)
            wordBreaks_ = std::make_unique<WordBreaks>();
        wordBreaks_->analyse(codePoints_);
    }
    reserveLayout();
    measureText();
}

Size TextLabel::measureRun(const int32_t* text, int32_t count) const
{
    LayoutCursor cursor = textLayout().freshCursor(true);
    textLayout().addGlyphs(text, std::max(count, 0), cursor);
    return cursor.extent();
}

void TextLabel::measureText()
{
    if (layout_ == nullptr)
        return;
    naturalSize_ = measureRun(codePoints_.data(), static_cast<int32_t>(codePoints_.size()));
    if (wordBreaks_ && (mode_ == LABEL_WRAPPED || mode_ == LABEL_CLIPPED)) {
        int32_t widest = 0;
        for (const CharRange& w : wordBreaks_->words)
            widest = std::max(widest, measureRun(codePoints_.data() + w.start, w.end - w.start).width);
        wordBreaks_->widestWord = widest;
    }
}

void TextLabel::reserveLayout()
{
    auto needed = static_cast<int32_t>(codePoints_.size());
    if (mode_ == LABEL_WRAPPED && wordBreaks_)
        needed += std::max(0, static_cast<int32_t>(wordBreaks_->words.size()) - 1);
    if ((mode_ == LABEL_ELIDED || mode_ == LABEL_ELIDED_COMPACT) && minimumCharacters_ < needed)
        needed += static_cast<int32_t>(ellipsisCodePoints.size()) - 1;
    const int32_t capacity = std::max(glyphCapacity_, needed);
    if (glyphCapacity_ == -1)
        glyphCapacity_ = capacity;
    reservedGlyphs_ = textLayout().reserveGlyphs(capacity);
    if (reservedGlyphs_ > 0) {
        codePoints_.reserve(static_cast<size_t>(reservedGlyphs_));
        if (wordBreaks_) {
            wordBreaks_->words.reserve(static_cast<size_t>(reservedGlyphs_));
            wordBreaks_->runs.reserve(static_cast<size_t>(reservedGlyphs_));
        }
    }
}

const std::vector<CharRange>& TextLabel::wrapUnits() const
{
    static const std::vector<CharRange> none;
    return wordBreaks_ ? wordBreaks_->words : none;
}

int32_t TextLabel::effectiveMode() const
{
    if (isEditing())
        return LABEL_CLIPPED;
    if (!selections_.empty())
        return LABEL_PLAIN;
    return mode_;
}

Size TextLabel::availableBox() const
{
    // The size the label has, not an offer stored before it took it: the wrapped height is
    // measured for the width the label is laid out in.
    const Insets in = regionInsets();
    return Size {size_.width - in.left - in.right, size_.height - in.top - in.bottom};
}

void TextLabel::arrangeChildren()
{
    minimumSize_ = naturalSize_;
    preferredSize_ = naturalSize_;
    const int32_t m = effectiveMode();
    const auto n = static_cast<int32_t>(codePoints_.size());
    switch (m) {
    case LABEL_PLAIN:
        break;
    case LABEL_WRAPPED: {
        minimumSize_.width = wordBreaks_ ? wordBreaks_->widestWord : 0;
        if (size_ != Size {}) {
            const Size box = availableBox();
            LayoutCursor cursor = textLayout().freshCursor(true);
            textLayout().layoutWrapped(codePoints_, wrapUnits(), cursor, box);
            const int32_t height = cursor.extent().height;
            minimumSize_.height = height;
            preferredSize_.height = height;
        }
        break;
    }
    case LABEL_CLIPPED:
        if (minimumCharacters_ < n)
            minimumSize_ = measureRun(codePoints_.data(), minimumCharacters_);
        break;
    case LABEL_ELIDED:
    case LABEL_ELIDED_COMPACT:
        if (n > minimumCharacters_) {
            LayoutCursor cursor = textLayout().freshCursor(true);
            textLayout().layoutElided(codePoints_, cursor, Size {0, 0}, minimumCharacters_);
            minimumSize_ = cursor.extent();
        }
        break;
    default:
        minimumSize_ = Size {0, 0};
        break;
    }
}

void TextLabel::layoutChildren(bool force)
{
    (void)force;
    const Size available = availableBox();
    Size box = preferredSize_;
    if (mode_ != LABEL_PLAIN) {
        box.width = std::min(box.width, available.width);
        box.height = std::min(box.height, available.height);
    }
    const bool fitting = box.width > 0 && box.height > 0
                         && (box.width < preferredSize_.width || box.height < preferredSize_.height) && !hidden_
                         && !isEditing() && selections_.empty();
    LayoutCursor cursor = textLayout().freshCursor();
    if (mode_ == LABEL_WRAPPED && fitting) {
        textLayout().layoutWrapped(codePoints_, wrapUnits(), cursor, box);
    } else if ((mode_ == LABEL_ELIDED || mode_ == LABEL_ELIDED_COMPACT) && fitting) {
        textLayout().layoutElided(codePoints_, cursor, box, minimumCharacters_);
    } else {
        textLayout().addGlyphs(codePoints_.data(), static_cast<int32_t>(codePoints_.size()), cursor);
    }
    if (!textLayout().finishLayout(cursor))
        return;
    if (cursor.extent() != preferredSize_)
        propagateLayoutChange(this);
    invalidateRect(outerRect_, 3);
}

void TextLabel::resize(Size proposed, bool defer)
{
    // hidden_ is the widget's invisible flag (an empty label that hides when empty, a forced or
    // applied hide), not the bare hide request.
    if (hidden_)
        return;
    // The wrapped height depends on the width offered.
    if (mode_ == LABEL_WRAPPED && !isEditing() && selections_.empty() && (layoutLevel_ == 2 || proposed != size_)
        && setPreferredSize(proposed, false))
        propagateLayoutChange(this);
    beforeResize();
    const Rect oldOuter = outerRect_;
    const Point oldOrigin = contentOrigin_;
    Widget::resize(proposed, defer);
    // The new size reached the geometry before the text was laid out to it: a label widened
    // back to its full text still held the cut layout then, so the hint is judged again here.
    if (outerRect_ != oldOuter || contentOrigin_ != oldOrigin)
        updateOverflowPopup();
}

bool TextLabel::countShownChildren()
{
    if (!hideWhenEmpty_)
        return false;
    const bool empty = codePoints_.empty();
    const bool changed = empty != isEmpty_;
    isEmpty_ = empty;
    return changed;
}

bool TextLabel::isInvisible()
{
    if (hideWhenEmpty_ && codePoints_.empty())
        return true;
    // A label always draws its text: only the hide flags make it invisible.
    return forcedHidden_ || hiddenApplied_;
}

void TextLabel::commitGeometry(bool notifyParent)
{
    // Mend of captions that never showed: a label in a look without fill (the meters' text laid
    // over their bar) covered only what its children paint, which for a label is nothing, so the
    // frame never drew it though it was laid out and shown.
    Rect cover {};
    if (!effectivelyHidden_) {
        for (const Widget* child : children_)
            cover.unite(child->paintedRect());
        cover.intersect(childClipRect_);
        cover.unite(outerRect_);
        if (cover.empty())
            cover = Rect {};
    }
    if (cover == coverRect_)
        return;
    coverRect_ = cover;
    if (notifyParent && parent_ != nullptr)
        parent_->commitGeometry(true);
}

void TextLabel::fontChanged()
{
    measureText();
    propagateLayoutChange(this);
    updateOverflowPopup();
}

void TextLabel::colourChanged(bool redraw)
{
    const uint32_t colour = textColour();
    if (colour == contentColour_)
        return;
    contentColour_ = colour;
    if (redraw)
        invalidateRect(outerRect_, 3);
}

void TextLabel::draw(ImageSurface& surface)
{
    const ClipScope clip(surface, outerRect_);
    if (clip.empty())
        return;
    const Point origin = textOrigin();
    if (!selections_.empty()) {
        const std::vector<PlacedGlyph>& glyphs = textLayout().glyphs();
        auto caret = [&](int32_t i) -> PlacedGlyph {
            if (i <= 0 || static_cast<size_t>(i - 1) >= glyphs.size())
                return PlacedGlyph {0, 0, 0};
            return glyphs[static_cast<size_t>(i - 1)];
        };
        const int32_t minWidth = textLayout().ellipsisWidth() / 3;
        const int32_t height = textLayout().fontHeight();
        const uint32_t colour = screen_ != nullptr ? screen_->selectionColour() : 0x4C808080u;
        for (const CharRange& range : selections_) {
            PlacedGlyph start = caret(range.start);
            for (int32_t i = range.start + 1; i <= range.end; ++i) {
                const PlacedGlyph p = caret(i);
                const bool sameLine = p.lineTop == start.lineTop;
                if (i != range.end && sameLine)
                    continue;
                const int32_t endX = sameLine ? p.x : caret(i - 1).x;
                const Rect r {start.x + origin.x, start.x + origin.x + std::max(endX - start.x, minWidth),
                              start.lineTop + origin.y, start.lineTop + origin.y + height};
                const ClipScope inner(surface, r);
                if (!inner.empty())
                    surface.fillClipBlend(colour);
                start = p;
            }
        }
    }
    textLayout().drawAt(surface, origin, contentColour_);
    drawOverlay(surface);
}

bool TextLabel::onOverflowMove(HostWindow* window)
{
    (void)window;
    updateOverflowPopup();
    return false;
}

void TextLabel::updateOverflowPopup()
{
    if (minimumCharacters_ < 0 || mode_ == LABEL_WRAPPED || screen_ == nullptr)
        return;
    HintLabel* popup = screen_->hintLabel();
    if (popup == nullptr || popup == this)
        return;
    const InputState& in = InputState::process();
    const bool over = (pointerOver_ || in.hoveredWindowCount == 0) && outerRect_.contains(getPointerPosition(in));
    bool overflows = false;
    if (over) {
        const Size drawn = textLayout().size();
        const bool shownWhole = contentOrigin_.x >= outerRect_.left && contentOrigin_.y >= outerRect_.top
                                && outerRect_.width() >= preferredSize_.width
                                && outerRect_.height() >= preferredSize_.height && drawn.width >= preferredSize_.width
                                && drawn.height >= preferredSize_.height;
        overflows = !shownWhole;
        // Mend of a fault: a label that took the hint whenever the pointer rests on it would wipe
        // the hint of the control it captions the moment the pointer crosses the caption; a
        // refused click on a switch's caption then never says why it was refused (the refusal is
        // shown, and at the next pointer move the caption, shown whole, takes the hint and hides
        // it). Instead another widget's hint stays while this label is shown whole (it has
        // nothing to add) and, for its time, while the hint is a timed refusal; an overflowing
        // label takes an untimed hint as before, and a label that serves the hint always judges it.
        if (popup->owner() != this && (!overflows || popup->timed()))
            return;
        popup->setOwner(this);
    } else if (popup->owner() != this) {
        return;
    }
    const bool buttonsUp = in.leftPressPoint == kNoPoint && in.rightPressPoint == kNoPoint && in.middlePressPoint == kNoPoint;
    if (overflows && buttonsUp) {
        const Widget* layer = popup->parent();
        const Point base = layer != nullptr ? layer->contentOrigin() : Point {};
        const Insets pin = popup->regionInsets();
        popup->placeAt(Point {contentOrigin_.x - base.x - pin.left, contentOrigin_.y - base.y - pin.top});
        popup->setFace(face());
        popup->setCodePoints(codePoints_);
        popup->setForcedShown(true);
    } else {
        popup->setForcedShown(false);
    }
}

void TextLabel::addSelectionRange(CharRange range)
{
    const bool before = isEditing() || !selections_.empty();
    invalidateRect(outerRect_, 3);
    selections_.push_back(range);
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < selections_.size() && !merged; ++i) {
            if (static_cast<int32_t>(i) == activeSelection_)
                continue;
            for (size_t j = i + 1; j < selections_.size(); ++j) {
                if (static_cast<int32_t>(j) == activeSelection_)
                    continue;
                CharRange& a = selections_[i];
                const CharRange b = selections_[j];
                if (a.start <= b.end && b.start <= a.end) {
                    a = CharRange {std::min(a.start, b.start), std::max(a.end, b.end)};
                    selections_.erase(selections_.begin() + static_cast<std::ptrdiff_t>(j));
                    if (static_cast<int32_t>(j) < activeSelection_)
                        --activeSelection_;
                    merged = true;
                    break;
                }
            }
        }
    }
    const bool after = isEditing() || !selections_.empty();
    if (before != after)
        propagateLayoutChange(this);
}

void TextLabel::collapseSelection()
{
    if (selections_.empty() || (selections_.size() == 1 && activeSelection_ >= 0))
        return;
    if (activeSelection_ < 0) {
        selections_.clear();
        if (!isEditing())
            propagateLayoutChange(this);
        invalidateRect(outerRect_, 3);
        return;
    }
    const CharRange kept = selections_[static_cast<size_t>(activeSelection_)];
    selections_.clear();
    activeSelection_ = 0;
    invalidateRect(outerRect_, 3);
    selections_.push_back(kept);
    if (!isEditing())
        propagateLayoutChange(this);
    invalidateRect(outerRect_, 3);
}
