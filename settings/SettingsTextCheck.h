#pragma once

#include <string>

class SettingsItem;

// How a value text read from a settings file fits the item it is meant for. A file written by
// hand or by another program can hold a number where a choice belongs, a choice this program
// does not offer, or a value outside the item's range; such an entry must not reach the item
// as it stands, and the user is told once per file (SettingsTree::applySettingsMap). A choice
// name the item does not offer is no fault of the file: the item reads it as it reads any stored
// name, finds no choice and returns to its start value, as at a first start; the user is told
// that value, as for every other entry that is not used as it stands.
enum class SettingsTextVerdict {
    Accepted,       // the text is taken as it is
    Clamped,        // out of range: the nearest value in range is taken instead (text below)
    WrongType,      // not a value of the item's kind: the item keeps its value
    UnknownChoice,  // a choice the item does not offer: applied as it is, it gives the item its start value
    Refused,        // a text the item refuses as a typed one (reason below): the item keeps its value
};

struct SettingsTextCheck {
    SettingsTextVerdict verdict = SettingsTextVerdict::Accepted;
    // The text to apply: the file's text, or the clamped value's text.
    std::string text;
    // Why a text was cut or refused, in the item's words; empty for the verdict's own words.
    std::string reason;
    // For a text the item does not take (WrongType, Refused): what stays in force, as the report
    // says it (keptValueWords); empty: "the setting is kept".
    std::string kept{};
};

// Checks the text for value index of the item: switches take integers (0 or 1), numbers a
// finite number within the item's range, enumerated items one of their options' stored names
// (any name where the item keeps names it does not list, such as device names), texts at most
// their length (cut to it, or refused when the item refuses longer texts). Other items take any
// text.
SettingsTextCheck checkSettingsText(SettingsItem& item, int index, const std::string& text);

// What an entry that is not taken leaves in force, in a load report's words: at a start the
// setting's start value ("its start value "4001" is used"), later the value the program runs
// with (""47101" is kept"). current is the setting's settings text.
std::string keptValueWords(const std::string& current, bool atStart);

// Whether applying text to value index of the item would change the value it holds (read as the
// item reads a settings text; a text the item cannot read counts as a change). Leaves the item
// as it is.
bool settingsTextChangesValue(SettingsItem& item, int index, const std::string& text);

// A short description of a verdict for the user ("out of range, "65535" is used"). A value
// quoted in it is cut to a few dozen characters, so that one over-long value cannot fill the
// report.
std::string describeVerdict(const SettingsTextCheck& check);
// The same in fewer words where the item's reason is long (a form with its examples and its
// ranges): the reason up to its first ": ", that is what the setting takes without the details.
// Empty when describeVerdict is as short already.
std::string briefVerdict(const SettingsTextCheck& check);

// A value as a load report quotes it: in double quotes, cut after 40 characters (on a whole
// character) with its length said.
std::string shownSettingsValue(const std::string& text);

// A section or key name from the file as a load report names it: whole up to 60 characters,
// longer ones cut there (on a whole character) with their length said, so that an over-long name
// is still named and leaves the report room for the others.
std::string shownSettingsName(const std::string& name);
