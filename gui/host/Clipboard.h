#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Text exchange with the desktop's clipboard in full Unicode (UTF-8 underneath). GUI thread only.

// Puts the code points on the clipboard; an empty text puts an empty text there. Failures are
// reported on standard error.
void os_toClipboard(const std::vector<int32_t>& text);

// Inserts the clipboard text into text at start: CR LF and a lone CR become LF (a CR at the very
// end is dropped), insertion stops when the index reaches limit, and while text holds capacity
// code points its last one is dropped before each insertion. Returns the number inserted.
int32_t insertClipboardText(const std::string& clipboardUtf8, std::vector<int32_t>& text, size_t capacity,
                            int32_t limit, int32_t start);
