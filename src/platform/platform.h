// SPDX-License-Identifier: GPL-3.0-or-later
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

#include <cstddef>
#include <string>

namespace platform {

// Where text written to a standard stream goes. A console shows characters,
// and on Windows its code page is seldom UTF-8, so text for it goes through
// WriteConsoleW; a file or a pipe takes the UTF-8 bytes as they are.
enum class Sink { Bytes, Console };
Sink SinkOf(int fd);

// Writes UTF-8 text to fd the way SinkOf(fd) says. Returns the bytes taken
// (the bytes of a character cut at the end are kept for the next call and
// count as taken), or -1 with errno set.
long WriteText(int fd, const char* data, std::size_t size);

// Whether a write that failed with `error` failed because the reader of the
// pipe has gone away (EPIPE; on Windows the C library says EINVAL and the
// system says the pipe is closing or broken).
bool ReaderGone(int error);

// The program's arguments in UTF-8: argv as it is on Linux; on Windows the
// command line as the system keeps it (UTF-16), converted, since argv holds
// it in the ANSI code page, which loses every character outside it. The
// strings live until the program ends.
char** Utf8Arguments(int argc, char** argv);

// UTF-8 to UTF-16 for text that arrives in pieces: `carry` holds the bytes of
// a character cut at the end of the last piece, and takes those of this one.
// Bytes that are not UTF-8 become U+FFFD.
std::u16string Utf16Pieces(std::string& carry, const char* data, std::size_t size);

} // namespace platform
