#pragma once

#include "params/ParamIds.h"

#include <span>

// One row of the help data: an identifier and the constant text that explains it.
struct HelpTextRow {
    // The identifier the text belongs to, 1 .. ID_IDCOUNT - 1.
    int id;
    // The help text: zero-terminated, plain ASCII with line feeds, never null; a constant of the
    // program that lives as long as the process and is never copied, changed or freed.
    const char* text;
};

// The areas of the settings tree whose help texts the help data gives, in the order the table
// enters them. Each has its own data file under tables/help/, named as here.
enum class HelpTextArea {
    Configuration,                 // configuration, CPU, scheduler, web interface, sound-card set-up
    InputsOutputsAndFm,            // sound-card inputs and outputs, streaming, encoder, watermarking, FM
    ScaBs412AndRds,                // SCA, BS.412, Dazuremask, composite clipping, RDS
    RdsAfUecpAmAndRepair,          // RDS AF, EON, UECP, AM, FM analyser, microphone, repair blocks
    DelossifierToLowLevelBooster,  // delossifier, noise, azimuth, dynamics, phase, Auto EQ, booster
    AgcSinglebandAndStereo,        // AGC, singleband compressor, stereo screen
    EnhancersEqAndCompressors,     // stereo enhancers, EQ, compressors, Duzezazo Zorur, bandpass
    BassClippersAndLimiters,       // bass effects, clippers, limiters
};

// The rows of the help data: the areas' lists one after the other, in the order the table enters
// them, which the build turns into constant data (cmake/HelpTextGenerator.cpp): no identifier
// appears twice, and identifiers that share a text point at the very same characters. Constant
// before any code of the program runs.
std::span<const HelpTextRow> helpTextRows();

// One area's own list of rows, in the order of its data file. Constant before any code of the
// program runs; empty for a value that names no area.
std::span<const HelpTextRow> helpTextRows(HelpTextArea area);

// The help text of every identifier, shown in the help box by "What is this?" of a control's
// value context menu. Built once before main runs and read-only afterwards, so any thread may
// read it without a lock. Building it stores the rows' pointers into its two arrays: it allocates
// nothing, parses nothing and has nothing to undo at the end of the process.
class HelpTextTable {
public:
    // The process-wide table. The first call builds it; static initialisation makes that call,
    // so the table is complete before the program's own start-up code runs.
    static const HelpTextTable& instance();

    // The help text of an identifier: its own text, or the shared empty text when it has none
    // or lies outside 0 .. ID_IDCOUNT - 1 (ID_NONE and ID_IDCOUNT included). Never null; the
    // pointer stays valid for the life of the process.
    const char* helpText(int id) const;

    // Whether a control bound to this identifier offers "What is this?": the identifier lies in
    // 1 .. ID_IDCOUNT - 1 and its text is not empty. Identifier 0 never offers help.
    bool hasHelpText(int id) const;

    // The flag byte of an identifier's slot: written 0 with every slot and read by nothing in the
    // system; 0 as well for identifiers outside the table.
    unsigned char flag(int id) const;

    HelpTextTable(const HelpTextTable&) = delete;
    HelpTextTable& operator=(const HelpTextTable&) = delete;

    // The builds of the table's fill: Baseline for every processor (16-byte stores), Wide for
    // processors with AVX2 and FMA (32-byte stores). Both give the same table.
    enum class Build { Baseline, Wide };
    // The build the processor takes: Wide with AVX2 and FMA, else Baseline. The first call runs
    // the processor detection (the table's static initialiser may be the first code to ask).
    static Build processorBuild();
    // A table filled by the given build. The program's one table is instance(), filled by the
    // processor's build; tests compare the two builds (Wide only where the processor takes it).
    explicit HelpTextTable(Build which);

private:
    // Fills the table by the build the processor takes.
    HelpTextTable();

    // The build's three steps: every text slot to the empty text, every flag byte to 0, then the
    // rows' texts with a 0 flag each.
    void build(Build which);
    void buildBaseline();
    void buildWide();
    template <bool Wide>
    void buildBody();

    const char* texts_[ID_IDCOUNT];
    unsigned char flags_[ID_IDCOUNT];
};
