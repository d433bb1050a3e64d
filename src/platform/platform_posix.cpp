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
