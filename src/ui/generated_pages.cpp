// SPDX-License-Identifier: GPL-3.0-or-later
// The pages laid out from their catalogue entry: every page but the seed's
// four, which main_controls.cpp places by hand at their design geometry.
//
// A page gets its tab (in an outer tab of its own, shared with the pages of
// the same outer tab, or inside «Многослойная»), its drawing at the top left
// as the other pages have it, the group «Что дано?» to its right with one row
// per field (caption, then the edit), a choice's radio buttons, and the group
// «Что получилось:» under both with its result labels in one or two columns.
// Caption and label widths come from their texts in the window's font, so a
// longer caption widens its column instead of being cut; the page grows past
// the seed's pages only when its rows need it. Its components come after the
// seed's in the settings file, named by the rule of calc::ComponentName().
#include "main_window.h"
#include "view_text.h"

#include "edit_menu.h"

#include "numbers.h"
#include "pages.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace {

using tarvelo::ViewText;

// The seed's proportions, pixels at 96 dpi.
constexpr int kMargin = 8; // page edge to drawing and groups
constexpr QRect kDrawing{8, 8, 245, 155};
constexpr int kInGroupX = 256; // beside the drawing
constexpr int kRowTop = 20;    // first row under a group's title
constexpr int kRowPitch = 26;
constexpr int kRowHeight = 21;
constexpr int kEditWidth = 57;
constexpr int kGap = 8;                // caption to edit, edit to the group's edge
constexpr int kResultTop = 168;        // the seed's result groups start here
constexpr int kSeedResultBottom = 273; // and end here (168 + 105)
constexpr int kResultPitch = 24;
constexpr int kResultHeight = 17;
constexpr int kResultWidth = 250; // the seed's result column
constexpr int kResultColumnGap = 6;
constexpr int kResultX = 16;
constexpr int kOptionGap = 12; // between the radio buttons of a row

// The widest text a result label can show: its prefix with the longest
// numbers of its decimals (negative, scientific both ways as far as a kept
// double times 1000 goes, the largest plain one) and its suffix, or a
// check's message in the first label.
int WidestResult(const QFontMetrics& fm, const calc::PageInfo& page, const calc::LabelInfo& label) {
    int widest = fm.horizontalAdvance(ViewText(label.startCaption));
    for (const long double v : {-99999.4L, -8.8888e-324L, -8.8888e311L, -0.88888L, 88888.8L}) {
        const std::string number = calc::FormatResult(v, label.decimals, ',');
        widest = std::max(widest, fm.horizontalAdvance(ViewText(label.prefix) + ViewText(number) +
                                                       ViewText(label.suffix)));
    }
    if (&label == &page.results.front())
        for (const calc::CrossCheck& check : page.checks)
            widest = std::max(widest, fm.horizontalAdvance(ViewText(check.message)));
    return widest;
}

// A radio button's width for its text, indicator included.
int RadioWidth(const QRadioButton& radio) {
    return radio.sizeHint().width();
}

} // namespace

// The outer tab (or inner page control) each generated page goes into,
// made on first use, and then the pages in catalogue order.
void TMainForm::buildGeneratedPages() {
    auto* outer = static_cast<QTabWidget*>(widget("PageControl2"));
    std::map<std::string_view, int> pagesOfTab;
    for (const calc::PageInfo& page : calc::Pages())
        if (calc::IsGenerated(page))
            ++pagesOfTab[page.tab.id];
    std::map<std::string_view, QTabWidget*> shared;
    for (const calc::PageInfo& page : calc::Pages()) {
        if (!calc::IsGenerated(page))
            continue;
        QTabWidget* holder = outer;
        bool nested = false;
        if (ViewText(page.tab.caption) == outer->tabText(0)) {
            holder = static_cast<QTabWidget*>(widget("PageControl1")); // «Многослойная»
            nested = true;
        } else if (pagesOfTab[page.tab.id] > 1) {
            QTabWidget*& inner = shared[page.tab.id];
            if (!inner) {
                auto* sheet = new QWidget;
                const QString sheetName =
                    QString::fromStdString(calc::ComponentName(page.tab.id, calc::Part::TabSheet));
                sheet->setAccessibleName(ViewText(page.tab.caption));
                outer->addTab(sheet, ViewText(page.tab.caption));
                registerGenerated(sheet, sheetName, tarvelo::ComponentKind::Other);
                inner = new QTabWidget(sheet);
                auto* fill = new QVBoxLayout(sheet);
                fill->setContentsMargins(2, 2, 2, 2);
                fill->addWidget(inner);
                registerGenerated(inner,
                                  QString::fromStdString(
                                      calc::ComponentName(page.tab.id, calc::Part::PageControl)),
                                  tarvelo::ComponentKind::Other);
            }
            holder = inner;
            nested = true;
        }
        buildGeneratedPage(page, *holder, nested);
    }
}

void TMainForm::registerGenerated(QObject* object, const QString& name, tarvelo::ComponentKind kind,
                                  std::function<void(QObject*)> handler,
                                  std::optional<QString> whenMissing) {
    object->setObjectName(name);
    if (!m_byName.emplace(name.toStdString(), object).second)
        throw std::logic_error("two components named " + name.toStdString());
    tarvelo::Component component{name, kind, object, std::move(handler)};
    component.whenMissing = std::move(whenMissing);
    m_components.push_back(std::move(component));
}

void TMainForm::buildGeneratedPage(const calc::PageInfo& info, QTabWidget& holder, bool nested) {
    const QFontMetrics fm(font());
    const std::string id(info.id);
    auto* page = new QWidget;
    page->setAccessibleName(ViewText(info.caption));
    holder.addTab(page, ViewText(info.caption));
    registerGenerated(page, QString::fromStdString(calc::ComponentName(id, calc::Part::TabSheet)),
                      tarvelo::ComponentKind::Other);
    m_pageOf.emplace(page, &info);
    m_showHandlers.emplace(page, &TMainForm::CalcPage);
    page->installEventFilter(this);
    // The right edge of the seed's groups: inside «Многослойная» a page has
    // its inner page control's frame around it.
    const int right = nested ? 537 : 545;

    if (!info.drawing.empty()) {
        auto* image = new QLabel(page);
        image->setGeometry(kDrawing);
        image->setAccessibleName(ViewText(info.drawingText));
        registerGenerated(image, QString::fromStdString(calc::ComponentName(id, calc::Part::Image)),
                          tarvelo::ComponentKind::Other);
        m_generatedDrawings.emplace_back(image, ViewText(info.drawing));
    }

    // «Что дано?»: the captions' column as wide as its widest caption.
    auto* given = new QGroupBox(QStringLiteral("Что дано?"), page);
    struct Row {
        QWidget* caption; // a label or a radio button
        QLineEdit* edit;  // none on a row of options
        std::vector<QRadioButton*> options;
    };
    std::vector<Row> rows;
    std::map<std::string_view, QRadioButton*> radioOfField;
    std::vector<QButtonGroup*> groups;
    for (const calc::ChoiceInfo& choice : info.choices) {
        auto* group = new QButtonGroup(this);
        groups.push_back(group);
        for (std::size_t i = 0; i < choice.options.size(); ++i) {
            const calc::OptionInfo& option = choice.options[i];
            auto* radio = new QRadioButton(ViewText(option.caption), given);
            group->addButton(radio, int(i));
            radio->setChecked(i == 0);
            if (!option.field.empty())
                radioOfField[option.field] = radio;
        }
    }
    int captionWidth = 0;
    for (const calc::FieldInfo& f : info.fields) {
        auto* edit = new QLineEdit(ChangeSeparator(ViewText(f.startText)), given);
        Row row{nullptr, edit, {}};
        if (auto it = radioOfField.find(f.name); it != radioOfField.end()) {
            row.caption = it->second;
            captionWidth = std::max(captionWidth, RadioWidth(*it->second));
        } else {
            auto* label = new QLabel(ViewText(f.caption), given);
            label->setTextFormat(Qt::PlainText);
            label->setBuddy(edit);
            row.caption = label;
            captionWidth = std::max(captionWidth, fm.horizontalAdvance(label->text()));
        }
        rows.push_back(row);
    }
    // The choices whose options stand for no field: their caption, then
    // their radio buttons in rows of their own.
    std::vector<std::pair<const calc::ChoiceInfo*, QLabel*>> optionRows;
    for (std::size_t c = 0; c < info.choices.size(); ++c) {
        const calc::ChoiceInfo& choice = info.choices[c];
        if (!choice.options.empty() && !choice.options.front().field.empty())
            continue;
        auto* label = new QLabel(ViewText(choice.caption), given);
        label->setTextFormat(Qt::PlainText);
        optionRows.emplace_back(&choice, label);
    }
    // A page whose fields reach below the drawing has room under it, in the
    // drawing's column: its choices of no field go there when they fit
    // (their caption, then their radio buttons), so that the results need
    // not start lower than the fields.
    bool optionsUnderDrawing = false;
    if (!info.drawing.empty() && !optionRows.empty()) {
        const int fieldsBottom =
            kMargin + kRowTop + (int(rows.size()) - 1) * kRowPitch + kRowHeight + 10;
        int block = 0;
        bool fits = true;
        for (const auto& [choice, label] : optionRows) {
            fits = fits && fm.horizontalAdvance(label->text()) <= kDrawing.width() - kGap;
            int x = kGap, lines = 1;
            for (QAbstractButton* b :
                 groups[std::size_t(choice - info.choices.data())]->buttons()) {
                const int w = RadioWidth(*static_cast<QRadioButton*>(b));
                fits = fits && w <= kDrawing.width() - kGap;
                if (x > kGap && x + w > kDrawing.width()) {
                    x = kGap;
                    ++lines;
                }
                x += w + kOptionGap;
            }
            block += (1 + lines) * kRowPitch;
        }
        optionsUnderDrawing =
            fits && kDrawing.bottom() + 5 + block - (kRowPitch - kRowHeight) <= fieldsBottom;
    }
    if (optionsUnderDrawing) {
        int y = kDrawing.bottom() + 5;
        for (const auto& [choice, label] : optionRows) {
            label->setParent(page);
            label->setGeometry(kMargin, y, kDrawing.width(), kRowHeight);
            y += kRowPitch;
            int x = kMargin;
            for (QAbstractButton* b :
                 groups[std::size_t(choice - info.choices.data())]->buttons()) {
                const int w = RadioWidth(*static_cast<QRadioButton*>(b));
                if (x > kMargin && x + w > kMargin + kDrawing.width()) {
                    x = kMargin;
                    y += kRowPitch;
                }
                b->setParent(page);
                b->setGeometry(x, y, w, kRowHeight);
                x += w + kOptionGap;
            }
            y += kRowPitch;
        }
    }
    const auto givenOptionRows = optionsUnderDrawing ? decltype(optionRows){} : optionRows;
    const int needed = kGap + captionWidth + kGap + kEditWidth + kGap;
    int optionsWidth = 0;
    for (const auto& [choice, label] : givenOptionRows) {
        optionsWidth = std::max(optionsWidth, fm.horizontalAdvance(label->text()) + 2 * kGap);
        for (QAbstractButton* b : groups[std::size_t(choice - info.choices.data())]->buttons())
            optionsWidth =
                std::max(optionsWidth, RadioWidth(*static_cast<QRadioButton*>(b)) + 2 * kGap);
    }
    const int titleWidth = fm.horizontalAdvance(given->title()) + 4 * kGap;
    const int givenWidth = std::max({right - kInGroupX, needed, optionsWidth, titleWidth});
    const int editX = givenWidth - kGap - kEditWidth;
    int y = kRowTop;
    for (const Row& row : rows) {
        row.caption->setGeometry(kGap, y, editX - 2 * kGap, kRowHeight);
        row.edit->setGeometry(editX, y, kEditWidth, kRowHeight);
        y += kRowPitch;
    }
    for (const auto& [choice, label] : givenOptionRows) {
        // The options stand on their caption's row when they all fit there,
        // else in rows of their own under it.
        const QList<QAbstractButton*> buttons =
            groups[std::size_t(choice - info.choices.data())]->buttons();
        const int captionWidth = fm.horizontalAdvance(label->text());
        int inRow = captionWidth > 0 ? captionWidth + kOptionGap : 0;
        for (QAbstractButton* b : buttons)
            inRow += RadioWidth(*static_cast<QRadioButton*>(b)) + kOptionGap;
        const bool besideCaption = kGap + inRow - kOptionGap <= givenWidth - kGap;
        label->setGeometry(kGap, y, besideCaption ? captionWidth : givenWidth - 2 * kGap,
                           kRowHeight);
        int x = kGap;
        if (!besideCaption)
            y += kRowPitch;
        else if (captionWidth > 0)
            x += captionWidth + kOptionGap;
        for (QAbstractButton* b : buttons) {
            const int w = RadioWidth(*static_cast<QRadioButton*>(b));
            if (!besideCaption && x > kGap && x + w > givenWidth - kGap) {
                x = kGap;
                y += kRowPitch;
            }
            b->setGeometry(x, y, w, kRowHeight);
            x += w + kOptionGap;
        }
        y += kRowPitch;
    }
    const int givenHeight = y - kRowPitch + kRowHeight + 10;
    given->setGeometry(kInGroupX, kMargin, givenWidth, givenHeight);
    registerGenerated(given, QString::fromStdString(calc::ComponentName(id, calc::Part::InGroup)),
                      tarvelo::ComponentKind::GroupBox);

    // The edits, in the order of the catalogue's fields: change handler,
    // key filter, start text for a file older than the page.
    for (std::size_t i = 0; i < info.fields.size(); ++i) {
        QLineEdit* edit = rows[i].edit;
        const Handler handler = &TMainForm::CalcPage;
        edit->installEventFilter(this);
        tarvelo::UseNumericEditMenu(*edit);
        connect(edit, &QLineEdit::textChanged, this,
                [this, edit, handler] { runChangeHandler(handler, edit); });
        m_pageOf.emplace(edit, &info);
        registerGenerated(
            edit, ViewText(info.fields[i].name), tarvelo::ComponentKind::Edit,
            [this, handler](QObject* sender) { (this->*handler)(sender); },
            ChangeSeparator(ViewText(info.fields[i].startText)));
        if (auto* label = qobject_cast<QLabel*>(rows[i].caption))
            registerGenerated(label, QString::fromStdString(calc::CaptionName(info.fields[i].name)),
                              tarvelo::ComponentKind::Other);
    }
    for (const auto& [choice, label] : optionRows)
        registerGenerated(label, QString::fromStdString(calc::CaptionName(choice->name)),
                          tarvelo::ComponentKind::Other);
    // The choices: each radio button by name, the group as the settings
    // file's component; choosing an option enables its field, disables the
    // others of the choice and recalculates.
    for (std::size_t c = 0; c < info.choices.size(); ++c) {
        const calc::ChoiceInfo& choice = info.choices[c];
        QButtonGroup* group = groups[c];
        for (std::size_t i = 0; i < choice.options.size(); ++i) {
            auto* radio = static_cast<QRadioButton*>(group->button(int(i)));
            registerGenerated(radio,
                              QString::fromStdString(calc::RadioName(choice, choice.options[i])),
                              tarvelo::ComponentKind::Other);
            m_pageOf.emplace(radio, &info);
            if (!choice.options[i].field.empty())
                widget(choice.options[i].field)->setAccessibleName(radio->text());
            connect(radio, &QRadioButton::clicked, this,
                    [this, group] { tarvelo::Guarded([&] { chooseOption(*group); }); });
        }
        m_pageOf.emplace(group, &info);
        m_choiceOf.emplace(group, &choice);
        registerGenerated(group, ViewText(choice.name), tarvelo::ComponentKind::RadioGroup,
                          [this, group](QObject*) { chooseOption(*group); });
        enableChosenField(*group);
    }

    // «Что получилось:» under the drawing and the inputs.
    const int resultTop = std::max(
        kResultTop,
        std::max(info.drawing.empty() ? 0 : kDrawing.bottom() + 1, kMargin + givenHeight) + 5);
    // One column, or two when they fit across (of the seed's width where
    // that fits too, else each as wide as its own widest label); three when
    // two would reach below the seed's result groups and three fit: the page
    // grows sideways before the window grows.
    const std::size_t count = info.results.size();
    auto rowsFor = [&](int columns) {
        return int((count + std::size_t(columns) - 1) / std::size_t(columns));
    };
    auto groupHeight = [&](int rows) {
        return kRowTop + (rows - 1) * kResultPitch + kResultHeight + 12;
    };
    const int resultWidthAvailable = right - kMargin;
    auto across = [&](const std::vector<int>& widths) {
        int total = kResultX + kGap - kResultColumnGap;
        for (int w : widths)
            total += w + kResultColumnGap;
        return total;
    };
    // The widths of `columns` columns, each its labels' widest, at least
    // `least`.
    auto columnWidths = [&](int columns, int least) {
        std::vector<int> widths(std::size_t(columns), least);
        for (std::size_t i = 0; i < count; ++i) {
            int& w = widths[i / std::size_t(rowsFor(columns))];
            w = std::max(w, WidestResult(fm, info, info.results[i]) + 4);
        }
        return widths;
    };
    int columns = 1;
    std::vector<int> widths = columnWidths(1, kResultWidth);
    if (count > 1) {
        std::vector<int> two = columnWidths(2, kResultWidth);
        if (across(two) > resultWidthAvailable)
            two = columnWidths(2, 0);
        if (across(two) <= resultWidthAvailable)
            columns = 2, widths = two;
    }
    if (count > 2 && resultTop + groupHeight(rowsFor(columns)) > kSeedResultBottom) {
        const std::vector<int> three = columnWidths(3, 0);
        if (across(three) <= resultWidthAvailable)
            columns = 3, widths = three;
    }
    const int resultWidth = std::max(resultWidthAvailable, across(widths));
    auto* results = new QGroupBox(QStringLiteral("Что получилось:"), page);
    const int perColumn = rowsFor(columns);
    for (std::size_t i = 0; i < count; ++i) {
        auto* label = new QLabel(ViewText(info.results[i].startCaption), results);
        label->setTextFormat(Qt::PlainText);
        const int col = int(i) / std::max(perColumn, 1);
        const int row = int(i) % std::max(perColumn, 1);
        int x = kResultX;
        for (int c = 0; c < col; ++c)
            x += widths[std::size_t(c)] + kResultColumnGap;
        label->setGeometry(x, kRowTop + row * kResultPitch, widths[std::size_t(col)],
                           kResultHeight);
        registerGenerated(label, ViewText(info.results[i].name), tarvelo::ComponentKind::Other);
    }
    results->setGeometry(kMargin, resultTop, resultWidth, groupHeight(perColumn));
    registerGenerated(results,
                      QString::fromStdString(calc::ComponentName(id, calc::Part::OutGroup)),
                      tarvelo::ComponentKind::GroupBox);
    if (ViewText(info.resultGroup) != results->objectName())
        throw std::logic_error("the page " + id + " names its result group " +
                               std::string(info.resultGroup) + ", not " +
                               results->objectName().toStdString());

    // Never smaller than its controls reach, as the seed's pages.
    const QRect used = page->childrenRect();
    page->setMinimumSize(used.right() + 1, used.bottom() + 1);
}

// The chosen option's field enabled, the other fields of its choice not.
void TMainForm::enableChosenField(QButtonGroup& group) {
    const calc::ChoiceInfo& choice = *m_choiceOf.at(&group);
    for (std::size_t i = 0; i < choice.options.size(); ++i)
        if (!choice.options[i].field.empty())
            widget(choice.options[i].field)->setEnabled(group.checkedId() == int(i));
}

void TMainForm::chooseOption(QButtonGroup& group) {
    enableChosenField(group);
    CalcPage(&group);
}
