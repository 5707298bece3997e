/*
 * Turns timings into result rows and shows them as a table or as JSON, and holds the checks and
 * the paint step that timed cases share. A value that was not measured travels as an empty
 * optional and comes out as a dash or as null. The checks end the process, so a case that reaches
 * its row has passed them.
 */
#include "bench_util.h"

#include "platform/file_ops.h"
#include "platform/gui_message_box.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>

namespace vxbench {

Row timeRow(const QString& name, QPair<double, double> m, double limit, const QString& note,
            bool strictlyBelow) {
    Row r;
    r.name = name;
    r.unit = QStringLiteral("ms");
    r.ours = m.first;
    r.baseline = m.second;
    // The program's time comes first in the pair: 30 ms against 12 ms gives 2.5, which passes a
    // limit of 3.
    r.ratio = m.first / m.second;
    r.target = QStringLiteral("%1 %2").arg(strictlyBelow ? "<" : "<=").arg(limit);
    r.pass = strictlyBelow ? *r.ratio < limit : *r.ratio <= limit;
    r.note = note;
    return r;
}

void must(const vx::FileStatus& st, const char* what) {
    if (!st)
        qFatal("%s: %s", what, qPrintable(st.message()));
}

void noMessages(const char* what) {
    // The recorded calls pile up until they are cleared, so a box from an earlier step ends the
    // run here too.
    for (const vx::msgtest::Call& c : vx::msgtest::calls())
        qFatal("%s showed \"%s\": %s", what, qPrintable(c.title), qPrintable(c.text));
}

void paintNow(QWidget* w) {
    QElapsedTimer t;
    t.start();
    // The native window handle exists only once the window is created, and the wait gives up after
    // 10 s.
    while ((!w->windowHandle() || !w->windowHandle()->isExposed()) && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    // repaint() paints before it returns, where update() would only ask for a later paint outside
    // the timing.
    w->repaint();
}

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    // An even count takes the mean of the middle two: 1, 2, 3, 10 gives 2.5.
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

namespace {
QString number(const std::optional<double>& v, int decimals) {
    return v ? QString::number(*v, 'f', decimals) : QStringLiteral("-");
}
} // namespace

void printTable(const std::vector<Row>& rows) {
    std::printf("\n%-50s %12s %12s %9s %10s  %s\n", "case", "ours", "baseline", "ratio", "target",
                "pass");
    std::printf("%s\n", QString(50 + 1 + 12 + 1 + 12 + 1 + 9 + 1 + 10 + 6, QLatin1Char('-'))
                            .toLatin1()
                            .constData());
    for (const Row& r : rows) {
        if (!r.ours) {
            std::printf("%-50s %12s %12s %9s %10s  %s\n", qPrintable(r.name), "-", "-", "-",
                        qPrintable(r.target), "not yet available");
            continue;
        }
        const QString ours = number(r.ours, 2) + QLatin1Char(' ') + r.unit;
        const QString base = number(r.baseline, 2) + QLatin1Char(' ') + r.unit;
        std::printf("%-50s %12s %12s %9s %10s  %s\n", qPrintable(r.name), qPrintable(ours),
                    qPrintable(base), qPrintable(number(r.ratio, 3)), qPrintable(r.target),
                    r.pass ? (*r.pass ? "yes" : "NO") : "-");
    }
    std::printf("\n");
    for (const Row& r : rows)
        if (!r.note.isEmpty())
            std::printf("  %s: %s\n", qPrintable(r.name), qPrintable(r.note));
    std::fflush(stdout);
}

bool writeJson(const QString& path, const std::vector<Row>& rows) {
    QJsonArray array;
    auto value = [](const std::optional<double>& v) { return v ? QJsonValue(*v) : QJsonValue(); };
    for (const Row& r : rows) {
        QJsonObject o;
        o[QStringLiteral("name")] = r.name;
        o[QStringLiteral("ours")] = value(r.ours);
        o[QStringLiteral("baseline")] = value(r.baseline);
        o[QStringLiteral("ratio")] = value(r.ratio);
        o[QStringLiteral("target")] = r.target;
        // Three outcomes: true, false, or null for a row without a verdict.
        o[QStringLiteral("pass")] = r.pass ? QJsonValue(*r.pass) : QJsonValue();
        o[QStringLiteral("unit")] = r.unit;
        if (!r.note.isEmpty())
            o[QStringLiteral("note")] = r.note;
        array.append(o);
    }
    const QByteArray bytes = QJsonDocument(array).toJson(QJsonDocument::Indented);
    const QString scratch = path + QStringLiteral(".tmp");
    // The old file stays in place until the new one is complete, since the rows go to the scratch
    // name first.
    const vx::FileStatus st = vx::fileops::replace(path, scratch, bytes);
    if (!st)
        std::fprintf(stderr, "vorantix-bench: %s\n", qPrintable(st.message()));
    return st.ok();
}

} // namespace vxbench
