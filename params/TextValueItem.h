#pragma once

#include "params/ValueItem.h"

#include <string>

// The value part of text-valued items: four stored texts.
using TextValueItem = ValueItem<std::string>;
