// SPDX-License-Identifier: GPL-3.0-or-later
#include "../file_size_limit.h"
#include "failing_printer.h"
#include "snapshot_print.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLinearGradient>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

#include <atomic>
#include <chrono>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace tarvelo;

namespace {

// A window shaped like the program's: a menu bar and the inner page control
// with kPages pages, one of them showing far more than 256 colours.
constexpr int kPages = 3;
std::unique_ptr<QMainWindow> MakeMainForm() {
    auto window = std::make_unique<QMainWindow>();
    window->setObjectName("MainForm");
    window->setWindowTitle("Tarvelo");
    window->menuBar()->addMenu("Файл")->addAction("Печать");
    window->menuBar()->addMenu("Справка");

    auto* tabs = new QTabWidget;
    tabs->setObjectName("PageControl1");
    QImage rainbow(300, 200, QImage::Format_RGB32);
    {
        QPainter p(&rainbow);
        QLinearGradient across(0, 0, 300, 0);
        across.setColorAt(0, Qt::red);
        across.setColorAt(0.5, Qt::green);
        across.setColorAt(1, Qt::blue);
        p.fillRect(rainbow.rect(), across);
        QLinearGradient down(0, 0, 0, 200);
        down.setColorAt(0, QColor(255, 255, 255, 0));
        down.setColorAt(1, QColor(0, 0, 0, 200));
        p.fillRect(rainbow.rect(), down);
    }
    auto* picture = new QLabel;
    picture->setObjectName("Rainbow");
    picture->setPixmap(QPixmap::fromImage(rainbow));
    tabs->addTab(picture, "Многослойная");
    tabs->addTab(new QLabel("Однослойная"), "Однослойная");
    tabs->addTab(new QLabel("Справка"), "Третья");
    window->setCentralWidget(tabs);
    window->resize(570, 402);
    return window;
}

int DistinctColours(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> seen;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            seen.insert(line[x]);
    }
    return int(seen.size());
}

// The smallest rectangle holding every pixel that is not (nearly) white.
QRect InkBounds(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int left = rgb.width(), top = rgb.height(), right = -1, bottom = -1;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = line[x];
            if (qRed(c) < 250 || qGreen(c) < 250 || qBlue(c) < 250) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Within one step of the colour cube a many-coloured picture is reduced to.
bool Close(const QColor& a, const QColor& b) {
    return qAbs(a.red() - b.red()) <= 51 && qAbs(a.green() - b.green()) <= 51 &&
           qAbs(a.blue() - b.blue()) <= 51;
}

// Whether `reduced` holds, at `corner`, a colour reduction of `painted`:
// every colour the reduced picture uses is in its table, so wherever the
// window painted that colour the picture must hold it exactly. A lossy
// (JPEG) copy of the picture fails this at once; the rarer colours of the
// window, which the table does not hold, come out as some table entry.
// `background`, the window's main colour, must be kept, so that the check
// covers most of the picture.
bool ReducedFrom(const QImage& reduced, const QImage& painted, QPoint corner, QRgb background,
                 QString* why) {
    const QImage out = reduced.convertToFormat(QImage::Format_RGB32);
    const QImage in = painted.convertToFormat(QImage::Format_RGB32);
    if (!out.rect().contains(QRect(corner, in.size()))) {
        *why = "the picture does not hold the window's painting";
        return false;
    }
    QSet<QRgb> used;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            used.insert(out.pixel(x, y) | 0xff000000u);
    if (!used.contains(background | 0xff000000u)) {
        *why = "the window's background colour is not kept";
        return false;
    }
    for (int y = 0; y < in.height(); ++y) {
        for (int x = 0; x < in.width(); ++x) {
            const QRgb want = in.pixel(x, y) | 0xff000000u;
            const QRgb got = out.pixel(corner.x() + x, corner.y() + y) | 0xff000000u;
            if (used.contains(want) && got != want) {
                *why = QString("at %1,%2 the window paints %3, the picture holds %4")
                           .arg(x)
                           .arg(y)
                           .arg(QColor(want).name(), QColor(got).name());
                return false;
            }
        }
    }
    return true;
}

bool Near(const QRect& a, const QRect& b, int slack) {
    return qAbs(a.left() - b.left()) <= slack && qAbs(a.top() - b.top()) <= slack &&
           qAbs(a.right() - b.right()) <= slack && qAbs(a.bottom() - b.bottom()) <= slack;
}

// Runs a poppler tool; false (with *error set) when it is missing or fails.
bool RunTool(const QString& tool, const QStringList& args, QByteArray* out, QString* error) {
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty()) {
        *error = tool + " not found (scripts/deps.sh installs poppler-utils)";
        return false;
    }
    QProcess process;
    process.start(path, args);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        *error = tool + " failed: " + QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    if (out)
        *out = process.readAllStandardOutput();
    return true;
}

void SetUpPdf(QPrinter& printer, const QString& file, QPageLayout::Orientation orientation) {
    // 72 dpi makes printer pixels PDF points, and pdftoppm -r 72 renders
    // them one to one; the page and margins are whole points.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setResolution(72);
    printer.setPageSize(
        QPageSize(QSizeF(600, 800), QPageSize::Point, QString(), QPageSize::ExactMatch));
    printer.setPageOrientation(orientation);
    printer.setPageMargins(QMarginsF(30, 40, 30, 40), QPageLayout::Point);
}

} // namespace

class TestSnapshotPrint : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void captureIsFrameSizedAndEightBit();
    void fallsBackToWindowRendering_data();
    void fallsBackToWindowRendering();
    void pageDrawingPlacesWholePicture_data();
    void pageDrawingPlacesWholePicture();
    void printsOnePdfPage_data();
    void printsOnePdfPage();
    void cancelPrintsNothing();
    void standardDialogOffersRangeSelectionAndPdf();
    void printerErrorsThrow_data();
    void printerErrorsThrow();
    void pdfThatCannotBeWrittenIsReported();
    void specialFileIsNeverPrintedOnNorReplaced_data();
    void specialFileIsNeverPrintedOnNorReplaced();
    void printDialogRefusesASpecialFile_data();
    void printDialogRefusesASpecialFile();
    void printerFaultsAreReported_data();
    void printerFaultsAreReported();
    void freshPrinterKeepsTheChoicesOfAFailedOne();

private:
    std::unique_ptr<QMainWindow> m_window;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSnapshotPrint::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_window = MakeMainForm();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestSnapshotPrint::cleanup() {
    // A dialog left open by a failed test must not block the next one.
    if (QWidget* modal = QApplication::activeModalWidget())
        modal->close();
    m_window.reset();
    m_dir.reset();
}

void TestSnapshotPrint::captureIsFrameSizedAndEightBit() {
    const QImage self = m_window->grab().toImage();
    QVERIFY2(DistinctColours(self) > 256, "the fixture should need a colour reduction");

    const QImage picture = CaptureWindowSnapshot(m_window.get());
    QCOMPARE(picture.size(), m_window->frameGeometry().size());
    QCOMPARE(picture.format(), QImage::Format_Indexed8);
    QCOMPARE(picture.colorCount(), 256);
    QVERIFY(DistinctColours(picture) <= 256);

    // It is the window: the middle of the rainbow label matches what the
    // window draws there, within what a 256-colour reduction loses.
    const auto* label = m_window->findChild<QLabel*>("Rainbow");
    QVERIFY(label);
    const QPoint inWindow = label->mapTo(m_window.get(), label->rect().center());
    const QPoint inPicture =
        inWindow + (m_window->geometry().topLeft() - m_window->frameGeometry().topLeft());
    const QColor expected = self.pixelColor(inWindow);
    const QColor got = picture.pixelColor(inPicture);
    QVERIFY2(Close(expected, got),
             qPrintable(QString("window %1, picture %2").arg(expected.name(), got.name())));
}

void TestSnapshotPrint::fallsBackToWindowRendering_data() {
    // The copy's width against the frame's; no copy at all when null.
    QTest::addColumn<bool>("haveCopy");
    QTest::addColumn<int>("widthChange");
    QTest::addColumn<bool>("copyUsed");
    QTest::newRow("screen unreadable") << false << 0 << false;
    QTest::newRow("copy of the wrong size") << true << -1 << false;
    QTest::newRow("frame-sized copy") << true << 0 << true;
}

void TestSnapshotPrint::fallsBackToWindowRendering() {
    QFETCH(bool, haveCopy);
    QFETCH(int, widthChange);
    QFETCH(bool, copyUsed);
    QPixmap copy;
    if (haveCopy) {
        copy = QPixmap(m_window->frameGeometry().size() + QSize(widthChange, 0));
        copy.fill(Qt::magenta);
    }

    const QImage picture = SnapshotFromScreenCopy(m_window.get(), copy);
    QCOMPARE(picture.size(), m_window->frameGeometry().size());
    QCOMPARE(picture.format(), QImage::Format_Indexed8);
    QCOMPARE(picture.colorCount(), 256);

    const QPoint client = m_window->geometry().topLeft() - m_window->frameGeometry().topLeft();
    const QColor magenta(Qt::magenta);
    if (copyUsed) {
        QCOMPARE(picture.pixelColor(0, 0), magenta);
        QCOMPARE(picture.pixelColor(client + QPoint(100, 100)), magenta);
        return;
    }
    // The window's own drawing at the client area's place and the window
    // colour on the frame (neither is the magenta of the unusable copy).
    const QImage self = m_window->grab().toImage();
    const auto* label = m_window->findChild<QLabel*>("Rainbow");
    QVERIFY(label);
    const QPoint inWindow = label->mapTo(m_window.get(), label->rect().center());
    const QColor expected = self.pixelColor(inWindow);
    const QColor got = picture.pixelColor(inWindow + client);
    QVERIFY2(Close(expected, got),
             qPrintable(QString("window %1, picture %2").arg(expected.name(), got.name())));
    QVERIFY2(!client.isNull(), "the offscreen platform gives windows a frame");
    const QColor frameColour = m_window->palette().color(QPalette::Window);
    const QColor corner = picture.pixelColor(0, 0);
    QVERIFY2(
        Close(corner, frameColour),
        qPrintable(QString("frame %1, window colour %2").arg(corner.name(), frameColour.name())));
}

void TestSnapshotPrint::pageDrawingPlacesWholePicture_data() {
    QTest::addColumn<QSize>("printable");
    QTest::addColumn<QRect>("expected");
    // Window 57 x 40: fit 480 x 336.8 / 705.3 x 495 / 712.5 x 500
    QTest::newRow("portrait") << QSize(480, 680) << QRect(48, 48, 240, 168);
    QTest::newRow("landscape") << QSize(680, 495) << QRect(71, 71, 353, 248);
    QTest::newRow("square") << QSize(500, 500) << QRect(71, 71, 356, 250);
}

void TestSnapshotPrint::pageDrawingPlacesWholePicture() {
    QFETCH(QSize, printable);
    QFETCH(QRect, expected);

    // Red with a blue first row and column: the corner shows whether the
    // whole picture, not a part of it, was stretched onto the rectangle.
    QImage source(57, 40, QImage::Format_RGB32);
    source.fill(Qt::red);
    for (int x = 0; x < source.width(); ++x)
        source.setPixel(x, 0, qRgb(0, 0, 255));
    for (int y = 0; y < source.height(); ++y)
        source.setPixel(0, y, qRgb(0, 0, 255));
    const QImage picture = ReduceTo256Colours(source);
    QCOMPARE(picture.format(), QImage::Format_Indexed8);

    QImage page(printable, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        PaintSnapshotPage(painter, printable, picture, source.size());
    }
    QCOMPARE(InkBounds(page), expected);
    QCOMPARE(page.pixel(expected.topLeft()), qRgb(0, 0, 255));
    QCOMPARE(page.pixel(expected.bottomRight()), qRgb(255, 0, 0));
    QCOMPARE(page.pixel(expected.center()), qRgb(255, 0, 0));
}

void TestSnapshotPrint::printsOnePdfPage_data() {
    QTest::addColumn<QPageLayout::Orientation>("orientation");
    QTest::addColumn<QSize>("printable");
    QTest::addColumn<QPrinter::PrintRange>("range");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");

    const QSize portrait(540, 720), landscape(740, 520);
    QTest::newRow("all pages") << QPageLayout::Portrait << portrait << QPrinter::AllPages << 0 << 0;
    QTest::newRow("pages 1 to 1") << QPageLayout::Portrait << portrait << QPrinter::PageRange << 1
                                  << 1;
    QTest::newRow("pages 1 to 3") << QPageLayout::Portrait << portrait << QPrinter::PageRange << 1
                                  << 3;
    QTest::newRow("selection") << QPageLayout::Portrait << portrait << QPrinter::Selection << 0
                               << 0;
    QTest::newRow("landscape") << QPageLayout::Landscape << landscape << QPrinter::AllPages << 0
                               << 0;
}

void TestSnapshotPrint::printsOnePdfPage() {
    QFETCH(QPageLayout::Orientation, orientation);
    QFETCH(QSize, printable);
    QFETCH(QPrinter::PrintRange, range);
    QFETCH(int, from);
    QFETCH(int, to);

    const QString file = m_dir->filePath("page.pdf");
    QPrinter printer(QPrinter::HighResolution);
    SetUpPdf(printer, file, orientation);

    int runs = 0;
    PrintWindowSnapshot(m_window.get(), printer, kPages, [&](QPrinter& chosen, QWidget* parent) {
        ++runs;
        if (parent != m_window.get())
            return false;
        // What a user could pick in the dialog; none of it may add pages.
        chosen.setPrintRange(range);
        if (range == QPrinter::PageRange)
            chosen.setFromTo(from, to);
        return true;
    });
    QCOMPARE(runs, 1);
    QVERIFY(QFile::exists(file));

    const QRect pageRect = printer.pageRect(QPrinter::DevicePixel).toRect();
    QCOMPARE(pageRect.size(), printable);
    const QSize windowSize = m_window->frameGeometry().size();

    QByteArray out;
    QString error;
    QVERIFY2(RunTool("pdfinfo", {file}, &out, &error), qPrintable(error));
    QVERIFY2(out.contains("\nPages:           1\n"), out.constData());

    // One image, of the window's size, with no mask beside it.
    QVERIFY2(RunTool("pdfimages", {"-list", file}, &out, &error), qPrintable(error));
    QList<QByteArray> rows = out.split('\n').mid(2);
    rows.removeAll(QByteArray());
    QCOMPARE(rows.size(), 1);
    const QList<QByteArray> cells = rows.first().simplified().split(' ');
    QVERIFY2(cells.size() > 4, rows.first().constData());
    QCOMPARE(cells[2], QByteArray("image"));
    QCOMPARE(cells[3].toInt(), windowSize.width());
    QCOMPARE(cells[4].toInt(), windowSize.height());

    // The stored image is an exact 8-bit picture of the window.
    const QString imagePrefix = m_dir->filePath("img");
    QVERIFY2(RunTool("pdfimages", {"-png", file, imagePrefix}, nullptr, &error), qPrintable(error));
    const QImage stored(imagePrefix + "-000.png");
    QCOMPARE(stored.size(), windowSize);
    QVERIFY(DistinctColours(stored) <= 256);
    // Not compared with a second capture: the offscreen platform reports a
    // frame it never paints, so two captures of an unchanged window differ
    // there, and with them the colours the reduction keeps. What the window
    // paints is the same every time.
    QString mismatch;
    const QPoint client = m_window->geometry().topLeft() - m_window->frameGeometry().topLeft();
    QVERIFY2(ReducedFrom(stored, m_window->grab().toImage(), client,
                         m_window->palette().color(QPalette::Window).rgb(), &mismatch),
             qPrintable(mismatch));

    // On the page it sits where the placement rule puts it, measured from
    // the printable area's corner.
    const QString pagePrefix = m_dir->filePath("render");
    QVERIFY2(
        RunTool("pdftoppm", {"-r", "72", "-png", "-singlefile", file, pagePrefix}, nullptr, &error),
        qPrintable(error));
    const QImage rendered(pagePrefix + ".png");
    QVERIFY(!rendered.isNull());
    const SnapshotPlacement place = PlaceSnapshot(printable.width(), printable.height(),
                                                  windowSize.width(), windowSize.height());
    const QRect expected =
        QRect(place.x, place.y, place.width, place.height).translated(pageRect.topLeft());
    const QRect ink = InkBounds(rendered);
    QVERIFY2(Near(ink, expected, 1),
             qPrintable(QString("picture at %1,%2 %3x%4, expected %5,%6 %7x%8")
                            .arg(ink.x())
                            .arg(ink.y())
                            .arg(ink.width())
                            .arg(ink.height())
                            .arg(expected.x())
                            .arg(expected.y())
                            .arg(expected.width())
                            .arg(expected.height())));
}

void TestSnapshotPrint::cancelPrintsNothing() {
    const QString file = m_dir->filePath("cancelled.pdf");
    QPrinter printer;
    SetUpPdf(printer, file, QPageLayout::Portrait);
    int runs = 0;
    PrintWindowSnapshot(m_window.get(), printer, kPages, [&](QPrinter&, QWidget*) {
        ++runs;
        return false;
    });
    QCOMPARE(runs, 1);
    QVERIFY(!QFile::exists(file));
    QVERIFY(QDir(m_dir->path()).isEmpty());
}

void TestSnapshotPrint::standardDialogOffersRangeSelectionAndPdf() {
    const QString file = m_dir->filePath("dialog.pdf");
    QPrinter printer;
    SetUpPdf(printer, file, QPageLayout::Portrait);

    bool sawPrintDialog = false;
    QAbstractPrintDialog::PrintDialogOptions options;
    int fromPage = -1, toPage = -1, minPage = -1, maxPage = -1;
    QStringList printers;
    int polls = 0;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            if (++polls > 250) // 5 s without a dialog: let the test fail below
                poll.stop();
            return;
        }
        poll.stop();
        if (const auto* seen = qobject_cast<QPrintDialog*>(modal)) {
            sawPrintDialog = true;
            options = seen->options();
            fromPage = seen->fromPage();
            toPage = seen->toPage();
            minPage = seen->minPage();
            maxPage = seen->maxPage();
            if (const auto* combo = seen->findChild<QComboBox*>("printers"))
                for (int i = 0; i < combo->count(); ++i)
                    printers << combo->itemText(i);
        }
        modal->close(); // cancels a QDialog
    });
    poll.start();
    PrintWindowSnapshot(m_window.get(), printer, kPages);

    QVERIFY2(polls <= 250, "no dialog appeared");
    QVERIFY2(sawPrintDialog, "the modal window was not a print dialog");
    QCOMPARE(options, QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintSelection |
                          QAbstractPrintDialog::PrintToFile);
    QCOMPARE(fromPage, 1);
    QCOMPARE(toPage, 3); // the pages of the window's page control
    QCOMPARE(minPage, 1);
    QCOMPARE(maxPage, 1);
    QVERIFY2(printers.filter("PDF").size() == 1, qPrintable(printers.join(", ")));
    QVERIFY(!QFile::exists(file)); // closed means cancelled
}

void TestSnapshotPrint::printerErrorsThrow_data() {
    // A printer that is not valid cannot be made on demand (it depends on
    // the machine's print system), so only PDF failures are checked here.
    QTest::addColumn<bool>("toPdf");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    QTest::newRow("unwritable file") << true << "/nonexistent-dir/page.pdf"
                                     << "Could not write the file \"/nonexistent-dir/page.pdf\"";
    QTest::newRow("no output file") << true << ""
                                    << "No printer and no output file chosen";
}

void TestSnapshotPrint::printerErrorsThrow() {
    QFETCH(bool, toPdf);
    QFETCH(QString, target);
    QFETCH(QString, message);

    QPrinter printer;
    PrintDialogRunner choose = [&](QPrinter& chosen, QWidget*) {
        if (toPdf) {
            chosen.setOutputFormat(QPrinter::PdfFormat);
            chosen.setOutputFileName(target);
        } else {
            chosen.setOutputFormat(QPrinter::NativeFormat);
            chosen.setPrinterName(target);
        }
        return true;
    };
    QString thrown;
    try {
        PrintWindowSnapshot(m_window.get(), printer, kPages, choose);
    } catch (const std::runtime_error& e) {
        thrown = QString::fromStdString(e.what());
    }
    QCOMPARE(thrown, message);
}

// The PDF cannot be written whole (here at the file size limit, as on a
// full disk): the command says so, an older file of that name stays as it
// was, and the same printer then prints the next page whole.
// A PDF target that is no regular file (a FIFO, a device, a link to one) is
// refused before anything is written, and stays what it was: replacing it
// with a new file would, for root, put a plain file in the place of
// /dev/full.
void TestSnapshotPrint::specialFileIsNeverPrintedOnNorReplaced_data() {
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("FIFO") << false;
    QTest::newRow("link to a FIFO") << true;
}

void TestSnapshotPrint::specialFileIsNeverPrintedOnNorReplaced() {
#ifdef _WIN32
    QSKIP("Windows has no FIFOs in its file system");
#else
    QFETCH(bool, throughLink);
    const QString fifo = m_dir->filePath("pipe");
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString target = throughLink ? m_dir->filePath("link.pdf") : fifo;
    if (throughLink)
        QVERIFY(QFile::link(fifo, target));
    QPrinter printer;
    QString thrown;
    try {
        PrintWindowSnapshot(m_window.get(), printer, kPages, [&](QPrinter& chosen, QWidget*) {
            SetUpPdf(chosen, target, QPageLayout::Portrait);
            return true;
        });
    } catch (const std::runtime_error& e) {
        thrown = QString::fromStdString(e.what());
    }
    QCOMPARE(thrown, "Could not write the file \"" + target + "\": it is not a regular file");
    struct stat st {};
    QCOMPARE(stat(QFile::encodeName(target).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
    QStringList expected{"pipe"};
    if (throughLink)
        expected << "link.pdf";
    QStringList left =
        QDir(m_dir->path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    left.sort();
    expected.sort();
    QCOMPARE(left, expected);
    QFile::remove(target);
    QFile::remove(fifo);
#endif
}

// The print dialog's OK with a FIFO or a device as the PDF file: refused at
// once with a message, the dialog stays up; a regular file is printed as
// ever. Qt's own check of the file would open the FIFO, which waits for a
// reader for ever; a watchdog becomes that reader after ten seconds, so
// that a dialog that waits fails the test instead of hanging it.
void TestSnapshotPrint::printDialogRefusesASpecialFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("device") << "device";
    QTest::newRow("regular file, printed") << "file";
}

void TestSnapshotPrint::printDialogRefusesASpecialFile() {
#ifdef _WIN32
    QSKIP("Windows has no FIFOs in its file system");
#else
    QFETCH(QString, kind);
    const QString fifo = kind == "device" ? QStringLiteral("/dev/null")
                         : kind == "fifo" ? m_dir->filePath("pipe.pdf")
                                          : m_dir->filePath("page.pdf");
    const QByteArray fifoName = QFile::encodeName(fifo);
    if (kind == "fifo")
        QCOMPARE(mkfifo(fifoName.constData(), 0600), 0);
    QPrinter printer;
    SetUpPdf(printer, fifo, QPageLayout::Portrait);
    std::atomic<bool> finished{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 100 && !finished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (finished)
            return;
        const int reader = ::open(fifoName.constData(), O_RDONLY | O_NONBLOCK);
        while (!finished)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::close(reader);
    });
    QStringList boxes;
    bool okPressed = false;
    bool dialogClosed = false;
    int polls = 0;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (++polls > 1500) { // 30 s: let the test fail below
            poll.stop();
            if (modal)
                modal->close();
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->text();
            box->close();
        } else if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            if (!okPressed && buttons && buttons->button(QDialogButtonBox::Ok)) {
                okPressed = true;
                // Pressed from the event loop, so that this poll goes on
                // inside the dialog's own message box.
                QTimer::singleShot(0, buttons->button(QDialogButtonBox::Ok),
                                   &QAbstractButton::click);
            } else if (okPressed && !boxes.isEmpty()) {
                dialogClosed = true;
                poll.stop();
                dialog->close(); // cancels
            }
        }
    });
    poll.start();
    PrintWindowSnapshot(m_window.get(), printer, kPages);
    finished = true;
    watchdog.join();
    QVERIFY(okPressed);
    struct stat st {};
    QCOMPARE(stat(fifoName.constData(), &st), 0);
    if (kind == "file") {
        QVERIFY(!dialogClosed);
        QCOMPARE(boxes, QStringList());
        QVERIFY(S_ISREG(st.st_mode));
        QFile page(fifo);
        QVERIFY(page.open(QIODevice::ReadOnly));
        QVERIFY(page.readAll().startsWith("%PDF"));
        return;
    }
    QVERIFY(dialogClosed);
    QCOMPARE(boxes, QStringList{QString::fromUtf8("«%1» — не обычный файл (канал или устройство): "
                                                  "печать в него невозможна.\nВыберите другое "
                                                  "имя файла.")
                                    .arg(fifo)});
    QVERIFY(kind == "fifo" ? S_ISFIFO(st.st_mode) : S_ISCHR(st.st_mode));
    if (kind == "fifo")
        QFile::remove(fifo);
#endif
}

void TestSnapshotPrint::pdfThatCannotBeWrittenIsReported() {
    const QString file = m_dir->filePath("page.pdf");
    const QByteArray older = "%PDF-1.4 an older print\n";
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(older), older.size());
    }
    // A picture that compresses badly, so that the PDF does not fit into
    // the file's write buffer: a failing write then happens while the page
    // is written, not only at the end.
    QImage noise(540, 330, QImage::Format_RGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, rng.generate() | 0xff000000u);
    m_window->findChild<QLabel*>("Rainbow")->setPixmap(QPixmap::fromImage(noise));
    QTest::qWait(100); // repainted before the capture
    QPrinter printer(QPrinter::HighResolution);
    auto confirm = [&](QPrinter& chosen, QWidget*) {
        SetUpPdf(chosen, file, QPageLayout::Portrait);
        return true;
    };
    for (const rlim_t limit : {rlim_t(0), rlim_t(4096)}) {
        QString thrown;
        {
            FileSizeLimit limited{limit};
            QVERIFY(limited.ok());
            try {
                PrintWindowSnapshot(m_window.get(), printer, kPages, confirm);
            } catch (const std::runtime_error& e) {
                thrown = QString::fromStdString(e.what());
            }
        }
        QCOMPARE(thrown, "Could not write the file \"" + file + "\"");
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), older);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"page.pdf"});
    }

    const QString healthy = m_dir->filePath("next.pdf");
    PrintWindowSnapshot(m_window.get(), printer, kPages, [&](QPrinter& chosen, QWidget*) {
        SetUpPdf(chosen, healthy, QPageLayout::Portrait);
        return true;
    });
    QByteArray out;
    QString error;
    QVERIFY2(RunTool("pdfinfo", {healthy}, &out, &error), qPrintable(error));
    QVERIFY2(out.contains("\nPages:           1\n"), out.constData());
    QVERIFY2(RunTool("pdfimages", {"-list", healthy}, &out, &error), qPrintable(error));
    QVERIFY2(out.contains(" image "), out.constData());
}

void TestSnapshotPrint::printerFaultsAreReported_data() {
    QTest::addColumn<test::PrinterFault>("fault");
    QTest::addColumn<QString>("message"); // empty: printed
    QTest::newRow("prints") << test::PrinterFault::None << QString();
    QTest::newRow("job cannot start")
        << test::PrinterFault::Begin << "The printer \"Fake\" could not start the print job";
    QTest::newRow("job breaks off") << test::PrinterFault::End << "Printing to \"Fake\" failed";
    QTest::newRow("printer left in its error state")
        << test::PrinterFault::ErrorState << "Printing to \"Fake\" failed";
}

// A printer's own faults, as its engine reports them: each is thrown with
// the printer's name, and a healthy printer gets the one picture, placed
// on its printable area.
void TestSnapshotPrint::printerFaultsAreReported() {
    QFETCH(test::PrinterFault, fault);
    QFETCH(QString, message);
    test::FailingPrinter printer(fault);
    const auto log = printer.device().log;
    QList<QPrinter*> asked;
    QString thrown;
    try {
        PrintWindowSnapshot(m_window.get(), printer, kPages, [&](QPrinter& chosen, QWidget*) {
            asked << &chosen;
            return true;
        });
    } catch (const std::runtime_error& e) {
        thrown = QString::fromStdString(e.what());
    }
    QCOMPARE(asked, QList<QPrinter*>{&printer});
    QCOMPARE(thrown, message);
    QCOMPARE(log->jobs, fault == test::PrinterFault::Begin ? 0 : 1);
    QCOMPARE(log->jobsEnded, message.isEmpty() ? 1 : 0);
    if (fault == test::PrinterFault::Begin) {
        QVERIFY(log->drawn.isEmpty());
        return;
    }
    QCOMPARE(log->drawn.size(), 1);
    const QSize frame = m_window->frameGeometry().size();
    const QSize printable = printer.pageRect(QPrinter::DevicePixel).toRect().size();
    const SnapshotPlacement place =
        PlaceSnapshot(printable.width(), printable.height(), frame.width(), frame.height());
    QVERIFY(place.width > 0);
    QCOMPARE(log->drawn[0].target, QRectF(place.x, place.y, place.width, place.height));
    QCOMPARE(log->drawn[0].source, QRectF(QPointF(0, 0), QSizeF(frame)));
    QCOMPARE(log->drawn[0].picture, frame);
}

// What the user chose for a printer whose job failed goes over to the one
// that replaces it, which starts out of the error state.
void TestSnapshotPrint::freshPrinterKeepsTheChoicesOfAFailedOne() {
    test::FailingPrinter broken(test::PrinterFault::End);
    broken.setResolution(150);
    const QPageLayout layout(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                             QMarginsF(7, 9, 11, 13), QPageLayout::Millimeter);
    QVERIFY(broken.setPageLayout(layout));
    broken.setFullPage(true);
    broken.setCopyCount(3);
    broken.setCollateCopies(false);
    broken.setColorMode(QPrinter::GrayScale);
    broken.setDocName(QStringLiteral("Катушка"));
    broken.setCreator(QStringLiteral("Tarvelo"));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             PrintWindowSnapshot(m_window.get(), broken, kPages,
                                                 [](QPrinter&, QWidget*) { return true; }));
    QCOMPARE(broken.printerState(), QPrinter::Error);

    const std::unique_ptr<QPrinter> fresh = FreshPrinterLike(broken);
    QVERIFY(fresh->printerState() != QPrinter::Error);
    QCOMPARE(fresh->resolution(), 150);
    QVERIFY2(fresh->pageLayout().isEquivalentTo(layout),
             qPrintable(fresh->pageLayout().pageSize().name()));
    QCOMPARE(fresh->pageLayout().orientation(), QPageLayout::Landscape);
    QCOMPARE(fresh->fullPage(), true);
    QCOMPARE(fresh->copyCount(), 3);
    QCOMPARE(fresh->collateCopies(), false);
    QCOMPARE(fresh->colorMode(), QPrinter::GrayScale);
    QCOMPARE(fresh->docName(), QStringLiteral("Катушка"));
    QCOMPARE(fresh->creator(), QStringLiteral("Tarvelo"));
}

QTEST_MAIN(TestSnapshotPrint)
#include "test_snapshot_print.moc"
