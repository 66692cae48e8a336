#include "audio_io/IoStatusReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One look at an I/O: its status text and whether it is served.
struct Look {
    const char* text;
    bool served;
};

std::vector<std::string> linesFor(const std::vector<Look>& looks)
{
    IoStatusReport report;
    std::vector<std::string> lines;
    for (const Look& look : looks) {
        std::string line;
        if (report.update(2, look.text, look.served, line))
            lines.push_back(line);
    }
    return lines;
}

} // namespace

TEST(IoStatusReport, OneLinePerRealChange)
{
    const struct {
        const char* name;
        std::vector<Look> looks;
        std::vector<std::string> lines;
    } cases[] = {
        {"a device that works from the start says nothing", {{"", false}, {"", true}, {"", true}}, {}},
        {"a failure is told once however long it lasts",
         {{"", true}, {"No JACK server is running", false}, {"No JACK server is running", false}},
         {"No JACK server is running"}},
        {"a text that clears between two attempts of one failure is no change",
         {{"No JACK server is running", false}, {"", false}, {"No JACK server is running", false}, {"", false}},
         {"No JACK server is running"}},
        {"the recovery is told when the I/O is served again",
         {{"No JACK server is running", false}, {"", false}, {"", true}, {"", true}},
         {"No JACK server is running", "Device working again"}},
        {"another failure is another line",
         {{"Device in use", false}, {"Unsupported sample rate 44100 Hz", false}},
         {"Device in use", "Unsupported sample rate 44100 Hz"}},
        {"an I/O without a device to use has not failed (the device scan says so in one line)",
         {{"No sound cards found", false}, {"No sound cards found", false}, {"", true}}, {}},
        {"after a recovery the same failure is news again",
         {{"Device in use", false}, {"", true}, {"Device in use", false}},
         {"Device in use", "Device working again", "Device in use"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(linesFor(c.looks), c.lines);
    }
}

TEST(IoStatusReport, KindsAreToldApartAndResetForgets)
{
    IoStatusReport report;
    std::string line;
    EXPECT_TRUE(report.update(2, "Device in use", false, line));
    EXPECT_TRUE(report.update(4, "Device in use", false, line)) << "each I/O is told about";
    EXPECT_FALSE(report.update(2, "Device in use", false, line));
    EXPECT_FALSE(report.update(6, "x", false, line)) << "no such kind";
    EXPECT_FALSE(report.update(-1, "x", false, line));
    report.reset();
    EXPECT_TRUE(report.update(2, "Device in use", false, line));
    EXPECT_EQ(line, "Device in use");
}
