#pragma once

#include "gui/toolkit/KindItemBinding.h"

// The binding of a widget that reads a whole item of one class (a notice, an RF read-out): besides
// its item under the widget's kind test, it answers the object of that class behind the bound
// item, under the same test, so the widget reads it through its binding.
template <class T>
class TypedItemBinding : public KindItemBinding {
public:
    using KindItemBinding::KindItemBinding;

    // The object behind the bound item; null when the item fails the kind test or is none.
    T* typedItem() const { return dynamic_cast<T*>(item()); }
};
