// SPDX-License-Identifier: GPL-3.0-or-later
// The window program's command line: the settings file it names, and the
// real program's answers to a wrong one (status 64 before any window).
#include "command_line.h"

#include <QProcess>
#include <QTest>

#include <sstream>
#include <string>
#include <vector>

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    // argv as Qt leaves it, after taking its own options out.
    void namesAtMostOneSettingsFile() {
        const struct {
            std::vector<const char*> args;
            bool ok;
            const char* file;  // when ok
            const char* error; // when not
        } cases[] = {
            {{}, true, "", ""},
            {{"coil.ini"}, true, "coil.ini", ""},
            {{"/home/u/filter/filter.ini"}, true, "/home/u/filter/filter.ini", ""},
            {{"-"}, true, "-", ""}, // a lone dash is a name
            {{"--", "-odd.ini"}, true, "-odd.ini", ""},
            {{"--", "--"}, true, "--", ""},
            {{"a.ini", "b.ini"},
             false,
             "",
             "tarvelo: one settings file at most, got 'a.ini' and 'b.ini'\n"},
            {{"-x"}, false, "", "tarvelo: unknown option '-x'\n"},
            {{"a.ini", "--bogus"}, false, "", "tarvelo: unknown option '--bogus'\n"},
            {{"--", "a.ini", "b.ini"},
             false,
             "",
             "tarvelo: one settings file at most, got 'a.ini' and 'b.ini'\n"},
        };
        for (const auto& c : cases) {
            std::vector<const char*> argv{"tarvelo"};
            argv.insert(argv.end(), c.args.begin(), c.args.end());
            std::string file = "left over";
            std::ostringstream err;
            const bool ok = tarvelo::SettingsFileArgument(int(argv.size()), argv.data(), file, err);
            const QByteArray what = QByteArray(c.args.empty() ? "(none)" : c.args[0]);
            QVERIFY2(ok == c.ok, what.constData());
            if (c.ok) {
                QCOMPARE(file, std::string(c.file));
                QCOMPARE(err.str(), std::string());
            } else {
                QCOMPARE(err.str(), std::string(c.error) + "Try 'tarvelo --help'.\n");
            }
        }
    }

    // The program itself: Qt's options are taken first, what is left is
    // checked before the window is built.
    void wrongCommandLineEndsWithStatus64() {
        const struct {
            QStringList args;
            const char* error;
        } cases[] = {
            {{QStringLiteral("--bogus")}, "tarvelo: unknown option '--bogus'"},
            {{QStringLiteral("a.ini"), QStringLiteral("b.ini")},
             "tarvelo: one settings file at most, got 'a.ini' and 'b.ini'"},
            {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-x")},
             "tarvelo: unknown option '-x'"},
        };
        for (const auto& c : cases) {
            QProcess program;
            program.setProgram(QStringLiteral(TARVELO_PROGRAM));
            program.setArguments(c.args);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
            program.setProcessEnvironment(env);
            program.start();
            QVERIFY(program.waitForFinished(30000));
            QCOMPARE(program.exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.exitCode(), 64);
            const QString err = QString::fromUtf8(program.readAllStandardError());
            QVERIFY2(err.contains(QString::fromUtf8(c.error)), qPrintable(err));
            QCOMPARE(program.readAllStandardOutput(), QByteArray());
        }
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
