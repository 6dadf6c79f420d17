#pragma once

// Draws a panel window as this host shows it: the window's design units as
// pixels, on the panel colour, each gauge's last frame scaled into its box
// in placement order.

#include "host/panel/panel.h"

namespace host {

// The window's picture where no gauge draws: the panel colour at its
// size. The window must be drawable.
Picture window_backdrop(const ConfiguredWindow& window);

// The window must be drawable.
Picture draw_window(Panel& panel, const ConfiguredWindow& window);

}  // namespace host
