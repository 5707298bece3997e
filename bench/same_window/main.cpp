// vorantix-same-window: the main window's controls and texts as a plain Qt
// program, with nothing behind them (no data folder, no files, no program
// code but the twips placement).  The benchmark starts it beside the program
// and the bare window: the floor of any program that shows this window, so
// the start-up rows tell what the program adds to it.
//
// Kept to what the main window shows when it is first painted: its menus
// and their entries, the three frames with their buttons, captions, date
// boxes and two-row lists (the provider list holding a household's 300
// providers), at the same places in twips and in the same fonts.  It reports
// its first paint as the program does.

#include "platform/gui_first_paint.h"
#include "platform/gui_twips.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

using namespace vx;

namespace {

QPushButton* button(QWidget* parent, const char* caption, int l, int t, int w, int h) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    placeTwips(b, l, t, w, h);
    return b;
}

QLabel* label(QWidget* parent, const char* caption, int l, int t, int w, int h) {
    auto* lb = new QLabel(QString::fromLatin1(caption), parent);
    placeTwips(lb, l, t, w, h);
    return lb;
}

QGroupBox* frame(QWidget* parent, const char* caption, int l, int t, int w, int h) {
    auto* f = new QGroupBox(QString::fromLatin1(caption), parent);
    placeTwips(f, l, t, w, h);
    return f;
}

// Two rows high, white, the font made smaller until both rows fit, as the
// program's lists are.
QListWidget* list(QWidget* parent, const QStringList& items, int l, int t, int w, int h) {
    auto* lst = new QListWidget(parent);
    lst->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lst->setTextElideMode(Qt::ElideNone);
    lst->setUniformItemSizes(true);
    placeTwips(lst, l, t, w, h);
    QPalette pal = lst->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    lst->setPalette(pal);
    QFont f = lst->font();
    const int room = lst->height() - 2 * lst->frameWidth();
    while (f.pointSizeF() > 6 && 2 * QFontMetrics(f).height() > room)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    lst->setFont(f);
    lst->addItems(items);
    if (!items.isEmpty())
        lst->setCurrentRow(0);
    return lst;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("VORANTIX"));
    auto* w = new QWidget;
    window.setCentralWidget(w);

    const std::vector<std::vector<const char*>> menus = {
        {"&File", "&Restore database", "Restore from a &Saved Copy", "&Import Claims...",
         "&Undo Last Import", "&About", "E&xit"},
        {"&Records", "&New", "&Update/Edit", "&CHAMPUS Data", "&Insurers..."},
        {"Re&ports", "&All", "Not Paid by &Primary", "Not Paid by &Secondary", "&Year Summary",
         "&Follow Up", "&Tax Year"},
        {"Lis&ts", "Memorized &Dates", "&Family Members", "&Providers"},
        {"&Help", "&Cues On", "Cues &Off", "Con&tents", "&Index", "&Using Help", "&Read Me"}};
    for (const auto& entries : menus) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(entries.front()));
        for (size_t i = 1; i < entries.size(); ++i)
            menu->addAction(QString::fromLatin1(entries[i]));
    }

    QLabel* title = label(w, "VORANTIX", 2160, 50, 5655, 495);
    QFont big = title->font();
    big.setPointSize(22);
    big.setBold(true);
    title->setFont(scaledFont(big));
    title->setAlignment(Qt::AlignCenter);
    label(w, "vers. 2.0", 4320, 550, 975, 255)->setAlignment(Qt::AlignCenter);

    QGroupBox* records = frame(w, "RECORDS", 360, 1260, 3615, 2175);
    button(records, "&New", 150, 720, 975, 600);
    button(records, "&List", 1290, 720, 975, 600);
    button(records, "&Update", 2430, 720, 975, 600);

    QGroupBox* sort = frame(w, "SORT ORDER", 840, 3960, 2200, 1335);
    QLabel* order = label(sort, "DATE", 360, 360, 1455, 300);
    order->setAlignment(Qt::AlignCenter);
    order->setAutoFillBackground(true);
    QPalette grey = order->palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    grey.setColor(QPalette::WindowText, Qt::black);
    order->setPalette(grey);
    button(sort, "&Sort", 720, 840, 735, 375);

    QGroupBox* reports = frame(w, "REPORTS", 4440, 1260, 4800, 4200);
    label(reports, "RECORD DATES", 1440, 240, 1995, 195);
    list(reports, {}, 240, 600, 1000, 420);
    placeTwips(new QLineEdit(QStringLiteral("1/1/27"), reports), 1800, 600, 975, 375);
    label(reports, "TO", 3000, 700, 300, 255);
    placeTwips(new QLineEdit(QStringLiteral("1/1/27"), reports), 3480, 600, 975, 375);
    label(reports, "REPORT OPTIONS", 1500, 1320, 1995, 255);
    auto* line = new QFrame(reports);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    placeTwips(line, 240, 1200, 4320, 60);
    button(reports, "&All", 240, 1680, 1300, 600);
    button(reports, "At Pr&imary", 1800, 1680, 1300, 600);
    button(reports, "At S&econdary", 3320, 1680, 1300, 600);
    button(reports, "By Na&me", 240, 2520, 1300, 600);
    list(reports, {QStringLiteral("Andrew"), QStringLiteral("Ann"), QStringLiteral("Beth")}, 1800,
         2560, 2000, 420);
    button(reports, "By Pro&vider", 240, 3360, 1300, 600);
    QStringList providers;
    for (int i = 0; i < 300; ++i)
        providers
            << QStringLiteral("Provider %1").arg(i, 3, 10, QLatin1Char('0')).leftJustified(30);
    list(reports, providers, 1800, 3420, 2700, 420);
    button(w, "E&xit", 8160, 5600, 975, 600);

    w->setMinimumSize(twipsX(9600), twipsY(6330));
    window.resize(twipsX(9600), twipsY(6330) + window.menuBar()->sizeHint().height());
    window.move(0, 0);
    window.show();
    reportFirstPaint(&window);
    return app.exec();
}
