#pragma once

// What every module has besides its gauges: the empty start and stop
// routines its linkage table names. The library entry lives beside them.

#include "frame/records.h"

namespace frame {

void GAUGE_CALL module_init();
void GAUGE_CALL module_deinit();

}  // namespace frame
