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
    const uint64_t key = (static_cast<uint64_t>(secondMask) << 32) | firstMask;
    auto makeNode = [&](std::unique_ptr<StateColourRule> next) {
        auto node = std::make_unique<StateColourRule>();
        node->firstMask = firstMask;
        node->secondMask = secondMask;
        node->colour = colour;
        node->blend = blend;
        node->next = std::move(next);
        return node;
    };
    // Walks the links: the new node goes in front of the first one with a smaller key, or past
    // the last one; an equal key has its colour and blend flag replaced.
    std::unique_ptr<StateColourRule>* link = &first_;
    while (*link != nullptr) {
        StateColourRule& node = **link;
        if (node.key() == key) {
            if (node.colour == colour && node.blend == blend)
                return false;
            node.colour = colour;
            node.blend = blend;
            return true;
        }
        if (node.key() < key)
            break;
        link = &node.next;
    }
    *link = makeNode(std::move(*link));
    return true;
}

bool StateColour::merge(const StateColour& other)
{
    bool changed = false;
    if (other.base_ != 0 && other.base_ != base_) {
        base_ = other.base_;
        changed = true;
    }
    for (const StateColourRule* r = other.first_.get(); r != nullptr; r = r->next.get())
        changed = addRule(r->firstMask, r->secondMask, r->colour, r->blend) || changed;
    return changed;
}

void StateColour::clearRules()
{
    // Node by node, so a long chain does not go through nested destructors.
    std::unique_ptr<StateColourRule> node = std::move(first_);
    while (node != nullptr)
        node = std::move(node->next);
}

uint32_t StateColour::resolve(uint32_t state0, uint32_t state1) const
{
    uint32_t colour = base_;
    for (const StateColourRule* r = first_.get(); r != nullptr; r = r->next.get()) {
        if (state0 == 0 && state1 == 0)
            break;
        if ((state0 & r->firstMask) == r->firstMask && (state1 & r->secondMask) == r->secondMask) {
            colour = r->blend ? blendArgb(colour, r->colour) : r->colour;
            state0 ^= r->firstMask;
            state1 ^= r->secondMask;
        }
    }
    return colour;
}
