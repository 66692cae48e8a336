// What the program saves comes back as it was at the next start, whatever the order of the
// entries in the file: a value whose range, choices or rules follow another setting included.

#include "params/EnumItem.h"
#include "params/Int64Item.h"
#include "params/NumericItem.h"
#include "params/ParamIds.h"
#include "params/PopupButtonItem.h"
#include "params/StringItem.h"
#include "settings/IniFile.h"
#include "settings/SettingsTextCheck.h"
#include "tests/settings/PagesFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A value of the item other than its current one that it takes as it stands: near the low end
// of its range or choices (high false) or near the high end.
std::string otherValue(SettingsItem& item, int index, bool high)
{
    std::vector<std::string> candidates;
    if (dynamic_cast<PopupButtonItem*>(&item) != nullptr) {
        candidates = {"0", "1"};
    } else if (auto* choice = dynamic_cast<EnumItem*>(&item)) {
        for (int32_t i = 0; i < choice->optionCount(); ++i)
            candidates.push_back(choice->options()[i].label);
        if (high)
            std::reverse(candidates.begin(), candidates.end());
    } else if (auto* number = dynamic_cast<NumericItem*>(&item)) {
        for (double share : {high ? 0.9 : 0.3, 1.0}) {
            char text[64];
            std::snprintf(text, sizeof text, "%.9g", number->rangeMin() + (number->rangeMax() - number->rangeMin()) * share);
            candidates.push_back(text);
        }
    } else if (auto* integer = dynamic_cast<Int64Item*>(&item)) {
        candidates = {std::to_string(high ? integer->rangeMax() - 1 : integer->rangeMin() + 1),
                      std::to_string(integer->rangeMax())};
    } else if (dynamic_cast<StringItem*>(&item) != nullptr) {
        candidates = {"10.1.2.3", "x1"};
    }
    const std::string current = item.settingsText(index);
    for (const std::string& c : candidates)
        if (c != current && checkSettingsText(item, index, c).verdict == SettingsTextVerdict::Accepted)
            return c;
    return {};
}

// The lines of a settings text with the sections, and the entries within each, in the opposite
// order.
std::string reversedEntries(const std::string& text)
{
    std::vector<std::vector<std::string>> sections;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(pos, end - pos);
        pos = end;
        if (line.rfind("[", 0) == 0 || sections.empty())
            sections.emplace_back();
        sections.back().push_back(line);
    }
    std::string out;
    for (auto s = sections.rbegin(); s != sections.rend(); ++s) {
        out += s->front();
        for (auto l = s->rbegin(); l + 1 != s->rend(); ++l)
            out += *l;
    }
    return out;
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

// Every setting a file gives back is set, one after the other as a user would (the rules run
// after each), to a value of its own near the low end and the numbers then near the high end (and
// the other way round); the file saved
// then is read by a new tree with its entries in the opposite order, which saves the same file
// and says nothing was wrong with it. The realtime request is left alone: a start carries it out
// and saves it done.
TEST_F(PagesTree, EverySavedValueIsReadBackWhateverTheOrderOfTheEntries)
{
    for (const bool high : {false, true}) {
        SCOPED_TRACE(high ? "values near the high ends" : "values near the low ends");
        build();
        refresh();
        // The numbers once more: a range that follows a switch after them is open only now.
        for (const bool numbersOnly : {false, true}) {
            for (SettingsItem* item : tree->items()) {
                if (!item->isStored() || !item->isHeld(true) || item->id() == PARAM_PROCESS_PRIORITY_RT_DESIRED
                    || (numbersOnly && dynamic_cast<NumericItem*>(item) == nullptr))
                    continue;
                for (int32_t j = 0; j < item->valueCount(); ++j) {
                    const std::string v = item->hasSettingsText(j) ? otherValue(*item, j, high != numbersOnly) : "";
                    if (v.empty())
                        continue;
                    item->loadFromSettingsText(j, v.c_str());
                    refresh();
                }
            }
        }
        // The input 2 use, which files keep in its four switches, is chosen in its list last: the
        // switches set one by one above may contradict each other, and a file of such switches
        // reads back as the use they stand for.
        SettingsItem& input2Use = item(PARAM_INPUT2_Mode);
        input2Use.loadFromSettingsText(0, otherValue(input2Use, 0, high).c_str());
        refresh();
        refresh();
        const std::string saved = dir.path() + "/saved.ini";
        ASSERT_TRUE(tree->saveSettingsFile(saved, ID_SAVE_TOTALINI, false, true, -1));
        const std::string first = fileText(saved);
        // The post amplifier above 0 dB, its limit off.
        ASSERT_NE(first.find("Post amplifier - Limit at 0 dB=0\r\n"), std::string::npos) << first;
        ASSERT_EQ(first.find("Post amplifier=1\r\n"), std::string::npos) << first;

        const std::string reversed = dir.path() + "/reversed.ini";
        std::ofstream(reversed, std::ios::binary) << reversedEntries(first);
        build();
        model.messages.clear();
        ASSERT_TRUE(tree->loadSettingsFile(false, reversed, ID_SAVE_TOTALINI, false, -1));
        tree->applyPendingChanges();
        refresh();
        for (const std::string& m : model.messages)
            ADD_FAILURE() << m;
        ASSERT_TRUE(tree->saveSettingsFile(saved, ID_SAVE_TOTALINI, false, true, -1));
        const std::string again = fileText(saved);
        if (again == first)
            continue;
        static const std::string missing = "(missing)";
        IniSectionMap before;
        IniSectionMap after;
        parseIniText(first, before);
        parseIniText(again, after);
        for (const auto& [section, keys] : before.sections())
            for (const auto& [key, value] : keys)
                EXPECT_EQ(after.value(section, key, missing), value) << "[" << section << "] " << key;
    }
}
