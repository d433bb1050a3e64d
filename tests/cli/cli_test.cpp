// The real tarvelo-calc binary: its output, its exit status and its errors.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct Result {
    std::string out;
    int status;
};

// Runs tarvelo-calc with `args` (shell words) and LC_ALL=C, stderr merged
// into the output after stdout when `withErrors`.
Result RunCalc(const std::string& args, bool withErrors = false) {
    const std::string command = std::string("LC_ALL=C ") + TARVELO_CALC + " " + args +
                                (withErrors ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = popen(command.c_str(), "r");
    Result r{"", -1};
    if (!pipe)
        return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0)
        r.out.append(buf.data(), n);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

struct CliCase {
    const char* name;
    const char* args;
    int status;
    const char* out; // stdout, or stdout and stderr for errors
    bool withErrors = false;
};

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
        CliCase{"ZeroIsANumber", "single OdnVitEdit=1e-300", 0,
                "Индуктивность = 0.000 [мкГн]\n"},
        CliCase{"Density", "turns PlotnEdit=0.5", 2, "Плотность намотки не может быть менее 1\n", true},
        CliCase{"FormerFault", "former IsoEdit=-0.5", 3, "Floating point division by zero.\n", true},
        CliCase{"NotAFieldOfThePage", "single IsoEdit=1", 64, ""},
        CliCase{"UnknownPage", "coil", 64, ""},
        CliCase{"BadSeparator", "former --separator ';'", 64, ""},
        CliCase{"AttenuationElsewhere", "turns --attenuation", 64, ""},
        CliCase{"NotAnAssignment", "former LInEdit", 64, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliHelp, ListsPagesWithFieldsCaptionsAndStartTexts) {
    const Result r = RunCalc("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* expected : {"former (\"Каркас\")", "turns (\"Витки\")", "inductance (\"Индуктивность\")",
                                 "single (\"Однослойная\")", "LInEdit=5100\tТребуемая индуктивность, [мкГн]",
                                 "VitD2Edit=36\tДиаметр отверстия d2, [мм]", "OdnLengthEdit=10\tДлина, L [мм]",
                                 "PlotnEdit=1\tПлотность намотки"})
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected;
    EXPECT_NE(r.out.find("4 results printed"), std::string::npos) << r.out;
}

TEST(CliUsage, SaysWhatIsWrong) {
    const Result r = RunCalc("single IsoEdit=1", true);
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.out.find("'IsoEdit' is not a field of the single page"), std::string::npos) << r.out;
}

} // namespace
