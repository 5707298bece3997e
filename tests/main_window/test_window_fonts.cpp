// Every window laid out in a small, a larger and a large desktop font: no
// text is cut.  Each caption, button and box holds its whole text (a short
// box its longest number, a date of ten characters), in its font, inside
// its own width and height, and lies inside what holds it (or wholly
// beyond it, not shown); and the window lies on the screen when it can be
// made that small.
#include "champus/frm_ch_data.h"
#include "claims/frm_date_sel.h"
#include "claims/frm_new_rec.h"
#include "claims/frm_saved_copies.h"
#include "claims/frm_update.h"
#include "common/support.h"
#include "followup/frm_follow_up.h"
#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "name_lists/names.h"
#include "platform/clock.h"
#include "platform/gui_help_viewer.h"
#include "platform/gui_message_box.h"
#include "reports/frm_list.h"
#include "reports/frm_mem_dates.h"
#include "store/list_files.h"
#include "store/records.h"
#include "summary/frm_year_summary.h"
#include "ui_util/filtered_edit.h"
#include "ui_util/frm_about.h"
#include "ui_util/frm_read_me.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vx;

namespace {

QString shown(const QWidget* w) {
    return QStringLiteral("%1 \"%2\"").arg(w->objectName(), w->accessibleName());
}

// Inside an item view, a spin box or a scroll area the view lays its parts
// out itself.
bool ownParts(const QWidget* w, const QWidget* window) {
    for (const QWidget* at = w->parentWidget(); at && at != window; at = at->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(at) ||
            qobject_cast<const QAbstractSpinBox*>(at))
            return true;
    return false;
}

// The room a text needs in the widget's font, mnemonics taken out: its
// advance across, and down the height of its ink (a line's leading may
// overhang a low caption without cutting a letter).
QSize textSize(const QWidget* w, const QString& text) {
    const QFontMetrics m = w->fontMetrics();
    QString lines = text;
    lines.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    int ink = 0;
    for (const QString& line : lines.split(QLatin1Char('\n')))
        ink += m.tightBoundingRect(line).height();
    return QSize(m.size(Qt::TextShowMnemonic, text).width(), ink);
}

// What the window shows cut: "name: needs WxH, has WxH".
QStringList cutTexts(QWidget* window) {
    QStringList cut;
    auto check = [&](const QWidget* w, QSize need, QSize room) {
        if (need.width() > room.width() || need.height() > room.height())
            cut << QStringLiteral("%1: needs %2x%3, has %4x%5")
                       .arg(shown(w))
                       .arg(need.width())
                       .arg(need.height())
                       .arg(room.width())
                       .arg(room.height());
    };
    const int frame = window->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisibleTo(window) || ownParts(w, window))
            continue;
        // Wholly beyond what holds it a control is not shown (the picker's
        // window ends above its lower controls), which is no cut text.
        const QWidget* holder = w->parentWidget();
        if (holder && !holder->rect().intersects(w->geometry()))
            continue;
        bool measured = true;
        if (auto* lb = qobject_cast<QLabel*>(w)) {
            if (lb->text().trimmed().isEmpty())
                continue;
            if (lb->wordWrap())
                check(lb, QSize(0, lb->heightForWidth(lb->width())), QSize(0, lb->height()));
            else
                check(lb, textSize(lb, lb->text()) + QSize(qMax(lb->indent(), 0), 0),
                      lb->contentsRect().size());
        } else if (auto* le = qobject_cast<QLineEdit*>(w)) {
            // A short box holds numbers and dates: its longest one.
            const QString longest = le->maxLength() <= 10
                                        ? QStringLiteral("12-31-2026").left(le->maxLength())
                                        : le->text();
            const QMargins m = le->textMargins();
            const QSize room(le->width() - 2 * frame - 4 - m.left() - m.right(),
                             le->height() - 2 * frame - 2 - m.top() - m.bottom());
            check(le, textSize(le, longest), room);
            if (le->text().size() > longest.size())
                check(le, textSize(le, le->text()), room);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->text().isEmpty())
                continue;
            QSize need = textSize(b, b->text());
            if (!qobject_cast<QPushButton*>(b))
                need = b->sizeHint(); // check boxes and radio buttons: mark and text
            else
                need += QSize(2 * frame, 2 * frame);
            check(b, need, b->size());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (g->title().isEmpty())
                continue;
            check(g, textSize(g, g->title()) + QSize(2 * frame, 0), g->size());
        } else {
            measured = false;
        }
        if (measured && holder && !holder->rect().contains(w->geometry()))
            cut << QStringLiteral("%1: at %2,%3 %4x%5, outside what holds it (%6x%7)")
                       .arg(shown(w))
                       .arg(w->x())
                       .arg(w->y())
                       .arg(w->width())
                       .arg(w->height())
                       .arg(holder->width())
                       .arg(holder->height());
    }
    return cut;
}

} // namespace

class TestWindowFonts : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void noTextIsCut_data();
    void noTextIsCut();

  private:
    QWidget* openWindow(const QString& which);

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Program> p;
    QFont desktopFont;
};

void TestWindowFonts::initTestCase() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    desktopFont = QApplication::font();
}

void TestWindowFonts::init() {
    clock::setFixedToday(QDate(2026, 12, 31));
    msgtest::install();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    vxtest::writeFile(dir->filePath(QString::fromLatin1(files::Claims)), vxtest::twoClaimFile());
    for (const char* name : {"Ann", "Bob", "Christopher"})
        QVERIFY(AppendName(dir->path(), QString::fromLatin1(name)));
    for (const char* name : {"Clinic", "Dr. Smith", "Westside Pediatric Associates"})
        QVERIFY(AppendProvider(dir->path(), QString::fromLatin1(name)));
}

void TestWindowFonts::cleanup() {
    HelpViewer::instance().quit();
    p.reset();
    dir.reset();
    QApplication::setFont(desktopFont);
    msgtest::uninstall();
    clock::setFixedToday(QDate());
}

QWidget* TestWindowFonts::openWindow(const QString& which) {
    if (which == QLatin1String("main"))
        return p->main;
    if (which == QLatin1String("list")) {
        p->openRecordsList();
        return p->list;
    }
    if (which == QLatin1String("update")) {
        p->openUpdate();
        return p->updateWindow();
    }
    if (which == QLatin1String("month selector")) {
        p->openUpdate();
        p->updateWindow()->CmndGoDate->click();
        return p->updateWindow()->dateSelector();
    }
    if (which == QLatin1String("champus")) {
        p->openChampus();
        return p->chData;
    }
    if (which == QLatin1String("new claim")) {
        p->openNewClaim();
        return p->newRecWindow();
    }
    if (which == QLatin1String("family members")) {
        p->openNamesMaintenance();
        return p->namesWindow();
    }
    if (which == QLatin1String("family members picker")) {
        p->openUpdate();
        p->namesWindow()->showSelectionMode(p->updateWindow()->TxtField[0]);
        return p->namesWindow();
    }
    if (which == QLatin1String("providers")) {
        p->openProvidersMaintenance();
        return p->providersWindow();
    }
    if (which == QLatin1String("memorized dates")) {
        p->openMemorizedDates();
        return p->memDatesWindow();
    }
    if (which == QLatin1String("follow up")) {
        p->openFollowUp();
        return p->followUp;
    }
    if (which == QLatin1String("year summary")) {
        p->openYearSummary();
        return p->yearSummary;
    }
    if (which == QLatin1String("saved copies")) {
        p->openSavedCopies();
        return p->savedCopies;
    }
    if (which == QLatin1String("about")) {
        p->openAbout();
        return p->about;
    }
    if (which == QLatin1String("help")) {
        HelpViewer::instance().contents(p->main);
        return HelpViewer::instance().window();
    }
    p->openReadMe();
    return p->readMe;
}

void TestWindowFonts::noTextIsCut_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<double>("points");
    for (const char* which :
         {"main", "list", "update", "month selector", "champus", "new claim", "family members",
          "family members picker", "providers", "memorized dates", "follow up", "year summary",
          "saved copies", "about", "read me", "help"})
        for (double points : {9.0, 11.0, 14.0})
            QTest::addRow("%s, %g pt", which, points) << QString::fromLatin1(which) << points;
}

void TestWindowFonts::noTextIsCut() {
    QFETCH(QString, which);
    QFETCH(double, points);
    QFont font = desktopFont;
    font.setPointSizeF(points);
    QApplication::setFont(font);
    p = std::make_unique<Program>(dir->path());
    QVERIFY(p->startUp());
    QWidget* w = openWindow(which);
    QVERIFY(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QStringList cut = cutTexts(w);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; ")));
    // A window that can be as small as the screen lies wholly on it (one
    // placed by the layout tables is as large as they make it).
    const QRect screen = w->screen()->availableGeometry();
    const QSize smallest =
        (w->layout() ? w->minimumSize().expandedTo(w->minimumSizeHint()) : w->size()) +
        (w->frameGeometry().size() - w->size());
    if (smallest.width() <= screen.width() && smallest.height() <= screen.height())
        QVERIFY2(screen.contains(w->frameGeometry()),
                 qPrintable(QStringLiteral("at %1,%2 %3x%4")
                                .arg(w->frameGeometry().x())
                                .arg(w->frameGeometry().y())
                                .arg(w->frameGeometry().width())
                                .arg(w->frameGeometry().height())));
}

QTEST_MAIN(TestWindowFonts)
#include "test_window_fonts.moc"
