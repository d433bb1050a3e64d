// The engine's only way to its page.
//
// A calculation reads the texts of named edits, writes the captions of named
// labels, asks for the checked state of a radio button, enables edits and
// shows modal messages. The main window, the command line and the tests each
// implement this interface once, so they all drive the same engine code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace calc {

class CoilPage {
public:
    virtual ~CoilPage() = default;

    // Text of a named edit, UTF-8.
    virtual std::string editText(std::string_view edit) const = 0;
    // Sets the caption of a named label; plain text, UTF-8.
    virtual void setCaption(std::string_view label, const std::string& caption) = 0;
    virtual bool isChecked(std::string_view radioButton) const = 0;
    virtual void setEditEnabled(std::string_view edit, bool enabled) = 0;
    // A modal message window with one OK button, captioned with the
    // application's title; returns when the user has closed it.
    virtual void showMessage(const std::string& text) = 0;
    // The decimal separator: '.' or ','.
    virtual char decimalSeparator() const = 0;
    // Called by pollEvents() during the turns search. An implementation may
    // dispatch the pending events of the user interface here (any handler can
    // then run nested, a newer turns search included), or return at once when
    // the last dispatch was recent. It must leave the floating-point status
    // flags as it found them: the search reads them to find its own faults,
    // and a flag raised by a nested handler would end it without results.
    virtual void processEvents() = 0;

    // The search's call once per iteration: every `interval` calls (1 unless
    // set) it runs processEvents(). A window sets a larger interval so that
    // the search's loop rarely leaves its registers; processEvents() then
    // decides by the clock whether to dispatch.
    void pollEvents() {
        if (--m_pollCountdown == 0) {
            m_pollCountdown = m_pollInterval;
            processEvents();
        }
    }
    void setEventPollInterval(unsigned interval) {
        m_pollInterval = interval ? interval : 1;
        m_pollCountdown = m_pollInterval;
    }

    // Turns searches. Every search takes a new generation when it starts; a
    // search whose generation is no longer the newest has been superseded and
    // stops without writing. cancelSearches() supersedes every running search
    // (the window calls it when it closes).
    std::uint64_t beginSearch() { return ++m_searchGeneration; }
    bool isCurrentSearch(std::uint64_t generation) const {
        return generation == m_searchGeneration;
    }
    void cancelSearches() { ++m_searchGeneration; }

private:
    std::uint64_t m_searchGeneration = 0;
    unsigned m_pollInterval = 1;
    unsigned m_pollCountdown = 1;
};

} // namespace calc
