// What differs between the systems Tarvelo runs on, below Qt: the few calls
// the programs make at start. platform_posix.cpp and platform_windows.cpp
// implement them.
#pragma once

namespace platform {

// Standard input and output carry bytes as they are: on Windows, without it,
// every "\n" written would become "\r\n" and a Ctrl-Z read would end the
// input. Nothing to do elsewhere.
void UseBinaryStdio();

// A write beyond a file size limit (ulimit -f) fails with an error instead
// of ending the program (SIGXFSZ ignored). Windows has no such limit.
void SurviveFileSizeLimit();

// Whether a window program reaches its display through DISPLAY or
// WAYLAND_DISPLAY, so that it can tell when there is none. Windows always
// has its desktop.
bool DisplayNamedByEnvironment();

} // namespace platform
