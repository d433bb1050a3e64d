// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace platform {

void UseBinaryStdio() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

bool DisplayNamedByEnvironment() {
    return false;
}

void SurviveFileSizeLimit() {}

} // namespace platform

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace platform {

Sink SinkOf(int fd) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode;
    return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_CHAR &&
                   GetConsoleMode(handle, &mode)
               ? Sink::Console
               : Sink::Bytes;
}

long WriteText(int fd, const char* data, std::size_t size) {
    if (SinkOf(fd) == Sink::Bytes)
        return _write(fd, data, static_cast<unsigned>(size));
    // One carry for each console stream: its bytes are those of one character.
    static std::string carries[3];
    std::string scratch;
    std::string& carry = fd >= 0 && fd < 3 ? carries[fd] : scratch;
    const std::u16string text = Utf16Pieces(carry, data, size);
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    std::size_t done = 0;
    while (done < text.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 16384));
        if (!WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(text.data()) + done, chunk,
                           &written, nullptr) ||
            written == 0) {
            errno = EIO;
            return -1;
        }
        done += written;
    }
    return static_cast<long>(size);
}

bool ReaderGone(int error) {
    if (error == EPIPE)
        return true;
    // The C library turns the system's "the pipe is being closed" (and Wine's
    // "no process is on the other end") into EINVAL and keeps neither: a
    // write of a valid buffer to a pipe fails with EINVAL for no other reason.
    return error == EINVAL && GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_PIPE;
}

char** Utf8Arguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide || count != argc)
        return argv; // not this program's command line after all
    static std::vector<std::string> texts;
    static std::vector<char*> pointers;
    texts.assign(std::size_t(count), std::string());
    for (int i = 0; i < count; ++i) {
        const int bytes =
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        if (bytes > 1) {
            texts[std::size_t(i)].resize(std::size_t(bytes));
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, texts[std::size_t(i)].data(), bytes,
                                nullptr, nullptr);
            texts[std::size_t(i)].resize(std::size_t(bytes - 1));
        }
    }
    LocalFree(wide);
    pointers.clear();
    for (std::string& t : texts)
        pointers.push_back(t.data());
    pointers.push_back(nullptr);
    return pointers.data();
}

} // namespace platform
