// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_translations.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstring>
#include <iterator>

namespace tarvelo {

namespace {

// Texts the file dialogs show that qtbase_ru.qm has no translation for.
struct MissingText {
    const char* context;
    const char* source;
    const char* disambiguation;
    const char* russian;
};
constexpr MissingText kMissingTexts[] = {
    {"QAbstractFileIconProvider", "Folder", "All other platforms", "Папка"},
    {"QAbstractFileIconProvider", "Drive", "", "Диск"},
};

// Qt's Russian translation, with the missing texts filled in.
class RussianQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        const char* meant = disambiguation ? disambiguation : "";
        for (const MissingText& text : kMissingTexts) {
            if (std::strcmp(context, text.context) == 0 &&
                std::strcmp(sourceText, text.source) == 0 &&
                std::strcmp(meant, text.disambiguation) == 0)
                return QString::fromUtf8(text.russian);
        }
        return QTranslator::translate(context, sourceText, disambiguation, n);
    }
};

// The file dialog's model with its size column written by RussianFileSize.
class RussianSizes : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        constexpr int kSizeColumn = 1;
        if (role == Qt::DisplayRole && index.column() == kSizeColumn) {
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
                const QModelIndex source = mapToSource(index);
                if (source.isValid() && !files->isDir(source))
                    return RussianFileSize(files->size(source));
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

QTranslator* InstallQtTranslations(QCoreApplication& app) {
    // Owned by the application, so it lives as long as the widgets using it.
    auto* translator = new RussianQtTexts(&app);
    if (!translator->load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

QString RussianFileSize(qint64 bytes, const QLocale& locale) {
    if (bytes < 0)
        return QString();
    if (bytes < 1024) {
        // One form for 2-4 (not 12-14): "2 байта"; "1 байт" and "5 байт"
        // share the other.
        const qint64 ones = bytes % 10, tens = bytes % 100;
        const bool few = ones >= 2 && ones <= 4 && !(tens >= 12 && tens <= 14);
        return locale.toString(bytes) + (few ? QStringLiteral(" байта") : QStringLiteral(" байт"));
    }
    static const char* const kUnits[] = {"КиБ", "МиБ", "ГиБ", "ТиБ", "ПиБ", "ЭиБ"};
    double value = double(bytes) / 1024;
    int unit = 0;
    while (value >= 1024 && unit + 1 < int(std::size(kUnits))) {
        value /= 1024;
        ++unit;
    }
    return locale.toString(value, 'f', 2) + QLatin1Char(' ') + QString::fromUtf8(kUnits[unit]);
}

void UseRussianFileSizes(QFileDialog& dialog) {
    // Qt ignores a proxy for a desktop's own dialog.
    dialog.setProxyModel(new RussianSizes(&dialog));
}

} // namespace tarvelo
