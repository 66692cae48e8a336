#pragma once

#include <atomic>
#include <cstdint>

// One byte per display slot (0 .. 30). Producers on several threads set marks while each
// slot's consumer takes its own: single bytes without a lock, kept race-free as relaxed atomics.
// A mark set while its consumer takes it is seen by that take or left for the next one.
class SlotFlags {
public:
    // Number of display slots.
    static constexpr int kCount = 31;
    // The entry that doubles as the force mark ("some slot changed").
    static constexpr int kForce = 30;

    // All entries set to the given value.
    explicit SlotFlags(uint8_t initial = 0) { fill(initial); }
    SlotFlags(const SlotFlags& other) { for (int i = 0; i < kCount; ++i) set(i, other.get(i)); }
    SlotFlags& operator=(const SlotFlags& other)
    {
        for (int i = 0; i < kCount; ++i)
            set(i, other.get(i));
        return *this;
    }

    // Entry of slot i (0 for slots outside 0 .. 30).
    uint8_t get(int i) const { return valid(i) ? f_[i].load(std::memory_order_relaxed) : 0; }
    // Stores an entry; slots outside 0 .. 30 are ignored.
    void set(int i, uint8_t v)
    {
        if (valid(i))
            f_[i].store(v, std::memory_order_relaxed);
    }
    // Reads an entry and clears it (0 for slots outside 0 .. 30).
    uint8_t take(int i) { return valid(i) ? f_[i].exchange(0, std::memory_order_relaxed) : 0; }
    // Stores one value into every entry.
    void fill(uint8_t v)
    {
        for (auto& f : f_)
            f.store(v, std::memory_order_relaxed);
    }

    // The display-slot rule: -1 marks 0 to 29; any other slot below 3 marks 0, 1 and 2; 30
    // marks nothing; an odd slot 3..29 marks itself and the next, an even one 4..28 itself and
    // the previous. Then entry 30 becomes set when it was set or force is true (never cleared).
    // Every negative slot but -1 counts as below 3, as the tree's and the items' change marks
    // define the rule; the button's control marks, which name only 0 to 2 for that group, use
    // the same rule and follow that definition.
    void markBySlotRule(int slot, bool force)
    {
        if (slot == -1) {
            for (int i = 0; i < kForce; ++i)
                set(i, 1);
        } else if (slot < 3) {
            set(0, 1);
            set(1, 1);
            set(2, 1);
        } else if (slot < kForce) {
            set(slot, 1);
            set((slot & 1) != 0 ? slot + 1 : slot - 1, 1);
        }
        if (force)
            set(kForce, 1);
    }

    // Sets entry i to whether (activeMasks[i] & mask) != 0 for every slot, calling changed(i)
    // right after each entry whose value changed.
    template <class Changed>
    void setFromMasks(const int32_t* activeMasks, int32_t mask, Changed changed)
    {
        for (int i = 0; i < kCount; ++i) {
            const uint8_t now = (activeMasks[i] & mask) != 0 ? 1 : 0;
            if (now != get(i)) {
                set(i, now);
                changed(i);
            }
        }
    }

private:
    static bool valid(int i) { return i >= 0 && i < kCount; }
    std::atomic<uint8_t> f_[kCount];
};

// The display-slot rule and the force OR on a bare mark table; queues nothing.
inline void mark_slot_flags(SlotFlags& table, int slot, bool force) { table.markBySlotRule(slot, force); }
