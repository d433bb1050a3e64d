// SPDX-License-Identifier: GPL-3.0-or-later
// Which settings file the program starts with: the user's configuration
// folder for an installed program or one whose folder cannot be written,
// else the file beside the program. Real folders in a temporary tree; a
// folder that cannot be written is one the test runs as another user for
// when it is root (root may write anywhere).
#include "settings_place.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

using namespace tarvelo;

namespace {

const QString kMark = QStringLiteral(TARVELO_INSTALLED_MARK);
const QString kConfig = QStringLiteral("/home/someone/.config");
const QString kUserFile = kConfig + QStringLiteral("/tarvelo/tarvelo.ini");
constexpr uid_t kNobody = 65534;

// StartSettingsPlace's file as seen by the user `asNobody` names: the
// current one, or nobody (in a child process) when the test is root.
QString placeFile(const QString& program, bool asNobody) {
    if (!asNobody || geteuid() != 0)
        return StartSettingsPlace(program, kMark, kConfig).file;
    int fds[2];
    if (pipe(fds) != 0)
        return QStringLiteral("<no pipe>");
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        int status = 1;
        if (setgid(kNobody) == 0 && setuid(kNobody) == 0) {
            const QByteArray file = StartSettingsPlace(program, kMark, kConfig).file.toUtf8();
            status = write(fds[1], file.constData(), file.size()) == file.size() ? 0 : 1;
        }
        _exit(status);
    }
    close(fds[1]);
    QByteArray file;
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        file.append(buf, n);
    close(fds[0]);
    int status = -1;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("<the child failed>");
    return QString::fromUtf8(file);
}

} // namespace

class TestSettingsPlace : public QObject {
    Q_OBJECT

private slots:
    void userConfigFolder_data() {
        QTest::addColumn<QString>("xdg");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("folder");
        // clang-format off
        QTest::newRow("XDG_CONFIG_HOME") << "/srv/cfg" << "/home/u" << "/srv/cfg";
        QTest::newRow("trailing slash") << "/srv/cfg/" << "/home/u" << "/srv/cfg";
        QTest::newRow("unset") << "" << "/home/u" << "/home/u/.config";
        QTest::newRow("relative, ignored") << "cfg" << "/home/u" << "/home/u/.config";
        QTest::newRow("root's home") << "" << "/root" << "/root/.config";
        // clang-format on
    }
    void userConfigFolder() {
        QFETCH(QString, xdg);
        QFETCH(QString, home);
        QFETCH(QString, folder);
        QCOMPARE(UserConfigFolder(xdg, home), folder);
    }

    // The tree: <tmp>/prefix/bin holds the program; the desktop entry is at
    // the installed mark from there when `marked`, a folder of that name
    // when `markIsFolder`; bin is read-only for the user when `readOnly`.
    void startPlace_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("markIsFolder");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("inUserFolder");
        // clang-format off
        QTest::newRow("installed") << "tarvelo" << true << false << false << true;
        QTest::newRow("installed, read-only") << "tarvelo" << true << false << true << true;
        QTest::newRow("build tree") << "tarvelo" << false << false << false << false;
        QTest::newRow("copy under another name") << "coil.bin" << false << false << false << false;
        QTest::newRow("a folder where the entry would be") << "tarvelo" << false << true << false << false;
        QTest::newRow("copy in a read-only folder") << "tarvelo" << false << false << true << true;
        // clang-format on
    }
    void startPlace() {
        QFETCH(QString, program);
        QFETCH(bool, marked);
        QFETCH(bool, markIsFolder);
        QFETCH(bool, readOnly);
        QFETCH(bool, inUserFolder);

        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        // Others (nobody) must reach the tree to see the folders in it.
        QVERIFY(QFile::setPermissions(tmp.path(), QFile::Permissions(0x7755)));
        const QString bin = tmp.filePath(QStringLiteral("prefix/bin"));
        QVERIFY(QDir().mkpath(bin));
        QFile::setPermissions(tmp.filePath(QStringLiteral("prefix")), QFile::Permissions(0x7755));
        const QString programPath = bin + QLatin1Char('/') + program;
        QFile exe(programPath);
        QVERIFY(exe.open(QIODevice::WriteOnly));
        exe.close();
        const QString mark = QDir::cleanPath(bin + QLatin1Char('/') + kMark);
        QVERIFY(QDir().mkpath(QFileInfo(mark).absolutePath()));
        if (marked) {
            QFile entry(mark);
            QVERIFY(entry.open(QIODevice::WriteOnly));
        }
        if (markIsFolder)
            QVERIFY(QDir().mkdir(mark));
        // Writable by everyone, or by no one but root.
        QVERIFY(QFile::setPermissions(bin, readOnly ? QFile::Permissions(0x5555)
                                                    : QFile::Permissions(0x7777)));

        const QString beside = QFileInfo(programPath).absolutePath() + QLatin1Char('/') +
                               QFileInfo(program).completeBaseName() + QStringLiteral(".ini");
        const QString expected = inUserFolder ? kUserFile : beside;
        QCOMPARE(placeFile(programPath, true), expected);
        // The current user (root too) gets the same for an installed
        // program, and the file beside any program whose folder it can
        // write.
        if (marked || !readOnly || geteuid() != 0)
            QCOMPARE(StartSettingsPlace(programPath, kMark, kConfig).inUserFolder, inUserFolder);
        else
            QCOMPARE(StartSettingsPlace(programPath, kMark, kConfig).file, beside);
        QFile::setPermissions(bin, QFile::Permissions(0x7777)); // for the clean-up
    }

    void makeFolderFor() {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString file = tmp.filePath(QStringLiteral("home/.config/tarvelo/tarvelo.ini"));
        QVERIFY(MakeFolderFor(file));
        for (const char* folder : {"home", "home/.config", "home/.config/tarvelo"}) {
            const QFileInfo made(tmp.filePath(QString::fromLatin1(folder)));
            QVERIFY2(made.isDir(), folder);
            QCOMPARE(made.permissions() & QFile::Permissions(0x7077), QFile::Permissions(0x7000));
        }
        QVERIFY(!QFileInfo::exists(file)); // the folder only, not the file
        QVERIFY(MakeFolderFor(file));      // there already

        // A file where a folder would go: nothing can be made.
        QFile blocker(tmp.filePath(QStringLiteral("plain")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!MakeFolderFor(tmp.filePath(QStringLiteral("plain/tarvelo/tarvelo.ini"))));
    }
};

QTEST_GUILESS_MAIN(TestSettingsPlace)
#include "tst_settings_place.moc"
