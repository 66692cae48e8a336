#include "params/ParamIds.h"
#include "params/SubLevelItem.h"
#include "settings/IniFile.h"
#include "settings/PresetContentTables.h"
#include "settings/PresetRecord.h"
#include "tests/params/FakeItemHost.h"
#include "tests/settings/ScratchFolder.h"
#include "tests/support/EnvironmentOverride.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

namespace {

// 2024-05-01 12:30:05 UTC.
constexpr int64_t kMay1st = 1714566605;

// Runs a test body in a fixed time zone (UTC+2 without daylight saving) and restores the zone.
class FixedZone {
public:
    explicit FixedZone(const char* zone) : zone_("TZ", zone) { ::tzset(); }

private:
    // Members go in reverse order: the variable is put back first, then the zone is read again.
    struct ReadZoneAgain {
        ~ReadZoneAgain() { ::tzset(); }
    } readAgain_;
    EnvironmentOverride zone_;
};

IniSectionMap parsed(const std::string& text)
{
    IniSectionMap map;
    parseIniText(text, map);
    return map;
}

// What the content summary reads of the model's sub-level node: the group's item, the raw
// identifier and the owned children in order.
struct GroupNode {
    SettingsItem* item = nullptr;
    int32_t id = -1;
    std::vector<std::unique_ptr<GroupNode>> children;
};

constexpr int32_t kOtherNode = 14639;

// Sub-level items and nodes over them: a group with a content name gets it as its title (an
// empty name: a plain heading), and its settings section; a node for a group's other settings
// (kOtherNode + the group, among the group's children) names the group's item, as the model's
// group nodes do.
class GroupNodes {
public:
    std::unique_ptr<GroupNode> node(int32_t id, const char* contentName, const char* section,
                                    std::vector<std::unique_ptr<GroupNode>> children = {})
    {
        auto n = std::make_unique<GroupNode>();
        n->id = id;
        const int32_t group = id >= kOtherNode ? id - kOtherNode : id;
        items_.push_back(std::make_unique<SubLevelItem>(&host_, data_.get(), group, 0,
                                                        contentName[0] != '\0' ? contentName : nullptr,
                                                        LabelPair(section), ItemLabels(contentName)));
        n->item = items_.back().get();
        n->children = std::move(children);
        for (auto& child : n->children)
            if (child->id == id + kOtherNode)
                child->item = n->item;
        return n;
    }

private:
    FakeItemHost host_;
    std::unique_ptr<ItemData> data_ = makeItemData();
    std::vector<std::unique_ptr<SubLevelItem>> items_;
};

template <class... Nodes>
std::vector<std::unique_ptr<GroupNode>> nodes(Nodes&&... n)
{
    std::vector<std::unique_ptr<GroupNode>> v;
    (v.push_back(std::move(n)), ...);
    return v;
}

} // namespace

TEST(PresetRecord, NewRecordAndTextCapacities)
{
    PresetRecord r;
    EXPECT_EQ(r.recentRank(), -1);
    EXPECT_EQ(r.recentRankText(), "-1");
    EXPECT_TRUE(r.isPresent());
    EXPECT_FALSE(r.isMissing());
    EXPECT_EQ(r.listPosition(), -1);
    EXPECT_TRUE(r.dateText().empty());
    EXPECT_EQ(r.creationTimeDecimal(), "0");

    r.setName(std::string(80, 'n'));
    r.setAuthor(std::string(70, 'a'));
    r.setFileName(std::string(400, 'f'));
    r.setDescription(std::string(500, 'd'));
    r.setFormat(std::string(300, 'x'));
    r.setSoftwareName(std::string(40, 's'));
    EXPECT_EQ(r.name().size(), 64u);
    EXPECT_EQ(r.author().size(), 64u);
    EXPECT_EQ(r.fileName().size(), 384u);
    EXPECT_EQ(r.description().size(), 384u);
    EXPECT_EQ(r.format().size(), 256u);
    EXPECT_EQ(r.softwareName().size(), 32u);
    EXPECT_TRUE(r.hasFileName(std::string(384, 'f') + "ignored beyond 384"));

    r.setRecentRank(12);
    EXPECT_EQ(r.recentRankText(), "12");
}

// The record is one fixed block: every text lives in the record itself, in this order and with
// these sizes (capacity and a terminating zero), so a record pointer is all a row or dialog needs.
TEST(PresetRecord, TextsAreFieldsOfTheRecordInOrder)
{
    PresetRecord r;
    r.setCreationTime(kMay1st);
    const char* const begin = reinterpret_cast<const char*>(&r);
    const char* const end = begin + sizeof r;
    auto offset = [&](const char* p) {
        EXPECT_TRUE(p >= begin && p < end) << "text outside the record";
        return p - begin;
    };
    const char* decimal = r.creationTimeDecimal().data();
    EXPECT_STREQ(decimal, "1714566605");
    const std::ptrdiff_t fileName = offset(r.fileName().data());
    // Ahead of the file name stand only the two one-byte kind flags (padded to the int32
    // boundary), the list position and the rank.
    EXPECT_EQ(fileName, 2 + 2 + 4 + 4) << "a field between the kind flags and the file name";
    EXPECT_EQ(offset(r.name().data()) - fileName, 385);
    EXPECT_EQ(offset(r.author().data()) - fileName, 385 + 65);
    EXPECT_EQ(offset(r.description().data()) - fileName, 385 + 65 + 65);
    EXPECT_EQ(offset(r.dateText().data()) - fileName, 385 + 65 + 65 + 385);
    EXPECT_EQ(offset(r.format().data()) - fileName, 385 + 65 + 65 + 385 + 65);
    EXPECT_EQ(offset(r.softwareVersion().data()) - fileName, 385 + 65 + 65 + 385 + 65 + 257);
    EXPECT_EQ(offset(r.softwareName().data()) - fileName, 385 + 65 + 65 + 385 + 65 + 257 + 33);
    EXPECT_EQ(offset(r.softwareClass().data()) - fileName, 385 + 65 + 65 + 385 + 65 + 257 + 33 * 2);
    EXPECT_EQ(offset(r.recentRankText().data()) - fileName, 385 + 65 + 65 + 385 + 65 + 257 + 33 * 3);
    // Then the latency, the two marks and the time, the time's text, the content states and the
    // scratch text of the decimal time.
    const std::ptrdiff_t timeText = offset(r.creationTimeText().data());
    EXPECT_GE(timeText - offset(r.recentRankText().data()), 12 + 4 + 2 + 8);
    EXPECT_GE(offset(decimal) - timeText, 64);
}

// A setter fills its field behind the text with zeros; the file name copy writes the same 384
// bytes and no terminator of its own.
TEST(PresetRecord, FieldsAreZeroFilledBehindTheirText)
{
    PresetRecord r;
    r.setName(std::string(80, 'n'));
    r.setName("b");
    const char* name = r.name().data();
    EXPECT_EQ(std::string(name, PresetRecord::kNameChars + 1), "b" + std::string(64, '\0'));

    char buffer[400];
    std::memset(buffer, 'x', sizeof buffer);
    copyPresetFileName(buffer, "abc");
    EXPECT_EQ(std::string(buffer, 385), "abc" + std::string(381, '\0') + "x");
    copyPresetFileName(buffer, std::string(390, 'f').c_str());
    EXPECT_EQ(std::string(buffer, 385), std::string(384, 'f') + "x");
}

// A header text from a file may hold a two-byte character right at its field's limit: the
// record keeps whole characters, so the cut name is written back and shown without a broken one.
TEST(PresetRecord, HeaderTextsAreCutBetweenCharacters)
{
    struct Case {
        const char* field;
        void (PresetRecord::*set)(std::string_view);
        std::string_view (PresetRecord::*get)() const;
        std::size_t limit;
    };
    const Case cases[] = {
        {"name", &PresetRecord::setName, &PresetRecord::name, PresetRecord::kNameChars},
        {"author", &PresetRecord::setAuthor, &PresetRecord::author, PresetRecord::kAuthorChars},
        {"description", &PresetRecord::setDescription, &PresetRecord::description, PresetRecord::kDescriptionChars},
        {"format", &PresetRecord::setFormat, &PresetRecord::format, PresetRecord::kFormatChars},
        {"software name", &PresetRecord::setSoftwareName, &PresetRecord::softwareName, PresetRecord::kSoftwareChars},
    };
    const std::string twoBytes = "\xC3\xA9"; // e with an acute accent
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        PresetRecord r;
        // The character would straddle the limit: it goes whole.
        (r.*c.set)(std::string(c.limit - 1, 'a') + twoBytes + "tail");
        EXPECT_EQ((r.*c.get)(), std::string(c.limit - 1, 'a'));
        // It ends right at the limit: it stays.
        (r.*c.set)(std::string(c.limit - 2, 'a') + twoBytes + "tail");
        EXPECT_EQ((r.*c.get)(), std::string(c.limit - 2, 'a') + twoBytes);
    }
}

// The combined display text follows every change of the name or the author: the name, then
// " - " and the author when there is one, each as its field keeps it; a header taken from a
// read record brings its own.
TEST(PresetRecord, TheDisplayTextCombinesTheNameAndTheAuthor)
{
    EXPECT_EQ(PresetRecord().displayText(), "");
    struct Case {
        const char* what;
        std::string name, author;
        std::string shown;
    };
    const Case cases[] = {
        {"both", "Warm", "Ann", "Warm - Ann"},
        {"no author", "Warm", "", "Warm"},
        {"no name", "", "Ann", " - Ann"},
        {"cut fields", std::string(80, 'n'), std::string(70, 'a'), std::string(64, 'n') + " - " + std::string(64, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PresetRecord byName;
        byName.setAuthor(c.author);
        byName.setName(c.name);
        EXPECT_EQ(byName.displayText(), c.shown) << "rebuilt after the name";
        PresetRecord byAuthor;
        byAuthor.setName(c.name);
        byAuthor.setAuthor(c.author);
        EXPECT_EQ(byAuthor.displayText(), c.shown) << "rebuilt after the author";
        byAuthor.setDescription("Other");
        EXPECT_EQ(byAuthor.displayText(), c.shown) << "the description is not part of it";
        PresetRecord taker;
        taker.setName("Old");
        taker.setAuthor("Someone");
        taker.takeHeaderFrom(byName);
        EXPECT_EQ(taker.displayText(), c.shown) << "a read header";
    }
}

TEST(PresetRecord, CreationTimeTextIsLocalAndStampIsUtc)
{
    FixedZone zone("<+02>-2");
    ScratchFolder dir;
    PresetRecord r;
    r.setCreationTime(kMay1st);
    EXPECT_EQ(r.creationTimeText(), "2024-05-01 14:30:05");
    EXPECT_EQ(r.creationTimeDecimal(), "1714566605");
    r.setAuthor("J. Doe");
    r.setName("Rock 2");
    ASSERT_TRUE(r.makeUniqueFileName(dir.path() + "/"));
    EXPECT_EQ(r.fileName(), dir.path() + "/J__Doe_-_Rock_2_-_2024-05-01_12-30-05.kps");
    ASSERT_TRUE(r.makeUniqueFileName(dir.path() + "/"));
    EXPECT_EQ(r.fileName(), dir.path() + "/J__Doe_-_Rock_2_-_2024-05-01_12-30-05.1.kps");

    r.setCreationTime(0);
    EXPECT_EQ(r.creationTimeText(), "-/-");
    PresetRecord builtIn;
    builtIn.setBuiltIn(true);
    builtIn.setCreationTime(kMay1st);
    EXPECT_EQ(builtIn.creationTimeText(), "-/-");
    EXPECT_EQ(builtIn.creationTime(), 0);
    EXPECT_EQ(builtIn.storedCreationTime(), kMay1st);
}

TEST(PresetRecord, UniqueFileNamePieces)
{
    ScratchFolder dir;
    const std::string folder = dir.path() + "/";
    const struct {
        const char* author;
        const char* name;
        bool builtIn;
        const char* expected;
    } cases[] = {
        {"", "Rock", false, "_-_Rock_-_2024-05-01_12-30-05.kps"},
        {"Ann", "", false, "Ann_-__-_2024-05-01_12-30-05.kps"},
        {"a.b,c/d\\e", "x y\xC3\xA9", false, "a_b_c_d_e_-_x_y___-_2024-05-01_12-30-05.kps"},
        {"!@#()", "09azAZ", false, "!@#()_-_09azAZ_-_2024-05-01_12-30-05.kps"},
        {"Built", "In", true, "Built_-_In_-_1970-01-01_00-00-00.kps"},
    };
    for (const auto& c : cases) {
        PresetRecord r;
        r.setBuiltIn(c.builtIn);
        r.setCreationTime(kMay1st);
        r.setAuthor(c.author);
        r.setName(c.name);
        ASSERT_TRUE(r.makeUniqueFileName(folder)) << c.expected;
        EXPECT_EQ(r.fileName(), folder + c.expected);
        EXPECT_TRUE(dir.exists(c.expected)) << "the name is claimed on disk";
    }
}

TEST(PresetRecord, UniqueFileNameUsesNowForMinusOne)
{
    ScratchFolder dir;
    PresetRecord r;
    r.setCreationTime(-1);
    r.setName("Now");
    const std::time_t before = std::time(nullptr);
    ASSERT_TRUE(r.makeUniqueFileName(dir.path() + "/"));
    std::tm utc {};
    gmtime_r(&before, &utc);
    char year[16];
    std::snprintf(year, sizeof year, "%04d", utc.tm_year + 1900);
    EXPECT_NE(r.fileName().find(std::string("_-_Now_-_") + year), std::string::npos) << r.fileName();
}

TEST(PresetRecord, FolderOfTheCandidateNameIsFinal)
{
    // A file of the first name moves on; a folder of the next name ends the search there.
    ScratchFolder dir;
    dir.write("_-_X_-_2024-05-01_12-30-05.kps", "taken");
    std::filesystem::create_directory(dir.file("_-_X_-_2024-05-01_12-30-05.1.kps"));
    PresetRecord r;
    r.setCreationTime(kMay1st);
    r.setName("X");
    ASSERT_TRUE(r.makeUniqueFileName(dir.path() + "/"));
    EXPECT_EQ(r.fileName(), dir.file("_-_X_-_2024-05-01_12-30-05.1.kps"));
    EXPECT_TRUE(std::filesystem::is_directory(r.fileName()));
    EXPECT_FALSE(std::filesystem::exists(dir.file("_-_X_-_2024-05-01_12-30-05.2.kps")));
}

TEST(PresetRecord, AllCandidatesTakenFailsWithoutOverwriting)
{
    ScratchFolder dir;
    const std::string stem = "_-_Full_-_2024-05-01_12-30-05";
    dir.write(stem + ".kps", "keep");
    for (int k = 1; k <= 999; ++k)
        dir.write(stem + "." + std::to_string(k) + ".kps", "keep");
    PresetRecord r;
    r.setCreationTime(kMay1st);
    r.setName("Full");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(r.makeUniqueFileName(dir.path() + "/"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("No free preset file name"), std::string::npos) << err;
    EXPECT_EQ(dir.read(stem + ".999.kps"), "keep");
}

TEST(PresetRecord, OverlongFileNameIsRefused)
{
    ScratchFolder dir;
    const std::string folder = dir.path() + "/" + std::string(150, 'f') + "/" + std::string(150, 'g') + "/";
    std::filesystem::create_directories(folder);
    PresetRecord r;
    r.setAuthor(std::string(64, 'a'));
    r.setName(std::string(64, 'n'));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(r.makeUniqueFileName(folder));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("longer than 384"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(PresetRecord, ContentMaskCountsEveryNonZeroStateAndNoMissingGroup)
{
    const struct {
        std::vector<std::pair<int32_t, int32_t>> states;
        int32_t mask;
    } cases[] = {
        {{}, 0},
        {{{ID_SUBLEVEL_FM_SIGNAL, 1}, {ID_SUBLEVEL_GLOBAL, 1}}, 12},
        {{{ID_SUBLEVEL_FM_RDS, 1}}, 4},
        // An unknown state (-1) is not 0, so it counts; a group the map lacks does not.
        {{{ID_SUBLEVEL_TOP1, -1}, {ID_SUBLEVEL_TOP2, 0}}, 1},
        {{{ID_SUBLEVEL_TOP1, -1}, {ID_SUBLEVEL_FM_SIGNAL, 1}, {ID_SUBLEVEL_GLOBAL, 1}}, 13},
        {{{ID_SUBLEVEL_FM, 0}, {ID_SUBLEVEL_FM_RDS, -1}, {ID_SUBLEVEL_HD, 2}}, 4 | 32},
        {{{ID_SUBLEVEL_TOP1, 1}, {ID_SUBLEVEL_TOP2, 1}, {ID_SUBLEVEL_AM, 1}, {ID_SUBLEVEL_HD, 1}}, 1 | 2 | 16 | 32},
    };
    for (const auto& c : cases) {
        PresetRecord r;
        for (const auto& [id, state] : c.states)
            r.setContentState(id, state);
        EXPECT_EQ(r.contentMask(), c.mask) << c.states.size();
    }
}

TEST(PresetContent, ContainsText)
{
    EXPECT_EQ(preset_contains_text("Processing", false), "Contains Processing settings");
    EXPECT_EQ(preset_contains_text("Configuration", true), "Contains other Configuration settings");
}

TEST(PresetContent, TablesMatchTheirSources)
{
    EXPECT_EQ(kContentKeyTests[0].group, ID_SUBLEVEL_GLOBAL);
    EXPECT_STREQ(kContentKeyTests[0].key, "Bypass Rurez");
    EXPECT_EQ(kContentKeyTests[0].section, nullptr);
    EXPECT_EQ(kContentKeyTests[19].group, ID_SUBLEVEL_HD);
    EXPECT_EQ(kContentKeyTests[19].section, &settingsSection(SettingsSection::ClipperCommon));
    EXPECT_STREQ(kContentKeyTests[19].section->effectiveName(), "Common");
    EXPECT_EQ(kContentSectionTestGroups[0], 10183);
    EXPECT_EQ(kContentSectionTestGroups[54], 14598);
    EXPECT_EQ(kContentGroupFolds[10].group, ID_SUBLEVEL_FM_CALIBRATE);
    EXPECT_EQ(kContentGroupFolds[10].foldedTo, ID_SUBLEVEL_SOUNDCARDS_FM);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(kContentGroupFolds[i].foldedTo, ID_SUBLEVEL_FM);
}

class PresetContentStates : public ::testing::Test {
protected:
    // Configuration with CPU and scheduler below it; repair with a nameless group below it;
    // processing with its other-settings node; the nameless buttons group with a named child.
    GroupNodes made;
    std::vector<std::unique_ptr<GroupNode>> roots = nodes(
        made.node(ID_SUBLEVEL_GLOBAL, "Configuration", "Quello Tone Configuration",
                  nodes(made.node(ID_SUBLEVEL_GLOBAL_CPU, "CPU", "Quello Tone Configuration"),
                        made.node(ID_SUBLEVEL_GLOBAL_SCHEDULER, "Scheduler", "Quello Tone Dynamic Settings"),
                        made.node(ID_SUBLEVEL_SOUNDCARDS_ASIO, "ASIO", "ASIO"))),
        made.node(ID_SUBLEVEL_TOP1, "Repair", "", nodes(made.node(ID_SUBLEVEL_DYNAMICS, "Dynamics", "Dynamics"))),
        made.node(ID_SUBLEVEL_TOP2, "Processing", "Common",
                  nodes(made.node(kOtherNode + ID_SUBLEVEL_TOP2, "Processing", "Common"))),
        made.node(ID_SUBLEVEL_BUTTONS, "", "", nodes(made.node(ID_SUBLEVEL_RUREZ, "Rurez", "Rurez"))));

    PresetRecord states(const std::string& text)
    {
        PresetRecord r;
        r.computeContentStates(roots, parsed(text));
        return r;
    }
};

TEST_F(PresetContentStates, EmptyTextLeavesEveryGroupUnknown)
{
    const PresetRecord r = states("");
    for (int32_t id : std::initializer_list<int32_t>{ID_SUBLEVEL_GLOBAL, ID_SUBLEVEL_GLOBAL_CPU, ID_SUBLEVEL_TOP1, ID_SUBLEVEL_TOP2,
                       ID_SUBLEVEL_BUTTONS, ID_SUBLEVEL_RUREZ, kOtherNode + ID_SUBLEVEL_TOP2})
        EXPECT_EQ(r.contentState(id), -1) << id;
    EXPECT_EQ(r.contentFlags().size(), 10u);
}

TEST_F(PresetContentStates, ContainsLineValues)
{
    const struct {
        const char* value;
        int32_t expected;
    } cases[] = {{"1", 1}, {"Yes", 1}, {"0", 0}, {"No", 0}, {"yes", 1}, {"true", 1}, {" 1", 1}};
    // Values other than 1/Yes/0/No fall through to the inference, which finds the CPU key.
    for (const auto& c : cases) {
        const PresetRecord r = states(std::string("[Preset info]\nContains CPU settings=") + c.value
                                      + "\n[Common]\nCPU usage - Quality (new style)=3\n");
        EXPECT_EQ(r.contentState(ID_SUBLEVEL_GLOBAL_CPU), c.expected) << c.value;
    }
    const PresetRecord none = states("[Preset info]\nContains CPU settings=yes\n");
    EXPECT_EQ(none.contentState(ID_SUBLEVEL_GLOBAL_CPU), -1);
}

TEST_F(PresetContentStates, InferenceWithoutContainsLines)
{
    const PresetRecord r = states("[Common]\nCPU usage - Quality (new style)=1\nPre amplifier=0\n"
                                  "[Quello Tone Dynamic Settings]\nx=1\n[Dynamics]\ny=1\n");
    EXPECT_EQ(r.contentState(ID_SUBLEVEL_GLOBAL_CPU), 1);
    EXPECT_EQ(r.contentState(ID_SUBLEVEL_GLOBAL_SCHEDULER), 1);
    EXPECT_EQ(r.contentState(ID_SUBLEVEL_SOUNDCARDS_ASIO), -1);
    EXPECT_EQ(r.contentState(ID_SUBLEVEL_DYNAMICS), -1) << "dynamics has no test of its own";
    EXPECT_EQ(r.contentState(ID_SUBLEVEL_TOP1), -1);
    EXPECT_EQ(r.contentState(kOtherNode + ID_SUBLEVEL_TOP2), 1);
    EXPECT_EQ(r.contentState(ID_SUBLEVEL_TOP2), 1) << "takes its children's combination";
    EXPECT_EQ(r.contentState(ID_SUBLEVEL_GLOBAL), 1) << "1 from CPU and scheduler, ASIO unknown";
}

TEST_F(PresetContentStates, NotSetValueCountsAsAbsent)
{
    const PresetRecord r = states("[Common]\nCPU usage - Quality (new style)=__NOT_SET__\n");
    EXPECT_EQ(r.contentState(ID_SUBLEVEL_GLOBAL_CPU), -1);
}

TEST_F(PresetContentStates, OldStyleLinesDecideTheirGroups)
{
    const PresetRecord r = states("[Preset info]\nContains Configuration=0\nContains Cleanup=1\n");
    EXPECT_EQ(r.contentState(ID_SUBLEVEL_GLOBAL), 0);
    EXPECT_EQ(r.contentState(ID_SUBLEVEL_TOP1), 1);
}

TEST_F(PresetContentStates, NewStyleProcessingLineStopsInference)
{
    const PresetRecord r = states("[Preset info]\nContains Processing settings=1\n"
                                  "[Common]\nCPU usage - Quality (new style)=1\n");
    EXPECT_EQ(r.contentState(ID_SUBLEVEL_TOP2), 1);
    EXPECT_EQ(r.contentState(ID_SUBLEVEL_GLOBAL_CPU), -1);
    EXPECT_EQ(r.contentState(ID_SUBLEVEL_GLOBAL), -1);
}

TEST_F(PresetContentStates, ParentLineOverridesChildrenAndNamelessGroupsPassUnknown)
{
    const PresetRecord r = states("[Preset info]\nContains Configuration settings=0\n"
                                  "Contains CPU settings=1\nContains Rurez settings=1\n");
    EXPECT_EQ(r.contentState(ID_SUBLEVEL_GLOBAL), 0);
    EXPECT_EQ(r.contentState(ID_SUBLEVEL_GLOBAL_CPU), 1);
    EXPECT_EQ(r.contentState(ID_SUBLEVEL_RUREZ), 1);
    EXPECT_EQ(r.contentState(ID_SUBLEVEL_BUTTONS), -1);
}
