#include "frame/module.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace frame {

// Every descriptor is ready in the library's static data: nothing to start or stop.
void GAUGE_CALL module_init() {}
void GAUGE_CALL module_deinit() {}

}  // namespace frame

#if defined(_WIN32)
// Accepts every load and unload notification and does nothing else.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
#endif
