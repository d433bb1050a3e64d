// SPDX-License-Identifier: GPL-3.0-or-later
// The software extended format against the x87 unit: the basic operations
// and conversions bit for bit, flags included, on edge and random
// arguments; the functions within one unit of the last place of the C
// library's, with the count of last-bit differences printed.
#include "x87.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#if LDBL_MANT_DIG == 113
// Where long double is binary128 (WebAssembly), a literal becomes an
// Extended at compile time, rounded as the x87 unit rounds it.
static_assert(calc::x87::Extended(3.141592653589793238462643383279502884L).significand ==
              0xC90FDAA22168C235ULL);
static_assert(calc::x87::Extended(3.141592653589793238462643383279502884L).signExponent == 0x4000);
static_assert(calc::x87::Extended(1e-4940L).signExponent == 0); // a subnormal
static_assert(calc::x87::Extended(-0.0L).signExponent == 0x8000);
#endif

// Held against the x87 unit through glibc's long double functions (MinGW's
// runtime computes some of them differently; the Windows build computes in
// the hardware's long double anyway).
#if (defined(__i386__) || defined(__x86_64__)) && defined(__GLIBC__)

namespace {

using calc::x87::Extended;
using ld = long double;

constexpr int kFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
static_assert(calc::x87::kInvalid == FE_INVALID && calc::x87::kDivisionByZero == FE_DIVBYZERO &&
                  calc::x87::kOverflow == FE_OVERFLOW,
              "the software flags use the hardware's bits");

Extended FromHardware(ld v) {
    unsigned char bytes[sizeof(ld)];
    std::memcpy(bytes, &v, sizeof v);
    Extended e;
    std::memcpy(&e.significand, bytes, 8);
    e.signExponent = static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8));
    return e;
}

ld ToHardware(Extended e) {
    unsigned char bytes[sizeof(ld)] = {};
    std::memcpy(bytes, &e.significand, 8);
    bytes[8] = static_cast<unsigned char>(e.signExponent);
    bytes[9] = static_cast<unsigned char>(e.signExponent >> 8);
    ld v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

std::string Show(Extended e) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04x:%016llx (%.21Lg)", e.signExponent,
                  static_cast<unsigned long long>(e.significand), ToHardware(e));
    return buf;
}

// A result and the flags it raised.
struct Outcome {
    Extended value;
    int flags;
};

bool Same(const Outcome& a, const Outcome& b) {
    return a.value.signExponent == b.value.signExponent &&
           a.value.significand == b.value.significand && a.flags == b.flags;
}

std::string Show(const Outcome& o) {
    return Show(o.value) + " flags " + std::to_string(o.flags);
}

template <class F> Outcome Hardware(F f) {
    std::feclearexcept(FE_ALL_EXCEPT);
    const ld r = f();
    return {FromHardware(r), std::fetestexcept(kFlags)};
}

template <class F> Outcome Software(F f) {
    calc::x87::ClearFlags();
    const Extended r = f();
    return {r, calc::x87::Flags()};
}

// Edge arguments: zeros, the subnormal and normal limits, ones and their
// neighbours, powers of two, infinities and a NaN.
std::vector<ld> EdgeValues() {
    std::vector<ld> v = {0.0L,
                         1.0L,
                         2.0L,
                         3.0L,
                         0.5L,
                         0.1L,
                         10.0L,
                         LDBL_MIN,
                         LDBL_MAX,
                         LDBL_TRUE_MIN,
                         LDBL_MIN - LDBL_TRUE_MIN,
                         std::nextafter(1.0L, 2.0L),
                         std::nextafter(1.0L, 0.0L),
                         std::nextafter(LDBL_MAX, 0.0L),
                         std::nextafter(LDBL_MIN, 1.0L),
                         std::nextafter(LDBL_TRUE_MIN, 1.0L),
                         std::ldexp(1.0L, 63),
                         std::ldexp(1.0L, 64) - 1,
                         std::ldexp(1.0L, 8000),
                         std::ldexp(1.0L, -8000),
                         std::ldexp(3.0L, -16400),
                         DBL_MAX,
                         DBL_MIN,
                         DBL_TRUE_MIN,
                         static_cast<ld>(DBL_MAX) * (1 + LDBL_EPSILON),
                         HUGE_VALL,
                         static_cast<ld>(NAN)};
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i)
        v.push_back(-v[i]);
    return v;
}

// Random values: random significands over the whole exponent range, over
// a narrow band (for cancellation and rounding ties), and subnormals.
class RandomValues {
public:
    explicit RandomValues(unsigned seed) : rng_(seed) {}
    ld next() {
        const std::uint64_t bits = rng_();
        std::uint64_t m = rng_() | (1ULL << 63);
        // Short significands make exact results and halfway cases common.
        if (bits & 1)
            m &= ~0ULL << (bits >> 1 & 63);
        int biased;
        switch ((bits >> 8) % 4) {
        case 0:
            biased = static_cast<int>(rng_() % 32766) + 1;
            break;
        case 1:
        case 2:
            biased = 16383 + static_cast<int>(rng_() % 140) - 70;
            break;
        default:
            biased = 0;
            m >>= rng_() % 64;
            break;
        }
        Extended e =
            Extended::FromBits(static_cast<std::uint16_t>(((bits >> 16) & 1) << 15 | biased), m);
        if (biased == 0)
            e.significand &= ~(1ULL << 63);
        return ToHardware(e);
    }

private:
    std::mt19937_64 rng_;
};

using Binary = std::function<ld(ld, ld)>;
using SoftBinary = std::function<Extended(Extended, Extended)>;

struct BinaryCase {
    const char* name;
    Binary hardware;
    SoftBinary software;
};

const BinaryCase kBinary[] = {
    {"add", [](ld a, ld b) { return a + b; }, [](Extended a, Extended b) { return a + b; }},
    {"subtract", [](ld a, ld b) { return a - b; }, [](Extended a, Extended b) { return a - b; }},
    {"multiply", [](ld a, ld b) { return a * b; }, [](Extended a, Extended b) { return a * b; }},
    {"divide", [](ld a, ld b) { return a / b; }, [](Extended a, Extended b) { return a / b; }},
};

int CheckBinary(const BinaryCase& c, ld a, ld b) {
    volatile ld va = a, vb = b;
    const Outcome h = Hardware([&] { return c.hardware(va, vb); });
    const Outcome s = Software([&] { return c.software(FromHardware(a), FromHardware(b)); });
    if (Same(h, s))
        return 0;
    ADD_FAILURE() << c.name << "(" << Show(FromHardware(a)) << ", " << Show(FromHardware(b))
                  << "): hardware " << Show(h) << ", software " << Show(s);
    return 1;
}

TEST(X87, BasicOperationsAgreeOnEdgeArguments) {
    const auto edges = EdgeValues();
    for (const auto& c : kBinary)
        for (ld a : edges)
            for (ld b : edges)
                CheckBinary(c, a, b);
}

TEST(X87, BasicOperationsAgreeOnRandomArguments) {
    RandomValues values(20270104);
    int failures = 0;
    for (int i = 0; i < 200000 && failures < 20; ++i) {
        const ld a = values.next(), b = values.next();
        for (const auto& c : kBinary)
            failures += CheckBinary(c, a, b);
    }
}

TEST(X87, SquareRootAgrees) {
    RandomValues values(7);
    std::vector<ld> args = EdgeValues();
    for (int i = 0; i < 200000; ++i)
        args.push_back(std::fabs(values.next()));
    int failures = 0;
    for (ld a : args) {
        volatile ld va = a;
        const Outcome h = Hardware([&] { return std::sqrt(va); });
        const Outcome s = Software([&] { return calc::x87::sqrt(FromHardware(a)); });
        if (!Same(h, s) && ++failures < 20)
            ADD_FAILURE() << "sqrt(" << Show(FromHardware(a)) << "): hardware " << Show(h)
                          << ", software " << Show(s);
    }
}

TEST(X87, ComparisonsAgree) {
    const auto edges = EdgeValues();
    RandomValues values(11);
    std::vector<ld> args = edges;
    for (int i = 0; i < 2000; ++i)
        args.push_back(values.next());
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Each against its neighbour in the list and against the edges.
        for (ld b : {args[(i + 1) % args.size()], args[i], edges[i % edges.size()]}) {
            volatile ld va = args[i], vb = b;
            const Extended a = FromHardware(args[i]), c = FromHardware(b);
            struct Row {
                const char* op;
                bool hardware, software;
                int hardwareFlags, softwareFlags;
            };
            std::vector<Row> rows;
            auto row = [&](const char* op, auto hw, auto sw) {
                std::feclearexcept(FE_ALL_EXCEPT);
                const bool h = hw();
                const int hf = std::fetestexcept(kFlags);
                calc::x87::ClearFlags();
                const bool s = sw();
                rows.push_back({op, h, s, hf, calc::x87::Flags()});
            };
            row(
                "<", [&] { return va < vb; }, [&] { return a < c; });
            row(
                ">", [&] { return va > vb; }, [&] { return a > c; });
            row(
                "<=", [&] { return va <= vb; }, [&] { return a <= c; });
            row(
                ">=", [&] { return va >= vb; }, [&] { return a >= c; });
            row(
                "==", [&] { return va == vb; }, [&] { return a == c; });
            row(
                "!=", [&] { return va != vb; }, [&] { return a != c; });
            for (const Row& r : rows)
                EXPECT_TRUE(r.hardware == r.software && r.hardwareFlags == r.softwareFlags)
                    << Show(a) << " " << r.op << " " << Show(c) << ": hardware " << r.hardware
                    << "/" << r.hardwareFlags << ", software " << r.software << "/"
                    << r.softwareFlags;
        }
    }
}

TEST(X87, ConversionsAgree) {
    RandomValues values(13);
    std::mt19937_64 rng(17);
    std::vector<ld> args = EdgeValues();
    for (int i = 0; i < 100000; ++i)
        args.push_back(values.next());
    for (int i = 0; i < 20000; ++i) {
        // Values near the double's limits and its subnormal range.
        const int e = static_cast<int>(rng() % 200) + (i % 2 ? 900 : -1140);
        args.push_back(std::ldexp(static_cast<ld>(rng() | 1ULL << 63), e - 63));
        // Values near whole numbers, halves and the integer limits.
        args.push_back(
            std::ldexp(static_cast<ld>(rng() | 1ULL << 63), static_cast<int>(rng() % 80) - 63 - 8));
    }
    for (ld a : args) {
        const Extended e = FromHardware(a);
        volatile ld va = a;
        std::feclearexcept(FE_ALL_EXCEPT);
        const double hd = static_cast<double>(va);
        const int hf = std::fetestexcept(kFlags);
        calc::x87::ClearFlags();
        const double sd = static_cast<double>(e);
        EXPECT_TRUE(std::memcmp(&hd, &sd, sizeof hd) == 0 && hf == calc::x87::Flags())
            << "double(" << Show(e) << "): hardware " << hd << "/" << hf << ", software " << sd
            << "/" << calc::x87::Flags();
        // And back: every double is exact in the format.
        const Outcome h = Hardware([&] {
            volatile double d = hd;
            return static_cast<ld>(d);
        });
        const Outcome s = Software([&] { return Extended(sd); });
        EXPECT_TRUE(Same(h, s)) << "from double " << hd << ": " << Show(h) << " against "
                                << Show(s);
        if (std::isfinite(a) && std::fabs(a) < 9.2e18L) {
            EXPECT_EQ(static_cast<long long>(va), static_cast<long long>(e)) << Show(e);
            if (std::fabs(a) < 2.1e9L) {
                EXPECT_EQ(static_cast<int>(va), static_cast<int>(e)) << Show(e);
            }
        }
        const struct {
            const char* name;
            ld hardware;
            Extended software;
        } rounding[] = {{"trunc", std::trunc(va), calc::x87::trunc(e)},
                        {"floor", std::floor(va), calc::x87::floor(e)},
                        {"ceil", std::ceil(va), calc::x87::ceil(e)},
                        {"round", std::round(va), calc::x87::round(e)},
                        {"fabs", std::fabs(va), calc::x87::fabs(e)},
                        {"ldexp 100", std::ldexp(va, 100), calc::x87::ldexp(e, 100)},
                        {"ldexp -100", std::ldexp(va, -100), calc::x87::ldexp(e, -100)}};
        for (const auto& r : rounding) {
            if (!std::isnan(r.hardware)) {
                EXPECT_TRUE(Same({FromHardware(r.hardware), 0}, {r.software, 0}))
                    << r.name << "(" << Show(e) << "): " << Show(FromHardware(r.hardware))
                    << " against " << Show(r.software);
            }
        }
        for (ld toward : {0.0L, HUGE_VALL, -HUGE_VALL}) {
            const ld hardware = std::nextafter(va, toward);
            const Extended software = calc::x87::nextafter(e, Extended(toward));
            if (!std::isnan(hardware)) {
                EXPECT_TRUE(Same({FromHardware(hardware), 0}, {software, 0}))
                    << "nextafter(" << Show(e) << ", " << double(toward)
                    << "): " << Show(FromHardware(hardware)) << " against " << Show(software);
            }
        }
        int he = 0, se = 0;
        const ld hm = std::frexp(va, &he);
        const Extended sm = calc::x87::frexp(e, &se);
        if (std::isfinite(a)) {
            EXPECT_TRUE(Same({FromHardware(hm), he}, {sm, se})) << "frexp(" << Show(e) << ")";
        }
    }
    for (long long n :
         {0LL, 1LL, -1LL, 123456789LL, -9223372036854775807LL - 1, 9223372036854775807LL}) {
        EXPECT_TRUE(Same({FromHardware(static_cast<ld>(n)), 0}, {Extended(n), 0})) << n;
        EXPECT_TRUE(Same({FromHardware(static_cast<ld>(static_cast<unsigned long long>(n))), 0},
                         {Extended(static_cast<unsigned long long>(n)), 0}))
            << n;
    }
}

TEST(X87, LimitsAndLongDoubleAreTheHardwares) {
    using L = std::numeric_limits<ld>;
    using S = std::numeric_limits<Extended>;
    const std::pair<ld, Extended> rows[] = {{L::min(), S::min()},
                                            {L::max(), S::max()},
                                            {L::lowest(), S::lowest()},
                                            {L::epsilon(), S::epsilon()},
                                            {L::infinity(), S::infinity()},
                                            {L::denorm_min(), S::denorm_min()},
                                            {L::quiet_NaN(), S::quiet_NaN()}};
    for (const auto& [hardware, software] : rows) {
        EXPECT_TRUE(Same({FromHardware(hardware), 0}, {software, 0})) << Show(software);
        // Through long double and back, both ways exact.
        EXPECT_TRUE(Same({FromHardware(static_cast<ld>(software)), 0}, {Extended(hardware), 0}))
            << Show(software);
    }
    EXPECT_EQ(S::digits, L::digits);
    EXPECT_EQ(S::min_exponent, L::min_exponent);
    EXPECT_EQ(S::max_exponent, L::max_exponent);
    EXPECT_EQ(S::max_digits10, L::max_digits10);
}

// The functions: at most one unit of the last place from the C library's,
// flags and special values exactly as its.
struct FunctionCase {
    const char* name;
    std::function<ld(ld)> hardware;
    std::function<Extended(Extended)> software;
    ld low, high; // the random arguments' range (log-uniform when low > 0)
};

// Consecutive values of one sign differ by one in this key (a subnormal's
// significand has no integer bit, the smallest normal's key follows the
// largest subnormal's).
long long UlpDistance(Extended a, Extended b) {
    auto key = [](Extended e) {
        const __int128 v = (static_cast<__int128>(e.biasedExponent()) << 63) +
                           static_cast<__int128>(e.significand & ~(1ULL << 63));
        return e.negative() ? -v : v;
    };
    const __int128 d = key(a) - key(b);
    return static_cast<long long>(d < 0 ? -d : d);
}

TEST(X87, FunctionsWithinOneUnitOfTheCLibrary) {
    const FunctionCase cases[] = {
        {"log", [](ld x) { return std::log(x); }, [](Extended x) { return calc::x87::log(x); },
         1e-30L, 1e30L},
        {"log2", [](ld x) { return std::log2(x); }, [](Extended x) { return calc::x87::log2(x); },
         1e-30L, 1e30L},
        {"log10", [](ld x) { return std::log10(x); },
         [](Extended x) { return calc::x87::log10(x); }, 1e-30L, 1e30L},
        {"exp", [](ld x) { return std::exp(x); }, [](Extended x) { return calc::x87::exp(x); },
         -700.0L, 700.0L},
        {"atan", [](ld x) { return std::atan(x); }, [](Extended x) { return calc::x87::atan(x); },
         1e-6L, 1e6L},
        {"sin", [](ld x) { return std::sin(x); }, [](Extended x) { return calc::x87::sin(x); },
         -10.0L, 10.0L},
        {"cos", [](ld x) { return std::cos(x); }, [](Extended x) { return calc::x87::cos(x); },
         -10.0L, 10.0L},
        {"pow 10^y", [](ld y) { return std::pow(10.0L, y); },
         [](Extended y) { return calc::x87::pow(Extended(10), y); }, -30.0L, 30.0L},
        {"pow x^0.37", [](ld x) { return std::pow(x, 0.37L); },
         [](Extended x) { return calc::x87::pow(x, FromHardware(0.37L)); }, 1e-20L, 1e20L},
    };
    std::mt19937_64 rng(19);
    constexpr int kCount = 100000;
    for (const auto& c : cases) {
        int differ = 0, worse = 0;
        for (int i = 0; i < kCount; ++i) {
            const double u = static_cast<double>(rng() >> 11) / 9007199254740992.0;
            ld x = c.low > 0 ? c.low * std::pow(c.high / c.low, static_cast<ld>(u))
                             : c.low + (c.high - c.low) * u;
            // A full 64-bit significand, not only a double's.
            x = FromHardware(x).significand ? ToHardware([&] {
                Extended e = FromHardware(x);
                e.significand ^= rng() & 0x7ff;
                return e;
            }())
                                            : x;
            volatile ld vx = x;
            const Outcome h = Hardware([&] { return c.hardware(vx); });
            const Outcome s = Software([&] { return c.software(FromHardware(x)); });
            if (Same(h, s))
                continue;
            ++differ;
            if (UlpDistance(h.value, s.value) > 1 || h.flags != s.flags) {
                if (++worse < 5)
                    ADD_FAILURE() << c.name << "(" << Show(FromHardware(x)) << "): hardware "
                                  << Show(h) << ", software " << Show(s);
            }
        }
        std::printf("%-12s last bit differs from the C library in %6d of %d (%.2f %%)\n", c.name,
                    differ, kCount, 100.0 * differ / kCount);
        EXPECT_EQ(worse, 0) << c.name;
    }
}

TEST(X87, FunctionsSpecialValuesAndFlags) {
    const struct {
        const char* name;
        std::function<ld(ld)> hardware;
        std::function<Extended(Extended)> software;
    } cases[] = {
        {"log", [](ld x) { return std::log(x); }, [](Extended x) { return calc::x87::log(x); }},
        {"log2", [](ld x) { return std::log2(x); }, [](Extended x) { return calc::x87::log2(x); }},
        {"log10", [](ld x) { return std::log10(x); },
         [](Extended x) { return calc::x87::log10(x); }},
        {"exp", [](ld x) { return std::exp(x); }, [](Extended x) { return calc::x87::exp(x); }},
        {"atan", [](ld x) { return std::atan(x); }, [](Extended x) { return calc::x87::atan(x); }},
    };
    const ld args[] = {0.0L,     -0.0L,    1.0L,     -1.0L,     HUGE_VALL,     -HUGE_VALL,
                       2.0L,     8.0L,     1024.0L,  1000.0L,   100000.0L,     1e-300L,
                       11356.0L, 11357.0L, 20000.0L, -20000.0L, LDBL_TRUE_MIN, LDBL_MAX};
    for (const auto& c : cases)
        for (ld x : args) {
            volatile ld vx = x;
            const Outcome h = Hardware([&] { return c.hardware(vx); });
            const Outcome s = Software([&] { return c.software(FromHardware(x)); });
            const bool bothNan = std::isnan(ToHardware(h.value)) && std::isnan(ToHardware(s.value));
            EXPECT_TRUE(Same(h, s) || (bothNan && h.flags == s.flags) ||
                        (UlpDistance(h.value, s.value) <= 1 && h.flags == s.flags))
                << c.name << "(" << Show(FromHardware(x)) << "): hardware " << Show(h)
                << ", software " << Show(s);
        }
}

} // namespace

#endif
