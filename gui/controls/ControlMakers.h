#pragma once

class WidgetMakers;

// Registers the widget classes of the control module with the screen's factory: the on/off
// setting shows a check box or power button (switch looks 0 and 1) or an indicator (look 2);
// numeric settings a slider; text, hexadecimal, decimal and editable read-out texts a text
// entry (a colour setting with its swatch); button settings a compact or wide button; the
// enumerated settings drop-downs, grouped lists and action buttons; the warning notices their
// "Don't show this warning again" box.
void registerControls(WidgetMakers& makers);
