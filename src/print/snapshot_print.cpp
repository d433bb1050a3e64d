// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot_print.h"

#include <QBuffer>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <QMessageBox>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cfenv>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace tarvelo {

namespace {

// Halves go to the even neighbour whatever rounding mode the caller left set.
int RoundHalfEven(double value) {
    if (!(value > 0)) // also NaN
        return 0;
    const int savedMode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(savedMode);
    return rounded >= double(INT_MAX) ? INT_MAX : int(rounded);
}

} // namespace

SnapshotPlacement PlaceSnapshot(double printableWidth, double printableHeight, int windowWidth,
                                int windowHeight) {
    // A window or page without area has no picture (and nothing to divide by).
    if (!(printableWidth > 0) || !(printableHeight > 0) || windowWidth <= 0 || windowHeight <= 0)
        return {};

    double fitW, fitH;
    if (printableWidth < printableHeight) {
        fitW = printableWidth;
        fitH = printableWidth / windowWidth * windowHeight;
    } else { // landscape, and a square page
        fitW = printableHeight / windowHeight * windowWidth;
        fitH = printableHeight;
    }
    // Both margins come from the fit width, also on a landscape page.
    const int margin = RoundHalfEven(fitW / 10);
    return {margin, margin, RoundHalfEven(fitW / 2), RoundHalfEven(fitH / 2)};
}

QImage ReduceTo256Colours(const QImage& picture) {
    if (picture.isNull())
        return {};
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);

    QHash<QRgb, qsizetype> counts;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            ++counts[line[x] | 0xff000000u];
    }

    QList<QRgb> table;
    if (counts.size() <= 256) {
        table = counts.keys();
    } else {
        // A window is mostly a few flat colours: those are kept exactly, so
        // backgrounds print clean instead of dithered; a coarse cube keeps
        // the rare colours (gradients, smoothed text) near what they were.
        for (int r : {0, 128, 255})
            for (int g : {0, 128, 255})
                for (int b : {0, 128, 255})
                    table.append(qRgb(r, g, b));
        QList<std::pair<qsizetype, QRgb>> byCount;
        byCount.reserve(counts.size());
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            byCount.append({it.value(), it.key()});
        std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        for (const auto& [count, colour] : byCount) {
            if (table.size() == 256)
                break;
            if (!table.contains(colour))
                table.append(colour);
        }
    }
    std::sort(table.begin(), table.end());

    // Nearest colour of the table, no dithering.
    QImage reduced = rgb.convertToFormat(QImage::Format_Indexed8, table);
    // The page always carries a full table; unused entries are opaque black.
    QList<QRgb> full = reduced.colorTable();
    while (full.size() < 256)
        full.append(qRgb(0, 0, 0));
    reduced.setColorTable(full);
    return reduced;
}

QImage CaptureWindowSnapshot(QWidget* window) {
    if (!window)
        return {};
    const QRect frame = window->frameGeometry();
    if (frame.isEmpty())
        return {};
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = window->screen();
    QPixmap copy;
    if (screen) {
        const QPoint at = frame.topLeft() - screen->geometry().topLeft();
        copy = screen->grabWindow(0, at.x(), at.y(), frame.width(), frame.height());
    }
    return SnapshotFromScreenCopy(window, copy);
}

QImage SnapshotFromScreenCopy(QWidget* window, const QPixmap& screenCopy) {
    if (!window)
        return {};
    const QRect frame = window->frameGeometry();
    if (frame.isEmpty())
        return {};

    QImage canvas(frame.size(), QImage::Format_RGB32);
    canvas.fill(window->palette().color(QPalette::Window));
    QPainter painter(&canvas);
    // Platforms that cannot read the screen give nothing or a wrong size.
    if (!screenCopy.isNull() && screenCopy.deviceIndependentSize().toSize() == frame.size()) {
        painter.drawPixmap(canvas.rect(), screenCopy);
    } else {
        // The window draws its client area (menu bar included) itself; the
        // frame around it stays in the window colour.
        painter.drawPixmap(QRect(window->geometry().topLeft() - frame.topLeft(), window->size()),
                           window->grab());
    }
    painter.end();
    return ReduceTo256Colours(canvas);
}

void PaintSnapshotPage(QPainter& painter, QSize printableSize, const QImage& picture,
                       QSize windowSize) {
    const SnapshotPlacement place = PlaceSnapshot(printableSize.width(), printableSize.height(),
                                                  windowSize.width(), windowSize.height());
    if (picture.isNull() || place.width <= 0 || place.height <= 0)
        return;
    // Keeps PDF output from storing the picture as JPEG, which would bring
    // back thousands of colours.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.drawImage(QRect(place.x, place.y, place.width, place.height), picture,
                      QRect(QPoint(0, 0), windowSize));
}

void ConfigurePrintDialog(QPrintDialog& dialog, int pageCount) {
    // Without PrintToFile Qt's dialog on Linux drops its PDF printer, and a
    // user without a printer could not keep the page.
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintSelection |
                      QAbstractPrintDialog::PrintToFile);
    dialog.setFromTo(1, pageCount < 1 ? 1 : pageCount);
    dialog.setMinMax(1, 1);
}

namespace {

// Qt's dialog checks the output file when OK is pressed by opening it for
// appending: on a FIFO that waits for a reader, with the window frozen, and
// on a device it goes on to ask whether to replace it. A file name that is
// no regular file and no folder (of which Qt's check says so itself) is
// refused before that check, and the dialog stays up. The dialog's own
// widgets are found by the names Qt gives them; without them its check is
// left as it is.
void RefuseSpecialFiles(QPrintDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!buttons || !name || dialog.metaObject()->indexOfMethod("_q_checkFields()") < 0)
        return;
    if (!QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, nullptr))
        return;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, name] {
        const QFileInfo target(name->text());
        if (name->isEnabled() && target.exists() && !target.isFile() && !target.isDir()) {
            QMessageBox::warning(
                &dialog, dialog.windowTitle(),
                QStringLiteral("«%1» — не обычный файл (канал или устройство): печать в него "
                               "невозможна.\nВыберите другое имя файла.")
                    .arg(name->text()));
            return;
        }
        QMetaObject::invokeMethod(&dialog, "_q_checkFields");
    });
}

} // namespace

bool RunPrintDialog(QPrinter& printer, QWidget* parent, int pageCount) {
    QPrintDialog dialog(&printer, parent);
    ConfigurePrintDialog(dialog, pageCount);
    RefuseSpecialFiles(dialog);
    return dialog.exec() == QDialog::Accepted;
}

void PrintWindowSnapshot(QWidget* window, QPrinter& printer, int pageCount,
                         const PrintDialogRunner& runDialog) {
    if (!window)
        throw std::invalid_argument("No window to print");

    // Taken before the dialog shows, so the dialog is never in the picture.
    const QImage picture = CaptureWindowSnapshot(window);

    const bool confirmed =
        runDialog ? runDialog(printer, window) : RunPrintDialog(printer, window, pageCount);
    if (!confirmed)
        return;

    // The range chosen in the dialog is not read: the command prints one page.
    if (!printer.isValid())
        throw std::runtime_error("Printer selected is not valid");
    // Qt's own PDF output is replaced by a checked write; a printer's engine,
    // or one given to the printer with QPrinter::setEngines, is painted on.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && printer.paintEngine() &&
                        printer.paintEngine()->type() == QPaintEngine::Pdf;
    if (toFile && printer.outputFileName().isEmpty())
        throw std::runtime_error("No printer and no output file chosen");
    const std::string target =
        (toFile ? printer.outputFileName() : printer.printerName()).toStdString();

    if (toFile) {
        PrintToPdfFile(printer, picture, window->frameGeometry().size());
        return;
    }

    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("The printer \"" + target + "\" could not start the print job");
    const QSize printable = printer.pageRect(QPrinter::DevicePixel).toRect().size();
    PaintSnapshotPage(painter, printable, picture, window->frameGeometry().size());
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw std::runtime_error("Printing to \"" + target + "\" failed");
}

void PrintToPdfFile(const QPrinter& printer, const QImage& picture, QSize windowSize) {
    const QString fileName = printer.outputFileName();
    const std::string cannotWrite = "Could not write the file \"" + fileName.toStdString() + "\"";
    // QPrinter's own PDF output checks no write: on a full disk it leaves an
    // empty or cut file and reports success, and its stream then stays
    // failed, so that every later print of that printer is empty. The page
    // is made in memory with the printer's settings instead, and the file
    // written and checked here; an older file of that name stays as it was
    // when the new one cannot be written whole.
    // Only a regular file is printed into. A FIFO would hold the window
    // until someone reads it, and the save would put a new file in the place
    // of a device or a FIFO (for root, in the place of /dev/full); the
    // target of a link counts.
    if (const QFileInfo target(fileName); target.exists() && !target.isFile())
        throw std::runtime_error(cannotWrite + ": it is not a regular file");
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly))
        throw std::runtime_error(cannotWrite);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(printer.resolution());
        pdf.setPageLayout(printer.pageLayout());
        pdf.setTitle(printer.docName());
        pdf.setCreator(printer.creator());
        pdf.setPdfVersion(printer.pdfVersion());
        QImage page = picture;
        if (printer.colorMode() == QPrinter::GrayScale) {
            QList<QRgb> table = page.colorTable();
            for (QRgb& c : table)
                c = qRgb(qGray(c), qGray(c), qGray(c));
            page.setColorTable(table);
        }
        QPainter painter;
        if (!painter.begin(&pdf))
            throw std::runtime_error(cannotWrite);
        const QSize printable = printer.pageRect(QPrinter::DevicePixel).toRect().size();
        PaintSnapshotPage(painter, printable, page, windowSize);
        if (!painter.end())
            throw std::runtime_error(cannotWrite);
    }
    const QByteArray& bytes = buffer.data();
    // Flushed and checked before the commit: Qt 6.4's commit() renames the
    // file into place even when its own final flush fails.
    if (out.write(bytes) != bytes.size() || !out.flush() || out.error() != QFileDevice::NoError) {
        out.cancelWriting();
        throw std::runtime_error(cannotWrite);
    }
    if (!out.commit())
        throw std::runtime_error(cannotWrite);
}

std::unique_ptr<QPrinter> FreshPrinterLike(const QPrinter& printer) {
    auto fresh = std::make_unique<QPrinter>();
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        fresh->setOutputFormat(QPrinter::PdfFormat);
        fresh->setOutputFileName(printer.outputFileName());
    } else {
        fresh->setPrinterName(printer.printerName());
    }
    fresh->setResolution(printer.resolution());
    fresh->setPageLayout(printer.pageLayout());
    fresh->setFullPage(printer.fullPage());
    fresh->setCopyCount(printer.copyCount());
    fresh->setCollateCopies(printer.collateCopies());
    fresh->setColorMode(printer.colorMode());
    fresh->setDuplex(printer.duplex());
    fresh->setDocName(printer.docName());
    fresh->setCreator(printer.creator());
    return fresh;
}

} // namespace tarvelo
