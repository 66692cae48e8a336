#include "core/CErrorMessageText.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <type_traits>

namespace {

// A holder's only member is its virtual destructor: the object is one table pointer.
static_assert(std::has_virtual_destructor_v<CErrorMessageText>);
static_assert(std::is_polymorphic_v<CErrorMessageText>);
static_assert(sizeof(CErrorMessageText) == sizeof(void*));

int destroyed = 0;
int freed = 0;

// A text holder of a kind made elsewhere, with its own storage: deleting it through the base
// must reach both its destructor and its deallocation.
struct CountedText : CErrorMessageText {
    ~CountedText() override { ++destroyed; }
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* p)
    {
        ++freed;
        ::operator delete(p);
    }
    char text[64] = {};
};

TEST(CErrorMessageText, DeleteThroughTheHolderRunsTheDerivedDestructorAndFreesItsStorage)
{
    destroyed = 0;
    freed = 0;
    CErrorMessageText* holder = new CountedText;
    delete holder;
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(freed, 1);

    // A holder of the base type alone is made and deleted the same way.
    CErrorMessageText* plain = new CErrorMessageText;
    delete plain;
    EXPECT_EQ(destroyed, 1);
}

} // namespace
