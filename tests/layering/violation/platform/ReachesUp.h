#pragma once
// Reaches into the shared services: the layering check must refuse it.
#include "core/MessageChannel.h"
