// Printing a snapshot of a window: its outer rectangle as the screen shows
// it, reduced to 8 bits with a 256-entry colour table, on one page.
#pragma once

#include <QImage>

#include <functional>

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

// Shows the print dialog for `printer`; returns whether the user confirmed.
using PrintDialogRunner = std::function<bool(QPrinter& printer, QWidget* parent)>;

// The "Печать" command: captures `window`, asks through `runDialog` (the
// standard print dialog when empty) and prints one page. Printer errors are
// thrown as std::runtime_error.
void PrintWindowSnapshot(QWidget* window, QPrinter& printer, const PrintDialogRunner& runDialog = {});

} // namespace tarvelo
