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
};

struct LabelInfo {
    std::string_view name;         // objectName of the label, e.g. "WLabel"
    std::string_view startCaption; // caption before the first run
    std::string_view prefix;       // written before the number, e.g. "Число витков = "
    std::string_view suffix;       // written after it, the unit as shown: " мм"; "" for a count
    std::string_view unit;         // of the number it shows, in ASCII: "mm", "uH"; "" for a count
    int decimals;                  // digits after the separator
};

// The coil a page's kept record describes, as the reference model of
// reference.h takes it (lengths in metres), and the page's own figure to set
// beside the model's.
struct ModelCoil {
    enum class Kind { SingleLayer, MultiLayer };
    Kind kind;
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
struct ReferenceMapping {
    // The coil of a kept record; none when the record holds no coil (a value
    // not finite or not positive).
    std::optional<ModelCoil> (*coil)(const TCoilRec& rec) = nullptr;
    std::string_view noModel; // "" on a page with a model
    // On a page that takes a required inductance: the coil the page's own
    // rule builds from `turns` turns for the same inputs, its figure the
    // required inductance; none where the record holds no coil. The exact
    // turns (solve.h) are the count whose coil the model gives that figure.
    std::optional<ModelCoil> (*wound)(const TCoilRec& rec, long double turns) = nullptr;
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
};

// The pages, and the two hidden winding-parameter edits IsoEdit and
// PlotnEdit that every multi-layer page reads through GetStep.
const std::vector<PageInfo>& Pages();
const std::vector<FieldInfo>& WindingFields();

// The page of that id, or null.
const PageInfo* FindPage(std::string_view id);
// Every edit the page reads: its own fields, then the winding fields when
// it reads them.
std::vector<FieldInfo> InputFields(const PageInfo& page);
// The widgets that carry the page's reference tooltip: its result group,
// then its figures.
std::vector<std::string_view> TooltipWidgets(const PageInfo& page);

} // namespace calc
