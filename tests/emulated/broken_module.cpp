// A module whose one gauge, "Broken", has a needle with a value callback
// that breaks the host's rules in the way chosen when it is built:
//   BROKEN_CDECL    the callback is cdecl, so it leaves its argument on the stack;
//   BROKEN_IMPORT   it calls GetTickCount, which the emulated runtime lacks;
//   BROKEN_RUNAWAY  it never returns;
//   BROKEN_FARJUMP  it jumps far through a register, which no processor runs
//                   and on which the emulator's code generator gives up.
// Only the Windows build makes these modules; the emulator's tests load them.

#include "frame/module.h"

#include <windows.h>

using namespace frame;

extern Gauge<800> broken_gauge;

namespace {

#if defined(BROKEN_CDECL)
double __cdecl broken_value(ElementHeader*)
{
    return 1.0;
}
#elif defined(BROKEN_IMPORT)
double GAUGE_CALL broken_value(ElementHeader*)
{
    return GetTickCount();
}
#elif defined(BROKEN_RUNAWAY)
volatile bool spinning = true;

double GAUGE_CALL broken_value(ElementHeader*)
{
    while (spinning) {
    }
    return 0.0;
}
#elif defined(BROKEN_FARJUMP)
double GAUGE_CALL broken_value(ElementHeader*)
{
    asm volatile(".byte 0xFF, 0xEB");  // jmp far ebx
    return 0.0;
}
#endif

Needle needle = {
    .header = {
        .kind = ElementKind::needle,
        .bitmap_id = 1,
        .owner = &broken_gauge.header,
    },
    .callback = reinterpret_cast<ValueCallback>(broken_value),
};

ElementHeader* root[] = {&needle.header};

MouseArea areas[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

}  // namespace

Gauge<800> broken_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Broken">.text,
        .root = root,
        .default_width_mm = 20,
        .mouse_areas = areas,
    },
};

GAUGE_EXPORT ModuleLinkage<1> Linkage;

ModuleLinkage<1> Linkage = {
    .module_id = frame::module_id,
    .init = module_init,
    .deinit = module_deinit,
    .module_version = 0x800,
    .gauges = {&broken_gauge.header, nullptr},
};
