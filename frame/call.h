#pragma once

// Every function that crosses between the host and a module uses the 32-bit
// Windows stdcall convention; other targets have a single convention.
#if defined(_WIN32) && !defined(_WIN64)
#define GAUGE_CALL __stdcall
#else
#define GAUGE_CALL
#endif

// The two tables the host looks up by name, exported undecorated.
#if defined(_WIN32)
#define GAUGE_EXPORT extern "C" __declspec(dllexport)
#else
#define GAUGE_EXPORT extern "C" __attribute__((visibility("default")))
#endif
