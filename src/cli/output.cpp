// SPDX-License-Identifier: GPL-3.0-or-later
#include "output.h"

#include "case.h"
#include "numbers.h"

#include <cfloat>
#include <charconv>
#include <cmath>

namespace cli {

std::string ReferenceLines(const Outcome& outcome) {
    const auto& c = outcome.comparison;
    char model[64] = "nan", deviation[64] = "nan";
    if (c)
        std::snprintf(model, sizeof model, "%.10Lg", c->modelMicrohenry);
    if (c && c->deviationPercent)
        std::snprintf(deviation, sizeof deviation, "%.6Lf", *c->deviationPercent);
    const std::string turns = outcome.referenceTurns ? NumberText(*outcome.referenceTurns) : "nan";
    return std::string("reference_uH=") + model + "\ndeviation_percent=" + deviation +
           "\nreference_turns=" + turns + "\n";
}

namespace {

// NumberText appended to `out`; returns whether it wrote anything.
bool AppendNumber(std::string& out, long double value) {
    if (!std::isfinite(value))
        return false;
    const long double size = std::fabs(value);
    const bool inDoubleRange = size == 0 || (size >= DBL_MIN && size <= DBL_MAX);
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    // Into a buffer on the stack: a batch allocates nothing per number.
    char buf[64];
    const auto [end, ec] = inDoubleRange ? std::to_chars(buf, buf + sizeof buf, double(value))
                                         : std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc())
        return false;
    out.append(buf, end);
    return true;
#else
    const std::string text =
        inDoubleRange ? calc::ShortestText(double(value)) : calc::ShortestText(value);
    out += text;
    return !text.empty();
#endif
}

} // namespace

std::string NumberText(long double value) {
    std::string text;
    AppendNumber(text, value);
    return text;
}

namespace {

// Length of the well-formed UTF-8 sequence at s[i], or 0.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return (unsigned char)s[k]; };
    const unsigned c = byte(i);
    if (c < 0x80)
        return 1;
    std::size_t n;
    unsigned lo = 0x80, hi = 0xBF; // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0)
            lo = 0xA0;
        if (c == 0xED)
            hi = 0x9F; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0)
            lo = 0x90;
        if (c == 0xF4)
            hi = 0x8F;
    } else
        return 0;
    if (i + n > s.size() || byte(i + 1) < lo || byte(i + 1) > hi)
        return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return n;
}

// A JSON string. Texts come from the command line and may be any bytes: a byte
// that is not part of well-formed UTF-8 becomes U+FFFD, so the output is
// always valid JSON.
void JsonString(std::string& out, std::string_view s) {
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        // A run of printable ASCII other than '"' and '\\' goes out as it is.
        std::size_t plain = i;
        while (plain < s.size() && (unsigned char)s[plain] >= 0x20 &&
               (unsigned char)s[plain] < 0x7F && s[plain] != '"' && s[plain] != '\\')
            ++plain;
        if (plain > i) {
            out.append(s.substr(i, plain - i));
            i = plain;
            continue;
        }
        const unsigned char c = s[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else if (c >= 0x80) {
            const std::size_t n = Utf8Length(s, i);
            if (n == 0) {
                out += "\xEF\xBF\xBD";
                ++i;
                continue;
            }
            out.append(s.substr(i, n));
            i += n;
            continue;
        } else {
            out += char(c);
        }
        ++i;
    }
    out += '"';
}

void JsonNumber(std::string& out, std::optional<long double> value) {
    if (!value || !AppendNumber(out, *value))
        out += "null";
}

bool HasResults(Status s) {
    return s == Status::Ok || s == Status::NoValue;
}

class JsonWriter : public RecordWriter {
public:
    JsonWriter(std::string& out, bool lines, bool reference)
        : m_out(out), m_lines(lines), m_reference(reference) {}

    void write(const Record& record) override {
        const Outcome& o = *record.outcome;
        std::string& out = m_out;
        out += '{';
        if (m_lines) {
            out += "\"line\":";
            out += std::to_string(record.line);
            out += ',';
        }
        out += "\"page\":";
        if (o.page)
            JsonString(out, o.page->id);
        else
            out += "null";
        out += ",\"attenuation\":";
        out += o.attenuation ? "true" : "false";
        out += ",\"inputs\":{";
        for (std::size_t i = 0; i < o.inputs.size(); ++i) {
            if (i)
                out += ',';
            JsonString(out, o.inputs[i].first);
            out += ':';
            JsonString(out, o.inputs[i].second);
        }
        out += "},\"status\":";
        JsonString(out, StatusName(o.status));
        out += ",\"message\":";
        if (o.message.empty())
            out += "null";
        else
            JsonString(out, o.message);
        out += ",\"results\":";
        if (o.page && HasResults(o.status)) {
            out += '{';
            bool first = true;
            for (const calc::LabelInfo& l : o.page->results) {
                if (!first)
                    out += ',';
                first = false;
                const std::size_t at = calc::MemoryPage::labelIndex(l.name);
                JsonString(out, l.name);
                out += ":{\"caption\":";
                JsonString(out, o.memory.captionAt(at));
                out += ",\"value\":";
                JsonNumber(out, o.memory.valueAt(at));
                out += ",\"unit\":";
                JsonString(out, l.unit);
                out += '}';
            }
            out += '}';
        } else {
            out += "null";
        }
        if (m_reference) {
            out += ",\"reference_uH\":";
            JsonNumber(out, o.referenceMicrohenry);
            out += ",\"deviation_percent\":";
            JsonNumber(out, o.deviationPercent);
            out += ",\"reference_turns\":";
            JsonNumber(out, o.referenceTurns);
        }
        if (!o.solved.empty()) {
            out += ",\"solved\":";
            JsonString(out, o.solved);
        }
        out += "}\n";
    }

private:
    std::string& m_out;
    bool m_lines;
    bool m_reference;
};

// A CSV field, quoted when it holds a comma, a quote or a line break. As in
// JSON, a byte that is not part of well-formed UTF-8 becomes U+FFFD.
void CsvField(std::string& out, std::string_view s) {
    bool quoted = false, ascii = true;
    for (const char c : s) {
        quoted = quoted || c == ',' || c == '"' || c == '\r' || c == '\n';
        ascii = ascii && (unsigned char)c < 0x80;
    }
    if (!quoted && ascii) {
        out.append(s);
        return;
    }
    if (quoted)
        out += '"';
    for (std::size_t i = 0; i < s.size();) {
        if ((unsigned char)s[i] >= 0x80) {
            const std::size_t n = Utf8Length(s, i);
            if (n == 0) {
                out += "\xEF\xBF\xBD";
                ++i;
            } else {
                out.append(s.substr(i, n));
                i += n;
            }
            continue;
        }
        if (s[i] == '"')
            out += '"';
        out += s[i++];
    }
    if (quoted)
        out += '"';
}

class CsvWriter : public RecordWriter {
public:
    CsvWriter(std::string& out, bool lines, std::vector<const calc::PageInfo*> pages,
              bool reference, bool solved)
        : m_out(out), m_lines(lines), m_reference(reference), m_solved(solved) {
        for (const calc::PageInfo* p : pages) {
            for (const calc::FieldInfo& f : calc::InputFields(*p)) {
                bool seen = false;
                for (const std::string& name : m_fields)
                    seen = seen || name == f.name;
                if (!seen)
                    m_fields.emplace_back(f.name);
            }
            for (const calc::LabelInfo& l : p->results) {
                m_labels.emplace_back(l.name);
                m_labelAt.push_back(calc::MemoryPage::labelIndex(l.name));
            }
        }
    }

    void begin() override {
        std::string& out = m_out;
        if (m_lines)
            out += "line,";
        out += "page,attenuation,status,message";
        for (const std::string& f : m_fields)
            (out += ',') += f;
        for (const std::string& l : m_labels)
            (out += ',') += l;
        if (m_reference)
            out += ",reference_uH,deviation_percent,reference_turns";
        if (m_solved)
            out += ",solved";
        out += '\n';
    }

    void write(const Record& record) override {
        const Outcome& o = *record.outcome;
        std::string& out = m_out;
        if (m_lines)
            (out += std::to_string(record.line)) += ',';
        if (o.page)
            out.append(o.page->id);
        out += ',';
        out += o.attenuation ? "true" : "false";
        out += ',';
        out += StatusName(o.status);
        out += ',';
        CsvField(out, o.message);
        // Each column begins with a comma; those of empty columns go out
        // together, before the next column that holds something.
        std::size_t commas = 0;
        for (const std::size_t at : columnsOf(o)) {
            ++commas;
            if (at == kNone)
                continue;
            out.append(commas, ',');
            commas = 0;
            CsvField(out, o.inputs[at].second);
        }
        const bool results = o.page && HasResults(o.status);
        for (const std::size_t at : m_labelAt) {
            ++commas;
            if (!results || at == calc::MemoryPage::npos)
                continue;
            if (const std::optional<long double> v = o.memory.valueAt(at)) {
                out.append(commas, ',');
                commas = 0;
                AppendNumber(out, *v);
            }
        }
        if (m_reference) {
            for (const std::optional<long double>& v :
                 {o.referenceMicrohenry, o.deviationPercent, o.referenceTurns}) {
                ++commas;
                if (v) {
                    out.append(commas, ',');
                    commas = 0;
                    AppendNumber(out, *v);
                }
            }
        }
        if (m_solved) {
            out.append(commas + 1, ',');
            commas = 0;
            CsvField(out, o.solved);
        }
        out.append(commas, ',');
        out += '\n';
    }

private:
    static constexpr std::size_t kNone = std::size_t(-1);

    // For each field column, the position of its text in the outcome's
    // inputs, or kNone. An outcome's inputs are those its page reads, in
    // their order, so this is worked out once for each page.
    const std::vector<std::size_t>& columnsOf(const Outcome& o) {
        for (const Columns& c : m_columns)
            if (c.page == o.page && c.inputs == o.inputs.size())
                return c.inputAt;
        Columns c{o.page, o.inputs.size(), {}};
        for (const std::string& f : m_fields) {
            std::size_t at = kNone;
            for (std::size_t k = 0; k < o.inputs.size() && at == kNone; ++k)
                if (o.inputs[k].first == f)
                    at = k;
            c.inputAt.push_back(at);
        }
        m_columns.push_back(std::move(c));
        return m_columns.back().inputAt;
    }

    struct Columns {
        const calc::PageInfo* page;
        std::size_t inputs;
        std::vector<std::size_t> inputAt;
    };

    std::string& m_out;
    bool m_lines;
    bool m_reference;
    bool m_solved;
    std::vector<std::string> m_fields, m_labels;
    std::vector<std::size_t> m_labelAt; // each label column's position on a MemoryPage
    std::vector<Columns> m_columns;
};

} // namespace

std::unique_ptr<RecordWriter> MakeJsonWriter(std::string& out, bool lines, bool reference) {
    return std::make_unique<JsonWriter>(out, lines, reference);
}

std::unique_ptr<RecordWriter> MakeCsvWriter(std::string& out, bool lines,
                                            std::vector<const calc::PageInfo*> pages,
                                            bool reference, bool solved) {
    return std::make_unique<CsvWriter>(out, lines, std::move(pages), reference, solved);
}

} // namespace cli
