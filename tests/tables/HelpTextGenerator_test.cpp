// The build tool that turns the help-text data file into constant rows: what it writes for a
// record, and the slips in the data that stop the build instead of leaving a text out.

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct GeneratorRun {
    int status;
    std::string output;    // the generated source
    std::string messages;  // what the tool told
};

struct DataFile {
    const char* name;
    const char* data;
};

// Runs the tool on the data files in the order given, as the build runs it on the areas' files.
GeneratorRun generate(const std::vector<DataFile>& files)
{
    TempFolder dir;
    std::string command = std::string(ZR_BINARY_DIR) + "/zr_help_text_generator";
    for (const DataFile& f : files) {
        writeWholeFile(dir / f.name, f.data);
        command += " " + (dir / f.name);
    }
    command += " " + (dir / "out.cpp") + " 2> " + (dir / "messages.txt");
    const int status = std::system(command.c_str());
    return {status, readWholeFile(dir / "out.cpp"), readWholeFile(dir / "messages.txt")};
}

GeneratorRun generate(const std::string& data)
{
    return generate({{"HelpTexts.txt", data.c_str()}});
}

} // namespace

TEST(HelpTextGenerator, WritesEachTextOnceAndARowPerIdentifier)
{
    const GeneratorRun run = generate("# comment\n"
                             "@ PARAM_INPUT1_Gain\n"
                             "Gain \"of\" C:\\temp?\?!\n"
                             "\n"
                             "@ PARAM_INPUT2_Gain = PARAM_INPUT1_Gain\n"
                             "@ ID_OPEN_BYPASS\n"
                             "Turn all processing off.\n");
    ASSERT_EQ(run.status, 0) << run.messages;
    // Quotes, backslashes and a would-be trigraph escaped; a line break ends a literal.
    EXPECT_NE(run.output.find("constexpr char kText_PARAM_INPUT1_Gain[] =\n    \"Gain \\\"of\\\" C:\\\\temp?\\?!\\n\";"),
              std::string::npos)
        << run.output;
    // The last text ends where the file ends, less its final line feed.
    EXPECT_NE(run.output.find("constexpr char kText_ID_OPEN_BYPASS[] =\n    \"Turn all processing off.\";"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("    {PARAM_INPUT1_Gain, kText_PARAM_INPUT1_Gain},\n"
                              "    {PARAM_INPUT2_Gain, kText_PARAM_INPUT1_Gain},\n"
                              "    {ID_OPEN_BYPASS, kText_ID_OPEN_BYPASS},\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("kHelpTextRowCount = 3;"), std::string::npos);
}

TEST(HelpTextGenerator, ASlipInTheDataStopsTheBuild)
{
    const struct {
        const char* data;
        const char* message;
    } cases[] = {
        {"@ PARAM_Bypass\nText.\n@ PARAM_Bypass\nAgain.\n", "HelpTexts.txt:3: PARAM_Bypass has a text already"},
        {"@ PARAM_Bypass = ID_OPEN_BYPASS\n@ ID_OPEN_BYPASS\nText.\n",
         "HelpTexts.txt:1: \"ID_OPEN_BYPASS\" names no earlier record"},
        {"@ PARAM_Bypass\n@ ID_OPEN_BYPASS\nText.\n", "HelpTexts.txt:1: PARAM_Bypass has an empty text"},
        {"@ PARAM Bypass\nText.\n", "HelpTexts.txt:1: \"PARAM Bypass\" is no identifier name"},
        {"# comment\nstray words\n@ PARAM_Bypass\nText.\n", "HelpTexts.txt:2: neither a comment nor a record"},
    };
    for (const auto& c : cases) {
        const GeneratorRun run = generate(c.data);
        EXPECT_NE(run.status, 0) << c.data;
        EXPECT_NE(run.messages.find(c.message), std::string::npos) << run.messages;
        EXPECT_EQ(run.output, "") << "a failed run leaves no source: " << c.data;
    }
}

// The areas' files are read in their order into one run of rows: a file's last text ends where its
// file ends, a record may take the text of a record of an earlier file, and each file's rows are
// its own constant list, named after the file.
TEST(HelpTextGenerator, EachDataFileGivesItsOwnListInTheOrderOfTheFiles)
{
    const GeneratorRun run = generate({{"First.txt", "# the first area\n"
                                                     "@ PARAM_INPUT1_Gain\n"
                                                     "Gain.\n"
                                                     "\n"
                                                     "@ ID_OPEN_BYPASS\n"
                                                     "Off.\n"},
                                       {"Second.txt", "# the second area\n"
                                                      "@ PARAM_INPUT2_Gain = PARAM_INPUT1_Gain\n"
                                                      "@ PARAM_Bypass\n"
                                                      "Bypass.\n"}});
    ASSERT_EQ(run.status, 0) << run.messages;
    EXPECT_NE(run.output.find("constexpr char kText_PARAM_INPUT1_Gain[] =\n    \"Gain.\\n\";"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("constexpr char kText_ID_OPEN_BYPASS[] =\n    \"Off.\";"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("kText_PARAM_INPUT2_Gain"), std::string::npos) << run.output;
    const std::size_t first = run.output.find("    {PARAM_INPUT1_Gain, kText_PARAM_INPUT1_Gain},\n"
                                              "    {ID_OPEN_BYPASS, kText_ID_OPEN_BYPASS},\n");
    const std::size_t second = run.output.find("    {PARAM_INPUT2_Gain, kText_PARAM_INPUT1_Gain},\n"
                                               "    {PARAM_Bypass, kText_PARAM_Bypass},\n");
    ASSERT_NE(first, std::string::npos) << run.output;
    ASSERT_NE(second, std::string::npos) << run.output;
    EXPECT_LT(first, second);
    EXPECT_NE(run.output.find("kHelpTextRowCount = 4;"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("constinit const std::span<const HelpTextRow> kFirstHelpRows {kHelpTextRows + 0, 2};"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("constinit const std::span<const HelpTextRow> kSecondHelpRows {kHelpTextRows + 2, 2};"),
              std::string::npos)
        << run.output;
}

TEST(HelpTextGenerator, ASlipAcrossTheDataFilesStopsTheBuild)
{
    const struct {
        std::vector<DataFile> files;
        const char* message;
    } cases[] = {
        {{{"First.txt", "@ PARAM_Bypass = ID_OPEN_BYPASS\n"}, {"Second.txt", "@ ID_OPEN_BYPASS\nText.\n"}},
         "First.txt:1: \"ID_OPEN_BYPASS\" names no earlier record"},
        {{{"First.txt", "@ PARAM_Bypass\nText.\n"}, {"Second.txt", "# again\n@ PARAM_Bypass\nAgain.\n"}},
         "Second.txt:2: PARAM_Bypass has a text already"},
        {{{"First.txt", "@ PARAM_Bypass\nText.\n"}, {"Second.txt", "stray words\n@ ID_OPEN_BYPASS\nText.\n"}},
         "Second.txt:1: neither a comment nor a record"},
        {{{"2nd.txt", "@ PARAM_Bypass\nText.\n"}}, "2nd.txt: \"2nd\" gives no list name"},
    };
    for (const auto& c : cases) {
        const GeneratorRun run = generate(c.files);
        EXPECT_NE(run.status, 0) << c.message;
        EXPECT_NE(run.messages.find(c.message), std::string::npos) << run.messages;
        EXPECT_EQ(run.output, "") << "a failed run leaves no source: " << c.message;
    }
}
