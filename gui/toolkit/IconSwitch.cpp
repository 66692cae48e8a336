#include "gui/toolkit/IconSwitch.h"

#include "gui/toolkit/WidgetOptions.h"

IconSwitch::IconSwitch(RegionSet& regions, int32_t faceA, int32_t codeA, int32_t faceB, int32_t codeB, bool keepSquare)
    : SwitchPanel(Form::Paged), iconA_(regions, faceA, codeA, keepSquare), iconB_(regions, faceB, codeB, keepSquare)
{
    addPage(&iconB_);
    addPage(&iconA_);
}

IconSwitch IconSwitch::fromGlyphSet(RegionSet& regions, const WidgetOptions& options, bool keepSquare)
{
    return IconSwitch(regions, options.iconFace, options.iconCode, options.iconFace, options.secondIconCode, keepSquare);
}

IconSwitch::~IconSwitch() = default;
