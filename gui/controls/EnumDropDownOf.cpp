#include "gui/controls/EnumDropDownOf.h"

#include "gui/controls/EnumDropDownList.h"
#include "gui/controls/EnumItemBinding.h"
#include "gui/controls/EnumOptionList.h"
#include "params/ShortLabel.h"
#include "gui/host/Utf8.h"
#include "params/SettingsItem.h"

#include <algorithm>

namespace {

constexpr int32_t kChevronDown = 0xF078;
constexpr int32_t kChevronUp = 0xF077;
// Looks (screen numbering), plain and framed: the plain box; the captions and the down chevron;
// the header's caption and, framed, its up chevron; the value labels, a shade of their own over
// the box, and the header's, a stronger one. The theme gives the plain header caption no look of
// its own: it and the plain up chevron take the plain caption's.
constexpr int kPlainEnumBoxStyle = 89;
constexpr int kCaptionStyle = 26;
constexpr int kBarCaptionStyle = 31;
constexpr int kBarHeaderCaptionStyle = 33;
constexpr int kValueStyle = 94;
constexpr int kHeaderValueStyle = 95;
constexpr int kBarValueStyle = 99;
constexpr int kBarHeaderValueStyle = 100;
// The value labels reserve the placeholder and an ellipsis from the start.
constexpr int32_t kValueGlyphs = 23;
// An elided caption keeps at least this many characters.
constexpr int32_t kCaptionMinimumCharacters = 20;

} // namespace

template <class OptionList>
int32_t EnumDropDownOf<OptionList>::chevronFace(int16_t styleCode)
{
    switch (styleCode) {
    case 2: return 20;
    case 3: return 17;
    case 4: return 18;
    default: return 14;
    }
}

template <class OptionList>
EnumDropDownOf<OptionList>::EnumDropDownOf(const GuiContext& context, SettingsItem* item, bool showCaption,
                                           const WidgetPlacement& placement)
    : Base(context, placement.style, placement.popupLayer, 0, 0), valueBox_(0),
      valueLabel_(context, 2, std::vector<int32_t> {}, LABEL_ELIDED, true, 0, kValueGlyphs),
      downChevron_(*context.regions, chevronFace(placement.style), kChevronDown), header_(0), headerValueBox_(0),
      headerValueLabel_(context, 2, std::vector<int32_t> {}, LABEL_ELIDED, true, 0, kValueGlyphs),
      upChevron_(*context.regions, chevronFace(placement.style), kChevronUp), noCaption_(!showCaption)
{
    buildParts(item, placement);
    // The list comes last, below the header the parts put into the panel.
    list_ = std::make_unique<OptionList>(context, item, this, placement.pairedItem);
    this->setOptionSource(list_.get());
}

template <class OptionList>
void EnumDropDownOf<OptionList>::buildParts(SettingsItem* item, const WidgetPlacement& placement)
{
    const int16_t code = placement.style;
    const bool plain = code == 0;
    WidgetStyle* captionStyle = this->context().style(plain ? kCaptionStyle : kBarCaptionStyle);
    WidgetStyle* headerCaptionStyle = this->context().style(plain ? kCaptionStyle : kBarHeaderCaptionStyle);
    // The plain box is a framed cell of its own look; a framed one without caption keeps to its
    // region's width limit; a framed one with a caption takes the place its row gives it.
    if (plain) {
        this->attachToRegion(this->context().region(RegionId::dropDownButton));
        this->setStyle(this->context().style(kPlainEnumBoxStyle));
    } else if (noCaption_) {
        this->attachToRegion(this->context().region(RegionId::dropDownList));
    }
    this->setPacking(1);
    header_.setPacking(1);
    if (!noCaption_) {
        const std::string label = shortLabel(item);
        for (auto* slot : {&caption_, &headerCaption_}) {
            *slot = std::make_unique<TextLabel>(this->context(), 2, label, LABEL_ELIDED, true, kCaptionMinimumCharacters, -1);
            (*slot)->setStyle(slot == &caption_ ? captionStyle : headerCaptionStyle);
            (*slot)->setSizePolicy(0, 3);
            (*slot)->attachToRegion(this->context().region(RegionId::controlInset));
        }
        valueBox_.addChild(caption_.get());
        headerValueBox_.addChild(headerCaption_.get());
    }
    valueLabel_.setStyle(this->context().style(plain ? kValueStyle : kBarValueStyle));
    headerValueLabel_.setStyle(this->context().style(plain ? kHeaderValueStyle : kBarHeaderValueStyle));
    for (TextLabel* value : {&valueLabel_, &headerValueLabel_}) {
        value->attachToRegion(this->context().region(RegionId::entryText));
        value->setSizePolicy(4, 3);
    }
    // The value boxes space the caption from the value.
    valueBox_.attachToRegion(this->context().region(RegionId::controlSpaced));
    headerValueBox_.attachToRegion(this->context().region(RegionId::controlSpaced));
    valueBox_.addChild(&valueLabel_);
    headerValueBox_.addChild(&headerValueLabel_);
    this->addChild(&valueBox_);
    downChevron_.attachToRegion(this->context().region(RegionId::entryText));
    downChevron_.setStyle(captionStyle);
    this->addChild(&downChevron_);
    upChevron_.attachToRegion(this->context().region(RegionId::entryText));
    upChevron_.setStyle(headerCaptionStyle);
    header_.attachToRegion(&headerRegion_);
    header_.addChild(&headerValueBox_);
    header_.addChild(&upChevron_);
    this->panel_.addChild(&header_);
}

template <class OptionList>
EnumDropDownOf<OptionList>::~EnumDropDownOf()
{
    // The two captions and the list go first (the list points the box's binding at its own, so
    // it is still there while the captions leave their boxes); then the other parts, members,
    // go in the reverse order of their construction.
    this->setOpen(false);
    caption_.reset();
    headerCaption_.reset();
    if (this->scroll_)
        this->panel_.removeChild(this->scroll_.get());
    this->scroll_.reset();
    this->source_ = nullptr;
    list_.reset();
    this->panel_.removeChild(&header_);
    this->removeAllChildren();
}

template <class OptionList>
void EnumDropDownOf<OptionList>::showValueText(const std::string& text)
{
    valueLabel_.setText(text);
    headerValueLabel_.setText(text);
}

template <class OptionList>
void EnumDropDownOf<OptionList>::showValueCodePoints(const std::vector<int32_t>& text)
{
    valueLabel_.setCodePoints(text);
    headerValueLabel_.setCodePoints(text);
}

template <class OptionList>
void EnumDropDownOf<OptionList>::reserveValueGlyphs(int32_t count)
{
    for (TextLabel* value : {&valueLabel_, &headerValueLabel_})
        value->setGlyphCapacity(count);
}

template <class OptionList>
void EnumDropDownOf<OptionList>::setEnabled(bool enabled)
{
    for (Widget* part : std::initializer_list<Widget*> {caption_.get(), headerCaption_.get(), &valueLabel_,
                                                        &headerValueLabel_, &downChevron_, &upChevron_})
        if (part != nullptr)
            part->setState(16, 0, !enabled);
    this->setState(16, 0, !enabled);
}

template <class OptionList>
void EnumDropDownOf<OptionList>::setInactive(bool inactive, bool captionInactive)
{
    Base::setInactive(inactive, captionInactive);
    for (TextLabel* caption : {caption_.get(), headerCaption_.get()})
        if (caption != nullptr)
            caption->setState(2, 0, captionInactive);
    for (Widget* part : std::initializer_list<Widget*> {&valueLabel_, &headerValueLabel_, &downChevron_, &upChevron_})
        part->setState(2, 0, inactive);
}

template <class OptionList>
void EnumDropDownOf<OptionList>::fitListWidth()
{
    Base::fitListWidth();
    const LayoutRegion* own = this->region();
    const int32_t margins = own != nullptr ? own->margins().top + own->margins().bottom : 0;
    const int32_t h = std::max(0, this->size().height - margins);
    headerRegion_.setSize(Size {h, h});
}

template <class OptionList>
void EnumDropDownOf<OptionList>::arrangeChildren()
{
    BoxContainer::arrangeChildren();
    if (this->source_ == nullptr)
        return;
    // A box without caption keeps to its region's limit; a limit of 0 (or no region) caps it at
    // nothing, so that it asks only for what its own parts need and its row gives it the rest.
    const int32_t limit = this->region() != nullptr ? this->region()->layoutParam() : 0;
    auto cap = [&](int32_t x) { return noCaption_ && x >= limit ? limit : x; };
    int32_t closed = std::max(downChevron_.measuredMinimum().width, upChevron_.measuredMinimum().width);
    if (caption_) {
        const LayoutRegion* captionRegion = caption_->region();
        closed += (captionRegion != nullptr ? captionRegion->spacing().width : 0) + caption_->measuredPreferred().width;
    }
    const Insets valueInsets = valueLabel_.regionInsets();
    closed += cap(valueInsets.left + valueInsets.right + this->source_->naturalWidth());
    // The list keeps room for its scroll bar, so that a long list's widest option is not covered.
    int32_t list = this->source_->requiredWidth();
    if (this->scroll_) {
        const Insets in = this->scroll_->regionInsets();
        list += in.left + in.right;
        if (const LayoutRegion* barRegion = this->scroll_->bar(1).region())
            list += barRegion->size().width;
    }
    const int32_t w = cap(std::max(closed, list));
    this->reportedMinimum_.width = std::max(this->reportedMinimum_.width, w);
    this->reportedPreferred_.width = std::max(this->reportedPreferred_.width, this->reportedMinimum_.width);
}

template <class OptionList>
bool EnumDropDownOf<OptionList>::onSizeChanged()
{
    arrangeChildren();
    onRegionChanged();
    return Base::onSizeChanged();
}

template <class OptionList>
void EnumDropDownOf<OptionList>::onRegionChanged()
{
    if (const LayoutRegion* own = this->region())
        this->panelRegion_.setMargins(own->margins());
    fitListWidth();
}

template class EnumDropDownOf<EnumDropDownList>;
template class EnumDropDownOf<EnumOptionList>;
