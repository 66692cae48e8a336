#pragma once

#include <cstddef>
#include <vector>

// The members of a shared group (a layout region, a widget style) in the order they joined, told
// in that order when the group changes. Every widget of a screen joins a few of them, so a big
// screen puts tens of thousands into one list, and they leave in whatever order their owners go:
// joining and leaving each take constant time (amortised), whatever the list holds and wherever
// the member stands in it. Each member carries its places (Places, a base of T) in up to Lists
// lists at once; a member that leaves leaves a gap, which the next walk steps over, and the gaps
// are closed once they outnumber the members. A member may join more than once, or more lists
// than it has places for; it then stands in the list as often, and leaving takes its first place
// (found by a search in a list that ever held a member without a place of its own).
//
// A member need not leave before the list goes, nor the list before its members: neither looks at
// the other once it is gone. Not thread-safe: the GUI thread owns the groups.
template <class T, int Lists>
class MemberList {
public:
    // What a member carries: where it stands in the lists it is in.
    class Places {
        friend class MemberList;
        const MemberList* list_[Lists] = {};
        std::size_t slot_[Lists] = {};
    };

    MemberList() = default;
    MemberList(const MemberList&) = delete;
    MemberList& operator=(const MemberList&) = delete;

    void add(T* member)
    {
        Places& places = *member;
        int free = -1;
        for (int i = 0; i < Lists && free < 0; ++i)
            if (places.list_[i] == nullptr || (places.list_[i] == this && !holds(places, i, member)))
                free = i;
        if (free >= 0) {
            places.list_[free] = this;
            places.slot_[free] = slots_.size();
        } else {
            unplaced_ = true;
        }
        slots_.push_back(member);
        ++live_;
    }

    // Takes the member's first place; the others keep their order. Nothing when it is no member.
    void remove(T* member)
    {
        Places& places = *member;
        int place = -1;
        for (int i = 0; i < Lists; ++i)
            if (holds(places, i, member) && (place < 0 || places.slot_[i] < places.slot_[place]))
                place = i;
        std::size_t slot = place >= 0 ? places.slot_[place] : slots_.size();
        if (unplaced_) {
            // An earlier place may be one the member has no record of.
            std::size_t first = 0;
            while (first < slots_.size() && slots_[first] != member)
                ++first;
            slot = first;
            place = -1;
            for (int i = 0; i < Lists; ++i)
                if (holds(places, i, member) && places.slot_[i] == slot)
                    place = i;
        }
        if (slot >= slots_.size())
            return;
        slots_[slot] = nullptr;
        if (place >= 0)
            places.list_[place] = nullptr;
        --live_;
        if (slots_.size() - live_ > live_ && slots_.size() > kCompactFrom)
            compact();
    }

    // Gives back the list's storage; the members are neither told nor touched, and a later remove
    // of one finds nothing (add starts a new list).
    void release()
    {
        std::vector<T*>().swap(slots_);
        live_ = 0;
        unplaced_ = false;
    }

    // The members in the order they joined.
    std::vector<T*> members() const
    {
        std::vector<T*> out;
        out.reserve(live_);
        for (T* m : slots_)
            if (m != nullptr)
                out.push_back(m);
        return out;
    }

private:
    // Below this many places the gaps are left alone: closing them would cost more than it gains.
    static constexpr std::size_t kCompactFrom = 64;

    // Whether the member's place i is a place of it in this list.
    bool holds(const Places& places, int i, const T* member) const
    {
        return places.list_[i] == this && places.slot_[i] < slots_.size() && slots_[places.slot_[i]] == member;
    }

    void compact()
    {
        std::size_t to = 0;
        for (std::size_t from = 0; from < slots_.size(); ++from) {
            T* m = slots_[from];
            if (m == nullptr)
                continue;
            Places& places = *m;
            for (int i = 0; i < Lists; ++i)
                if (places.list_[i] == this && places.slot_[i] == from)
                    places.slot_[i] = to;
            slots_[to++] = m;
        }
        slots_.resize(to);
    }

    std::vector<T*> slots_;
    std::size_t live_ = 0;
    bool unplaced_ = false;
};
