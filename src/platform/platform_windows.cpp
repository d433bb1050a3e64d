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
