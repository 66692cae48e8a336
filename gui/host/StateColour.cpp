#include "gui/host/StateColour.h"

#include "gui/host/PixelOps.h"

bool StateColour::setBase(uint32_t colour)
{
    if (base_ == colour)
        return false;
    base_ = colour;
    return true;
}

bool StateColour::addRule(uint32_t firstMask, uint32_t secondMask, uint32_t colour, bool blend)
{
    if (firstMask == 0 && secondMask == 0)
        return false;
    StateColourRule rule {firstMask, secondMask, colour, blend};
    const uint64_t key = rule.key();
    for (auto it = rules_.begin(); it != rules_.end(); ++it) {
        if (it->key() == key) {
            if (it->colour == colour && it->blend == blend)
                return false;
            it->colour = colour;
            it->blend = blend;
            return true;
        }
        if (it->key() < key) {
            rules_.insert(it, rule);
            return true;
        }
    }
    rules_.push_back(rule);
    return true;
}

bool StateColour::merge(const StateColour& other)
{
    bool changed = false;
    if (other.base_ != 0 && other.base_ != base_) {
        base_ = other.base_;
        changed = true;
    }
    for (const StateColourRule& r : other.rules_)
        changed = addRule(r.firstMask, r.secondMask, r.colour, r.blend) || changed;
    return changed;
}

void StateColour::clearRules()
{
    std::vector<StateColourRule>().swap(rules_);
}

uint32_t StateColour::resolve(uint32_t state0, uint32_t state1) const
{
    uint32_t colour = base_;
    for (const StateColourRule& r : rules_) {
        if (state0 == 0 && state1 == 0)
            break;
        if ((state0 & r.firstMask) == r.firstMask && (state1 & r.secondMask) == r.secondMask) {
            colour = r.blend ? blendArgb(colour, r.colour) : r.colour;
            state0 ^= r.firstMask;
            state1 ^= r.secondMask;
        }
    }
    return colour;
}
