// The build tool that turns the help-text data file into constant rows: what it writes for a
// record, and the slips in the data that stop the build instead of leaving a text out.

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct GeneratorRun {
    int status;
    std::string output;    // the generated source
    std::string messages;  // what the tool told
};

GeneratorRun generate(const std::string& data)
{
    TempFolder dir;
    writeWholeFile(dir / "HelpTexts.txt", data);
    const std::string command = std::string(ZR_BINARY_DIR) + "/zr_help_text_generator " + (dir / "HelpTexts.txt")
                                + " " + (dir / "out.cpp") + " 2> " + (dir / "messages.txt");
    const int status = std::system(command.c_str());
    return {status, readWholeFile(dir / "out.cpp"), readWholeFile(dir / "messages.txt")};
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
