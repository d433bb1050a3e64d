// SPDX-License-Identifier: GPL-3.0-or-later
// Printing a snapshot of a window: its outer rectangle as the screen shows
// it, reduced to 8 bits with a 256-entry colour table, on one page.
//
// The command runs in three steps that can be used on their own:
// CaptureWindowSnapshot (before any dialog shows, so the dialog is never in
// the picture), the print dialog (RunPrintDialog, replaceable), and
// PaintSnapshotPage, which draws on any painter, the printer's or a test's.
#pragma once

#include <QImage>
#include <QSize>

#include <functional>
#include <memory>

class QPainter;
class QPixmap;
class QPrintDialog;
class QPrinter;
class QWidget;

namespace tarvelo {

struct SnapshotPlacement {
    int x = 0, y = 0, width = 0, height = 0; // printer pixels, from the printable area's top-left
};

// Where the picture of a window of windowWidth x windowHeight goes on a
// printable area of printableWidth x printableHeight.
SnapshotPlacement PlaceSnapshot(double printableWidth, double printableHeight, int windowWidth,
                                int windowHeight);

// The window's outer rectangle (frame, title and menu bar included) as the
// screen shows it, or as the window renders itself where the screen cannot
// be read. Format_Indexed8 with a 256-entry colour table, frame-sized.
QImage CaptureWindowSnapshot(QWidget* window);

// The second half of the capture: `screenCopy` as read from the screen, or
// the window's own rendering when the copy is null or not frame-sized.
QImage SnapshotFromScreenCopy(QWidget* window, const QPixmap& screenCopy);

// Any picture reduced to Format_Indexed8 with exactly 256 colour table entries.
QImage ReduceTo256Colours(const QImage& picture);

// Draws `picture` (whose window measured `windowSize` when it was read) on a
// printable area of `printableSize`, with the painter's origin at its top-left.
void PaintSnapshotPage(QPainter& painter, QSize printableSize, const QImage& picture,
                       QSize windowSize);

// Shows the print dialog for `printer`; returns whether the user confirmed.
using PrintDialogRunner = std::function<bool(QPrinter& printer, QWidget* parent)>;

// Sets the choices the snapshot command offers: a page range and the
// selection, from 1 to `pageCount` over pages 1 to 1.
void ConfigurePrintDialog(QPrintDialog& dialog, int pageCount);

// The standard runner: a QPrintDialog configured with `pageCount` pages,
// shown modally.
bool RunPrintDialog(QPrinter& printer, QWidget* parent, int pageCount);

// The "Печать" command: captures `window`, asks through `runDialog` (the
// standard print dialog offering `pageCount` pages when empty) and prints
// one page. Printer errors, and a PDF file that cannot be written whole, are
// thrown as std::runtime_error.
void PrintWindowSnapshot(QWidget* window, QPrinter& printer, int pageCount,
                         const PrintDialogRunner& runDialog = {});

// The page for a printer set to PDF output, written to its output file with
// its page layout, resolution and colour mode; the printer itself draws
// nothing. A file that cannot be written whole throws std::runtime_error and
// leaves an older file of that name as it was.
void PrintToPdfFile(const QPrinter& printer, const QImage& picture, QSize windowSize);

// A printer with the settings of `printer` (device or file, page, copies,
// colour), for one that may have been left failed by a print.
std::unique_ptr<QPrinter> FreshPrinterLike(const QPrinter& printer);

} // namespace tarvelo
