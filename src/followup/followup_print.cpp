#include "followup/followup_print.h"

#include "platform/printer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vx {

namespace {

struct Line {
    QString text;
    int section = -1;    // the section a row or totals line belongs to
    bool starts = false; // a section's title
    bool totals = false; // a section's totals line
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
        out.push_back({followUpTotals(s), k, false, true});
    }
    return out;
}

} // namespace

bool printFollowUp(Printer& p, const FollowUpReport& r, int* pages) {
    const QString savedFont = p.fontName();
    const double savedSize = p.fontSize();
    p.setUnit(Printer::Unit::Twips);
    p.setFontName(QStringLiteral("courier new"));
    // Half an inch from every edge of the paper, whatever the printer's own
    // margins are.
    const std::array<double, 4> margins = p.paperMargins();
    auto inset = [&margins](int side) {
        return std::max(0.0, FollowUpPrintMargin - margins[size_t(side)]) * 1440.0;
    };
    const double left = inset(0), top = inset(1);
    const double width = p.pageWidth() - left - inset(2);
    const std::vector<Line> lines = bodyLines(r);
    // 8 points, or less when the widest line needs it, in half points.
    p.setFontSize(8);
    double widest = 0;
    for (const Line& l : lines)
        widest = std::max(widest, p.textWidth(l.text));
    if (widest > width && width > 0)
        p.setFontSize(std::max(4.0, std::floor(16.0 * width / widest) / 2.0));
    const QString title = followUpTitle(r);
    int page = 0;
    int used = 0;

    auto startPage = [&] {
        if (page > 0)
            p.newPage();
        ++page;
        used = 0;
        p.setCurrentY(top);
        p.setCurrentX(left + width / 2 - std::round(p.textWidth(title) / 2));
        p.print(title);
        p.endLine();
        const QString number = QStringLiteral("Page ") + QString::number(page);
        p.setCurrentX(left + width - p.textWidth(number));
        p.print(number);
        p.endLine();
        p.endLine();
    };
    auto put = [&](const QString& text) {
        p.setCurrentX(left);
        p.print(text);
        p.endLine();
        ++used;
    };

    startPage();
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        // A section title does not stand alone at the foot of a page: it
        // keeps its heading and first row, and a section of one row (or
        // none) keeps it whole.
        if (l.starts) {
            size_t end = i;
            while (end < lines.size() && !lines[end].totals)
                ++end;
            const int whole = int(end - i) + 1;
            if (used + std::min(whole <= 4 ? whole : 3, FollowUpLinesPerPage) >
                FollowUpLinesPerPage)
                startPage();
        }
        // Nor does a totals line at the head of one: the last row goes over
        // with it.
        if (!l.starts && !l.totals && l.section >= 0 && i + 1 < lines.size() &&
            lines[i + 1].totals && used + 1 == FollowUpLinesPerPage && i > 0 &&
            !lines[i - 1].starts && lines[i - 1].text != followUpHeading(FollowUpKind(l.section)))
            used = FollowUpLinesPerPage;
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
