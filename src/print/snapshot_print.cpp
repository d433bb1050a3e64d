#include "snapshot_print.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <cfenv>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace tarvelo {

namespace {

// Halves go to the even neighbour whatever rounding mode the caller left set.
int RoundHalfEven(double value)
{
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
                                int windowHeight)
{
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

QImage ReduceTo256Colours(const QImage& picture)
{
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

QImage CaptureWindowSnapshot(QWidget* window)
{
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

QImage SnapshotFromScreenCopy(QWidget* window, const QPixmap& screenCopy)
{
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
                       QSize windowSize)
{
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

void ConfigurePrintDialog(QPrintDialog& dialog, int pageCount)
{
    // Without PrintToFile Qt's dialog on Linux drops its PDF printer, and a
    // user without a printer could not keep the page.
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintSelection
                      | QAbstractPrintDialog::PrintToFile);
    dialog.setFromTo(1, pageCount < 1 ? 1 : pageCount);
    dialog.setMinMax(1, 1);
}

bool RunPrintDialog(QPrinter& printer, QWidget* parent)
{
    int pages = 1;
    if (parent) {
        if (const auto* tabs = parent->findChild<QTabWidget*>(QStringLiteral("PageControl1")))
            pages = tabs->count();
    }
    QPrintDialog dialog(&printer, parent);
    ConfigurePrintDialog(dialog, pages);
    return dialog.exec() == QDialog::Accepted;
}

void PrintWindowSnapshot(QWidget* window, QPrinter& printer, const PrintDialogRunner& runDialog)
{
    if (!window)
        throw std::invalid_argument("No window to print");

    // Taken before the dialog shows, so the dialog is never in the picture.
    const QImage picture = CaptureWindowSnapshot(window);

    const bool confirmed = runDialog ? runDialog(printer, window) : RunPrintDialog(printer, window);
    if (!confirmed)
        return;

    // The range chosen in the dialog is not read: the command prints one page.
    if (!printer.isValid())
        throw std::runtime_error("Printer selected is not valid");
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    if (toFile && printer.outputFileName().isEmpty())
        throw std::runtime_error("No printer and no output file chosen");
    const std::string target =
        (toFile ? printer.outputFileName() : printer.printerName()).toStdString();

    QPainter painter;
    if (!painter.begin(&printer)) {
        throw std::runtime_error(toFile ? "Could not write the file \"" + target + "\""
                                        : "The printer \"" + target
                                              + "\" could not start the print job");
    }
    const QSize printable = printer.pageRect(QPrinter::DevicePixel).toRect().size();
    PaintSnapshotPage(painter, printable, picture, window->frameGeometry().size());
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw std::runtime_error("Printing to \"" + target + "\" failed");
}

} // namespace tarvelo
