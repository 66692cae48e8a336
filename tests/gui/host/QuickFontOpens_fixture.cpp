#include "gui/host/FontFile.h"

// The tests' windows open their faces without the pause that ends every open in the program:
// the tests make hundreds of windows of 21 faces each, and the pauses would add minutes. The
// test of the pause puts its own recorder in place.
namespace {

void skipFontPause(int) {}

[[maybe_unused]] const bool kQuickFontOpens = (FontFile::setOpenPause(&skipFontPause), true);

} // namespace
