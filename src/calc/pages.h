// SPDX-License-Identifier: GPL-3.0-or-later
// The page catalogue: what each page reads and writes, in one place. Its
// edits with their captions and start texts, its result labels with their
// captions before and after a run, and the calculation that runs it.
//
// The engine writes its result labels through it, the command line lists,
// runs and shows examples of the pages from it, the window takes its captions
// and start texts from it, the reference comparison and the window's tooltips
// find each page's coil and figure through it, and the tests iterate it.
#pragma once

#include "coil_rec.h"

#include <optional>
#include <string_view>
#include <vector>

namespace calc {

class CoilPage;

struct FieldInfo {
    std::string_view name;      // objectName of the edit, e.g. "LInEdit"
    std::string_view caption;   // caption beside it, with its unit
    std::string_view startText; // text at start
    // The least value the page takes: above 0 (the smallest positive
    // double) for a size, 0 itself for a gap or an insulation, 1 for the
    // winding density. --solve and «Подобрать…» search from there.
    enum class From { AboveZero, Zero, One };
    From from = From::AboveZero;
};

struct LabelInfo {
    std::string_view name;         // objectName of the label, e.g. "WLabel"
    std::string_view startCaption; // caption before the first run
    std::string_view prefix;       // written before the number, e.g. "Число витков = "
    std::string_view suffix;       // written after it, the unit as shown: " мм"; "" for a count
    std::string_view unit;         // of the number it shows, in ASCII: "mm", "uH"; "" for a count
    int decimals;                  // digits after the separator
};

// A choice among named options, shown as radio buttons, one checked. Either
// each option stands for one of the page's fields (an either/or pair of
// edits, as the core's permeability or its AL: the chosen field is read and
// enabled, the others are disabled), or none does (a shape: the options
// stand in a row of their own under the choice's caption). The first option
// is chosen at start. The engine asks CoilPage::isChecked(RadioName(...));
// the command line takes the choice as a field, NAME=OPTION-ID; the settings
// file keeps the chosen option's position as ItemIndex in a section of the
// choice's name. Options are appended, never reordered.
struct OptionInfo {
    std::string_view id;      // on the command line, e.g. "round"; ASCII
    std::string_view caption; // the radio button's, e.g. "круглое"
    std::string_view field;   // the field it chooses, or ""
};
struct ChoiceInfo {
    std::string_view name; // e.g. "TorShape": CLI field and settings section
    std::string_view caption; // of its row, e.g. "Сечение"; "" when its options stand for fields
    std::vector<OptionInfo> options;
};

// A check across two of a page's fields: the value of `greater` must exceed
// that of `smaller` (both as read, in the same unit). The calculation does
// not run its formulas when a check fails: it writes every label's prefix
// and `message` into the first, as the other pages show a coil that does
// not fit.
struct CrossCheck {
    std::string_view greater, smaller;
    std::string_view message; // e.g. "D должен быть больше d"
};

// Where a generated page goes: an outer tab of this id and caption. Pages of
// the same outer tab share it as inner tabs; a page alone in its outer tab is
// that tab. The original pages are placed by hand (main_controls.cpp) and
// leave it empty.
struct OuterTab {
    std::string_view id;      // e.g. "flat": names the tab's components
    std::string_view caption; // e.g. "Плоские"
};

// The coil a page's kept record describes, as the reference model of
// reference.h takes it (lengths in metres), and the page's own figure to set
// beside the model's.
struct ModelCoil {
    // The model's inductance of this coil, in henry (reference.h).
    long double (*henry)(const ModelCoil& coil);
    long double diameter;  // of the current sheet; the bore of a winding
    long double length;    // axial
    long double thickness; // radial, of a winding; 0 for a sheet
    long double turns;
    long double formulaMicrohenry; // not finite or not positive where the page gave none
    // The figure is the inductance the page was asked for, set beside the
    // model's inductance of the coil it found, not a formula's answer.
    bool figureIsRequired = false;
};

// How a page's record maps onto the reference model. A page either has a
// model, `coil`, or says in `noModel` why it has none; a page with neither is
// a fault of the catalogue, which the tests catch.
// The model's inductance of a kept record beside the page's figure, from a
// page's own model (its own file, with its own record values).
struct ModelValue {
    long double modelMicrohenry;
    long double formulaMicrohenry; // not finite or not positive where the page gave none
    bool figureIsRequired = false; // as ModelCoil's
};

struct ReferenceMapping {
    // The coil of a kept record; none when the record holds no coil (a value
    // not finite or not positive).
    std::optional<ModelCoil> (*coil)(const TCoilRec& rec) = nullptr;
    std::string_view noModel; // "" on a page with a model; its tooltip otherwise
    // On a page that takes a required inductance: the coil the page's own
    // rule builds from `turns` turns for the same inputs, its figure the
    // required inductance; none where the record holds no coil. The exact
    // turns (solve.h) are the count whose coil the model gives that figure.
    std::optional<ModelCoil> (*wound)(const TCoilRec& rec, long double turns) = nullptr;
    // A page's own model, in place of `coil`: any function of the kept
    // record (the page's values in TCoilRec::Own); none where the record
    // holds no coil.
    std::optional<ModelValue> (*model)(const TCoilRec& rec) = nullptr;
    // Where the model is defined beyond the page's own inputs, in words the
    // tooltip shows and --solve says ("только при целом числе витков"), and
    // the field it takes only whole values of ("" for none): --solve does
    // not solve that field for reference_uH.
    std::string_view accepts = {};
    std::string_view wholeField = {};
};

// A command line that shows the page, for --help and the man page: what it
// calculates, and the words after "tarvelo-calc".
struct ExampleInfo {
    std::string_view description;
    std::string_view arguments;
};

struct PageInfo {
    std::string_view id;            // "former", "turns", "inductance", "single"
    std::string_view caption;       // tab caption, e.g. "Каркас"
    std::vector<FieldInfo> fields;  // top to bottom on the page
    std::vector<LabelInfo> results; // in writing order
    bool readsWinding;              // reads WindingFields() too, through GetStep
    void (*calculate)(CoilPage& page);
    // The group box around the result labels, and the labels showing the
    // page's inductance or turns: the widgets whose tooltip compares the
    // page's figure with the reference model.
    std::string_view resultGroup;
    std::vector<std::string_view> figures;
    ReferenceMapping reference;
    ExampleInfo example;
    // Pages made from their entry (every page but the original ones) also say:
    // where their tab goes, their drawing (a resource of
    // src/ui/resources/drawings/ and what a screen reader says of it), their
    // choices and their cross-field checks. The window lays them out from
    // here (generated_pages.cpp); the names of their components follow the
    // rule of ComponentName().
    OuterTab tab = {};
    // What the result labels mean, in order, for tarvelo-calc(1)'s RESULT
    // LABELS (plain English text; data/man_labels.cpp makes the section).
    std::string_view manual = {};
    std::string_view drawing = {};     // e.g. ":/drawings/toroid.svg"
    std::string_view drawingText = {}; // "Чертёж: ..."
    std::vector<ChoiceInfo> choices = {};
    std::vector<CrossCheck> checks = {};
};

// The pages, and the two hidden winding-parameter edits IsoEdit and
// PlotnEdit that every multi-layer page reads through GetStep.
const std::vector<PageInfo>& Pages();
const std::vector<FieldInfo>& WindingFields();

namespace testing {
// Appends a page to the catalogue, before anything has read it: the tests
// of the machinery that lays out, saves and runs pages from their entries
// give it a page of their own. Throws std::logic_error once Pages() has
// been called.
void AddPage(PageInfo page);
} // namespace testing

// The page of that id, or null.
const PageInfo* FindPage(std::string_view id);
// Every edit the page reads: its own fields, then the winding fields when
// it reads them.
std::vector<FieldInfo> InputFields(const PageInfo& page);
// The widgets that carry the page's reference tooltip: its result group,
// then its figures.
std::vector<std::string_view> TooltipWidgets(const PageInfo& page);

// Whether the page has a reference model (a coil of the cylindrical models,
// or a model of its own).
inline bool HasModel(const PageInfo& page) {
    return page.reference.coil || page.reference.model;
}

// Whether the page is laid out from its entry (it names an outer tab).
inline bool IsGenerated(const PageInfo& page) {
    return !page.tab.id.empty();
}

// The names of a generated page's components, which are also its settings
// file's sections, made from the page id and the field and choice names by
// one rule, with P the page id and T the outer tab id, each with its first
// letter in upper case ("toroid" -> "Toroid"):
//   the page's tab                P + "TabSheet"   (ToroidTabSheet)
//   an outer tab of several pages T + "TabSheet", its tabs T + "PageControl"
//   the drawing                   P + "Image"
//   the group of inputs           P + "InGroupBox" («Что дано?»)
//   the group of results          P + "OutGroupBox" («Что получилось:»)
//   a field's caption             field name + "Caption" (TorDEditCaption)
//   a choice's caption            choice name + "Caption"
//   an option's radio button      choice name + option id, its first letter
//                                 in upper case, + "Radio" (TorShapeRoundRadio)
// Edits and result labels keep their catalogue names.
enum class Part { TabSheet, PageControl, Image, InGroup, OutGroup };
std::string ComponentName(std::string_view id, Part part);
std::string CaptionName(std::string_view fieldOrChoice);
std::string RadioName(const ChoiceInfo& choice, const OptionInfo& option);

// The option of the choice that is checked on the page, as a position; npos
// when none is (a command line's unknown option id).
constexpr std::size_t kNoOption = std::size_t(-1);
std::size_t ChosenOption(const CoilPage& page, const ChoiceInfo& choice);
// The choice of that name on the page, or null.
const ChoiceInfo* FindChoice(const PageInfo& page, std::string_view name);
// Every choice of every page as a field: its name, its caption (or its
// options' captions), its first option's id as start text.
FieldInfo ChoiceField(const ChoiceInfo& choice);
// The fields the page's cross-field checks find failed: the checks whose
// values are both numbers and in the wrong order, read with the page's
// separator. Empty when all hold.
std::vector<const CrossCheck*> FailedChecks(const PageInfo& page, const CoilPage& values);
// What a generated page's calculation calls first: when a check fails, it
// writes the first failed check's message into the page's first result
// label and every other label's prefix, and returns false (the calculation
// then ends); true when every check holds.
bool ChecksHold(CoilPage& page, const PageInfo& info);

} // namespace calc
