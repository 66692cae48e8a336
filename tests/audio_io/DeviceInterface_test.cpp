#include "audio_io/DeviceInterface.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

// A new holder, a text longer than its field, then a shorter one over it: the copies keep at most
// the capacity, always terminated, and the rest of the field is zero after the shorter text.
template <std::size_t Capacity>
void checkTextHolder()
{
    DeviceInterface<DeviceTextField<Capacity>> holder;
    EXPECT_FALSE(holder.isChanged());
    EXPECT_STREQ(holder.current(), "");
    EXPECT_STREQ(holder.committed(), "");

    const std::string longText(Capacity + 7, 'x');
    holder.set(longText.c_str());
    for (const char* copy : {holder.current(), holder.committed()}) {
        EXPECT_EQ(std::string(copy), longText.substr(0, Capacity)) << Capacity;
        EXPECT_EQ(copy[Capacity], '\0') << Capacity;
    }
    EXPECT_FALSE(holder.isChanged());

    holder.set("ab");
    for (const char* copy : {holder.current(), holder.committed()})
        for (std::size_t i = 2; i <= Capacity; ++i)
            EXPECT_EQ(copy[i], '\0') << Capacity << " byte " << i;
    holder.commit();
    holder.revert();
    EXPECT_STREQ(holder.current(), "ab");
    EXPECT_FALSE(holder.isChanged());
    holder.set(nullptr);
    EXPECT_STREQ(holder.committed(), "");
}

} // namespace

TEST(DeviceTextHolder, CopiesAreCutToTheCapacityAndZeroFilled)
{
    checkTextHolder<33>();
    checkTextHolder<65>();
    // The interface first, then the two copies one after the other.
    static_assert(sizeof(DeviceInterface<DeviceTextField<33>>) >= sizeof(void*) + 2 * 34);
    static_assert(sizeof(DeviceInterface<DeviceTextField<33>>) < sizeof(void*) + 2 * 34 + alignof(void*));
    static_assert(sizeof(DeviceInterface<DeviceTextField<65>>) < sizeof(void*) + 2 * 66 + alignof(void*));
    const DeviceInterface<DeviceTextField<33>> holder;
    const char* start = reinterpret_cast<const char*>(&holder);
    EXPECT_EQ(holder.current() - start, std::ptrdiff_t(sizeof(void*)));
    EXPECT_EQ(holder.committed() - holder.current(), 34);
}

TEST(DeviceInterface, EveryVariantIsBuiltWithBothCopiesZero)
{
    // Owners that need another start value (a free channel is (-1, -1, -1)) set it themselves.
    const DeviceInterface<bool> flag;
    const DeviceInterface<int32_t> number;
    const DeviceInterface<float> level;
    const DeviceInterface<ChannelAssignment> assignment;
    EXPECT_FALSE(flag.current());
    EXPECT_FALSE(flag.committed());
    EXPECT_EQ(number.current(), 0);
    EXPECT_EQ(number.committed(), 0);
    EXPECT_EQ(level.current(), 0.0f);
    EXPECT_EQ(level.committed(), 0.0f);
    EXPECT_EQ(assignment.current(), (ChannelAssignment {0, 0, 0}));
    EXPECT_EQ(assignment.committed(), (ChannelAssignment {0, 0, 0}));
    EXPECT_FALSE(assignment.isChanged());
}

// Every kind answers the four operations through the abstract holder alone, and is released
// through it: owners that only keep or drop requests never need to know the kind.
TEST(DeviceInterface, EveryKindWorksThroughTheAbstractHolder)
{
    const bool on = true;
    const int32_t number = 7;
    const float level = 0.25f;
    const ChannelAssignment owner {1, 2, 3};
    const char text[] = "a text of forty characters, cut at 33..";
    auto flagHolder = std::make_unique<DeviceInterface<bool>>();
    auto numberHolder = std::make_unique<DeviceInterface<int32_t>>();
    auto levelHolder = std::make_unique<DeviceInterface<float>>();
    auto ownerHolder = std::make_unique<DeviceInterface<ChannelAssignment>>();
    auto textHolder = std::make_unique<DeviceInterface<DeviceTextField<33>>>();
    struct Case {
        const char* kind;
        DeviceInterface<>* holder;
        const void* value;
        std::function<bool()> holdsValueInBoth;
        std::function<void()> changeCurrent;
    };
    const Case cases[] = {
        {"byte", flagHolder.get(), &on, [&] { return flagHolder->current() && flagHolder->committed(); },
         [&] { flagHolder->setCurrent(false); }},
        {"integer", numberHolder.get(), &number,
         [&] { return numberHolder->current() == 7 && numberHolder->committed() == 7; },
         [&] { numberHolder->setCurrent(8); }},
        {"float", levelHolder.get(), &level,
         [&] { return levelHolder->current() == 0.25f && levelHolder->committed() == 0.25f; },
         [&] { levelHolder->setCurrent(0.5f); }},
        {"assignment", ownerHolder.get(), &owner,
         [&] { return ownerHolder->current() == owner && ownerHolder->committed() == owner; },
         [&] { ownerHolder->setCurrent({}); }},
        {"text", textHolder.get(), text,
         [&] {
             return std::string(textHolder->current()) == std::string(text, 33)
                    && std::string(textHolder->committed()) == std::string(text, 33);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        DeviceInterface<>& holder = *c.holder;
        EXPECT_FALSE(holder.isChanged()) << c.kind;
        holder.set({c.value});
        EXPECT_TRUE(c.holdsValueInBoth()) << c.kind;
        EXPECT_FALSE(holder.isChanged()) << c.kind;
        holder.commit();
        holder.revert();
        EXPECT_TRUE(c.holdsValueInBoth()) << c.kind;
    }
    // A changed current copy counts as a change until the request takes effect again (revert).
    for (const Case& c : cases) {
        if (!c.changeCurrent)
            continue; // a text's copies are written whole only
        DeviceInterface<>& holder = *c.holder;
        c.changeCurrent();
        EXPECT_TRUE(holder.isChanged()) << c.kind;
        holder.revert();
        EXPECT_FALSE(holder.isChanged()) << c.kind;
        EXPECT_TRUE(c.holdsValueInBoth()) << c.kind;
    }
    // The deleting destructor is the interface's own.
    std::unique_ptr<DeviceInterface<>> owned = std::move(numberHolder);
    owned.reset();
}
