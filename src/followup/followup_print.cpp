#include "followup/followup_print.h"

#include "platform/printer.h"

#include <cmath>
#include <vector>

namespace vx {

namespace {

struct Line {
    QString text;
    int section = -1;    // the section a row or totals line belongs to
    bool starts = false; // a section's title
};

std::vector<Line> bodyLines(const FollowUpReport& r) {
    std::vector<Line> out;
    // A preamble line longer than the rows is broken after a "; ".
    for (const QString& s : followUpPreamble(r)) {
        const qsizetype at = s.size() > FollowUpPrintWidth
                                 ? s.lastIndexOf(QStringLiteral("; "), FollowUpPrintWidth - 2)
                                 : -1;
        if (at > 0) {
            out.push_back({s.left(at + 1)});
            out.push_back({QStringLiteral("  ") + s.mid(at + 2)});
        } else {
            out.push_back({s});
        }
    }
    for (const FollowUpSection& s : r.sections) {
        if (!s.shown)
            continue;
        const int k = int(s.kind);
        out.push_back({QString()});
        out.push_back({followUpSectionTitle(s.kind), k, true});
        if (s.count() > 0) {
            out.push_back({followUpHeading(s.kind), k});
            if (s.kind == FollowUpKind::DatesToCheck)
                for (const DateToCheck& d : s.dates)
                    out.push_back({followUpDateLine(d), k});
            else
                for (const FollowUpRow& row : s.rows)
                    out.push_back({followUpRowLine(s.kind, row), k});
        }
        out.push_back({followUpTotals(s), k});
    }
    return out;
}

} // namespace

bool printFollowUp(Printer& p, const FollowUpReport& r, int* pages) {
    const QString savedFont = p.fontName();
    const double savedSize = p.fontSize();
    p.setUnit(Printer::Unit::Twips);
    p.setFontName(QStringLiteral("courier new"));
    // Rows are up to 114 characters wide; 8 points keeps them inside the
    // printable width of letter and A4 paper.
    p.setFontSize(8);
    const QString title = followUpTitle(r);
    int page = 0;
    int used = 0;

    auto startPage = [&] {
        if (page > 0)
            p.newPage();
        ++page;
        used = 0;
        p.setCurrentX(p.pageWidth() / 2 - std::round(p.textWidth(title) / 2));
        p.print(title);
        p.endLine();
        const QString number = QStringLiteral("Page ") + QString::number(page);
        p.setCurrentX(p.pageWidth() - p.textWidth(number));
        p.print(number);
        p.endLine();
        p.endLine();
    };
    auto put = [&](const QString& text) {
        p.print(text);
        p.endLine();
        ++used;
    };

    const std::vector<Line> lines = bodyLines(r);
    startPage();
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        // A section title does not stand alone at the foot of a page.
        if (l.starts && used + 3 > FollowUpLinesPerPage)
            startPage();
        if (used >= FollowUpLinesPerPage) {
            startPage();
            if (l.text.isEmpty())
                continue; // no empty line at the head of a page
            if (l.section >= 0 && !l.starts) {
                const FollowUpKind k = FollowUpKind(l.section);
                put(followUpSectionTitle(k) + QStringLiteral(" (continued)"));
                if (l.text != followUpHeading(k))
                    put(followUpHeading(k));
            }
        }
        put(l.text);
    }
    const bool ok = p.endDoc();
    p.setFontName(savedFont);
    p.setFontSize(savedSize);
    if (pages)
        *pages = page;
    return ok;
}

} // namespace vx
