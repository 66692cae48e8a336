#pragma once

class WidgetMakers;

// Registers the widget classes of the control module with the screen's factory: the on/off
// setting shows a check box or power button (switch looks 0 and 1) or an indicator (look 2);
// the enumerated settings show drop-downs, grouped lists and action buttons.
void registerControls(WidgetMakers& makers);
