// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's only way to its page.
//
// A calculation reads the texts of named edits, writes the captions of named
// labels, asks for the checked state of a radio button, enables edits and
// shows modal messages. The main window, the command line and the tests each
// implement this interface once, so they all drive the same engine code.
#pragma once

#include "coil_rec.h"

#include <optional>
#include <string>
#include <string_view>

namespace calc {

// Why a calculation stopped without writing its result labels.
enum class Refusal {
    Empty,       // the edit holds no text
    NotANumber,  // its text is no number with the page's separator
    NotPositive, // the number is not above 0, where the page needs it to be
    OutOfRange,  // in the page's units the number leaves the range of a double
    NoPitch,     // the winding's pitch (wire, insulation, density) is not above 0
    NoTurns,     // the turns search stops growing before the required inductance
    Overflow,    // the calculation leaves the range of a double
};

class CoilPage {
public:
    virtual ~CoilPage() = default;

    // Text of a named edit, UTF-8.
    virtual std::string editText(std::string_view edit) const = 0;
    // Sets the caption of a named label; plain text, UTF-8.
    virtual void setCaption(std::string_view label, const std::string& caption) = 0;
    // A calculation writes each result label through here: the caption, and
    // the number it shows in the label's unit (none when the label shows its
    // prefix alone). A page that only shows captions keeps this default.
    virtual void setResult(std::string_view label, const std::string& caption,
                           std::optional<long double> value) {
        (void)value;
        setCaption(label, caption);
    }
    virtual bool isChecked(std::string_view radioButton) const = 0;
    virtual void setEditEnabled(std::string_view edit, bool enabled) = 0;
    // A modal message window with one OK button, captioned with the
    // application's title; returns when the user has closed it.
    virtual void showMessage(const std::string& text) = 0;
    // The decimal separator: '.' or ','.
    virtual char decimalSeparator() const = 0;
    // Called by a calculation right after it has written its result labels,
    // with the record they came from; `page` is the page id of pages.h.
    virtual void resultsKept(std::string_view /*page*/, const TCoilRec& /*rec*/) {}
    // Called by a calculation that stops without writing its result labels,
    // right before it returns: the edit it refused, or the one whose value
    // could not be met (the required inductance, the insulation); empty when
    // no one edit is to blame. The window says nothing: its labels keep what
    // they showed.
    virtual void inputRefused(std::string_view /*edit*/, Refusal /*why*/) {}
};

} // namespace calc
