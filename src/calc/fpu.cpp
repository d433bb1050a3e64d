// SPDX-License-Identifier: GPL-3.0-or-later
#include "fpu.h"

namespace calc::fpu {

const char* Message(Fault fault) {
    switch (fault) {
    case Fault::Invalid:
        return "Invalid floating point operation";
    case Fault::DivisionByZero:
        return "Floating point division by zero";
    case Fault::Overflow:
        return "Floating point overflow";
    case Fault::None:
        break;
    }
    return "";
}

void ThrowIfFaulted() {
    const Fault fault = Raised();
    if (fault != Fault::None)
        throw FloatError(Message(fault));
}

} // namespace calc::fpu
