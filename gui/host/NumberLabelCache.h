#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class FontUser;
class RegionSet;
class TextLayout;

// Ready text layouts of integer labels for scales and axes, made once per (value, kind) and kept
// for the cache's life: kind 2 gives "<n>%", every other kind the bare number. All layouts use
// the region set's font 0 and follow it when it changes size. GUI thread only.
class NumberLabelCache {
public:
    explicit NumberLabelCache(RegionSet* owner);
    ~NumberLabelCache();
    NumberLabelCache(const NumberLabelCache&) = delete;
    NumberLabelCache& operator=(const NumberLabelCache&) = delete;

    // The layout of value in kind, made on first use; the same pointer afterwards.
    TextLayout* get(int32_t value, int32_t kind);
    // Registers a widget with font 0, so it hears of size changes; and the reverse.
    void addFontUser(FontUser* widget);
    void removeFontUser(FontUser* widget);
    size_t layoutCount() const { return layouts_.size(); }

private:
    RegionSet* owner_;
    std::vector<std::unique_ptr<TextLayout>> layouts_;
    std::unordered_map<int32_t, TextLayout*> percentLabels_;
    std::unordered_map<int32_t, TextLayout*> plainLabels_;
};
