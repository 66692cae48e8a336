#pragma once

#include <cstdint>

// The caption font face of a control by the style code of its place: 0 and 1 the body face,
// 2 the top-bar face, 3 the section-title face, 4 the page-title face.
int32_t captionFontForStyleCode(int32_t styleCode);
// The least number of characters an elided caption keeps: none in bars and title rows.
int32_t captionMinimumCharacters(int32_t styleCode);
