// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_reference.h"

#include "turns_reference.h"

#include "test_flags.h"
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace page_reference {

namespace {

using ld = long double;

// Rounds to the double a rule keeps.
double Keep(ld value) {
    volatile double kept = static_cast<double>(value);
    return kept;
}

void ClearFaults() {
    test_flags::Clear();
}

// The message of the fault raised since ClearFaults(), or empty. A division
// by zero or an overflow comes before the invalid operation its infinity
// leads to.
std::string Fault() {
    if (test_flags::Raised(test_flags::kDivisionByZero))
        return "Floating point division by zero";
    if (test_flags::Raised(test_flags::kOverflow))
        return "Floating point overflow";
    if (test_flags::Raised(test_flags::kInvalid))
        return "Invalid floating point operation";
    return {};
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

const ld kPi = 3.141592653589793238462643383279502884L;

std::string Text(const Texts& t, const std::string& edit) {
    const auto it = t.edits.find(edit);
    return it == t.edits.end() ? std::string() : it->second;
}

// One field of a page reader: not empty, a number, scaled and kept as a
// double without a fault, greater than 0.
bool ReadField(const Texts& t, const std::string& edit, ld factor, double& field) {
    const std::string text = Text(t, edit);
    if (text.empty())
        return false;
    const std::optional<ld> parsed = Parse(text, t.separator);
    if (!parsed)
        return false;
    ClearFaults();
    field = Keep(*parsed * factor);
    if (!Fault().empty())
        return false;
    return field > 0;
}

struct Record {
    double A = 0, Diam = 0, Step = 0, Att = 0, Wit = 0, R = 0, Re = 0, L = 0, Len = 0, D2 = 0,
           Dsr = 0, Ti = 0, Iso = 0, Plotn = 0;
};

bool GetStep(const Texts& t, Record& r, Outcome& out) {
    const std::string iso = Text(t, "IsoEdit");
    if (iso.empty())
        return false;
    const std::optional<ld> isoValue = Parse(iso, t.separator);
    if (!isoValue)
        return false;
    ClearFaults();
    r.Iso = Keep(*isoValue * 0.001L);
    r.Step = Keep(ld(r.Iso) * 2 + r.Diam);
    const std::string plotn = Text(t, "PlotnEdit");
    if (plotn.empty())
        return false;
    const std::optional<ld> plotnValue = Parse(plotn, t.separator);
    if (!plotnValue)
        return false;
    r.Plotn = Keep(*plotnValue);
    r.Step = Keep(ld(r.Step) * r.Plotn);
    if (!Fault().empty())
        return false;
    if (!(r.Plotn >= 1)) {
        out.messages.push_back("Плотность намотки не может быть менее 1");
        return false;
    }
    return true;
}

std::string Caption(const char* prefix, ld value, int decimals, char separator,
                    const char* unit = "") {
    return prefix + Format(value, decimals, separator) + unit;
}

} // namespace

std::optional<long double> Parse(const std::string& text, char separator) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::string digits; // integer and fraction digits together
    int fractionDigits = 0;
    bool separatorSeen = false;
    while (i < n && IsDigit(text[i]))
        digits += text[i++];
    if (i < n && text[i] == separator) {
        separatorSeen = true;
        ++i;
        while (i < n && IsDigit(text[i])) {
            digits += text[i++];
            ++fractionDigits;
        }
    }
    if (digits.empty() && !separatorSeen)
        return std::nullopt;
    long exponent = 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        while (i < n && IsDigit(text[i]) && exponent < 500)
            exponent = exponent * 10 + (text[i++] - '0');
        if (negativeExponent)
            exponent = -exponent;
    }
    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        return std::nullopt;

    // The integer of all digits times a power of ten, correctly rounded:
    // the C library reads "digits e scale" exactly.
    if (digits.empty())
        digits = "0";
    const std::string literal = digits + "e" + std::to_string(exponent - fractionDigits);
    errno = 0;
    const ld value = std::strtold(literal.c_str(), nullptr);
    if (std::isinf(value))
        return std::nullopt;
    return negative ? -value : value;
}

std::string Format(long double value, int decimals, char separator) {
    const int n = decimals;
    const std::string zero = "0" + std::string(1, separator) + std::string(n, '0');
    if (value == 0)
        return zero;
    const bool negative = value < 0;

    // 0.d1 d2 ... d18 x 10^E, eighteen digits rounded to nearest.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17Le", std::fabs(value)); // d.ddd...de+XX
    std::string d18;
    d18 += buf[0];
    d18.append(buf + 2, 17);
    int E = std::atoi(buf + 20) + 1;

    const int k = E + n;
    if (k < 0)
        return zero;
    std::string kept;
    const int keep = k < 5 ? k : 5;
    if (keep == 0) {
        if (d18[0] < '5')
            return zero;
        kept = "1";
        E += 1;
    } else {
        kept = d18.substr(0, keep);
        if (d18[keep] >= '5') {
            int j = keep - 1;
            while (j >= 0 && kept[j] == '9') {
                kept[j] = '0';
                --j;
            }
            if (j >= 0) {
                kept[j] = char(kept[j] + 1);
            } else {
                kept = "1";
                E += 1;
            }
        }
    }
    while (!kept.empty() && kept.back() == '0')
        kept.pop_back();
    if (kept.empty())
        return zero;

    std::string s = negative ? "-" : "";
    if (E > 5) {
        s += kept[0];
        if (kept.size() > 1)
            s += separator + kept.substr(1);
        std::string power = std::to_string(E - 1);
        while (int(power.size()) < n)
            power = "0" + power;
        return s + "E" + power;
    }
    std::size_t next = 0;
    if (E <= 0) {
        s += "0";
    } else {
        for (int j = 0; j < E; ++j)
            s += next < kept.size() ? kept[next++] : '0';
    }
    s += separator;
    int written = 0;
    if (E < 0) {
        for (; written < -E && written < n; ++written)
            s += '0';
    }
    for (; written < n; ++written)
        s += next < kept.size() ? kept[next++] : '0';
    return s;
}

long double Power(long double x, long double y) {
    if (y == 0)
        return 1;
    if (x == 0 && y > 0)
        return 0;
    if (y == std::floor(y) && std::fabs(y) <= 2147483647) {
        long long e = static_cast<long long>(std::fabs(y));
        ld square = x, result = 1;
        while (e > 0) {
            if (e % 2 == 1)
                result = result * square;
            e /= 2;
            if (e > 0)
                square = square * square;
        }
        return y < 0 ? 1 / result : result;
    }
    // An exponential too large for the type is an overflow (IEEE 754), also
    // where the C library returns infinity without saying so (MinGW's expl).
    const ld e = std::exp(y * std::log(x));
    if (std::isinf(e) && std::isfinite(y * std::log(x)))
        std::feraiseexcept(FE_OVERFLOW);
    return e;
}

Outcome Former(const Texts& t) {
    Outcome out;
    Record r;
    if (!ReadField(t, "REdit", 1, r.R) || !ReadField(t, "AttInEdit", 1, r.Att) ||
        !ReadField(t, "DiamInEdit", 0.001L, r.Diam) || !ReadField(t, "LInEdit", 0.000001L, r.L) ||
        !GetStep(t, r, out))
        return out;

    const ld K = 10000000.17058161277327599L;
    ClearFaults();
    // Each step keeps its value; a fault ends the run at that step.
    auto faulted = [&] {
        out.fault = Fault();
        return !out.fault.empty();
    };
    if (!t.attenuation) {
        const double t1 = Keep((ld(r.L) / 25.5L) * K);
        if (faulted())
            return out;
        const double t2 = Keep(Power(r.Step, 4) * t1);
        if (faulted())
            return out;
        r.A = Keep(Power(t2, 0.2L));
    } else {
        const double t3 = Keep((Power(10, 0.05L * r.Att) - 1) * r.R);
        if (faulted())
            return out;
        r.A = Keep(std::sqrt(ld(r.L) / (8.66L * t3)));
    }
    if (faulted())
        return out;
    r.Wit = Keep(std::sqrt(ld(r.L) / ((3 * ld(r.A)) * 8.497e-7L)));
    if (faulted())
        return out;
    if (t.attenuation) {
        r.Diam = Keep((0.841L * r.A) / std::sqrt(ld(r.Wit)));
        if (faulted())
            return out;
    }
    r.Len = Keep(((ld(r.A) * 3) * kPi) * r.Wit);
    if (faulted())
        return out;
    r.Re = Keep((1.7e-8L * r.Len) / (((ld(r.Diam) * 0.5L) * kPi) * (ld(r.Diam) * 0.5L)));
    if (faulted())
        return out;
    r.Att = Keep(std::log10((ld(r.R) + r.Re) / r.R) * 20);
    if (faulted())
        return out;

    const char sep = t.separator;
    out.captions["WLabel"] = Caption("Число витков = ", r.Wit, 2, sep);
    out.captions["ALabel"] = Caption("Параметр d = ", ld(r.A) * 1000, 2, sep, " мм");
    out.captions["LenLabel"] = Caption("Длина провода = ", r.Len, 2, sep, " м");
    out.captions["NLabel"] = Caption("Потери в катушке = ", r.Att, 2, sep, " дБ");
    out.captions["ReLabel"] = Caption("Сопротивление катушки = ", r.Re, 2, sep, " Ом");
    out.captions["DLabel"] = Caption("Диаметр провода = ", ld(r.Diam) * 1000, 2, sep, " мм");
    return out;
}

Outcome Inductance(const Texts& t) {
    Outcome out;
    Record r;
    if (!ReadField(t, "AEdit", 0.001L, r.A) || !ReadField(t, "TiEdit", 0.001L, r.Ti) ||
        !ReadField(t, "D2Edit", 0.001L, r.D2) || !ReadField(t, "DiamEdit", 0.001L, r.Diam) ||
        !GetStep(t, r, out))
        return out;

    // A fault ends the computation; a value it never reached shows its
    // label's prefix alone.
    bool haveTurns = false, haveInductance = false;
    ClearFaults();
    r.Wit = Keep((ld(r.A) * r.Ti) / (ld(r.Step) * r.Step));
    if (Fault().empty()) {
        haveTurns = true;
        r.Dsr = Keep(ld(r.D2) + r.Ti);
        const ld rc = 100 * ld(r.Dsr) / 2;
        const double numerator = Keep((0.315L * (rc * rc)) * (ld(r.Wit) * r.Wit));
        const double denominator = Keep(6 * rc + 900 * ld(r.A) + 1000 * ld(r.Ti));
        if (Fault().empty()) {
            r.L = Keep(ld(numerator) / denominator);
            haveInductance = Fault().empty();
        }
    }
    const char sep = t.separator;
    out.captions["WiLabel"] =
        haveTurns ? Caption("Число витков = ", r.Wit, 2, sep) : "Число витков = ";
    out.captions["LiLabel"] =
        haveInductance ? Caption("Индуктивность = ", r.L, 2, sep, " [мкГн]") : "Индуктивность = ";
    return out;
}

Outcome SingleLayer(const Texts& t) {
    Outcome out;
    Record r;
    if (!ReadField(t, "OdnVitEdit", 1, r.Wit) || !ReadField(t, "OdnDiamEdit", 0.001L, r.D2) ||
        !ReadField(t, "OdnLengthEdit", 0.001L, r.A))
        return out;

    ClearFaults();
    const ld rc = 100 * ld(r.D2) / 2;
    bool computed = false;
    if (ld(r.A) > ld(r.D2) / 3) {
        r.L = Keep((0.394L * (rc * rc)) * (ld(r.Wit) * r.Wit) / (9 * rc + 1000 * ld(r.A)));
        computed = true;
    }
    if (ld(r.D2) / 3 > r.A && ld(r.A) > ld(r.D2) / 20) {
        const ld lc = 100 * ld(r.A);
        r.L =
            Keep((0.394L * (rc * rc)) * (ld(r.Wit) * r.Wit) / ((9 - rc / (lc * 5)) * rc + lc * 10));
        computed = true;
    }
    if (!Fault().empty())
        return out;
    // Neither formula covers the length: the prefix alone.
    out.captions["IndOdnosl"] =
        computed ? Caption("Индуктивность = ", r.L, 3, t.separator, " [мкГн]") : "Индуктивность = ";
    return out;
}

Outcome Turns(const Texts& t, long long limit) {
    Outcome out;
    Record r;
    if (!ReadField(t, "VitAEdit", 0.001L, r.A) || !ReadField(t, "VitLEdit", 0.000001L, r.L) ||
        !ReadField(t, "VitDiamEdit", 0.001L, r.Diam) || !ReadField(t, "VitD2Edit", 0.001L, r.D2) ||
        !GetStep(t, r, out))
        return out;
    // Outside the model: a zero pitch divides by zero at once and a
    // negative one never reaches the band; nothing is shown.
    if (!(r.Step > 0))
        return out;
    const turns_reference::Outcome found =
        turns_reference::Run({r.A, r.Step, r.D2, r.L}, {}, limit);
    if (found.end == turns_reference::End::GaveUp) {
        out.finished = false;
        return out;
    }
    if (found.end != turns_reference::End::Found)
        return out; // a fault, or a count that no longer grows: quietly
    r.Wit = found.point.wit;
    r.Ti = found.point.ti;
    r.Dsr = found.point.dsr;
    ClearFaults();
    r.Len = Keep((kPi * r.Dsr) * r.Wit);
    r.Re = Keep((1.7e-8L * r.Len) / (((0.5L * r.Diam) * kPi) * (0.5L * r.Diam)));
    if (!Fault().empty())
        return out;
    const char sep = t.separator;
    out.captions["WitLabel"] = Caption("Число витков = ", r.Wit, 2, sep);
    out.captions["DiamLabel"] = Caption("Толщина намотки = ", ld(r.Ti) * 1000, 2, sep, " [мм]");
    out.captions["VitlenLabel"] = Caption("Длина провода = ", r.Len, 2, sep, " м");
    out.captions["VitReLabel"] = Caption("Сопротивление катушки = ", r.Re, 2, sep, " Ом");
    out.captions["VitDLabel"] = Caption("Диаметр провода = ", ld(r.Diam) * 1000, 2, sep, " мм");
    return out;
}

} // namespace page_reference
