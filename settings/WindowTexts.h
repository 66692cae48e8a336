#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The source caption to translated text table of a language file (as in LanguageFile.h).
using LanguageTable = std::unordered_map<std::string, std::string>;

// The texts the window's own widgets, popups and dialogs show, those that no settings item
// carries ("Add item", the file dialog's buttons, the preset browser's texts). A language file
// keys each by its English text, as it keys an item's caption; "{}" stands where a part that
// is not translated (a file name, a count) goes. The language export lists them after the
// items' captions; a language that gives one shows its translation, one that does not keeps the
// English text.
namespace windowtexts {
inline constexpr const char* kTexts[] = {
    // Controls and lists.
    "-- nothing entered --",
    "Add item",
    "Other settings",
    "Don't show this warning again",
    "Last loaded value",
    "({} more)",
    "Previous page (Alt + Left)",
    "Next page (Alt + Right)",
    // The value context menu.
    "Reset to last loaded value",
    "Reset to factory default",
    "Type a value",
    "Paste from clipboard",
    "Copy to clipboard",
    "What is this?",
    // Web pages.
    "No home page address is set.",
    "No social-media profile page address is set.",
    "No social-media hashtag page address is set.",
    "Web pages cannot be opened here: {}",
    // The fixed entries of lists that are otherwise names (of languages, of sound cards).
    "Standard (English)",
    "No sound cards found",
    // The file dialog.
    "Open",
    "Save As",
    "Save",
    "Cancel",
    "Yes",
    "No",
    "File name:",
    "Files of type:",
    "All files",
    "Zorvik Rurez Settings files (*.rurez)",
    "The folder {} cannot be read: {}.",
    "File not found: {}. Check the file name and try again.",
    "The folder {} does not exist.",
    "{} is a folder.",
    "{} already exists.",
    "Do you want to replace it?",
    // The presets.
    "Save current settings as preset...",
    "Preset",
    "Delete preset",
    "Name",
    "Author",
    "Description",
    "Time of creation",
    "Select settings to include",
    "Select settings to load",
    "Load selected settings",
    "Save as new preset",
    "Save and export",
    "Yes, delete this preset",
    "No results",
    "To use the Built-In Microphone Processor, use your second input for the VURU",
    "Clear recently loaded",
    "Recent",
    "All",
    "VURU",
    "Repair",
    "Processing",
    "Broadcasting",
    "Unknown tab",
    "Show everything",
    "Show built-in",
    "Show user-saved",
    "Sort by time of creation",
    "Sort alphabetically",
    "Sort/filter by last loaded",
    // The About popup.
    "{} version {} (September 2023)",
    "A real-time audio processor for radio broadcasting, with a tone-switched RDS encoder feed.",
    "Thanks to everyone who tested it on air and reported what they heard.",
    // Read-outs and curve editors.
    "ASIO Granularity",
    "Latency",
    "Set value",
    "Effective value",
    "No value found",
    "Resampling rate (turbo mode)",
    "Resample rate (turbo mode)",
    "Resample rate",
    "Buffer filling",
    "{} samples",
    "{} ms ({} processing + {} buffering)",
    "[no text]",
    // The tray menu ("{}" is the program's name).
    "Open {}",
    "About {}",
    "Bypass processing",
    "Exit",
    // The status view the window shows until its screen is built, and the inputs it names.
    "The processing runs. Messages of the program appear here.",
    "Last input: none",
    "Last input: {}",
    "Point here",
    "Scroll",
    "Left press",
    "Left release",
    "Left drag",
    "Long press",
    "Right press",
    "Right release",
    "Middle press",
    "Middle release",
    "Escape",
    "Space",
    "Enter",
    "Character",
    "Left arrow",
    "Right arrow",
    "Up arrow",
    "Down arrow",
    "Toggle fullscreen",
};

inline constexpr std::size_t kCount = sizeof kTexts / sizeof kTexts[0];

constexpr bool sameText(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}
} // namespace windowtexts

// One of the window's own texts, named by its English text. Only a text of the list above makes
// one (anything else does not compile), so every text shown through it is in the export.
class WindowText {
public:
    consteval WindowText(const char* english) : index_(indexOf(english)) {}

    const char* english() const { return windowtexts::kTexts[index_]; }
    std::size_t index() const { return index_; }

private:
    static consteval std::size_t indexOf(const char* english)
    {
        for (std::size_t i = 0; i < windowtexts::kCount; ++i)
            if (windowtexts::sameText(windowtexts::kTexts[i], english))
                return i;
        throw "not one of the window's own texts";
    }

    std::size_t index_;
};

// The shown form of the window's own texts for the language in use. There is one language for
// the program, so the forms are the program's: a language the settings tree loads sets them
// for every screen built after it, and for the tray menu and the status view as they follow it.
class WindowTexts {
public:
    // The text shown for t: its translation in the language in use, else the English text.
    static std::string text(WindowText t);
    // The text shown for t with each "{}" replaced, in order, by the next part (taken as it is;
    // a "{}" without a part stays).
    static std::string format(WindowText t, std::initializer_list<std::string_view> parts);
    // Takes the translations the table gives (an empty table: the English texts).
    static void take(const LanguageTable& table);
    // The export's lines: each English text and the text shown for it.
    static std::vector<std::pair<std::string, std::string>> exportLines();

    // A text of the program's data that the window shows (a question's title, message and
    // answers, an option of a list, a file type): each of its lines as the language in use gives
    // it, a line it does not give as it is. The key of a line is the line itself, as for the
    // window's own texts.
    static std::string shown(std::string_view text);
    // Appends the export's lines of such a text: one per line of it that a language file can
    // carry (not empty, holding a letter, at most kLongestLine characters), with the text shown
    // for it.
    static void addExportLines(std::string_view text, std::vector<std::pair<std::string, std::string>>& lines);
    // The longest line of a text that the export gives: a key and a translation of its length
    // and the "=" fill one line of a language file, which the reader takes whole.
    static constexpr std::size_t kLongestLine = 255;
    // How many times a language was taken: what shows these texts since before (the tray menu,
    // the window's status view) compares it with the count it last saw to follow a new language.
    static uint32_t languageChanges();
};
