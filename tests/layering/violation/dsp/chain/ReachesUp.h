#pragma once
// Reaches up into the shell: the layering check must refuse it.
#include "app/util/CTcpConsole.h"
