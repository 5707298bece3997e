// Every window laid out in a small, a larger and a large desktop font: no
// text is cut.  Each caption, button and box holds its whole text (a short
// box its longest number, a date of ten characters), in its font, inside
// its own width and height, and lies inside what holds it (or wholly
// beyond it, not shown); each table heading fits its section and each cell
// in sight its column; a chart's labels under the bars stand apart; and the
// window lies on the screen when it can be made that small, and can be made
// as small as a laptop's screen.
#include "champus/frm_ch_data.h"
#include "claims/frm_claim_details.h"
#include "claims/frm_date_sel.h"
#include "claims/frm_insurers.h"
#include "claims/frm_lone_details.h"
#include "claims/frm_new_rec.h"
#include "claims/frm_saved_copies.h"
#include "claims/frm_update.h"
#include "claims/gui_documents_panel.h"
#include "common/support.h"
#include "followup/followup_fixture.h"
#include "followup/frm_follow_up.h"
#include "import/frm_import.h"
#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "name_lists/names.h"
#include "platform/clock.h"
#include "platform/gui_help_viewer.h"
#include "platform/gui_message_box.h"
#include "reports/frm_list.h"
#include "reports/frm_mem_dates.h"
#include "store/claim_store.h"
#include "store/details_db.h"
#include "store/list_files.h"
#include "store/records.h"
#include "summary/frm_year_summary.h"
#include "summary/gui_bar_chart.h"
#include "tax/frm_tax_year.h"
#include "ui_util/filtered_edit.h"
#include "ui_util/frm_about.h"
#include "ui_util/frm_read_me.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionHeader>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace vx;

namespace {

QString shown(const QWidget* w) {
    return QStringLiteral("%1 \"%2\"").arg(w->objectName(), w->accessibleName());
}

// Inside an item view, a spin box or a scroll area the view lays its parts
// out itself; the page a scroll area shows is laid out as a window is.
bool ownParts(const QWidget* w, const QWidget* window) {
    for (const QWidget* at = w->parentWidget(); at && at != window; at = at->parentWidget()) {
        if (auto* area = qobject_cast<const QScrollArea*>(at);
            area && area->widget() && area->widget()->isAncestorOf(w))
            return false;
        if (qobject_cast<const QAbstractScrollArea*>(at) ||
            qobject_cast<const QAbstractSpinBox*>(at))
            return true;
    }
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

// The room a heading needs as the style measures it: its text, its
// margins and, on the heading the list is ordered by, the order mark.
int headingNeeds(const QHeaderView* h, int section) {
    QStyleOptionHeader opt;
    opt.initFrom(h);
    opt.section = section;
    opt.orientation = h->orientation();
    opt.text = h->model()->headerData(section, h->orientation(), Qt::DisplayRole).toString();
    const QVariant given = h->model()->headerData(section, h->orientation(), Qt::FontRole);
    QFont font = given.isValid() ? given.value<QFont>() : h->font();
    // The heading of a column with a selected cell is drawn in bold.
    if (h->highlightSections() && h->selectionModel() &&
        h->selectionModel()->columnIntersectsSelection(section, h->rootIndex()))
        font.setBold(true);
    opt.fontMetrics = QFontMetrics(font);
    if (h->isSortIndicatorShown() && h->sortIndicatorSection() == section)
        opt.sortIndicator = QStyleOptionHeader::SortDown;
    return h->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), h).width();
}

// Headings and cells of a table or a tree cut short: each shown heading
// fits its section, and each cell in sight (down the view; across, the
// view may scroll) has the room its delegate asks for.
void checkItemView(QAbstractItemView* v, QStringList& cut) {
    const QAbstractItemModel* model = v->model();
    if (!model)
        return;
    QHeaderView* header = nullptr;
    if (auto* table = qobject_cast<QTableView*>(v))
        header = table->horizontalHeader();
    else if (auto* tree = qobject_cast<QTreeView*>(v))
        header = tree->header();
    else
        return;
    const QString name = v->objectName();
    if (header->isVisibleTo(v))
        for (int s = 0; s < header->count(); ++s) {
            if (header->isSectionHidden(s))
                continue;
            const int need = headingNeeds(header, s);
            if (need > header->sectionSize(s))
                cut << QStringLiteral("%1 heading \"%2\": needs %3, has %4")
                           .arg(name,
                                model->headerData(s, Qt::Horizontal, Qt::DisplayRole).toString())
                           .arg(need)
                           .arg(header->sectionSize(s));
        }
    const QRect sight = v->viewport()->rect();
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int r = 0; r < model->rowCount(parent); ++r)
            for (int c = 0; c < model->columnCount(parent); ++c) {
                const QModelIndex i = model->index(r, c, parent);
                const QRect room = v->visualRect(i);
                if (room.isEmpty() || room.bottom() < sight.top() || room.top() > sight.bottom())
                    continue;
                if (auto* t = qobject_cast<QTableView*>(v))
                    if (t->isRowHidden(r) || t->isColumnHidden(c))
                        continue;
                if (c == 0 && model->hasChildren(i))
                    walk(i);
                const QString text = i.data(Qt::DisplayRole).toString();
                if (text.isEmpty())
                    continue;
                const int need = v->sizeHintForIndex(i).width();
                if (need > room.width())
                    cut << QStringLiteral("%1 cell \"%2\": needs %3, has %4")
                               .arg(name, text)
                               .arg(need)
                               .arg(room.width());
            }
    };
    walk(QModelIndex());
}

// Labels under a chart's bars that run into each other: two neighbours
// at least a space apart, and each inside the chart.
void checkChart(const BarChart* chart, QStringList& cut) {
    const std::vector<QRectF> labels = chart->categoryLabelRects(QSizeF(chart->size()));
    const double space = chart->fontMetrics().horizontalAdvance(QLatin1Char(' '));
    for (size_t i = 0; i < labels.size(); ++i) {
        if (labels[i].left() < 0 || labels[i].right() > chart->width())
            cut << QStringLiteral("%1 label %2: from %3 to %4, outside the chart (%5)")
                       .arg(chart->objectName())
                       .arg(i)
                       .arg(labels[i].left())
                       .arg(labels[i].right())
                       .arg(chart->width());
        if (i > 0 && labels[i].left() - labels[i - 1].right() < space)
            cut << QStringLiteral("%1 labels %2 and %3: %4 apart, a space is %5")
                       .arg(chart->objectName())
                       .arg(i - 1)
                       .arg(i)
                       .arg(labels[i].left() - labels[i - 1].right())
                       .arg(space);
    }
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
        } else if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
            checkItemView(v, cut);
            measured = false;
        } else if (auto* chart = qobject_cast<BarChart*>(w)) {
            checkChart(chart, cut);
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

// Details in every part of the claim-details window, the longest texts
// its boxes take, on the last claim (the one the update window opens on).
ClaimDetails fullDetails() {
    ClaimDetails d;
    d.insurer[0] = {ClaimStatus::Denied, QStringLiteral("W-2025-0099-31"), QDate(2025, 11, 4),
                    QStringLiteral("Not medically necessary")};
    d.insurer[1] = {ClaimStatus::Paid, QStringLiteral("S-77120"), QDate(2025, 12, 1), QString()};
    d.payment = HouseholdPayment{QDate(2025, 10, 2), PaymentMethod::Card, 120000};
    d.log = {{QDate(2025, 12, 3), QStringLiteral("Called the insurer: the appeal was received")},
             {QDate(2025, 11, 20), QStringLiteral("Appeal sent with the doctor's letter")}};
    d.trip = {1245, 1250, 375};
    d.reimbursements = {{QDate(2025, 12, 10), 50000, ReimbursementSource::Hsa},
                        {QDate(2026, 1, 8), 25000, ReimbursementSource::Fsa}};
    return d;
}

// A dark desktop, as dark themes set Fusion's colours.
QPalette darkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(53, 53, 53));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(35, 35, 35));
    p.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(53, 53, 53));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::PlaceholderText, QColor(160, 160, 160));
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, r, QColor(127, 127, 127));
    return p;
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
    // A household with claims in every section of the follow-up list.
    clock::setFixedToday(vxtest::followUpToday());
    msgtest::install();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    vxtest::writeFile(dir->filePath(QString::fromLatin1(files::Claims)),
                      vxtest::claimFileBytes(vxtest::followUpClaims()));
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
    if (which == QLatin1String("claims of a row")) {
        p->openYearSummary();
        return p->yearSummary->openRowClaims(0);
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
    if (which == QLatin1String("claim details")) {
        // Modal to the update window: shown, not waited on.
        const int last = p->store().claimCount();
        if (!p->store().writeDetails(last, fullDetails()))
            return nullptr;
        p->openUpdate();
        FrmUpdate* u = p->updateWindow();
        if (!u->openWindowAt(last))
            return nullptr;
        u->CmndDetails->click();
        FrmClaimDetails* w = u->detailsWindow();
        if (!w)
            return nullptr;
        // A receipt attached, chosen, and shown in the preview.
        const QString receipt = dir->filePath(QStringLiteral("receipt for the dentist.png"));
        QImage image(300, 400, QImage::Format_RGB32);
        image.fill(QColor(250, 248, 230));
        {
            QPainter painter(&image);
            painter.drawText(QRect(0, 0, 300, 80), Qt::AlignCenter, QStringLiteral("RECEIPT"));
        }
        if (!image.save(receipt))
            return nullptr;
        w->Documents->attachFiles({receipt});
        return w;
    }
    if (which == QLatin1String("details without a claim")) {
        // The last claim's details, and then a claim file without it.
        const int last = p->store().claimCount();
        if (!p->store().writeDetails(last, fullDetails()))
            return nullptr;
        p->shutDown();
        p.reset();
        const QString claims = dir->filePath(QString::fromLatin1(files::Claims));
        vxtest::writeFile(claims, vxtest::readFile(claims).left((last - 1) * ClaimRecord::Size));
        msgtest::queueAnswer(Answer::Yes);
        p = std::make_unique<Program>(dir->path());
        if (!p->startUp())
            return nullptr;
        p->finishStartUp();
        return p->loneDetails;
    }
    if (which == QLatin1String("insurers")) {
        // The program waits on it; here it is shown, not waited on.
        auto* w = new FrmInsurers(*p, p->main);
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    }
    if (which == QLatin1String("tax year")) {
        for (int n = 1; n <= p->store().claimCount(); ++n)
            if (!p->store().writeDetails(n, fullDetails()))
                return nullptr;
        p->openTaxYear();
        return p->taxYear;
    }
    if (which == QLatin1String("import claims")) {
        p->openImport(
            QStringLiteral(VORANTIX_SOURCE_DIR "/tests/import/fixtures/claims_comma.csv"));
        return p->importWindow;
    }
    p->openReadMe();
    return p->readMe;
}

void TestWindowFonts::noTextIsCut_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<double>("points");
    for (const char* which : {"main",
                              "list",
                              "update",
                              "month selector",
                              "champus",
                              "new claim",
                              "family members",
                              "family members picker",
                              "providers",
                              "memorized dates",
                              "follow up",
                              "year summary",
                              "claims of a row",
                              "saved copies",
                              "about",
                              "read me",
                              "help",
                              "claim details",
                              "details without a claim",
                              "tax year",
                              "import claims",
                              "insurers"})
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
    // Pictures to look at, when asked for: light, then dark.
    if (const QString shots = qEnvironmentVariable("VORANTIX_FONT_SHOTS"); !shots.isEmpty()) {
        const QString name = QStringLiteral("%1/%2_%3pt_").arg(shots, which).arg(points);
        w->grab().save(name + QStringLiteral("light.png"));
        const QPalette light = QApplication::palette();
        QApplication::setPalette(darkPalette());
        QTest::qWait(1);
        w->grab().save(name + QStringLiteral("dark.png"));
        QApplication::setPalette(light);
        QTest::qWait(1);
    }
    QStringList cut = cutTexts(w);
    // Every page of a window's tabs, each in its turn.
    for (QTabWidget* tabs : w->findChildren<QTabWidget*>()) {
        const int shownFirst = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == shownFirst)
                continue;
            tabs->setCurrentIndex(i);
            for (const QString& c : cutTexts(w))
                cut << QStringLiteral("page %1: %2").arg(i + 1).arg(c);
        }
        tabs->setCurrentIndex(shownFirst);
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; ")));
    // On a page that scrolls, each control that takes the focus comes into
    // sight (the window is first made as low as it can be).
    if (auto areas = w->findChildren<QScrollArea*>(); !areas.isEmpty()) {
        const QSize placedSize = w->size();
        w->resize(w->width(), w->minimumSizeHint().height());
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::qWait(1);
        for (QScrollArea* area : areas) {
            if (!area->widget() || !area->isVisibleTo(w))
                continue;
            for (QWidget* c : area->widget()->findChildren<QWidget*>()) {
                if (!c->isVisibleTo(w) || !c->isEnabled() || !(c->focusPolicy() & Qt::TabFocus) ||
                    c->focusProxy() || ownParts(c, w))
                    continue;
                c->setFocus(Qt::ShortcutFocusReason);
                QCoreApplication::processEvents();
                const QRect at(c->mapTo(area->viewport(), QPoint(0, 0)), c->size());
                // One lower than the page's sight is in it in part.
                const QRect sight = area->viewport()->rect();
                QVERIFY2(at.height() <= sight.height() ? sight.contains(at) : sight.intersects(at),
                         qPrintable(QStringLiteral("%1 at %2,%3 out of sight in %4")
                                        .arg(shown(c))
                                        .arg(at.x())
                                        .arg(at.y())
                                        .arg(area->objectName())));
            }
        }
        w->resize(placedSize);
        QTest::qWait(1);
    }
    // A window that can be as small as the screen lies wholly on it (one
    // placed by the layout tables is as large as they make it).
    const QRect screen = w->screen()->availableGeometry();
    const QSize least = w->minimumSize().expandedTo(w->minimumSizeHint());
    const QSize smallest =
        (w->layout() ? least : w->size()) + (w->frameGeometry().size() - w->size());
    if (smallest.width() <= screen.width() && smallest.height() <= screen.height())
        QVERIFY2(screen.contains(w->frameGeometry()),
                 qPrintable(QStringLiteral("at %1,%2 %3x%4")
                                .arg(w->frameGeometry().x())
                                .arg(w->frameGeometry().y())
                                .arg(w->frameGeometry().width())
                                .arg(w->frameGeometry().height())));
    if (!w->layout())
        return;
    // One laid out to its size can be made as small as the free area of a
    // 1366 x 768 laptop screen with a panel, in a window manager's frame;
    // and made wider, in four steps up to as wide as that, what gets the
    // room keeps its texts whole.
    const QSize laptop(1366 - 2 * 4, 768 - 32 - 30 - 4);
    QVERIFY2(least.width() <= laptop.width() && least.height() <= laptop.height(),
             qPrintable(QStringLiteral("at least %1x%2").arg(least.width()).arg(least.height())));
    const int placed = w->width();
    for (int step = 1; step <= 4; ++step) {
        const int wide = placed + (laptop.width() - placed) * step / 4;
        if (wide <= placed || wide > w->maximumWidth())
            continue;
        w->resize(wide, w->height());
        QTest::qWait(1);
        cut = cutTexts(w);
        QVERIFY2(cut.isEmpty(),
                 qPrintable(QStringLiteral("%1 wide: %2").arg(wide).arg(cut.join(u"; "))));
    }
}

QTEST_MAIN(TestWindowFonts)
#include "test_window_fonts.moc"
