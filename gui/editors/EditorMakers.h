#pragma once

class WidgetMakers;

// Registers the widget classes of the editors module with the screen's factory: the presets
// control with its preset browser (TYPE_PRESETS), and the status read-outs of the band-pass
// (TYPE_BANDPASSMINI), the ASIO latency (TYPE_ASIOBUFFERINFO) and RDS (TYPE_RDS).
void registerEditors(WidgetMakers& makers);
