/*
 * Lets the user pick a month and a year in a small frameless window, and finds where in the date
 * index that month begins. The list and the scroll bar both lead to showChoice, which rewrites the
 * label from their current values. OK sends the choice out by signal and leaves the window open
 * for the receiver to close. The index search is static and uses no window state, so it can be
 * called with the two numbers the signal carries.
 */
#include "claims/frm_date_sel.h"

#include "context/app_context.h"
#include "platform/clock.h"
#include "platform/gui_busy_cursor.h"
#include "platform/gui_help_viewer.h"
#include "platform/gui_twips.h"
#include "platform/window_place.h"
#include "store/dates.h"
#include "ui_util/accessibility.h"
#include "ui_util/window_keys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMetaMethod>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

namespace vx {

namespace {
const char* const MonthNames[12] = {"January",   "February", "March",    "April",
                                    "May",       "June",     "July",     "August",
                                    "September", "October",  "November", "December"};
constexpr int FirstYear = 1950;
constexpr int LastYear = 2050;
} // namespace

FrmDateSel::FrmDateSel(QWidget* parent) : QFrame(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FrmDateSel"));
    // close() deletes the object, so it has to be created with new, and a pointer kept to it is
    // dead once the window has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    // No title bar: a screen reader names the window by its heading.
    accessibility::setWindowRole(this, QAccessible::Dialog);
    setAccessibleName(QStringLiteral("GO TO DATE"));
    // The double border is painted (paintEvent); the frame keeps the
    // controls clear of it.
    setContentsMargins(4, 4, 4, 4);
    setFixedSize(twipsX(4200), twipsY(2880));

    Caption[1] = new QLabel(QStringLiteral("GO TO DATE"), this);
    Caption[1]->setObjectName(QStringLiteral("Caption1"));
    QFont heading = Caption[1]->font();
    heading.setBold(true);
    Caption[1]->setFont(heading);
    Caption[1]->setAlignment(Qt::AlignCenter);
    placeTwips(Caption[1], 240, 120, 3720, 300);

    LblDate = new QLabel(this);
    LblDate->setObjectName(QStringLiteral("LblDate"));
    LblDate->setAlignment(Qt::AlignCenter);
    LblDate->setFrameStyle(QFrame::Box | QFrame::Plain);
    accessibility::exposeValue(LblDate, QStringLiteral("Chosen month"));
    placeTwips(LblDate, 840, 480, 2520, 360);

    LstMonth = new QListWidget(this);
    LstMonth->setObjectName(QStringLiteral("LstMonth"));
    LstMonth->setAccessibleName(QStringLiteral("Month"));
    placeTwips(LstMonth, 240, 1020, 1680, 1200);

    Caption[0] = new QLabel(QStringLiteral("SELECT YEAR"), this);
    Caption[0]->setObjectName(QStringLiteral("Caption0"));
    Caption[0]->setAlignment(Qt::AlignCenter);
    placeTwips(Caption[0], 2160, 1080, 1800, 300);

    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setAccessibleName(QStringLiteral("Year"));
    HScroll1->setRange(FirstYear, LastYear);
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(10);
    placeTwips(HScroll1, 2160, 1440, 1800, 300);
    Caption[0]->setBuddy(HScroll1);
    // Reached with Tab.  The right arrow is the next year, the left one the
    // year before (Qt's horizontal bar has them the other way round); Page
    // Up and Page Down go ten years on and back.
    HScroll1->setFocusPolicy(Qt::StrongFocus);
    HScroll1->setInvertedControls(false);

    CmndOK = new QPushButton(QStringLiteral("OK"), this);
    CmndOK->setObjectName(QStringLiteral("CmndOK"));
    CmndOK->setDefault(true);
    placeTwips(CmndOK, 2160, 1860, 840, 360);
    CmndCancel = new QPushButton(QStringLiteral("Cancel"), this);
    CmndCancel->setObjectName(QStringLiteral("CmndCancel"));
    placeTwips(CmndCancel, 3120, 1860, 840, 360);

    // Opening: its place on the screen of the window it serves (wholly on
    // that screen), this year, January.
    const QScreen* screen = parent ? parent->screen() : nullptr;
    // Without a parent the window opens on the primary screen; with no screen at all it is left
    // unmoved.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        PlaceRequest place;
        place.screen = screen->availableGeometry();
        place.size = size();
        // The wanted corner is measured from the whole screen, while the area to fit into leaves
        // out task bars and the like, so placeWindow gets both.
        place.firstPlace = screen->geometry().topLeft() + QPoint(twipsX(2600), twipsY(1000));
        move(placeWindow(place).topLeft());
    }
    // A clock outside the bar's range opens at the nearer end: 2061 would show 2050.
    HScroll1->setValue(qBound(FirstYear, clock::today().year(), LastYear));
    for (const char* name : MonthNames)
        LstMonth->addItem(QString::fromLatin1(name));
    LstMonth->setCurrentRow(0);
    showChoice();

    // Connected after the list and the bar have their opening values, so that filling them does
    // not run showChoice; the one call above draws the first label.
    connect(LstMonth, &QListWidget::currentRowChanged, this, &FrmDateSel::showChoice);
    connect(HScroll1, &QScrollBar::valueChanged, this, &FrmDateSel::showChoice);
    connect(CmndOK, &QPushButton::clicked, this, &FrmDateSel::onCmndOKClicked);
    connect(CmndCancel, &QPushButton::clicked, this, &QWidget::close);
    addWindowKey(this, QKeySequence(Qt::Key_F1),
                 [this] { HelpViewer::instance().showPlace(this, QStringLiteral("monthsel")); });
    setEnterButton(this, CmndOK);
}

void FrmDateSel::showChoice() {
    // currentRow() is -1 when no row is current, which would index before the array; the label
    // then reads as January. Row 2 with the bar at 2024 gives "March, 2024".
    const int row = qMax(0, LstMonth->currentRow());
    LblDate->setText(
        QStringLiteral("%1, %2").arg(QString::fromLatin1(MonthNames[row])).arg(HScroll1->value()));
}

// Walks the index from its start and stops at the first match, which is the earliest claim because
// the index is in date order. month must be 1 to 12, or the start date is invalid.
int FrmDateSel::firstPositionFrom(AppContext& context, int month, int year, QWidget* parent,
                                  bool* error) {
    if (error)
        *error = false;
    ClaimStore& store = context.store();
    QByteArray index;
    std::vector<ClaimRecord> claims;
    FileStatus st = fileops::readAll(context.path(files::DateIndex), index);
    // st keeps the first failure, so the one check below reports a bad index or a bad claim file.
    if (st)
        st = store.readAllClaims(claims);
    if (!st) {
        context.check(st, parent);
        if (error)
            *error = true;
        return 0;
    }
    const QDate from(year, month, 1);
    const QDate today = clock::today();
    // The division drops an incomplete entry at the end of the index.
    const int entries = int(index.size() / IndexEntrySize);
    for (int pos = 1; pos <= entries; ++pos) {
        // Positions and record numbers both count from 1: position 3 lies at offset 2 *
        // IndexEntrySize, and record 7 is claims[6].
        const int r = readInt16(index.constData() + (pos - 1) * IndexEntrySize);
        // An entry pointing outside the claims just read is passed over; using it would run off
        // the vector.
        if (r < 1 || size_t(r) > claims.size())
            continue;
        const auto date = parseDate(claims[size_t(r - 1)].text(ClaimRecord::ClaimDate), today);
        // For March 2024, with claims of 28 February, 1 March and 9 March at positions 1 to 3, the
        // answer is 2.
        if (date && *date >= from)
            return pos;
    }
    return 0;
}

void FrmDateSel::onCmndOKClicked() {
    // With no receiver nobody would close the window after OK, so it closes itself.
    if (!isSignalConnected(QMetaMethod::fromSignal(&FrmDateSel::monthChosen))) {
        close();
        return;
    }
    Q_EMIT monthChosen(LstMonth->currentRow() + 1, HScroll1->value());
}

void FrmDateSel::keyPressEvent(QKeyEvent* event) {
    // Without a close box, Esc is the keyboard's Cancel.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CmndCancel->click();
        return;
    }
    QFrame::keyPressEvent(event);
}

void FrmDateSel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    // drawRect with a thin pen reaches one pixel past the width it is given, hence the -1. The
    // inner line uses 3 and -4 for the same reason, leaving it three pixels from the outer one on
    // all sides.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawRect(rect().adjusted(3, 3, -4, -4));
}

} // namespace vx
