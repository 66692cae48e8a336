#pragma once

class WidgetMakers;

// Registers the curve widgets with the screen's factory: the equaliser curve editor (TYPE_PEQ)
// and the multiband curve display (TYPE_MBBANDS).
void registerEditors(WidgetMakers& makers);
