#include "gui/host/Clipboard.h"

#include "gui/host/Utf8.h"
#include "platform/OsWindow.h"

#include <algorithm>
#include <cstdio>

// The window system copies the text it is given and hands out a copy of its own, so there is no
// block of memory to lock, fill and unlock as the clipboard of other systems needs, and so no
// unlock whose zero result os_checkLastError would have to tell apart from a failure.
void os_toClipboard(const std::vector<int32_t>& text)
{
    if (!os_setClipboardText(codePointsToUtf8(text)))
        std::fprintf(stderr, "Could not open clipboard\n");
}

int32_t insertClipboardText(const std::string& clipboardUtf8, std::vector<int32_t>& text, size_t capacity,
                            int32_t limit, int32_t start)
{
    int32_t index = std::clamp<int32_t>(start, 0, static_cast<int32_t>(text.size()));
    const int32_t first = index;
    bool breakPending = false;
    auto insert = [&](int32_t c) {
        if (capacity > 0 && text.size() >= capacity)
            text.pop_back();
        const int32_t at = std::min(index, static_cast<int32_t>(text.size()));
        text.insert(text.begin() + at, c);
        ++index;
    };
    for (int32_t c : utf8ToCodePoints(clipboardUtf8)) {
        if (c == 0 || index >= limit)
            break;
        if (c == 13) {
            breakPending = true;
            continue;
        }
        if (breakPending && c != 10) {
            insert(10);
            // The line feed of a lone CR counts against the limit like any other code point: a
            // limit it reaches takes nothing more, so a paste never runs one past the text
            // entry's maximum length.
            if (index >= limit)
                break;
        }
        breakPending = false;
        insert(c);
    }
    return index - first;
}
