// SPDX-License-Identifier: GPL-3.0-or-later
// The engine against the plain transcription of the page rules in
// page_reference.cpp, on many generated inputs: ordinary values, rejected
// and faulting texts, and inputs tuned to sit on a rounding boundary of a
// result label or on the edge of a formula's range, where a slip in the last
// place of any kept value changes the text.
#include "page_reference.h"

#include "calculations.h"
#include "memory_page.h"
#include "numbers.h"
#include "pages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>

namespace ref = page_reference;
using calc::MemoryPage;

namespace {

using ld = long double;

// ---- running a page both ways ---------------------------------------------

struct PageDef {
    const char* id;
    void (*engine)(calc::CoilPage&);
    ref::Outcome (*reference)(const ref::Texts&);
    bool multiLayer; // reads the winding parameters
};

const PageDef kFormer{"former", calc::OptRazm, ref::Former, true};
const PageDef kInductance{"inductance", calc::IndCalc, ref::Inductance, true};
const PageDef kSingle{"single", calc::OdnoslCalc, ref::SingleLayer, false};
// The generated turns cases end within a few thousand iterations; a case the
// stepwise search has not finished by 20000 is left out.
ref::Outcome ShortTurns(const ref::Texts& t) {
    return ref::Turns(t, 20000);
}
const PageDef kTurns{"turns", calc::WitCalc, ShortTurns, true};

const calc::PageInfo& Info(const PageDef& def) {
    for (const calc::PageInfo& p : calc::Pages())
        if (p.id == def.id)
            return p;
    throw std::logic_error("no such page");
}

// Labels, messages and escaped fault of one run, as a user would see them.
struct Seen {
    std::vector<std::string> labels;
    std::vector<std::string> messages;
    std::string fault;
    bool finished = true;
    bool operator==(const Seen& o) const {
        return labels == o.labels && messages == o.messages && fault == o.fault;
    }
};

std::string Describe(const Seen& s) {
    std::ostringstream os;
    for (const std::string& l : s.labels)
        os << "  " << l << "\n";
    for (const std::string& m : s.messages)
        os << "  message: " << m << "\n";
    if (!s.fault.empty())
        os << "  fault: " << s.fault << "\n";
    return os.str();
}

Seen Engine(const PageDef& def, const ref::Texts& t) {
    MemoryPage page(t.separator);
    if (t.attenuation)
        page.setChecked("AttRadioButton");
    for (const auto& [edit, text] : t.edits)
        page.setEditText(edit, text);
    Seen seen;
    try {
        def.engine(page);
    } catch (const calc::FloatError& e) {
        seen.fault = e.what();
    }
    for (const calc::LabelInfo& l : Info(def).results)
        seen.labels.push_back(page.caption(l.name));
    seen.messages = page.messages;
    return seen;
}

Seen Reference(const PageDef& def, const ref::Texts& t) {
    const ref::Outcome out = def.reference(t);
    Seen seen;
    for (const calc::LabelInfo& l : Info(def).results) {
        const auto it = out.captions.find(std::string(l.name));
        seen.labels.push_back(it == out.captions.end() ? std::string(l.startCaption) : it->second);
    }
    seen.messages = out.messages;
    seen.fault = out.fault;
    seen.finished = out.finished;
    if (!seen.finished)
        seen.labels.push_back("(not finished)");
    return seen;
}

std::string Describe(const ref::Texts& t) {
    std::ostringstream os;
    for (const auto& [edit, text] : t.edits)
        os << edit << "=\"" << text << "\" ";
    os << "separator '" << t.separator << "'" << (t.attenuation ? ", attenuation mode" : "");
    return os.str();
}

// Runs both and records the first few differences.
class Comparison {
public:
    explicit Comparison(const PageDef& def) : m_def(def) {}

    bool check(const ref::Texts& t) {
        const Seen reference = Reference(m_def, t);
        if (!reference.finished)
            return true; // nothing to compare with
        ++m_runs;
        const Seen engine = Engine(m_def, t);
        if (engine == reference)
            return true;
        if (m_report.size() < 3)
            m_report.push_back(Describe(t) + "\n engine:\n" + Describe(engine) + " rules:\n" +
                               Describe(reference));
        ++m_differences;
        return false;
    }

    void expectAgreement() const {
        EXPECT_EQ(m_differences, 0) << "of " << m_runs << " runs, first ones:\n"
                                    << [&] {
                                           std::string all;
                                           for (const std::string& r : m_report)
                                               all += r + "\n";
                                           return all;
                                       }();
    }

private:
    const PageDef& m_def;
    int m_runs = 0, m_differences = 0;
    std::vector<std::string> m_report;
};

// ---- generated texts ------------------------------------------------------

class Texts {
public:
    explicit Texts(unsigned seed) : m_rng(seed) {}

    double uniform(double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(m_rng);
    }
    int integer(int a, int b) { return std::uniform_int_distribution<int>(a, b)(m_rng); }
    bool chance(double p) { return uniform(0, 1) < p; }
    template <typename T> const T& pick(const std::vector<T>& v) {
        return v[integer(0, int(v.size()) - 1)];
    }

    // A value spread evenly over the decades from lo to hi.
    double logUniform(double lo, double hi) {
        return std::exp(uniform(std::log(lo), std::log(hi)));
    }

    // The text of a number in one of the ways a user or a settings file
    // writes it: few or many digits, exponent form, blanks, a sign.
    std::string write(ld value, char separator) {
        char buf[96];
        switch (integer(0, 5)) {
        case 0:
            std::snprintf(buf, sizeof buf, "%.*Lf", integer(0, 3), value);
            break;
        case 1:
            std::snprintf(buf, sizeof buf, "%.*Lg", integer(1, 6), value);
            break;
        case 2:
            std::snprintf(buf, sizeof buf, "%.*Lg", integer(7, 21), value);
            break;
        case 3:
            std::snprintf(buf, sizeof buf, "%.*Le", integer(0, 12), value);
            break;
        case 4:
            std::snprintf(buf, sizeof buf, "%.*LE", integer(0, 4), value);
            break;
        default:
            std::snprintf(buf, sizeof buf, "%.17Lg", value);
            break;
        }
        std::string s = buf;
        for (char& c : s)
            if (c == '.')
                c = separator;
        if (chance(0.05))
            s = "  " + s + " ";
        if (chance(0.03))
            s = "+" + s;
        return s;
    }

    // Now and then a text the reader must reject or that leads to a fault.
    std::string field(double lo, double hi, char separator) {
        if (chance(0.02))
            return pick(std::vector<std::string>{"", "0", "-1", "x", "1,5.", "1e", " ", "1 2",
                                                 "1e5000", "-0", std::string(1, separator)});
        if (chance(0.02))
            return write(logUniform(1e250, 1e307), separator); // overflows somewhere
        if (chance(0.02))
            return write(logUniform(1e-320, 1e-250), separator); // underflows somewhere
        if (chance(0.04))
            return write(logUniform(1e-150, 1e150), separator); // far outside, any step may fault
        return write(logUniform(lo, hi), separator);
    }

    ref::Texts page(const PageDef& def) {
        ref::Texts t;
        t.separator = chance(0.2) ? ',' : '.';
        if (def.id == std::string("former")) {
            t.attenuation = chance(0.4);
            t.edits["LInEdit"] = field(1e-3, 1e7, t.separator);
            t.edits["DiamInEdit"] = field(0.02, 5, t.separator);
            // Whole multiples of 20 dB make the power 10^(0.05 Att) a whole one.
            t.edits["AttInEdit"] =
                chance(0.2) ? std::to_string(20 * integer(1, 6)) : field(0.001, 80, t.separator);
            t.edits["REdit"] = field(0.01, 1e4, t.separator);
        } else if (def.id == std::string("inductance")) {
            t.edits["AEdit"] = field(0.5, 500, t.separator);
            t.edits["TiEdit"] = field(0.5, 200, t.separator);
            t.edits["D2Edit"] = field(0.5, 500, t.separator);
            t.edits["DiamEdit"] = field(0.02, 5, t.separator);
        } else if (def.id == std::string("turns")) {
            const double a = logUniform(1, 200), d2 = logUniform(1, 200);
            t.edits["VitAEdit"] = write(a, t.separator);
            t.edits["VitD2Edit"] = write(d2, t.separator);
            t.edits["VitDiamEdit"] = field(0.05, 3, t.separator);
            // About the inductance of a fraction of a turn to a few dozen
            // turns on this former (microhenry), so that the stepwise search
            // ends soon; sometimes anything.
            const double n = logUniform(0.3, 40), rc = d2 / 20;
            const double L = 0.315 * rc * rc * n * n / (6 * rc + 0.9 * a);
            t.edits["VitLEdit"] = chance(0.9) ? write(L * uniform(0.97, 1.03), t.separator)
                                              : field(1e-3, 1e4, t.separator);
        } else {
            t.edits["OdnVitEdit"] = field(0.5, 2e4, t.separator);
            const double d = logUniform(0.5, 500);
            t.edits["OdnDiamEdit"] = write(d, t.separator);
            // Lengths on both sides of d / 20 and d / 3, and at them.
            const double l = pick(
                std::vector<double>{d / 3, d / 20, d / uniform(1.01, 60), d * uniform(0.34, 30)});
            t.edits["OdnLengthEdit"] =
                chance(0.9) ? write(l, t.separator) : field(0.1, 100, t.separator);
        }
        if (def.multiLayer) {
            t.edits["IsoEdit"] = chance(0.3)    ? "0"
                                 : chance(0.05) ? field(0.01, 0.5, t.separator)
                                                : write(uniform(0, 0.2), t.separator);
            t.edits["PlotnEdit"] = chance(0.3)    ? "1"
                                   : chance(0.03) ? write(uniform(0.5, 1), t.separator)
                                                  : write(uniform(1, 2), t.separator);
        }
        return t;
    }

private:
    std::mt19937_64 m_rng;
};

// The text that parses to `value` with 19 significant digits.
std::string Exact(ld value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.19Lg", value);
    return buf;
}

// Moves one edit's value onto the nearest point above `from` where the
// caption of `label` changes, by widening a step until it changes and then
// bisecting, and checks the texts on both sides of that point. There the
// caption depends on the last places of every value that leads to it.
void CheckAtBoundary(Comparison& cmp, const PageDef& def, ref::Texts t, const std::string& edit,
                     std::size_t label, ld from) {
    auto caption = [&](ld v) {
        t.edits[edit] = Exact(v);
        return Reference(def, t).labels[label];
    };
    const std::string low = caption(from);
    ld lo = from, hi = from;
    for (ld step = from * 1e-9L; caption(hi) == low; step *= 4) {
        if (step > from)
            return; // nothing changes this label nearby
        hi = from + step;
    }
    for (int i = 0; i < 100; ++i) {
        const ld mid = (lo + hi) / 2;
        if (mid == lo || mid == hi)
            break;
        (caption(mid) == low ? lo : hi) = mid;
    }
    for (ld v : {lo, hi}) {
        t.edits[edit] = Exact(v);
        cmp.check(t);
    }
}

// Tunes random inputs of a page onto the rounding boundaries of its labels.
void CheckBoundaries(const PageDef& def, unsigned seed, int cases) {
    Texts gen(seed);
    Comparison cmp(def);
    const std::size_t labels = Info(def).results.size();
    for (int i = 0; i < cases; ++i) {
        ref::Texts t = gen.page(def);
        t.separator = '.';
        std::vector<std::string> edits;
        for (const auto& [edit, text] : t.edits)
            edits.push_back(edit);
        const std::string edit = gen.pick(edits);
        const std::optional<ld> start = ref::Parse(t.edits[edit], '.');
        if (!start || !(*start > 0) || *start > 1e200)
            continue;
        CheckAtBoundary(cmp, def, t, edit, std::size_t(gen.integer(0, int(labels) - 1)), *start);
    }
    cmp.expectAgreement();
}

void CheckGenerated(const PageDef& def, unsigned seed, int cases) {
    Texts gen(seed);
    Comparison cmp(def);
    for (int i = 0; i < cases; ++i)
        cmp.check(gen.page(def));
    cmp.expectAgreement();
}

// ---- the pages --------------------------------------------------------------

TEST(PagesFollowTheRules, FormerPageOnGeneratedInputs) {
    CheckGenerated(kFormer, 1, 20000);
}
TEST(PagesFollowTheRules, FormerPageAtRoundingBoundaries) {
    CheckBoundaries(kFormer, 2, 3000);
}
TEST(PagesFollowTheRules, InductancePageOnGeneratedInputs) {
    CheckGenerated(kInductance, 3, 20000);
}
TEST(PagesFollowTheRules, InductancePageAtRoundingBoundaries) {
    CheckBoundaries(kInductance, 4, 3000);
}
TEST(PagesFollowTheRules, TurnsPageOnGeneratedInputs) {
    CheckGenerated(kTurns, 10, 3000);
}
TEST(PagesFollowTheRules, TurnsPageAtRoundingBoundaries) {
    CheckBoundaries(kTurns, 11, 200);
}
TEST(PagesFollowTheRules, SingleLayerPageOnGeneratedInputs) {
    CheckGenerated(kSingle, 5, 20000);
}
TEST(PagesFollowTheRules, SingleLayerPageAtRoundingAndRangeBoundaries) {
    CheckBoundaries(kSingle, 6, 3000);
}

// The cases the generator reaches only by chance, each pinned once: the two
// ends of the single-layer ranges, a density of exactly 1 and just below,
// and faults on every page.
TEST(PagesFollowTheRules, EdgesOfRangesAndFaults) {
    struct Case {
        const PageDef* page;
        std::map<std::string, std::string> edits;
        bool attenuation = false;
    };
    const std::vector<Case> cases = {
        {&kSingle, {{"OdnVitEdit", "5"}, {"OdnDiamEdit", "3"}, {"OdnLengthEdit", "1"}}},
        {&kSingle, {{"OdnVitEdit", "5"}, {"OdnDiamEdit", "20"}, {"OdnLengthEdit", "1"}}},
        {&kSingle, {{"OdnVitEdit", "5"}, {"OdnDiamEdit", "20"}, {"OdnLengthEdit", "1.0000000001"}}},
        {&kSingle, {{"OdnVitEdit", "5"}, {"OdnDiamEdit", "3"}, {"OdnLengthEdit", "0.9999999999"}}},
        {&kSingle, {{"OdnVitEdit", "1e200"}, {"OdnDiamEdit", "4"}, {"OdnLengthEdit", "10"}}},
        {&kSingle, {{"OdnVitEdit", "5"}, {"OdnDiamEdit", "1e-300"}, {"OdnLengthEdit", "1e-310"}}},
        {&kInductance,
         {{"AEdit", "1e300"},
          {"TiEdit", "18"},
          {"D2Edit", "36"},
          {"DiamEdit", "1"},
          {"IsoEdit", "0"},
          {"PlotnEdit", "1"}}},
        {&kInductance,
         {{"AEdit", "1e150"},
          {"TiEdit", "1e150"},
          {"D2Edit", "36"},
          {"DiamEdit", "1"},
          {"IsoEdit", "0"},
          {"PlotnEdit", "1"}}},
        // The turns and both terms are finite; only their quotient overflows.
        {&kInductance,
         {{"AEdit", "0.001"},
          {"TiEdit", "0.001"},
          {"D2Edit", "0.001"},
          {"DiamEdit", "1e-82"},
          {"IsoEdit", "0"},
          {"PlotnEdit", "1"}}},
        {&kInductance,
         {{"AEdit", "18"},
          {"TiEdit", "18"},
          {"D2Edit", "36"},
          {"DiamEdit", "1"},
          {"IsoEdit", "-0.5"},
          {"PlotnEdit", "1"}}},
        {&kInductance,
         {{"AEdit", "18"},
          {"TiEdit", "18"},
          {"D2Edit", "36"},
          {"DiamEdit", "1"},
          {"IsoEdit", "0"},
          {"PlotnEdit", "0.99999999999999999"}}},
        {&kInductance,
         {{"AEdit", "18"},
          {"TiEdit", "18"},
          {"D2Edit", "36"},
          {"DiamEdit", "1"},
          {"IsoEdit", "0"},
          {"PlotnEdit", "0.9999999999999999"}}},
        {&kFormer,
         {{"LInEdit", "5100"},
          {"DiamInEdit", "1"},
          {"AttInEdit", "1"},
          {"REdit", "8"},
          {"IsoEdit", "-0.5"},
          {"PlotnEdit", "1"}}},
        {&kFormer,
         {{"LInEdit", "5100"},
          {"DiamInEdit", "1"},
          {"AttInEdit", "1e-30"},
          {"REdit", "8"},
          {"IsoEdit", "0"},
          {"PlotnEdit", "1"}},
         true},
        {&kFormer,
         {{"LInEdit", "1e300"},
          {"DiamInEdit", "1"},
          {"AttInEdit", "1"},
          {"REdit", "8"},
          {"IsoEdit", "0"},
          {"PlotnEdit", "1"}}},
        {&kFormer,
         {{"LInEdit", "5100.04203"},
          {"DiamInEdit", "1"},
          {"AttInEdit", "1"},
          {"REdit", "8"},
          {"IsoEdit", "0"},
          {"PlotnEdit", "1"}}},
    };
    for (const Case& c : cases) {
        ref::Texts t;
        t.edits = c.edits;
        t.attenuation = c.attenuation;
        Comparison cmp(*c.page);
        cmp.check(t);
        cmp.expectAgreement();
    }
}

// ---- the number rules -------------------------------------------------------

std::string Bits(ld v) {
    unsigned char b[sizeof(ld)] = {};
    std::memcpy(b, &v, 10);
    char out[32];
    std::snprintf(out, sizeof out, "%02x%02x:%02x%02x%02x%02x%02x%02x%02x%02x", b[9], b[8], b[7],
                  b[6], b[5], b[4], b[3], b[2], b[1], b[0]);
    return out;
}

std::optional<ld> EngineParse(const std::string& text, char separator) {
    try {
        return calc::ParseNumber(text, separator);
    } catch (const calc::ConversionError&) {
        return std::nullopt;
    }
}

std::string Show(const std::optional<ld>& v) {
    return v ? Bits(*v) : "invalid";
}

TEST(NumberRulesFollowTheRules, ParseNumberOnGeneratedTexts) {
    std::mt19937_64 rng(7);
    auto pick = [&](const std::string& from) { return from[rng() % from.size()]; };
    auto digits = [&](int most) {
        std::string s;
        for (int n = int(rng() % (most + 1)); n > 0; --n)
            s += pick("0123456789");
        return s;
    };
    // Exponents around the point where reading stops, and around the ends of
    // the extended range.
    const std::vector<std::string> exponents = {
        "",      "0",      "5",    "499",  "500",   "501",   "4999",  "5000",  "0499",
        "00500", "4931",   "4932", "4933", "-4950", "-4951", "-4966", "-4970", "+17",
        "-5000", "-04999", "-499", "-500", "9999",  "-",     "+"};
    int differences = 0;
    std::string first;
    for (int i = 0; i < 200000; ++i) {
        const char sep = rng() % 4 == 0 ? ',' : '.';
        std::string s;
        if (rng() % 8 == 0)
            s += std::string(rng() % 3, ' ');
        if (rng() % 4 == 0)
            s += pick("+-");
        s += digits(rng() % 5 == 0 ? 30 : 8);
        if (rng() % 2 == 0)
            s += sep + digits(rng() % 5 == 0 ? 30 : 6);
        if (rng() % 2 == 0) {
            s += pick("eE");
            s += rng() % 2 ? exponents[rng() % exponents.size()]
                           : std::string(1, pick("+-")) + digits(4);
        }
        if (rng() % 8 == 0)
            s += std::string(rng() % 3, ' ');
        if (rng() % 20 == 0)
            s.insert(rng() % (s.size() + 1), 1, pick(".,e+- \tx0"));
        const std::optional<ld> want = ref::Parse(s, sep);
        const std::optional<ld> got = EngineParse(s, sep);
        if (Show(want) != Show(got) && differences++ == 0)
            first =
                "\"" + s + "\" with '" + sep + "': engine " + Show(got) + ", rules " + Show(want);
    }
    EXPECT_EQ(differences, 0) << "first: " << first;
}

TEST(NumberRulesFollowTheRules, FormatResultOnGeneratedValues) {
    std::mt19937_64 rng(8);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<ld> values;
    for (int i = 0; i < 60000; ++i)
        values.push_back(std::exp(unit(rng) * 60 - 25)); // 1e-11 to 1e15
    // Halves of the last kept digit, and their neighbours, in every decade
    // a label shows: 0.125, 4.005, 99999.5, 0.0005 ...
    for (int e = -6; e <= 8; ++e) {
        for (int i = 0; i < 400; ++i) {
            const long long m = 10 * (long long)(rng() % 100000) + 5;
            ld v = ld(m) * std::pow(10.0L, e - 6);
            for (int k = 0; k < 3; ++k) {
                values.push_back(v);
                values.push_back(std::nextafter(v, 0.0L));
                values.push_back(std::nextafter(v, 1e30L));
                v = ld(double(v)); // and as a double keeps it
            }
        }
    }
    for (ld v : {0.0049L, 0.005L, 0.0005L, 0.00049L, 99999.996L, 99999.5L, 9999.95L, 0.995L,
                 1e-300L, 1e300L, 123456.7L})
        values.push_back(v);
    int differences = 0;
    std::string first;
    for (ld v : values) {
        for (ld signed_ : {v, -v}) {
            for (int decimals : {2, 3}) {
                const char sep = rng() % 4 == 0 ? ',' : '.';
                const std::string want = ref::Format(signed_, decimals, sep);
                const std::string got = calc::FormatResult(signed_, decimals, sep);
                if (want != got && differences++ == 0) {
                    char buf[64];
                    std::snprintf(buf, sizeof buf, "%.21Lg", signed_);
                    first = std::string(buf) + " with " + std::to_string(decimals) +
                            " decimals: engine \"" + got + "\", rules \"" + want + "\"";
                }
            }
        }
    }
    EXPECT_EQ(differences, 0) << "first: " << first;
}

TEST(NumberRulesFollowTheRules, PowerOnGeneratedArguments) {
    std::mt19937_64 rng(9);
    std::uniform_real_distribution<double> unit(0, 1);
    int differences = 0;
    std::string first;
    for (int i = 0; i < 100000; ++i) {
        const ld x = std::exp(ld(unit(rng) * 40 - 20));
        ld y;
        switch (i % 4) {
        case 0:
            y = ld(int(rng() % 61) - 30);
            break; // whole
        case 1:
            y = 0.2L;
            break; // the Brooks coil's
        case 2:
            y = 0.05L * ld(unit(rng) * 100);
            break; // the losses'
        default:
            y = ld(unit(rng) * 10 - 5);
            break;
        }
        const ld want = ref::Power(x, y), got = calc::Power(x, y);
        if (Bits(want) != Bits(got) && differences++ == 0) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "%.21Lg ^ %.21Lg", x, y);
            first = std::string(buf) + ": engine " + Bits(got) + ", rules " + Bits(want);
        }
    }
    EXPECT_EQ(differences, 0) << "first: " << first;
}

} // namespace
