#include "tables/help/HelpTextTable.h"

#include "params/ParamIdNames.h"
#include "platform/ProcessorBuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

const HelpTextTable& table()
{
    return HelpTextTable::instance();
}

std::uint64_t fnv1a(const char* data, std::size_t size, std::uint64_t hash = 0xcbf29ce484222325ULL)
{
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// A help text read by the last exit handler of the process, after every static object of the
// program has been destroyed: set by TextsOutliveEveryStaticObject in its own child process.
const char* volatile textReadAtExit = nullptr;

void readTextAfterStaticObjects()
{
    const char* text = textReadAtExit;
    if (text == nullptr)
        return;
    if (std::strcmp(text, "Enables Low Level Boost.") != 0)
        std::_Exit(3);
}

// Registered during static initialisation, before the table's library is initialised, so it runs
// after the exit handlers and destructors of everything that library built.
const int registeredAtStart = std::atexit(readTextAfterStaticObjects);

} // namespace

TEST(HelpTextTable, CountsOfIdentifiersAndDistinctTexts)
{
    int withText = 0;
    std::set<const char*> distinct;
    for (int id = 0; id < ID_IDCOUNT; ++id) {
        if (table().helpText(id)[0] == '\0')
            continue;
        ++withText;
        distinct.insert(table().helpText(id));
        EXPECT_GE(id, PARAM_ScreenUpdate) << IdNameTable(id);
        EXPECT_LE(id, ID_Kantar_samples1) << IdNameTable(id);
    }
    // Every page's list of help entries, added up; summary counts of 1391 identifiers and 1131
    // texts, and of 1390 and 1130, have been quoted, but no page names the more identifiers they
    // count.
    EXPECT_EQ(withText, 1381);
    EXPECT_EQ(static_cast<int>(distinct.size()), 1121);
    EXPECT_EQ(static_cast<int>(helpTextRows().size()), 1381);
}

TEST(HelpTextTable, RowsNameEachKnownIdentifierOnce)
{
    std::set<int> seen;
    for (int row = 0; row < static_cast<int>(helpTextRows().size()); ++row) {
        const HelpTextRow& r = helpTextRows()[row];
        ASSERT_GE(r.id, 1);
        ASSERT_LT(r.id, ID_IDCOUNT);
        EXPECT_STRNE(IdNameTable(r.id), "Unknown ID") << r.id;
        EXPECT_TRUE(seen.insert(r.id).second) << IdNameTable(r.id);
        ASSERT_NE(r.text, nullptr);
        EXPECT_NE(r.text[0], '\0') << IdNameTable(r.id);
        EXPECT_EQ(table().helpText(r.id), r.text) << IdNameTable(r.id);
    }
    EXPECT_EQ(helpTextRows()[0].id, ID_SUBLEVEL_GLOBAL);
    EXPECT_EQ(helpTextRows()[static_cast<int>(helpTextRows().size()) - 1].id, ID_OPEN_RF3);
}

// Each area of the settings tree gives its rows as one list of its own, from its own data file,
// and the table enters the lists in this order: one after the other they are the rows.
TEST(HelpTextTable, EachAreaGivesItsRowsAsOneListInTheOrderOfEntry)
{
    const struct {
        HelpTextArea area;
        int first;
        int last;
        std::size_t rows;
        std::size_t texts;  // distinct, whether entered first here or by an earlier area
    } areas[] = {
        {HelpTextArea::Configuration, ID_SUBLEVEL_GLOBAL, ID_OPEN_LATENCY_ASIO, 86, 86},
        {HelpTextArea::InputsOutputsAndFm, ID_SUBLEVEL_SOUNDCARDS_INPUT, PARAM_always_encode_for_high_sample_rate,
         156, 150},
        {HelpTextArea::ScaBs412AndRds, ID_SUBLEVEL_FM_SCA, PARAM_FM_RDS_EXGS, 97, 97},
        {HelpTextArea::RdsAfUecpAmAndRepair, ID_SUBLEVEL_RDS_AF, PARAM_dequanter_sizes, 146, 145},
        {HelpTextArea::DelossifierToLowLevelBooster, ID_SUBLEVEL_DELOSSIFIER, PARAM_Llb_lowpass_filter_start, 183,
         175},
        {HelpTextArea::AgcSinglebandAndStereo, ID_SUBLEVEL_LLB_SIDECHAIN, ID_SUBLEVEL_STEREO, 144, 139},
        {HelpTextArea::EnhancersEqAndCompressors, ID_SUBLEVEL_STEREO_BOOST, ID_KelvundBass_PLACE_0, 368, 252},
        {HelpTextArea::BassClippersAndLimiters, ID_SUBLEVEL_BASSKELVUND, ID_OPEN_RF3, 201, 193},
    };
    std::size_t at = 0;
    for (const auto& a : areas) {
        const std::span<const HelpTextRow> rows = helpTextRows(a.area);
        ASSERT_EQ(rows.size(), a.rows) << IdNameTable(a.first);
        EXPECT_STREQ(IdNameTable(rows.front().id), IdNameTable(a.first));
        EXPECT_STREQ(IdNameTable(rows.back().id), IdNameTable(a.last));
        std::set<const char*> texts;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            texts.insert(rows[i].text);
            ASSERT_LT(at + i, helpTextRows().size());
            EXPECT_EQ(rows[i].id, helpTextRows()[at + i].id) << "row " << i << " of " << IdNameTable(a.first);
            EXPECT_EQ(rows[i].text, helpTextRows()[at + i].text) << "row " << i << " of " << IdNameTable(a.first);
        }
        EXPECT_EQ(texts.size(), a.texts) << IdNameTable(a.first);
        at += rows.size();
    }
    EXPECT_EQ(at, helpTextRows().size());
}

// A group of entries stands in consecutive rows in the order the pages build them: the levels
// panel's text follows the quick-setup entries, as the processing page builds the panel after the
// quick-adjust page, and the main field of the first multiple AF method B line, which shares the
// tuning frequency's text, stands with the tuning frequency, before the same-content list.
TEST(HelpTextTable, GroupsStandInConsecutiveRowsInTheirOrder)
{
    const std::vector<std::vector<int>> groups = {
        {ID_SUBLEVEL_AM, ID_OPEN_GENCOM_AM, PARAM_AM_LowpassFilterFrequency_Enabled, PARAM_AM_LowpassFilterFrequency,
         ID_OPEN_GENCOM_AM3, PARAM_AM_Preemphasis, PARAM_AM_Preemphasize_output, ID_OPEN_GENCOM_AM4, PARAM_AM_Downmix,
         PARAM_AM_Stereo, ID_OPEN_GENCOM_AM2, PARAM_AM_AsymmetryEnabled, PARAM_AM_AsymmetryDirection,
         PARAM_AM_AsymmetryStrength, PARAM_AM_Asymmetry_AlsoForFM, ID_SUBLEVEL_TOP3, ID_SUBLEVEL_TOP3A,
         ID_SUBLEVEL_VURU, ID_OPEN_VURU, PARAM_VURU_InputSelection, PARAM_VURU_OutputLevel, ID_SUBLEVEL_PNR_MIC,
         ID_SUBLEVEL_NOISE_MIC, ID_SUBLEVEL_AGC_MIC, ID_SUBLEVEL_MULTIBAND3_MIC, ID_SUBLEVEL_SINGLEBAND2_MIC,
         ID_SUBLEVEL_TOP1},
        {PARAM_PreAmp, PARAM_PostAmp, PARAM_PostAmpLimit, ID_QUICK_SETUP0,
         PARAM_QUICK_ExtraLoudness, ID_QUICK_SETUP1, PARAM_QUICK_Aggressiveness, PARAM_QUICK_Density,
         ID_QUICK_SETUP2, PARAM_QUICK_Bass_Density, PARAM_QUICK_Bass_BandMix, PARAM_QUICK_BIYF,
         PARAM_QUICK_Mids_Density, PARAM_QUICK_Mids_BandMix, PARAM_QUICK_Presence_Density,
         PARAM_QUICK_Presence_BandMix, PARAM_QUICK_Highs_Density, PARAM_QUICK_Highs_BandMix, ID_OPEN_INPUT2,
         ID_SUBLEVEL_NATURALYDYNAMICS3},
        // The RDS entries after the group sequence: extended sequence, AF, EON, UECP, group overview.
        {PARAM_FM_RDS_GS, PARAM_FM_RDS_EXGS, ID_SUBLEVEL_RDS_AF, ID_OPEN_RDS_AF_AB, PARAM_FM_RDS_AFAB,
         ID_OPEN_RDS_AF_A_FREQS, PARAM_FM_RDS_AltFreq1, ID_OPEN_RDS_AF_B_MYFREQ, PARAM_FM_RDS_AFB_TUNINGFREQ,
         ID_SUBLEVEL_RDS_AF_B_SAME, ID_OPEN_RDS_AF_B_SAME, ID_SUBLEVEL_RDS_AF_B_LOCAL, ID_OPEN_RDS_AF_B_LOCAL,
         ID_SUBLEVEL_RDS_AF_B_MULTIPLE, ID_OPEN_RDS_AF_B_MULTIPLE, NOSAVEPARAM_Rds_AFBMULTIPLE_STRING_MAIN_0,
         NOSAVEPARAM_Rds_AFBMULTIPLE_STRING_SAME_0,
         NOSAVEPARAM_Rds_AFBMULTIPLE_STRING_REGIONAL_0,
         ID_SUBLEVEL_GLOBAL_EON, ID_OPEN_UECP_EONPSNSELECT, PARAM_UECP_EonPsnSelection_on,
         PARAM_UECP_EonFilterOnPSN, PARAM_UECP_EonOn_S000, PARAM_UECP_EonPsnSelection_S000,
         PARAM_UECP_EonPsnPi_S000, PARAM_UECP_EonPsnPs_S000, PARAM_UECP_EonPsnPty_S000, PARAM_PSN_SendPIN_S000,
         PARAM_UECP_EonPsnPin_S000, PARAM_UECP_EonPsnTp_S000, PARAM_UECP_EonPsnTa_S000,
         PARAM_PSN_SendLinkage_S000, PARAM_UECP_EonPsnLink_S000, PARAM_UECP_EonPsnAf_S000,
         PARAM_PSN_SendBurst14B_S000, ID_SUBLEVEL_GLOBAL_UECP, PARAM_UECP_Enable, PARAM_UECP_Mode,
         PARAM_UECP_TCPUDP, PARAM_UECP_Port, NOSAVEPARAM_UECP_COUNT, ID_OPEN_UECP_SPECIFIC, PARAM_UECP_Specific,
         PARAM_UECP_SFilter0, PARAM_UECP_SiteAddress, PARAM_UECP_EncoderAddress, PARAM_UECP_DSN, PARAM_UECP_PSN,
         PARAM_UECP_UseStandardRdsSettingsWhenClosed, ID_SUBLEVEL_RDS_GROUPCOUNT},
    };
    const std::span<const HelpTextRow> rows = helpTextRows();
    for (const std::vector<int>& group : groups) {
        const auto first =
            std::find_if(rows.begin(), rows.end(), [&](const HelpTextRow& r) { return r.id == group.front(); });
        ASSERT_NE(first, rows.end()) << IdNameTable(group.front());
        ASSERT_GE(static_cast<std::size_t>(rows.end() - first), group.size()) << IdNameTable(group.front());
        for (std::size_t i = 0; i < group.size(); ++i)
            EXPECT_STREQ(IdNameTable(first[static_cast<std::ptrdiff_t>(i)].id), IdNameTable(group[i]))
                << "row " << i << " of the group of " << IdNameTable(group.front());
    }
}

TEST(HelpTextTable, WholeTextsAreKeptByteForByte)
{
    const struct {
        int id;
        const char* text;
    } cases[] = {
        {ID_OPEN_BYPASS, "Turn all processing off."},
        {PARAM_NCME_protect_weird_shapes, "- "},
        {PARAM_DelossifierEnabled, "Enables the Pre-Ringing Killer"},
        {ID_OPEN_BASSKELVUND_AMP, "Effect strength."},
        {ID_SUBLEVEL_NCME_BASS, "Similar to the Auto EQ, but for bass only."},
        {ID_OPEN_SCA_ASIO, "Second audio input, mostly used for SCA audio encoded at 67 kHz."},
        {ID_OPEN_SCFM_ASIO,
         "Sound card settings for FM output. Note that if you use ASIO for FM output and the sample "
         "rate is not at least 176.4 kHz, some parts of the FM spectrum cannot be sent to the sound "
         "card.\n"},
        {PARAM_FM_PilotVolume, "The stereo pilot volume, in % of the maximum level."},
        // The buffer-fill restart: the normal output's group, its switch and thresholds, and the FM
        // output's group, which has no items and points to the normal output's.
        {ID_OPEN_NORMALSOUNDCARD_RESTART,
         "Controls buffer restarting. If the sound card buffer is nearly empty or nearly full for a longer "
         "period of time, which indicates that some sort of problem has occurred and might lead to hiccups in "
         "the audio, this will automatically act as if Restart sound cards is pressed.\n"},
        {PARAM_NORMALOUTPUT_AutoRestart, "Enables the automatic restart feature."},
        {PARAM_NORMALOUTPUT_AutoRestart_Below,
         "Restarts if the output buffer is filled below this percentage for a longer period."},
        {PARAM_NORMALOUTPUT_AutoRestart_Above,
         "Restarts if the output buffer is filled above this percentage for a longer period."},
        {ID_OPEN_FMSOUNDCARD_RESTART, "See Restart on buffer issues."},
        {PARAM_FM_StereoEncoder, "Enables the stereo coder. Requires a 192 kHz capable sound card.\n"},
        // The address fields point to the UECP protocol's own document by its name.
        {PARAM_UECP_Specific, "UECP \"Specific Address\". See the UECP protocol standard and UECP encoder settings.\n"},
        {PARAM_UECP_SiteAddress, "UECP \"Site Address\". See the UECP protocol standard and UECP encoder settings.\n"},
        {PARAM_UECP_EncoderAddress, "UECP \"Encoder Address\". See the UECP protocol standard and UECP encoder settings.\n"},
        {PARAM_UECP_DSN, "UECP \"DSN\". See the UECP protocol standard and UECP encoder settings.\n"},
        {PARAM_UECP_PSN, "UECP \"PSN\". See the UECP protocol standard and UECP encoder settings.\n"},
        {PARAM_FM_PreemphasizeOutput,
         "Outputs a pre-emphasized signal. If you leave this disabled and feed the signal to an FM transmitter, "
         "the sound will lack highs. Make sure that this is enabled when using an FM transmitter.\n\nIf this "
         "checkbox is disabled, processing (Advanced Clipper and Hard Limit output) is done with pre-emphasis, "
         "but signal that's sent to the output is de-emphasized, as it would be in an FM receiver. This means "
         "that you can hear the sound as it would be on a radio, but the signal is not suitable to send to a "
         "transmitter.\n\nAn exception is when the transmnitter performs pre-emphasis, but chances are that "
         "you'll get a pretty bad signal because in many cases the pre-emphasis circuit in a transmitter is "
         "non-phase linear, and it might not perfectly match the FM broadcast standard.\n"},
        {PARAM_StereoLimitAzimuth,
         "Maximum tape head displacement (assuming cassette tapes) to be detected and resolved. 0 "
         "disables this filter. Suggested value: 40 &mu;m.\n"},
        {PARAM_Singleband2_continuous_release,
         "Increases release speed if the level is reduced more. This makes the release behavior "
         "non-linear. \n"},
        {PARAM_Singleband3_legacy_limiter, "Needed for old presets. Don't turn this on.\n"},
        {PARAM_BASSTARDIZER_on, "Setting for old preset compatibility. Do not turn this on.\n"},
        {PARAM_Agc2_matrix_lminr_boost,
         "Sets the L-R level boost when the AGC is not active. If the AGC drops below the threshold "
         "level, that would also turn any stereo increase off. This setting can be used to set the "
         "\"baseline\" stereo increment when the AGC is inactive.\n\nWhen the AGC is active (for "
         "both L+R and L-R), this setting has no effect.\n"},
        {PARAM_Llb_attackSpeedThreshold,
         "The maximum attack speed. This is for the \"automatic/hydraulic door\" behavior: Push "
         "harder against it and at some point (this speed) it won't move faster anymore.\n"},
        {PARAM_UECP_Mode,
         "Switches between UECP (recommended!) and ASCII mode control. UECP is a standard created "
         "by the same group that created the RDS standard, and we recommend using that when "
         "available.\n\nHowever, some playout systems and other programs don't support UECP mode, "
         "and they support different dialects of an ASCII mode.\n\nASCII mode has been tested with "
         "Arctic Palm Center Stage Live RDS. At the moment it does not work with Magic RDS (we will "
         "fix that).\n\nIf you want to use ASCII mode, here are some example commands:\n"
         "Set a static 8-character PS text:\nPS=HELLO\nPS HELLO\nPS:HELLO\n\n"
         "Set a dynamic PS text, automatically split into sub-texts if longer than 8 characters:\n"
         "DPS=Hello there, this is a long text!\nAlternative names: PS_TEXT, DYNPS, DPS1.\n\n"
         "Set a Zorvik-style PS text, with instructions for scrolling, timing etc:\n"
         "ZORVIKPS=1s:Hello/2t<This text scrolls\n\n"
         "Set an RT text:\nRT=This is my radio station\n"
         "Alternative names: TEXT, RT_TEXT, DYNRT, RT1, NEWS.\n\n"
         "Send RT+ data:\nRT+=a,b,c,d,e,f\nAlternative names: RTP, RTPLUS.\n\n"
         "Delete RT+ data:\nRTPRUN\n\nOther commands:\nPI=1234\nPTY=11\nDI=0\nMS=1\n\n"},
        {ID_OPEN_WATCHDOG,
         "Automatic restart behavior when problems occur. Quello Tone is made to run unattended for "
         "months or even years without human interference. And - as many people have reported over "
         "the years - it usually runs for years without a single glitch.\n\nAudio processing is very "
         "different from other types of programs: Once the processing runs, as long as the program "
         "is untouched it does not allocate or deallocate memory, it does not swap to or from the "
         "disk, it does not attempt to access servers, load or save files. All it does is "
         "continuously getting a same-sized chunk of audio from a sound card, run the same "
         "processing over it and send it to another sound card. This means that the vast majority "
         "of programming errors will cause issues immediately in the first second - if it runs for "
         "one second it will probably run for years.\n\nBut if something goes wrong anyway, these "
         "settings determine what action is taken.\n\nNote that if something bad happens, you will "
         "always get a popup window with a notification, and if the directory C:\\temp exists and "
         "is writable it is also written to a file, C:\\temp\\Quellotone_Exceptions_Log.txt.\n"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(table().helpText(c.id), c.text) << IdNameTable(c.id);
}

TEST(HelpTextTable, LongTextsHoldTheirPieces)
{
    // Pieces of longer texts that read oddly but are the program's own, and the names that two
    // examples give.
    const struct {
        int id;
        const char* piece;
    } cases[] = {
        {PARAM_StereoAzimuthChangeSpeed, "A very low value ( 0.1 m) is enough to correct a constant azimuth error"},
        {PARAM_StereoAzimuthChangeSpeed, "A higher value (~ 0.4 m) also follows rapid changes"},
        {PARAM_DSO_WinampOutput,
         "Options are:  Input without processing  Plays the original input. Can be useful for monitoring. "
         "De-emphasized version of FM outputWhat listeners will hear on an FM receiver. Separately processed "
         "streaming inputSeparate clipping and limiting for the stream. Separately processed pre-emphasized "
         "left/right FM outputPre-emphasized stereo FM output, without composite clipper. Separately processed "
         "de-emphasized left/right FM outputDe-emphasized stereo FM output, without composite clipper."},
        {PARAM_StereoDelay_Maximum_Zero,
         "with 100% channel separation such as old Beatles tracks where voices are often recorded on one "
         "channel, and the instruments on the other."},
        {PARAM_agc_reduce_loud_freqs,
         "In some tracks with really loud female voices (for example many songs of Celine Dion), the AGC will "
         "lower the volume for loud notes, causing pumping."},
        // The Bass EQ mode under the identifier table's name of number 5208.
        {PARAM_ncme_bass_mode_tesk,
         "Selects how the Bass EQ works. Either way, the high part of the band is never adjusted.\n\n"
         "\"Adjust relative to each other\" means that"},
    };
    for (const auto& c : cases)
        EXPECT_NE(std::string(table().helpText(c.id)).find(c.piece), std::string::npos) << IdNameTable(c.id);
    EXPECT_EQ(static_cast<int>(PARAM_ncme_bass_mode_tesk), 5208);
}

TEST(HelpTextTable, LongestTextIsKeptWhole)
{
    const char* ps = table().helpText(NOSAVEPARAM_RdsPS);
    const std::string text(ps);
    EXPECT_EQ(text.size(), 10201u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 137);
    EXPECT_EQ(fnv1a(text.data(), text.size()), 0x5e178c52f64f3e04ULL);
    EXPECT_EQ(text.rfind("The Program Service text (8 characters)", 0), 0u);

    // The sentences that the notation help states, each present word for word.
    const char* sentences[] = {
        "Note that the RDS transmission speed is very low (at most 22 characters per second), so "
        "building up the texts can take some time.",
        "Many radios even ignore texts (or portions thereof) that are not transmitted at least two "
        "times. This lowers the effective transmission speed to 11 characters per second.",
        "Quello Tone's RDS encoder contains an automatic priority mechanism, which lets texts that "
        "have just been changed take more bandwidth.",
        "The PS Text must be at most 8 characters, the RadioText can be up to 64 characters. Any "
        "extra characters are ignored.",
        "Split the different parts with a / character.",
        "By default, every part of the text will be displayed for 5 seconds.",
        "3t:POWER-FM\nTransmits this text 3 times.",
        "That can be done as follows: 1=1.5s,2..-2=2t,-1=1.5s:",
        "Word-wrapping is enabled by adding two pipe || characters.",
        "\\R\"C:\\Filename.txt\"\nReads raw (unformatted) text from C:\\Filename.txt, converts it to "
        "capitals, and inserts it here in the RDS text.",
        "\\f\"C:\\Filename.txt\"\nSimilar to \\F, but does not convert the text to capitals.",
        "Because of this, there are 10 seconds between the moment when the file is read and the "
        "moment when the contents of the .txt file start to be transmitted.",
        "More specifically, the characters <, >, |, :, / and \\ cannot be used normally in a text.\n\n"
        "If you need to use any of these characters, put a \\ in front of it. So: \\<, \\>, \\|, "
        "\\:, \\/ and \\\\.",
    };
    for (const char* s : sentences)
        EXPECT_NE(text.find(s), std::string::npos) << s;

    // It is the longest text of the table; the next one is the release inertia explanation.
    std::size_t others = 0;
    for (int row = 0; row < static_cast<int>(helpTextRows().size()); ++row)
        if (helpTextRows()[row].text != ps)
            others = std::max(others, std::strlen(helpTextRows()[row].text));
    EXPECT_EQ(others, 4076u);
    EXPECT_EQ(std::strlen(table().helpText(PARAM_Singleband1_up_travel_factor)), others);
}

TEST(HelpTextTable, LongerTextsHaveTheirLengths)
{
    // Characters of the longer texts, a line break counted as one.
    const struct {
        int id;
        std::size_t length;
    } cases[] = {
        {NOSAVEPARAM_EXPORT_LANGUAGE, 1692},
        {ID_OPEN_AFFINITY, 1300},
        {ID_OPEN_SCHEDULE, 893},
        {PARAM_WebserverPort, 246},
        {PARAM_DSO_WinampOutput, 1093},
        {ID_OPEN_SCFMTILT, 1138},
        {PARAM_KSTR_PasswordProtectStream, 149},
        {ID_SUBLEVEL_FM_BS412, 1932},
        {NOSAVEPARAM_RdsRadioText, 1559},
        {ID_SUBLEVEL_NCME, 2314},
        {PARAM_Multiband5_max_release_speedup_band0, 631},
        {PARAM_hiyf_shape_width, 160},
        {PARAM_HighpassFilterPhaseLinearMode, 1048},
        {PARAM_Singleband3_attackSpeedThreshold, 163},
        {ID_SUBLEVEL_BASSEFFECTS, 369},
        {ID_SUBLEVEL_BASSKELVUND, 900},
        {PARAM_biyf1_lpf_pre_filter, 413},
        {PARAM_BASSCLIPPER_reduce_valleys, 213},
        {ID_OPEN_COMPOSITE2, 1800},
        {PARAM_small_filter_minimum_spread, 262},
        {PARAM_ControlledDistortion_controlled_distortion_sand_filter_width, 316},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::strlen(table().helpText(c.id)), c.length) << IdNameTable(c.id);
}

TEST(HelpTextTable, IdentifiersWithoutTextGetTheSharedEmptyText)
{
    const char* empty = table().helpText(ID_NONE);
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    const int ids[] = {
        ID_NONE, INT_MIN, -2, 0, ID_IDCOUNT, ID_IDCOUNT + 1, INT_MAX, 14638, 14577,
        // Families carry their text on one member only.
        PARAM_DualbandAtt2, PARAM_DualbandVol2, PARAM_Expander_Multiplier_band1,
        PARAM_NATURALDYNAMICS_steepness_left_band0, PARAM_NoiseGate_Band2, PARAM_FM_RDS_AltFreq2,
        PARAM_UECP_EonOn_S001, PARAM_KSTR_IP_1, PARAM_MultibandVol10,
        // Listed without a text, or never listed.
        PARAM_AsioInput2_1, PARAM_AsioInput2_2, ID_OPEN_SYSTEM_UPTIME, ID_OPEN_UECP,
        ID_OPEN_KSTR_SETTINGS_ERRORCORR, ID_SUBLEVEL_AGC2_BANDS_BEHAVIOR, PARAM_AGC2_downspeed,
        PARAM_CPU_PRESETS, PARAM_RUREZ_AFMETHOD_0, ID_KpHelpBox,
    };
    for (int id : ids) {
        EXPECT_EQ(table().helpText(id), empty) << id;
        EXPECT_FALSE(table().hasHelpText(id)) << id;
    }
}

TEST(HelpTextTable, SharedTextsAreOneObject)
{
    const std::initializer_list<int> groups[] = {
        {PARAM_INPUT1_Gain, PARAM_INPUT2_Gain},
        {ID_OPEN_NORMALSOUNDCARD, ID_OPEN_NORMALSOUNDCARD_ASIO},
        {PARAM_inputtilt_fadespeed, PARAM_fmoutputtilt_fadespeed},
        {PARAM_AGC2_no_symmetry, PARAM_AGC2_allow_SPEEDUP},
        {PARAM_NCME_protect_weird_shapes, PARAM_NCME_BASS_protect_weird_shapes},
        {PARAM_FM_RDS_AFB_TUNINGFREQ, NOSAVEPARAM_Rds_AFBMULTIPLE_STRING_MAIN_0},
        {ID_SUBLEVEL_LOUDNESS_DAZURE, ID_SUBLEVEL_LOUDNESS_DAZURE2},
        {PARAM_Multiband3_DensityDrive, PARAM_Multiband3_TotalMultiplier,
         PARAM_Multiband5_DensityDrive, PARAM_Multiband5_TotalMultiplier},
        {PARAM_equalizer_before_mb, PARAM_NCME_BASS_after_mb1, ID_KelvundBass_PLACE_0, ID_BM_PLACE,
         PARAM_BassKelvund_place, ID_OPEN_BB_PLACE, PARAM_bassboost_before_mb,
         ID_OPEN_BASSCLIPPER_PLACE, PARAM_BassClipper_Location},
        {ID_OPEN_RF1, ID_OPEN_RF2},
        {ID_OPEN_AGC2_SPEEDUP, ID_BASS_BOOST_LEGACY},
        {ID_OPEN_SINGLE_GEN1, ID_OPEN_SINGLE_GEN2, ID_MULTIBAND3_MAIN, ID_MULTIBAND5_MAIN},
        {ID_OPEN_MULTIBAND3_NOFBANDS, ID_OPEN_MULTIBAND5_NOFBANDS, ID_SUBLEVEL_MULTIBAND5_BANDS,
         ID_MULTIBAND5_MAIN_BANDS_DETAILS},
        {ID_SUBLEVEL_MULTIBAND4_SOUND, ID_SUBLEVEL_MULTIBAND5_SOUND, ID_OPEN_SINGLE_FEEDBACK3},
        {ID_SUBLEVEL_MULTIBAND5_BEHAVIOR, ID_OPEN_SINGLE_RATIO3},
    };
    for (const auto& group : groups) {
        const char* first = table().helpText(*group.begin());
        EXPECT_NE(first[0], '\0') << IdNameTable(*group.begin());
        for (int id : group)
            EXPECT_EQ(table().helpText(id), first) << IdNameTable(id);
    }
    EXPECT_STREQ(table().helpText(ID_BM_PLACE), "Sets the place in the processing chain.");
}

TEST(HelpTextTable, PagesAndSettingsWithoutQuotedWordsStillOfferHelp)
{
    // Section titles and settings whose wording is ours carry a text, so their controls offer
    // "What is this?" like the others.
    const int ids[] = {
        ID_OPEN_WEB, PARAM_web_interface_small_buttons, ID_OPEN_THREADS_LQLL,
        PARAM_cpu_nof_threads_LQLL, ID_OPEN_SCFM, PARAM_DSO_Enabled, PARAM_LQLL_Enabled,
        PARAM_STREAMOUTPUT_Enabled, PARAM_FM_RDS_TP, PARAM_FM_RDS_PIN_MINUTE, PARAM_bs412_on,
        ID_OPEN_412_HEADROOM, ID_SUBLEVEL_STEREO, ID_OPEN_MBBANDS, ID_OPEN_Multiband5_SPEEDUP,
        ID_HIYF_MAIN_GATE, ID_OPEN_CLIPPROTECT_BASS_HIGHS,
    };
    for (int id : ids)
        EXPECT_TRUE(table().hasHelpText(id)) << IdNameTable(id);
}

TEST(HelpTextTable, NearTwinsStaySeparateTexts)
{
    const struct {
        int a;
        int b;
    } pairs[] = {
        {PARAM_CPUFEATURES_TARGET_SSE2, PARAM_CPUFEATURES_TARGET_AVX2},
        {ID_SUBLEVEL_GLOBAL_CPU, ID_OPEN_CPU_AND_LATENCY},
        {ID_OPEN_BYPASS, PARAM_Bypass},
        {PARAM_Singleband2_TotalMultiplier, PARAM_Multiband3_TotalMultiplier},
        {PARAM_Singleband3_legacy_limiter, PARAM_Singleband3_allow_SPEEDUP},
        {PARAM_NORMALOUTPUT_BufferSize, PARAM_DSO_BufferSize},
        {ID_BIYF_PLACE, ID_BM_PLACE},
        {ID_OPEN_AGC2_SPEEDUP, ID_OPEN_LLB_SPEEDUP},
        {ID_MULTIBAND4_SOUND, ID_SUBLEVEL_MULTIBAND4_SOUND},
    };
    for (const auto& p : pairs) {
        EXPECT_NE(table().helpText(p.a)[0], '\0') << IdNameTable(p.a);
        EXPECT_NE(table().helpText(p.b)[0], '\0') << IdNameTable(p.b);
        EXPECT_STRNE(table().helpText(p.a), table().helpText(p.b)) << IdNameTable(p.a);
    }
}

TEST(HelpTextTable, EveryTextIsPrintableAsciiWithWholeLines)
{
    for (int id = 0; id < ID_IDCOUNT; ++id) {
        const char* t = table().helpText(id);
        ASSERT_NE(t, nullptr) << id;
        const std::size_t n = std::strlen(t);
        bool hasLineBreak = false;
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char c = static_cast<unsigned char>(t[i]);
            hasLineBreak = hasLineBreak || c == '\n';
            ASSERT_TRUE(c == '\n' || (c >= 0x20 && c <= 0x7e)) << IdNameTable(id) << " at " << i;
        }
        if (hasLineBreak) {
            EXPECT_EQ(t[n - 1], '\n') << IdNameTable(id);
        }
        EXPECT_EQ(std::strstr(t, "\n\n\n"), nullptr) << IdNameTable(id);
    }
}

TEST(HelpTextTable, HelpIsOfferedOnlyForIdentifiersOneUpWithText)
{
    EXPECT_FALSE(table().hasHelpText(0));
    EXPECT_TRUE(table().hasHelpText(PARAM_ScreenUpdate));
    EXPECT_TRUE(table().hasHelpText(ID_Kantar_samples1));
    EXPECT_TRUE(table().hasHelpText(PARAM_NCME_protect_weird_shapes));
    EXPECT_TRUE(table().hasHelpText(PARAM_Bypass));
    int offered = 0;
    for (int id = 0; id < ID_IDCOUNT; ++id)
        offered += table().hasHelpText(id) ? 1 : 0;
    EXPECT_EQ(offered, static_cast<int>(helpTextRows().size()));
}

TEST(HelpTextTable, EveryFlagIsZero)
{
    for (int id = -1; id <= ID_IDCOUNT; ++id)
        ASSERT_EQ(table().flag(id), 0) << id;
}

TEST(HelpTextTable, GeneratedRowsMatchTheirFingerprint)
{
    // Any change of an identifier or a character of the rows changes this value.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (int row = 0; row < static_cast<int>(helpTextRows().size()); ++row) {
        const std::string id = std::to_string(helpTextRows()[row].id);
        hash = fnv1a(id.c_str(), id.size() + 1, hash);
        hash = fnv1a(helpTextRows()[row].text, std::strlen(helpTextRows()[row].text) + 1, hash);
    }
    EXPECT_EQ(hash, 0x561d9733f0947794ULL);
}

// The texts are constants of the program: the table refers to them and nothing copies, changes or
// frees them, so a text is whole even for code that runs when the process ends (an exit handler,
// a static object's destructor).
TEST(HelpTextTable, TextsOutliveEveryStaticObject)
{
    ASSERT_EQ(registeredAtStart, 0);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            textReadAtExit = table().helpText(PARAM_Llb_on);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The table is filled by the build the processor takes, and both builds give the program's table
// slot for slot: the same text pointers, every flag 0.
TEST(HelpTextTable, BothBuildsOfTheFillGiveTheSameTable)
{
    EXPECT_EQ(HelpTextTable::processorBuild(), ProcessorBuild::wideRuns() ? HelpTextTable::Build::Wide
                                                                           : HelpTextTable::Build::Baseline);
    std::vector<HelpTextTable::Build> builds{HelpTextTable::Build::Baseline};
    if (ProcessorBuild::wideRuns())
        builds.push_back(HelpTextTable::Build::Wide);
    for (HelpTextTable::Build build : builds) {
        const auto built = std::make_unique<HelpTextTable>(build);
        for (int id = -1; id <= ID_IDCOUNT; ++id) {
            ASSERT_EQ(built->helpText(id), table().helpText(id)) << static_cast<int>(build) << " " << id;
            ASSERT_EQ(built->flag(id), 0) << static_cast<int>(build) << " " << id;
        }
        EXPECT_STREQ(built->helpText(0), "");
        EXPECT_STREQ(built->helpText(ID_IDCOUNT - 1), table().helpText(ID_IDCOUNT - 1));
    }
}

TEST(HelpTextTable, InstanceIsOneTable)
{
    EXPECT_EQ(&HelpTextTable::instance(), &HelpTextTable::instance());
}
