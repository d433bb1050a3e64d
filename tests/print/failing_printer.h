// SPDX-License-Identifier: GPL-3.0-or-later
// A printer for tests that prints nowhere and fails on demand, as a real
// printer's job can: it cannot start, it breaks off at the end, or it ends
// and leaves the printer in its error state. Once failed it stays failed,
// as a broken printer does, until it is replaced.
//
// Its own print and paint engine stands in for the print system's (through
// QPrinter::setEngines); it keeps the settings the program gives it and
// records what is drawn.
#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPrintEngine>
#include <QPrinter>
#include <QRect>
#include <QVariant>

#include <climits>
#include <memory>

namespace test {

enum class PrinterFault {
    None,       // prints
    Begin,      // the job cannot start
    End,        // the job breaks off when it is sent
    ErrorState, // the job says it ended, the printer is left in its error state
};

class FailingPrintEngine : public QPaintEngine, public QPrintEngine {
public:
    explicit FailingPrintEngine(PrinterFault fault) : QPaintEngine(AllFeatures), fault(fault) {
        m_properties[PPK_PrinterName] = QStringLiteral("Fake");
        m_properties[PPK_Resolution] = 72;
        m_properties[PPK_CopyCount] = 1;
        m_properties[PPK_QPageLayout] =
            QVariant::fromValue(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                            QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    }

    // What reached the device, kept by the test beyond the printer's life.
    struct Log {
        struct Drawn {
            QRectF target, source;
            QSize picture;
        };
        QList<Drawn> drawn; // every picture drawn, in every job
        int jobs = 0;       // jobs begun
        int jobsEnded = 0;  // jobs that ended without a fault
    };
    std::shared_ptr<Log> log = std::make_shared<Log>();
    PrinterFault fault;

    // QPaintEngine
    bool begin(QPaintDevice*) override {
        if (m_state == QPrinter::Error || fault == PrinterFault::Begin) {
            m_state = QPrinter::Error;
            return false;
        }
        ++log->jobs;
        m_state = QPrinter::Active;
        return true;
    }
    bool end() override {
        if (fault == PrinterFault::End) {
            m_state = QPrinter::Error;
            return false;
        }
        if (fault == PrinterFault::ErrorState) {
            m_state = QPrinter::Error;
            return true;
        }
        ++log->jobsEnded;
        m_state = QPrinter::Idle;
        return true;
    }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
        log->drawn.append({r, sr, pm.size()});
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags) override {
        log->drawn.append({r, sr, image.size()});
    }
    Type type() const override { return User; }

    // QPrintEngine
    void setProperty(PrintEnginePropertyKey key, const QVariant& value) override {
        QPageLayout layout = pageLayout();
        switch (key) {
        case PPK_QPageSize:
            layout.setPageSize(value.value<QPageSize>());
            m_properties[PPK_QPageLayout] = QVariant::fromValue(layout);
            break;
        case PPK_Orientation:
            layout.setOrientation(QPageLayout::Orientation(value.toInt()));
            m_properties[PPK_QPageLayout] = QVariant::fromValue(layout);
            break;
        case PPK_QPageMargins: {
            const auto margins = value.value<QPair<QMarginsF, QPageLayout::Unit>>();
            layout.setUnits(margins.second);
            layout.setMargins(margins.first);
            m_properties[PPK_QPageLayout] = QVariant::fromValue(layout);
            break;
        }
        default:
            m_properties[key] = value;
        }
    }
    QVariant property(PrintEnginePropertyKey key) const override {
        if (key == PPK_Orientation)
            return int(pageLayout().orientation());
        if (key == PPK_QPageSize)
            return QVariant::fromValue(pageLayout().pageSize());
        return m_properties.value(key);
    }
    bool newPage() override { return m_state == QPrinter::Active; }
    bool abort() override {
        m_state = QPrinter::Aborted;
        return true;
    }
    int metric(QPaintDevice::PaintDeviceMetric id) const override {
        const int dpi = m_properties.value(PPK_Resolution).toInt();
        const QRect paint = pageLayout().paintRectPixels(dpi);
        const QRectF paintMm = pageLayout().paintRect(QPageLayout::Millimeter);
        switch (id) {
        case QPaintDevice::PdmWidth:
            return paint.width();
        case QPaintDevice::PdmHeight:
            return paint.height();
        case QPaintDevice::PdmWidthMM:
            return qRound(paintMm.width());
        case QPaintDevice::PdmHeightMM:
            return qRound(paintMm.height());
        case QPaintDevice::PdmDpiX:
        case QPaintDevice::PdmDpiY:
        case QPaintDevice::PdmPhysicalDpiX:
        case QPaintDevice::PdmPhysicalDpiY:
            return dpi;
        case QPaintDevice::PdmNumColors:
            return INT_MAX;
        case QPaintDevice::PdmDepth:
            return 32;
        case QPaintDevice::PdmDevicePixelRatio:
            return 1;
        case QPaintDevice::PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }
    QPrinter::PrinterState printerState() const override { return m_state; }

private:
    QPageLayout pageLayout() const {
        return m_properties.value(PPK_QPageLayout).value<QPageLayout>();
    }

    QMap<PrintEnginePropertyKey, QVariant> m_properties;
    QPrinter::PrinterState m_state = QPrinter::Idle;
};

namespace detail {
// Made before the printer and gone after it: QPrinter keeps a pointer.
struct EngineHolder {
    explicit EngineHolder(PrinterFault fault) : engine(fault) {}
    FailingPrintEngine engine;
};
} // namespace detail

class FailingPrinter : private detail::EngineHolder, public QPrinter {
public:
    explicit FailingPrinter(PrinterFault fault = PrinterFault::None) : EngineHolder(fault) {
        setEngines(&engine, &engine);
    }
    FailingPrintEngine& device() { return engine; }
};

} // namespace test
