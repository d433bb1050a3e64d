// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's controls as data: one row per component, in creation
// order. buildControls() walks the rows once, creates each control under its
// parent, and records the component list the settings file reads and writes.
// The rows hold where a control goes and what it does; the captions and start
// texts of the pages' controls come from the page catalogue (pages.h), by name.
#include "main_window.h"

#include "edit_menu.h"

#include "pages.h"
#include "pictures.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>
#include <string>
#include <string_view>

namespace {

enum class Kind {
    Panel,
    PageControl,
    TabSheet,
    Image,
    GroupBox,
    Label,  // caption beside an edit
    Result, // result label, written by a calculation
    Edit,
    Radio,
    MainMenu,
    Menu,
    Item,
    Separator,
    Dialog,
};

enum Flag : unsigned {
    Hidden = 1,
    Disabled = 2,
    Checked = 4,
    KeyFilter = 8, // numeric edit: keystrokes pass through CheckKey
};

} // namespace

struct TMainForm::ControlRow {
    const char* name;
    Kind kind;
    const char* parent;
    // The caption or start text (a picture's: what a screen reader says of
    // it); nullptr for the page catalogue's, see RowText.
    const char* text;
    QRect geometry; // in the parent's client area, pixels at 96 dpi
    unsigned flags;
    Handler handler; // change (edit), click (radio, item), showing (page)
    // drawing, shortcut, dialog filter, the edit a caption or radio button
    // stands for, a calculation page's id
    const char* extra = nullptr;
};

namespace {

using F = TMainForm;
constexpr unsigned Num = KeyFilter;

// Rows of an input group: caption at the left, edit at the right.
QRect row(int i, int x, int w, int top = 20, int pitch = 32) {
    return {x, top + pitch * i, w, 21};
}
QRect res(int x, int i, int top = 20, int pitch = 24) {
    return {x, top + pitch * i, 250, 17};
}

const char* const kFormerGroup = "GroupBox2";

} // namespace

// Built at first use: QRect is not a literal type.
static const std::vector<TMainForm::ControlRow>& ControlTable() {
    using S = TMainForm::ControlRow;
    // clang-format off
    static const std::vector<S> table = {
        {"Panel1", Kind::Panel, nullptr, "", {}, 0, nullptr},
        {"PageControl2", Kind::PageControl, nullptr, "", {}, 0, nullptr},
        {"TabSheet5", Kind::TabSheet, "PageControl2", "Многослойная", {}, 0, nullptr},
        {"PageControl1", Kind::PageControl, "TabSheet5", "", {}, 0, nullptr},

        {"TabSheet1", Kind::TabSheet, "PageControl1", nullptr, {}, 0, &F::CalcPage, "former"},
        {"Image1", Kind::Image, "TabSheet1", "Чертёж: сечение катушки оптимальной формы, размеры d, 2d, 3d и 4d", {8, 8, 245, 155}, 0, nullptr, ":/drawings/brooks.svg"},
        {"GroupBox2", Kind::GroupBox, "TabSheet1", "Чего изволите?", {256, 3, 281, 165}, 0, nullptr},
        {"Label2", Kind::Label, kFormerGroup, nullptr, row(0, 8, 210), 0, nullptr, "LInEdit"},
        {"Label3", Kind::Label, kFormerGroup, nullptr, row(3, 8, 210), 0, nullptr, "REdit"},
        {"LInEdit", Kind::Edit, kFormerGroup, nullptr, row(0, 224, 49), Num, &F::CalcPage},
        {"DiamRadioButton", Kind::Radio, kFormerGroup, nullptr, row(1, 8, 210), Checked,
         &F::DiamRadioButtonClick, "DiamInEdit"},
        {"AttRadioButton", Kind::Radio, kFormerGroup, nullptr, row(2, 8, 210), Disabled,
         &F::AttRadioButtonClick, "AttInEdit"},
        {"DiamInEdit", Kind::Edit, kFormerGroup, nullptr, row(1, 224, 49), Num, &F::CalcPage},
        {"AttInEdit", Kind::Edit, kFormerGroup, nullptr, row(2, 224, 49), Num | Disabled, &F::CalcPage},
        {"REdit", Kind::Edit, kFormerGroup, nullptr, row(3, 224, 49), Num, &F::CalcPage},
        {"GroupBox1", Kind::GroupBox, "TabSheet1", "Что получилось:", {8, 168, 529, 97}, 0, nullptr},
        {"WLabel", Kind::Result, "GroupBox1", nullptr, res(16, 0), 0, nullptr},
        {"ALabel", Kind::Result, "GroupBox1", nullptr, res(16, 1), 0, nullptr},
        {"LenLabel", Kind::Result, "GroupBox1", nullptr, res(16, 2), 0, nullptr},
        {"NLabel", Kind::Result, "GroupBox1", nullptr, res(272, 0), 0, nullptr},
        {"ReLabel", Kind::Result, "GroupBox1", nullptr, res(272, 1), 0, nullptr},
        {"DLabel", Kind::Result, "GroupBox1", nullptr, res(272, 2), 0, nullptr},
        {"IsoEdit", Kind::Edit, "GroupBox1", nullptr, {440, 64, 41, 21}, Hidden, &F::PlotnEditChange},
        {"PlotnEdit", Kind::Edit, "GroupBox1", nullptr, {480, 64, 41, 21}, Hidden, &F::PlotnEditChange},

        {"TabSheet2", Kind::TabSheet, "PageControl1", nullptr, {}, 0, &F::CalcPage, "turns"},
        {"Image2", Kind::Image, "TabSheet2", "Чертёж: сечение многослойной катушки, размеры r, a, d2, d и d1", {8, 8, 245, 155}, 0, nullptr, ":/drawings/section.svg"},
        {"GroupBox3", Kind::GroupBox, "TabSheet2", "Чего изволите?", {256, 8, 281, 153}, 0, nullptr},
        {"Label7", Kind::Label, "GroupBox3", nullptr, row(1, 8, 200), 0, nullptr, "VitAEdit"},
        {"Label8", Kind::Label, "GroupBox3", nullptr, row(3, 8, 200), 0, nullptr, "VitDiamEdit"},
        {"Label9", Kind::Label, "GroupBox3", nullptr, row(2, 8, 200), 0, nullptr, "VitD2Edit"},
        {"Label10", Kind::Label, "GroupBox3", nullptr, row(0, 8, 200), 0, nullptr, "VitLEdit"},
        {"VitLEdit", Kind::Edit, "GroupBox3", nullptr, row(0, 216, 57), Num, &F::CalcPage},
        {"VitAEdit", Kind::Edit, "GroupBox3", nullptr, row(1, 216, 57), Num, &F::CalcPage},
        {"VitDiamEdit", Kind::Edit, "GroupBox3", nullptr, row(3, 216, 57), Num, &F::CalcPage},
        {"VitD2Edit", Kind::Edit, "GroupBox3", nullptr, row(2, 216, 57), Num, &F::CalcPage},
        {"GroupBox6", Kind::GroupBox, "TabSheet2", "Что получилось:", {8, 168, 529, 105}, 0, nullptr},
        {"WitLabel", Kind::Result, "GroupBox6", nullptr, res(16, 0, 20, 28), 0, nullptr},
        {"DiamLabel", Kind::Result, "GroupBox6", nullptr, res(16, 1, 20, 28), 0, nullptr},
        {"VitlenLabel", Kind::Result, "GroupBox6", nullptr, res(16, 2, 20, 28), 0, nullptr},
        {"VitReLabel", Kind::Result, "GroupBox6", nullptr, res(272, 1, 20, 28), 0, nullptr},
        {"VitDLabel", Kind::Result, "GroupBox6", nullptr, res(272, 2, 20, 28), 0, nullptr},

        {"TabSheet3", Kind::TabSheet, "PageControl1", nullptr, {}, 0, &F::CalcPage, "inductance"},
        {"Image3", Kind::Image, "TabSheet3", "Чертёж: сечение многослойной катушки, размеры r, a, d2, d и d1", {8, 8, 245, 155}, 0, nullptr, ":/drawings/section.svg"},
        {"GroupBox4", Kind::GroupBox, "TabSheet3", "Чего изволите?", {256, 8, 281, 153}, 0, nullptr},
        {"Label1", Kind::Label, "GroupBox4", nullptr, row(0, 8, 200), 0, nullptr, "AEdit"},
        {"Label4", Kind::Label, "GroupBox4", nullptr, row(1, 8, 200), 0, nullptr, "TiEdit"},
        {"Label5", Kind::Label, "GroupBox4", nullptr, row(2, 8, 200), 0, nullptr, "D2Edit"},
        {"Label6", Kind::Label, "GroupBox4", nullptr, row(3, 8, 200), 0, nullptr, "DiamEdit"},
        {"AEdit", Kind::Edit, "GroupBox4", nullptr, row(0, 216, 57), Num, &F::CalcPage},
        {"TiEdit", Kind::Edit, "GroupBox4", nullptr, row(1, 216, 57), Num, &F::CalcPage},
        {"D2Edit", Kind::Edit, "GroupBox4", nullptr, row(2, 216, 57), Num, &F::CalcPage},
        {"DiamEdit", Kind::Edit, "GroupBox4", nullptr, row(3, 216, 57), Num, &F::CalcPage},
        {"GroupBox5", Kind::GroupBox, "TabSheet3", "Что получилось:", {8, 168, 529, 105}, 0, nullptr},
        {"WiLabel", Kind::Result, "GroupBox5", nullptr, res(16, 0, 28, 32), 0, nullptr},
        {"LiLabel", Kind::Result, "GroupBox5", nullptr, res(16, 1, 28, 32), 0, nullptr},

        {"TabSheet6", Kind::TabSheet, "PageControl2", nullptr, {}, 0, &F::CalcPage, "single"},
        {"Image5", Kind::Image, "TabSheet6", "Чертёж: однослойная катушка, диаметр d и длина L", {8, 8, 243, 155}, 0, nullptr, ":/drawings/single.svg"},
        {"GroupBox9", Kind::GroupBox, "TabSheet6", "Чего изволите?", {320, 8, 225, 153}, 0, nullptr},
        {"Label14", Kind::Label, "GroupBox9", nullptr, row(0, 72, 145, 28, 40), 0, nullptr, "OdnVitEdit"},
        {"Label16", Kind::Label, "GroupBox9", nullptr, row(1, 72, 145, 28, 40), 0, nullptr, "OdnDiamEdit"},
        {"Label17", Kind::Label, "GroupBox9", nullptr, row(2, 72, 145, 28, 40), 0, nullptr, "OdnLengthEdit"},
        {"OdnVitEdit", Kind::Edit, "GroupBox9", nullptr, row(0, 8, 57, 28, 40), Num, &F::CalcPage},
        {"OdnDiamEdit", Kind::Edit, "GroupBox9", nullptr, row(1, 8, 57, 28, 40), Num, &F::CalcPage},
        {"OdnLengthEdit", Kind::Edit, "GroupBox9", nullptr, row(2, 8, 57, 28, 40), Num, &F::CalcPage},
        {"GroupBox10", Kind::GroupBox, "TabSheet6", "Что получилось:", {8, 168, 537, 105}, 0, nullptr},
        {"IndOdnosl", Kind::Result, "GroupBox10", nullptr, res(16, 0, 40), 0, nullptr},

        {"MainMenu1", Kind::MainMenu, nullptr, "", {}, 0, nullptr},
        {"N1", Kind::Menu, "MainMenu1", "Файл", {}, 0, nullptr},
        {"N9", Kind::Item, "N1", "Открыть", {}, 0, &F::N9Click, "Ctrl+O"},
        {"N12", Kind::Separator, "N1", "", {}, 0, nullptr},
        {"N7", Kind::Item, "N1", "Сохранить", {}, 0, &F::N7Click, "Ctrl+S"},
        {"N8", Kind::Item, "N1", "Сохранить как...", {}, 0, &F::N8Click},
        {"N15", Kind::Separator, "N1", "", {}, 0, nullptr},
        {"N14", Kind::Item, "N1", "Печать", {}, 0, &F::N14Click, "Ctrl+P"},
        {"N10", Kind::Separator, "N1", "", {}, 0, nullptr},
        {"N11", Kind::Item, "N1", "Выход", {}, 0, &F::N11Click},
        {"N3", Kind::Menu, "MainMenu1", "Опции", {}, 0, nullptr},
        {"N4", Kind::Item, "N3", "Параметры намотки", {}, 0, &F::N4Click},
        {"N2", Kind::Menu, "MainMenu1", "Помощь", {}, 0, nullptr},
        {"N13", Kind::Item, "N2", "Файл помощи", {}, 0, &F::N13Click, "F1"},
        {"N6", Kind::Separator, "N2", "", {}, 0, nullptr},
        {"N5", Kind::Item, "N2", "О программе", {}, 0, &F::N5Click},
        {"SaveDialog1", Kind::Dialog, nullptr, "", {}, 0, nullptr, "Файлы Kvelmo (*.ini)"},
        {"OpenDialog1", Kind::Dialog, nullptr, "", {}, 0, nullptr, "*.ini"},
        {"PrintDialog1", Kind::Dialog, nullptr, "", {}, 0, nullptr},
    };
    // clang-format on
    return table;
}

namespace {

QPixmap RenderDrawing(const QString& resource, QSize size, qreal ratio) {
    return tarvelo::DrawPicture(resource, size, ratio, Qt::white);
}

const calc::FieldInfo* CatalogueField(std::string_view name) {
    for (const calc::PageInfo& page : calc::Pages())
        for (const calc::FieldInfo& f : page.fields)
            if (f.name == name)
                return &f;
    for (const calc::FieldInfo& f : calc::WindingFields())
        if (f.name == name)
            return &f;
    return nullptr;
}

const calc::LabelInfo* CatalogueLabel(std::string_view name) {
    for (const calc::PageInfo& page : calc::Pages())
        for (const calc::LabelInfo& l : page.results)
            if (l.name == name)
                return &l;
    return nullptr;
}

// A row's own text, or the catalogue's: a page's tab caption, the caption of
// the field a caption or radio button stands for, an edit's start text, a
// result label's caption before the first run.
QString RowText(const TMainForm::ControlRow& row) {
    if (row.text)
        return QString::fromUtf8(row.text);
    std::string_view text;
    bool found = false;
    if (row.kind == Kind::TabSheet) {
        const calc::PageInfo* page = row.extra ? calc::FindPage(row.extra) : nullptr;
        found = page;
        text = found ? page->caption : text;
    } else if (row.kind == Kind::Label || row.kind == Kind::Radio) {
        const calc::FieldInfo* field = row.extra ? CatalogueField(row.extra) : nullptr;
        found = field;
        text = found ? field->caption : text;
    } else if (row.kind == Kind::Edit) {
        const calc::FieldInfo* field = CatalogueField(row.name);
        found = field;
        text = found ? field->startText : text;
    } else if (row.kind == Kind::Result) {
        const calc::LabelInfo* label = CatalogueLabel(row.name);
        found = label;
        text = found ? label->startCaption : text;
    }
    if (!found)
        throw std::logic_error(std::string("no text for the control ") + row.name);
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

} // namespace

void TMainForm::renderDrawings() {
    const qreal ratio = devicePixelRatioF();
    for (const ControlRow& entry : ControlTable()) {
        if (entry.kind != Kind::Image)
            continue;
        auto* image = static_cast<QLabel*>(widget(entry.name));
        if (!image->pixmap().isNull() && image->pixmap().devicePixelRatio() == ratio)
            continue;
        image->setPixmap(
            RenderDrawing(QString::fromUtf8(entry.extra), entry.geometry.size(), ratio));
    }
    for (const auto& [image, resource] : m_generatedDrawings)
        if (image->pixmap().isNull() || image->pixmap().devicePixelRatio() != ratio)
            image->setPixmap(RenderDrawing(resource, image->size(), ratio));
}

// The controls in the order of the table, then what ties them together.
void TMainForm::buildControls() {
    buildClientArea();
    for (const ControlRow& entry : ControlTable())
        addControl(entry);
    buildGeneratedPages();
    renderDrawings();
    nameEditsByCaptions();
    orderKeyboardFocus();
    keepPagesAroundControls();
    showStartPages();
}

// A column under the menu bar: the strip of Panel1, then the outer pages.
void TMainForm::buildClientArea() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("MainFormClient"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);
}

// Creates the row's control under its parent, names it, and appends it to
// the component list.
void TMainForm::addControl(const ControlRow& entry) {
    const QString name = QString::fromUtf8(entry.name);
    const QString text = RowText(entry);
    QObject* parentObject = entry.parent ? object(entry.parent) : nullptr;
    auto* parentWidget = qobject_cast<QWidget*>(parentObject);
    QWidget* central = centralWidget();
    auto* column = static_cast<QVBoxLayout*>(central->layout());
    QObject* created = nullptr;
    tarvelo::Component component{name, tarvelo::ComponentKind::Other, nullptr, {}};

    switch (entry.kind) {
    case Kind::Panel: {
        auto* panel = new QFrame(central);
        panel->setFixedHeight(17);
        panel->setFrameShape(QFrame::NoFrame);
        column->addWidget(panel);
        created = panel;
        break;
    }
    case Kind::PageControl: {
        auto* pages = new QTabWidget(parentWidget ? parentWidget : central);
        if (parentWidget) {
            auto* fill = new QVBoxLayout(parentWidget);
            fill->setContentsMargins(2, 2, 2, 2);
            fill->addWidget(pages);
        } else {
            column->addWidget(pages, 1);
        }
        created = pages;
        break;
    }
    case Kind::TabSheet: {
        auto* pages = qobject_cast<QTabWidget*>(parentObject);
        auto* page = new QWidget;
        page->setObjectName(name);
        page->setAccessibleName(text); // screen readers name the page after its tab
        pages->addTab(page, text);
        if (entry.handler) {
            m_showHandlers.emplace(page, entry.handler);
            page->installEventFilter(this);
        }
        if (entry.extra)
            m_pageOf.emplace(page, calc::FindPage(entry.extra));
        created = page;
        break;
    }
    case Kind::Image: {
        auto* image = new QLabel(parentWidget);
        image->setGeometry(entry.geometry);
        image->setAccessibleName(text);
        created = image;
        break;
    }
    case Kind::GroupBox: {
        auto* group = new QGroupBox(text, parentWidget);
        group->setGeometry(entry.geometry);
        component.kind = tarvelo::ComponentKind::GroupBox;
        created = group;
        break;
    }
    case Kind::Label:
    case Kind::Result: {
        auto* label = new QLabel(text, parentWidget);
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(entry.geometry);
        created = label;
        break;
    }
    case Kind::Edit:
        created = addEdit(entry, text, parentWidget, component);
        break;
    case Kind::Radio: {
        auto* radio = new QRadioButton(text, parentWidget);
        radio->setGeometry(entry.geometry);
        radio->setChecked(entry.flags & Checked);
        const Handler handler = entry.handler;
        connect(radio, &QRadioButton::clicked, this,
                [this, radio, handler] { tarvelo::Guarded([&] { (this->*handler)(radio); }); });
        created = radio;
        break;
    }
    case Kind::MainMenu:
        created = menuBar();
        break;
    case Kind::Menu:
        created = qobject_cast<QMenuBar*>(parentObject)->addMenu(text);
        break;
    case Kind::Item:
    case Kind::Separator:
        created = addMenuItem(entry, text, qobject_cast<QMenu*>(parentObject));
        break;
    case Kind::Dialog: {
        // The dialogs are made when used; this object carries their set-up.
        created = new QObject(this);
        if (entry.extra)
            created->setProperty("filter", QString::fromUtf8(entry.extra));
        break;
    }
    }

    if (auto* w = qobject_cast<QWidget*>(created)) {
        if (entry.flags & Hidden)
            w->setVisible(false);
        if (entry.flags & Disabled)
            w->setEnabled(false);
    }
    created->setObjectName(name);
    m_byName.emplace(entry.name, created);
    component.object = created;
    m_components.push_back(std::move(component));
}

QLineEdit* TMainForm::addEdit(const ControlRow& entry, const QString& text, QWidget* parent,
                              tarvelo::Component& component) {
    auto* edit = new QLineEdit(text, parent);
    edit->setGeometry(entry.geometry);
    // The hidden winding parameters are never shown, so screen
    // readers must not list them either (they did, under the group
    // box's caption). Qt's accessibility leaves out a widget that is
    // a window of its own, and one never shown has no window on the
    // screen: so they are made windows, still children of the group
    // (found by name, destroyed with the form).
    if (entry.flags & Hidden)
        edit->setWindowFlag(Qt::Window);
    if (entry.flags & KeyFilter) {
        edit->installEventFilter(this);
        tarvelo::UseNumericEditMenu(*edit);
    }
    const Handler handler = entry.handler;
    // Connected after the start text is set, so building fires nothing.
    // textChanged comes synchronously from inside setText and only when
    // the text really changes.
    connect(edit, &QLineEdit::textChanged, this,
            [this, edit, handler] { runChangeHandler(handler, edit); });
    component.kind = tarvelo::ComponentKind::Edit;
    for (const calc::PageInfo& p : calc::Pages())
        for (const calc::FieldInfo& f : p.fields)
            if (f.name == entry.name)
                m_pageOf.emplace(edit, &p);
    component.handler = [this, handler](QObject* sender) { (this->*handler)(sender); };
    return edit;
}

QAction* TMainForm::addMenuItem(const ControlRow& entry, const QString& text, QMenu* menu) {
    QAction* action = entry.kind == Kind::Separator ? menu->addSeparator() : menu->addAction(text);
    if (entry.extra) {
        action->setShortcut(QKeySequence(QString::fromUtf8(entry.extra)));
        // Whichever page is shown and wherever the focus is.
        action->setShortcutContext(Qt::WindowShortcut);
    }
    if (entry.handler) {
        const Handler handler = entry.handler;
        connect(action, &QAction::triggered, this,
                [this, action, handler] { tarvelo::Guarded([&] { (this->*handler)(action); }); });
    }
    return action;
}

// Captions name their edits (keyboard access, screen readers). The edits
// beside the two radio buttons have no label of their own: they take the
// button's text as their accessible name.
void TMainForm::nameEditsByCaptions() {
    for (const ControlRow& entry : ControlTable()) {
        if (entry.kind == Kind::Label && entry.extra)
            static_cast<QLabel*>(widget(entry.name))->setBuddy(widget(entry.extra));
        if (entry.kind == Kind::Radio && entry.extra)
            widget(entry.extra)->setAccessibleName(RowText(entry));
    }
}

// Keyboard order within each page: its fields top to bottom, then the
// radio buttons that choose between them.
void TMainForm::orderKeyboardFocus() {
    for (const calc::PageInfo& page : calc::Pages()) {
        std::vector<QWidget*> order;
        for (const calc::FieldInfo& f : page.fields)
            order.push_back(widget(f.name));
        for (const ControlRow& entry : ControlTable())
            for (const calc::FieldInfo& f : page.fields)
                if (entry.kind == Kind::Radio && entry.extra && f.name == entry.extra)
                    order.push_back(widget(entry.name));
        for (const calc::ChoiceInfo& c : page.choices)
            for (const calc::OptionInfo& o : c.options)
                order.push_back(widget(calc::RadioName(c, o)));
        for (std::size_t i = 1; i < order.size(); ++i)
            QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

// A calculation page places its controls itself: it is never made smaller
// than they reach, so the window cannot shrink (nor a settings file
// shrink it) over them.
void TMainForm::keepPagesAroundControls() {
    for (const ControlRow& entry : ControlTable()) {
        if (entry.kind != Kind::TabSheet)
            continue;
        QWidget* page = widget(entry.name);
        if (page->layout())
            continue; // "Многослойная" holds the inner pages in a layout
        const QRect used = page->childrenRect();
        page->setMinimumSize(used.right() + 1, used.bottom() + 1);
    }
}

// Every start shows "Многослойная" with "Витки" inside it.
void TMainForm::showStartPages() {
    static_cast<QTabWidget*>(widget("PageControl2"))->setCurrentIndex(0);
    static_cast<QTabWidget*>(widget("PageControl1"))->setCurrentIndex(1);
}
