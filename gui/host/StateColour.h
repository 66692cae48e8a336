#pragma once

#include <cstdint>
#include <memory>

// One rule of a state colour, one heap node of its chain: applies when the widget's first state
// word holds every bit of firstMask and its second word every bit of secondMask. blend: composite
// the colour over the colour found so far (blendArgb) instead of replacing it. next owns the rest
// of the chain (null at the end).
struct StateColourRule {
    uint32_t firstMask = 0;
    uint32_t secondMask = 0;
    uint32_t colour = 0;
    bool blend = false;
    std::unique_ptr<StateColourRule> next;

    // The sort key: second mask in the high 32 bits.
    uint64_t key() const { return (static_cast<uint64_t>(secondMask) << 32) | firstMask; }
};

// A colour that depends on a widget's two state words (first word bits: 1 hover, 2 inactive,
// 4 focus, 8 highlight, 16 disabled): a straight base colour and a chain of rules kept in
// descending key order with unique keys, so a rule whose masks contain another's comes first and
// consumes the shared bits. Not thread-safe: the widget thread changes and resolves it.
class StateColour {
public:
    StateColour() = default;
    ~StateColour() { clearRules(); }
    StateColour(const StateColour&) = delete;
    StateColour& operator=(const StateColour&) = delete;

    // Stores the base colour; true when it changed.
    bool setBase(uint32_t colour);
    uint32_t base() const { return base_; }

    // Adds a rule, or replaces colour and blend flag of the rule with the same masks. Both masks
    // zero is refused (it would match without consuming a bit): use setBase. True when changed.
    bool addRule(uint32_t firstMask, uint32_t secondMask, uint32_t colour, bool blend);

    // Takes other's base colour when it is not 0 and differs, and adds or replaces each of its
    // rules. True when anything changed.
    bool merge(const StateColour& other);

    // The colour for the state words: one pass over the chain in order, applying each rule whose
    // masks lie in the remaining state and removing its bits.
    uint32_t resolve(uint32_t state0, uint32_t state1) const;

    // Drops every rule (their nodes go with them); the base colour stays.
    void clearRules();

    // The head of the rule chain; null when it is empty.
    const StateColourRule* firstRule() const { return first_.get(); }

private:
    uint32_t base_ = 0;
    std::unique_ptr<StateColourRule> first_;
};
