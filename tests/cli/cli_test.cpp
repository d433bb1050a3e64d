// SPDX-License-Identifier: GPL-3.0-or-later
// The real tarvelo-calc binary: its output, its exit status and its errors.
#include "case.h"
#include "output.h"
#include "pages.h"
#include "run.h"

#include "run_calc.h"
#include "version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Result = CalcResult;

struct CliCase {
    const char* name;
    const char* args;
    int status;
    const char* out; // stdout, or stdout and stderr for errors
    bool withErrors = false;
};

void PrintTo(const CliCase& c, std::ostream* os) {
    *os << c.name;
}

class Cli : public ::testing::TestWithParam<CliCase> {};

TEST_P(Cli, PrintsAndExits) {
    const CliCase& c = GetParam();
    const Result r = RunCalc(c.args, c.withErrors);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cli,
    ::testing::Values(
        CliCase{"Former", "former", 0,
                "Число витков = 331.50\nПараметр d = 18.21 мм\nДлина провода = 56.88 м\n"
                "Потери в катушке = 1.24 дБ\nСопротивление катушки = 1.23 Ом\n"
                "Диаметр провода = 1.00 мм\n"},
        CliCase{"FormerAttenuationComma", "former --attenuation --separator ,", 0,
                "Число витков = 285,40\nПараметр d = 24,56 мм\nДлина провода = 66,07 м\n"
                "Потери в катушке = 0,98 дБ\nСопротивление катушки = 0,96 Ом\n"
                "Диаметр провода = 1,22 мм\n"},
        CliCase{"Turns", "turns VitLEdit=100 VitAEdit=10 VitDiamEdit=0.5 VitD2Edit=10", 0,
                "Число витков = 109.78\nТолщина намотки = 2.74 [мм]\nДлина провода = 4.40 м\n"
                "Сопротивление катушки = 0.38 Ом\nДиаметр провода = 0.50 мм\n"},
        CliCase{"Inductance", "inductance IsoEdit=0.1 PlotnEdit=1.2", 0,
                "Число витков = 156.25\nИндуктивность = 1112.40 [мкГн]\n"},
        CliCase{"Single", "single OdnDiamEdit=40", 0, "Индуктивность = 1.449 [мкГн]\n"},
        CliCase{"RejectedInput", "former REdit=0", 1, ""},
        CliCase{"TextTakenAsTyped", "single OdnVitEdit=2,5", 1, ""},
        CliCase{"SearchEndsQuietly", "turns IsoEdit=-0.6", 1, ""},
        // The labels are printed as the window shows them, and the status
        // tells a script that a number is missing.
        CliCase{"InductanceFaultShowsPrefixes", "inductance IsoEdit=-0.5", 4,
                "Число витков = \nИндуктивность = \n"},
        CliCase{"InductanceOverflowShowsPrefixes", "inductance AEdit=1e300 TiEdit=1e300", 4,
                "Число витков = \nИндуктивность = \n"},
        CliCase{"TurnsWithoutInductance", "inductance AEdit=1e200 TiEdit=1", 4,
                "Число витков = 1E200\nИндуктивность = \n"},
        CliCase{"SingleNoFormulaForLength", "single OdnDiamEdit=3 OdnLengthEdit=1", 4,
                "Индуктивность = \n"},
        CliCase{"ZeroIsANumber", "single OdnVitEdit=1e-300", 0, "Индуктивность = 0.000 [мкГн]\n"},
        // A number beyond the double range is still a number the label shows.
        CliCase{"BeyondTheDoubleRangeIsShown", "former --attenuation LInEdit=1e308 REdit=1e-310", 0,
                "Число витков = 6.35\nПараметр d = 9.7281E308 мм\nДлина провода = 5.8223E307 м\n"
                "Потери в катушке = 0.98 дБ\nСопротивление катушки = 0.00 Ом\n"
                "Диаметр провода = 3.2466E308 мм\n"},
        CliCase{"Density", "turns PlotnEdit=0.5", 2, "Плотность намотки не может быть менее 1\n",
                true},
        CliCase{"FormerFault", "former IsoEdit=-0.5", 3, "Floating point division by zero.\n",
                true},
        CliCase{"NotAFieldOfThePage", "single IsoEdit=1", 64, ""},
        CliCase{"UnknownPage", "coil", 64, ""},
        CliCase{"BadSeparator", "former --separator ';'", 64, ""},
        CliCase{"AttenuationElsewhere", "turns --attenuation", 64, ""},
        CliCase{"NotAnAssignment", "former LInEdit", 64, ""},
        // "--" ends the options: what follows is the case, PAGE first.
        CliCase{"CaseAfterOptionsEnd", "--separator , -- single OdnDiamEdit=40,5", 0,
                "Индуктивность = 1,474 [мкГн]\n"},
        CliCase{"NoOptionAfterOptionsEnd", "single -- --help", 64,
                "tarvelo-calc: unknown option '--help'\nTry 'tarvelo-calc --help'.\n", true},
        CliCase{"NoPageAfterOptionsEnd", "-- --json single", 64,
                "tarvelo-calc: unknown page '--json'\nTry 'tarvelo-calc --help'.\n", true},
        CliCase{"AttenuationAfterOptionsEnd", "-- former --attenuation --separator ,", 64,
                "tarvelo-calc: unknown option '--separator'\nTry 'tarvelo-calc --help'.\n", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The field list is read by help2man (the man page) and by the bash
// completion: a page heading ending in a colon, then one "  FIELD=start"
// line per field with its caption after a gap of at least two spaces.
TEST(CliHelp, ListsPagesWithFieldsCaptionsAndStartTexts) {
    const Result r = RunCalc("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* expected :
         {"\nPage former (Каркас):\n  LInEdit=5100 ", "\nPage turns (Витки):\n",
          "\nPage inductance (Индуктивность):\n", "\nPage single (Однослойная):\n",
          "  Требуемая индуктивность, [мкГн]\n", "\n  VitD2Edit=36  ",
          "  Диаметр отверстия d2, [мм]\n", "\n  OdnLengthEdit=10  ", "  Длина, L [мм]\n",
          "\n  PlotnEdit=1  ", "  Плотность намотки\n"})
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected;
    EXPECT_NE(r.out.find("4 results printed"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\t'), std::string::npos) << "a tab in the help";
}

// Every page of the catalogue has an example in the help that runs as
// printed, and with --reference gives the model's figure when the page has a
// model, "nan" when it has none.
TEST(CliHelp, EachPageHasAnExampleThatRuns) {
    const Result help = RunCalc("--help");
    for (const calc::PageInfo& page : calc::Pages()) {
        const std::string arguments(page.example.arguments);
        EXPECT_NE(help.out.find(std::string(page.example.description) + ":\n  tarvelo-calc " +
                                arguments + "\n"),
                  std::string::npos)
            << page.id;
        const Result r = RunCalc(arguments);
        EXPECT_EQ(r.status, 0) << arguments;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), long(page.results.size())) << r.out;
        const Result reference = RunCalc(arguments + " --reference");
        ASSERT_EQ(reference.out.substr(0, r.out.size()), r.out);
        const std::string added = reference.out.substr(r.out.size());
        const std::string key = "reference_uH=";
        ASSERT_EQ(added.substr(0, key.size()), key) << added;
        const double model = std::strtod(added.c_str() + key.size(), nullptr);
        if (calc::HasModel(page))
            EXPECT_TRUE(std::isfinite(model) && model > 0) << page.id << ": " << added;
        else
            EXPECT_EQ(added, "reference_uH=nan\ndeviation_percent=nan\nreference_turns=nan\n")
                << page.id;
    }
}

// A rejected case prints nothing, exits 1, and says on one line of standard
// error which field was refused, its text and what it takes; the record's
// message is that line.
TEST(CliRejected, NamesTheFieldItsTextAndWhatItTakes) {
    const std::string positive = "expected a positive number, with the decimal separator '.'";
    const auto Repeated = [](const std::string& text, int times) {
        std::string all;
        for (int i = 0; i < times; ++i)
            all += text;
        return all;
    };
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {"single OdnVitEdit=2,5",
         "OdnVitEdit='2,5' is not a number: " + positive + " (--separator , reads it as written)"},
        {"former REdit=0", "REdit='0' is not above 0: " + positive},
        {"turns VitDiamEdit=", "VitDiamEdit is empty: " + positive},
        {"inductance DiamEdit=1e400",
         "DiamEdit='1e400' is beyond the range of a double in the field's unit: " + positive},
        // the insulation may be 0 or below, the density not below 1
        {"turns --separator , IsoEdit=abc",
         "IsoEdit='abc' is not a number: expected a number, with the decimal separator ','"},
        {"inductance PlotnEdit=", "PlotnEdit is empty: expected a number of at least 1, with the "
                                  "decimal separator '.'"},
        // the first refused field in the order the page reads them
        {"turns VitDiamEdit=x VitAEdit=-1", "VitAEdit='-1' is not above 0: " + positive},
        // values the page reads but cannot meet
        {"turns IsoEdit=-0.6", "IsoEdit='-0.6' leaves no pitch: the wire's diameter plus twice "
                               "the insulation must be above 0"},
        {"turns VitLEdit=1e300",
         "VitLEdit='1e300' is out of reach: the turns search stops growing at 2^47 = "
         "140737488355328 turns before the coil has that inductance"},
        {"single OdnVitEdit=1e200", "no result: the calculation leaves the range of a double"},
        // a line break of the text does not break the line
        {"single 'OdnVitEdit=1\n2'", "OdnVitEdit='1?2' is not a number: " + positive},
        // of a long text, its start in whole characters and its length
        {"single OdnVitEdit=x" + Repeated("Ω", 30),
         "OdnVitEdit='x" + Repeated("Ω", 19) + "...' (61 bytes) is not a number: " + positive},
    };
    for (const auto& c : cases) {
        const Result plain = RunCalc(c.args, true);
        EXPECT_EQ(plain.status, 1) << c.args;
        EXPECT_EQ(plain.out, "tarvelo-calc: " + c.message + "\n") << c.args;
        EXPECT_EQ(RunCalc(c.args).out, "") << c.args << ": nothing on standard output";
        const Result json = RunCalc("--json " + c.args);
        EXPECT_EQ(json.status, 1) << c.args;
        EXPECT_NE(json.out.find("\"status\":\"rejected\",\"message\":\"" + c.message + "\","),
                  std::string::npos)
            << json.out;
    }
}

TEST(CliVersion, PrintsTheVersionAndTheLicence) {
    for (const char* args : {"--version", "--json --version", "former LInEdit=1 --version"}) {
        const Result r = RunCalc(args, true);
        EXPECT_EQ(r.status, 0) << args;
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "tarvelo-calc " TARVELO_VERSION) << args;
        EXPECT_NE(r.out.find("License GPLv3+: GNU GPL version 3 or later"), std::string::npos)
            << r.out;
    }
}

TEST(CliUsage, SaysWhatIsWrong) {
    const Result r = RunCalc("single IsoEdit=1", true);
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.out.find("'IsoEdit' is not a field of the single page"), std::string::npos)
        << r.out;
}

// Of several faults on one command line, the first one is reported, as the
// words come: an option's own fault only after the case words before it.
TEST(CliUsage, ReportsTheFirstFault) {
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"former LInEdit --help", "expected FIELD=TEXT, got 'LInEdit'"},
        {"coil --version", "unknown page 'coil'"},
        {"coil --separator ';'", "unknown page 'coil'"},
        {"single IsoEdit=1 --separator=';'", "'IsoEdit' is not a field of the single page"},
        {"former REdit=1 --separator", "--separator needs '.' or ','"},
        // a sweep is read once the separator is known, so its fault comes last
        {"single OdnVitEdit=1,5:2:0,5 --separator ';'", "--separator takes '.' or ','"},
        {"single OdnVitEdit=1:2:0 --separator ,", "the sweep OdnVitEdit=1:2:0: STEP must not be 0"},
    };
    for (const auto& c : cases) {
        const Result r = RunCalc(c.args, true);
        EXPECT_EQ(r.status, 64) << c.args;
        EXPECT_EQ(r.out,
                  std::string("tarvelo-calc: ") + c.message + "\nTry 'tarvelo-calc --help'.\n")
            << c.args;
    }
}

} // namespace

// ---- The case reader of sweeps and batch lines, without the binary --------

namespace {

struct SplitCase {
    const char* name;
    const char* line;
    std::vector<std::string> words; // empty with `error` set: the line is refused
    const char* error = "";
};

// The name alone: a line's own text can end in a backslash, which CTest's
// test discovery would read as joining the next line of the list to it.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class SplitWordsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitWordsTest, SplitsAsTheShellDoes) {
    const SplitCase& c = GetParam();
    std::vector<std::string> words{"left over"};
    EXPECT_EQ(cli::SplitWords(c.line, words), c.error) << c.line;
    if (std::string(c.error).empty()) {
        EXPECT_EQ(words, c.words) << c.line;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SplitWordsTest,
    ::testing::Values(
        SplitCase{"BlanksAround", "  single \t OdnVitEdit=5  ", {"single", "OdnVitEdit=5"}},
        SplitCase{"Empty", "", {}}, SplitCase{"CommentAlone", "   # a comment", {}},
        SplitCase{"CommentAfterWords",
                  "single OdnVitEdit=5 # the rest is a comment",
                  {"single", "OdnVitEdit=5"}},
        SplitCase{"HashInAWord", "single OdnVitEdit=5#not", {"single", "OdnVitEdit=5#not"}},
        SplitCase{"Quotes", "a 'b  c' \"d  e\"", {"a", "b  c", "d  e"}},
        SplitCase{
            "QuotesJoinedAndEscapes", "x='it''s' y=\"a\\\"b\\\\c\\n\"", {"x=its", "y=a\"b\\c\\n"}},
        SplitCase{"BackslashOutsideQuotes", "x='a\\b' y=a\\ b z=\\#", {"x=a\\b", "y=a b", "z=#"}},
        SplitCase{"EmptyQuotes", "'' \"\" x", {"", "", "x"}},
        SplitCase{"SingleQuoteOpen", "x='abc", {}, "a single quote is not closed"},
        SplitCase{"DoubleQuoteOpen", "x=\"abc\\\"", {}, "a double quote is not closed"},
        SplitCase{"BackslashLast", "x=abc\\", {}, "a backslash ends the line"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SweepCase {
    const char* name;
    std::vector<std::string> words;
    char separator;
    // The texts of every case, one string per case: the swept fields' texts
    // joined by '|'; or the start of the refusal.
    std::vector<std::string> cases;
    const char* error = "";
};

void PrintTo(const SweepCase& c, std::ostream* os) {
    *os << c.name;
}

class SweepTest : public ::testing::TestWithParam<SweepCase> {};

TEST_P(SweepTest, ExpandsIntoOneCaseAValue) {
    const SweepCase& c = GetParam();
    cli::CaseRequest request;
    const std::string why = cli::ParseCase(c.words, c.separator, request);
    if (*c.error) {
        EXPECT_EQ(why.rfind(c.error, 0), 0u) << why;
        return;
    }
    ASSERT_EQ(why, "");
    std::vector<std::string> got;
    for (std::size_t i = 0; i < request.count; ++i) {
        std::string joined;
        for (const cli::Sweep& s : request.sweeps)
            joined += (joined.empty() ? "" : "|") +
                      cli::ExpandCase(request, i, c.separator)[s.field].second;
        got.push_back(joined);
    }
    EXPECT_EQ(got, c.cases);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SweepTest,
    ::testing::Values(
        SweepCase{"Arithmetic",
                  {"single", "OdnVitEdit=0.5:2.5:0.5"},
                  '.',
                  {"0.5", "1", "1.5", "2", "2.5"}},
        // 0.1 + 2 * 0.1 is not 0.3 in binary; the bound is reached all the same
        SweepCase{"DecimalSteps", {"single", "OdnVitEdit=0.1:0.3:0.1"}, '.', {"0.1", "0.2", "0.3"}},
        // in long double (0.3 - 0.1) / 0.1 comes out just above 2, but
        // (0.7 - 0.1) / 0.2 just below 3 and ln(1.331) / ln(1.1) below 3
        SweepCase{"EndWithinRounding",
                  {"single", "OdnVitEdit=0.1:0.7:0.2"},
                  '.',
                  {"0.1", "0.3", "0.5", "0.7"}},
        SweepCase{"EndWithinRoundingDown",
                  {"single", "OdnVitEdit=0.7:0.1:-0.2"},
                  '.',
                  {"0.7", "0.5", "0.3", "0.1"}},
        SweepCase{"TenthsToOne",
                  {"single", "OdnVitEdit=0:1:0.1"},
                  '.',
                  {"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"}},
        SweepCase{"GeometricWithinRounding",
                  {"turns", "VitLEdit=0.001:1*10"},
                  '.',
                  {"0.001", "0.01", "0.1", "1"}},
        SweepCase{"GeometricDecimalFactor",
                  {"turns", "VitLEdit=1:1.331*1.1"},
                  '.',
                  {"1", "1.1", "1.21", "1.331"}},
        SweepCase{"StopsBeforeTo", {"single", "OdnVitEdit=1:2:0.4"}, '.', {"1", "1.4", "1.8"}},
        // each value to 15 significant digits: as typed, and no further
        SweepCase{"FifteenDigits",
                  {"single", "OdnVitEdit=1.23456789012345:3.23456789012345:1"},
                  '.',
                  {"1.23456789012345", "2.23456789012345", "3.23456789012345"}},
        SweepCase{"SixteenDigitsRounded",
                  {"single", "OdnVitEdit=1.234567890123456:2.234567890123456:1"},
                  '.',
                  {"1.23456789012346", "2.23456789012346"}},
        SweepCase{"GeometricSixteenDigitsRounded",
                  {"turns", "VitLEdit=1.234567890123456:20*10"},
                  '.',
                  {"1.23456789012346", "12.3456789012346"}},
        // a sweep through 0, or down to a value far below its steps: the
        // rounding of FROM and STEP cancels out, and is no digit of the value
        SweepCase{"ThroughZero",
                  {"inductance", "IsoEdit=0.9:-0.3:-0.3"},
                  '.',
                  {"0.9", "0.6", "0.3", "0", "-0.3"}},
        SweepCase{"ThroughZeroComma",
                  {"inductance", "IsoEdit=0,9:-0,3:-0,3"},
                  ',',
                  {"0,9", "0,6", "0,3", "0", "-0,3"}},
        SweepCase{"FarBelowItsSteps",
                  {"single", "OdnVitEdit=3.0000001:0:-3"},
                  '.',
                  {"3.0000001", "1e-07"}},
        SweepCase{"FarBelowItsStepsDown",
                  {"single", "OdnVitEdit=1.000000001:0:-1"},
                  '.',
                  {"1.000000001", "1e-09"}},
        SweepCase{"Descending", {"single", "OdnVitEdit=5:1:-2"}, '.', {"5", "3", "1"}},
        SweepCase{"OneValue", {"single", "OdnVitEdit=3:3:1"}, '.', {"3"}},
        SweepCase{"Geometric", {"turns", "VitLEdit=1:1000*10"}, '.', {"1", "10", "100", "1000"}},
        SweepCase{"GeometricDown", {"turns", "VitLEdit=8:1*0.5"}, '.', {"8", "4", "2", "1"}},
        SweepCase{"Comma", {"single", "OdnVitEdit=0,5:1,5:0,5"}, ',', {"0,5", "1", "1,5"}},
        SweepCase{
            "Exponents", {"turns", "VitLEdit=1e20:1e22*10"}, '.', {"1e+20", "1e+21", "1e+22"}},
        SweepCase{"TwoSweepsLastFastest",
                  {"single", "OdnVitEdit=1:2:1", "OdnDiamEdit=5", "OdnLengthEdit=10:30:10"},
                  '.',
                  {"1|10", "1|20", "1|30", "2|10", "2|20", "2|30"}},
        SweepCase{"LaterTextReplaces",
                  {"single", "OdnVitEdit=1:9:1", "OdnVitEdit=4:5:1"},
                  '.',
                  {"4", "5"}},
        SweepCase{"NoSweep", {"single", "OdnVitEdit=7"}, '.', {""}},
        SweepCase{"StepZero",
                  {"single", "OdnVitEdit=1:5:0"},
                  '.',
                  {},
                  "the sweep OdnVitEdit=1:5:0: STEP must not be 0"},
        SweepCase{"WrongWay",
                  {"single", "OdnVitEdit=5:1:1"},
                  '.',
                  {},
                  "the sweep OdnVitEdit=5:1:1 never reaches TO"},
        SweepCase{"FactorOne",
                  {"turns", "VitLEdit=1:5*1"},
                  '.',
                  {},
                  "the sweep VitLEdit=1:5*1: FACTOR must be above 0"},
        SweepCase{"GeometricThroughZero",
                  {"turns", "VitLEdit=0:5*2"},
                  '.',
                  {},
                  "the sweep VitLEdit=0:5*2: a geometric sweep needs"},
        SweepCase{"NotANumber",
                  {"single", "OdnVitEdit=1:x:1"},
                  '.',
                  {},
                  "the sweep OdnVitEdit=1:x:1: FROM, TO and STEP must be numbers"},
        SweepCase{"OtherSeparator",
                  {"single", "OdnVitEdit=0.5:1:0.5"},
                  ',',
                  {},
                  "the sweep OdnVitEdit=0.5:1:0.5: FROM"},
        SweepCase{
            "NoStep", {"single", "OdnVitEdit=1:5"}, '.', {}, "the sweep OdnVitEdit=1:5 is neither"},
        SweepCase{"OneTooMany",
                  {"single", "OdnVitEdit=0:1000000:1"},
                  '.',
                  {},
                  "the sweep OdnVitEdit=0:1000000:1 gives more than 1000000"},
        SweepCase{"ProductTooLarge",
                  {"single", "OdnVitEdit=1:1000:1", "OdnDiamEdit=1:1001:1"},
                  '.',
                  {},
                  "the sweeps give more than 1000000 cases"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SweepBound, AMillionCasesIsAllowed) {
    cli::CaseRequest request;
    ASSERT_EQ(
        cli::ParseCase({"single", "OdnVitEdit=1:1000:1", "OdnDiamEdit=1:1000:1"}, '.', request),
        "");
    EXPECT_EQ(request.count, cli::kMaxCases);
    EXPECT_EQ(cli::ExpandCase(request, cli::kMaxCases - 1, '.')[1].second, "1000");
}

// A figure beyond the range of a double keeps its digits and exponent in
// both formats, in a label as in the reference figures; one within it is the
// shortest text of the double; null and an empty column stay for no value.
TEST(Records, FiguresBeyondTheDoubleRangeKeepTheirExponent) {
    const calc::PageInfo* page = calc::FindPage("single");
    ASSERT_NE(page, nullptr);
    const std::string label(page->results.front().name);
    const struct {
        std::optional<long double> value;
        std::string json, csv;
    } cases[] = {
        {1e400L, "1e+400", "1e+400"},
        {-2.5e-4000L, "-2.5e-4000", "-2.5e-4000"},
        {1e-310L, "1e-310", "1e-310"}, // a double would keep fewer digits
        {1 / 3.0L, "0.3333333333333333", "0.3333333333333333"},
        {0.0L, "0", "0"},
        {std::nullopt, "null", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        cli::Outcome o;
        o.page = page;
        o.status = cli::Status::Ok;
        o.memory.setResult(label, "caption", c.value);
        o.referenceMicrohenry = c.value;
        std::string json, csv;
        cli::MakeJsonWriter(json, false, true)->write({0, &o});
        EXPECT_NE(json.find("\"value\":" + c.json + ","), std::string::npos) << json;
        EXPECT_NE(json.find("\"reference_uH\":" + c.json + ","), std::string::npos) << json;
        cli::MakeCsvWriter(csv, false, {page}, true)->write({0, &o});
        // the row ends with the label's value, the reference, the deviation
        // and the reference turns
        ASSERT_EQ(csv.back(), '\n');
        std::string tail = csv.substr(0, csv.size() - 1);
        for (int column = 0; column < 4; ++column)
            tail = tail.substr(0, tail.rfind(','));
        EXPECT_EQ(csv.substr(tail.size()), "," + c.csv + "," + c.csv + ",,\n");
    }
}

} // namespace
