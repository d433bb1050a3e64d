// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform.h"

#include <csignal>

namespace platform {

void UseBinaryStdio() {}

bool DisplayNamedByEnvironment() {
    return true;
}

void SurviveFileSizeLimit() {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace platform

#include <unistd.h>

#include <cerrno>

namespace platform {

Sink SinkOf(int) {
    return Sink::Bytes; // a terminal takes UTF-8 as it is
}

long WriteText(int fd, const char* data, std::size_t size) {
    return static_cast<long>(::write(fd, data, size));
}

bool ReaderGone(int error) {
    return error == EPIPE;
}

char** Utf8Arguments(int, char** argv) {
    return argv;
}

} // namespace platform
