#include "gui/host/NumberLabelCache.h"

#include "gui/host/FontFace.h"
#include "gui/host/RegionSet.h"
#include "gui/host/TextLayout.h"

#include <string>

NumberLabelCache::NumberLabelCache(RegionSet* owner) : owner_(owner) {}

NumberLabelCache::~NumberLabelCache()
{
    for (auto& layout : layouts_)
        layout.reset();
}

TextLayout* NumberLabelCache::get(int32_t value, int32_t kind)
{
    auto& map = kind == 2 ? percentLabels_ : plainLabels_;
    TextLayout*& slot = map[value];
    if (slot != nullptr)
        return slot;
    // The magnitude in unsigned arithmetic, so the most negative value prints whole.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    std::string text = value < 0 ? "-" : "";
    text += std::to_string(magnitude);
    if (kind == 2)
        text += '%';
    std::vector<int32_t> codePoints;
    for (char c : text)
        codePoints.push_back(static_cast<int32_t>(static_cast<signed char>(c)));
    layouts_.push_back(std::make_unique<TextLayout>(owner_->font(0), codePoints,
                                                    static_cast<int32_t>(codePoints.size())));
    slot = layouts_.back().get();
    return slot;
}

void NumberLabelCache::addFontUser(FontUser* widget)
{
    owner_->font(0)->addUser(widget);
}

void NumberLabelCache::removeFontUser(FontUser* widget)
{
    owner_->font(0)->removeUser(widget);
}
