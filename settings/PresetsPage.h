#pragma once

#include "settings/TablePage.h"

// The presets and buttons page, the last page of the tree (92 items): the "BUTTONS" page with
// the reset, load and save actions, the presets list and its panels, the file, help and
// download buttons, the web interface's links; the level meters, output scopes and the
// headings the screens open; the new-version switch and the popups (notices, warnings and the
// three questions with their answers); and the "Potential issues" advice texts.
//
// Its page-state pass keeps the popups in step with the flags they are linked to and keeps
// the chain's stage selection consistent, running the read-out pass when the selection changed.
class PresetsPage : public TablePage {
public:
    explicit PresetsPage(PageEnvironment& env);

    // The page's rows, in display order.
    static std::vector<PageRow> makeRows();

    // The rules of the rows made on the preset catalogue's texts (the presets list here, the
    // active presets on the overview page): the start text is the catalogue's, the page-state
    // pass copies each change of the item's text back to the catalogue, and the read-out pass
    // hands the catalogue's current text to the item.
    static std::string catalogText(PageContext& c);
    static void copyTextToCatalog(PageContext& c);
    static void copyTextFromCatalog(PageContext& c);

    // The three advice texts.
    static const char* const kNoiseGateAdvice;
    static const char* const kLowInputAdvice;
    static const char* const kContinuousLearningAdvice;
};
