#include "core/CErrorMessageText.h"

CErrorMessageText::~CErrorMessageText() = default;
