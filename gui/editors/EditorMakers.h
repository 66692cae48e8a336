#pragma once

class WidgetMakers;

// Registers the widget classes of the editors module with the screen's factory: the presets
// control with its preset browser (TYPE_PRESETS), the status read-outs of the band-pass
// (TYPE_BANDPASSMINI), the ASIO latency (TYPE_ASIOBUFFERINFO) and RDS (TYPE_RDS), the equaliser
// curve editor (TYPE_PEQ) and the multiband curve display (TYPE_MBBANDS).
void registerEditors(WidgetMakers& makers);
