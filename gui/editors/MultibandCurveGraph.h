#pragma once

#include "gui/editors/CurveEditor.h"

// The multiband display's read-out: the frequency label and the marker only.
class MultibandCurveGraph : public CurveEditor {
public:
    using CurveEditor::CurveEditor;

protected:
    void applyReadoutColours() override {}
    void updateValueReadout() override {}
};
