# SPDX-License-Identifier: GPL-3.0-or-later
"""How the build-time mpmath scripts write their values into C++ headers:
an input as the exact hexadecimal literal of the binary number both sides
use, a value to 30 significant digits, and the double a decimal text reads
as."""
import mpmath
from mpmath import mpf


def hex_literal(x):
    """x, a binary number of at most 64 significant bits, as a C++ literal."""
    x = mpf(x)
    if x == 0:
        return "0.0L"
    man, exp = mpmath.frexp(x)  # x = man * 2^exp, 0.5 <= man < 1
    mantissa = int(man * 2**64)
    assert mpf(mantissa) * mpf(2) ** (exp - 64) == x, x
    return "0x%xp%dL" % (mantissa, exp - 64)


def dec(x):
    return mpmath.nstr(x, 30, min_fixed=-mpmath.inf, max_fixed=mpmath.inf,
                       show_zero_exponent=False) + "L"


def exact(text):
    """The double nearest a decimal text, exactly."""
    return mpf(float(text))
