#include "ui_util/cue_controller.h"

#include "platform/gui_twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace vx;

// A window like the program's: two buttons in a frame, a list and a caption
// on the background, and a cue label for each button and the list.
class CueWindow : public QWidget {
  public:
    explicit CueWindow(std::function<bool()> cuesOff) : cues(std::move(cuesOff), this) {
        resize(400, 300);
        frame = new QGroupBox(QStringLiteral("RECORDS"), this);
        frame->setGeometry(10, 10, 250, 100);
        first = new QPushButton(QStringLiteral("&New"), frame);
        first->setGeometry(10, 30, 80, 30);
        second = new QPushButton(QStringLiteral("&List"), frame);
        second->setGeometry(150, 30, 80, 30);
        disabled = new QPushButton(QStringLiteral("&Save"), frame);
        disabled->setGeometry(100, 70, 40, 25);
        disabled->setEnabled(false);
        list = new QListWidget(this);
        list->setGeometry(10, 150, 120, 80);
        caption = new QLabel(QStringLiteral("NAMES"), this);
        caption->setGeometry(150, 150, 100, 20);
        other = new QListWidget(this);
        other->setGeometry(270, 150, 100, 80);
        cue0 = makeCueLabel(this, QStringLiteral("LblCue0"), QStringLiteral("Enter new record"));
        cue0->setGeometry(10, 120, 100, 20);
        cue1 = makeCueLabel(this, QStringLiteral("LblCue1"), QStringLiteral("List all records"));
        cue1->setGeometry(150, 120, 100, 20);
        cue2 = makeCueLabel(this, QStringLiteral("LblCue2"), QStringLiteral("Memorized ranges"));
        cue2->setGeometry(10, 240, 150, 20);

        cues.watch(first, {cue1}, {cue0});
        cues.watch(second, {cue0}, {cue1});
        cues.watch(list, {}, {cue2});
        cues.watch(disabled, {cue0, cue1}, {cue2});
        cues.watch(frame, {cue0, cue1}, {});
        cues.watch(this, {cue0, cue1, cue2}, {});
    }

    CueController cues;
    QGroupBox* frame;
    QPushButton* first;
    QPushButton* second;
    QPushButton* disabled;
    QListWidget* list;
    QLabel* caption;
    QListWidget* other;
    QLabel* cue0;
    QLabel* cue1;
    QLabel* cue2;

    QString shown() const {
        QString s;
        for (QLabel* l : {cue0, cue1, cue2})
            s += l->isVisible() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
};

class TestCueController : public QObject {
    Q_OBJECT
  private slots:
    void cueLabelLooksLikeACue();
    void cueLabelsFromATable();
    void movingOverControlsFramesAndBackground();
    void cuesOffStillHides();
};

void TestCueController::cueLabelLooksLikeACue() {
    QWidget w;
    QLabel* l = makeCueLabel(&w, QStringLiteral("LblCue3"), QStringLiteral(" Saves record"));
    QCOMPARE(l->objectName(), QStringLiteral("LblCue3"));
    QCOMPARE(l->text(), QStringLiteral(" Saves record"));
    QVERIFY(l->wordWrap());
    QVERIFY(l->isHidden());
    QVERIFY(l->autoFillBackground());
    QCOMPARE(l->palette().color(QPalette::Window), QColor(Qt::yellow));
}

// A window's table gives labels numbered in table order, each on its own
// parent at its twips place, above the controls already there.
void TestCueController::cueLabelsFromATable() {
    QWidget w;
    auto* frame = new QGroupBox(&w);
    auto* button = new QPushButton(QStringLiteral("&First"), frame);
    placeTwips(button, 120, 240, 1320, 540);
    const CueLabelDef defs[2] = {
        {&w, "Enter new record data", 480, 600, 1005, 390},
        {frame, "Selects first record", 120, 240, 1320, 540},
    };
    std::array<QLabel*, 2> labels{};
    makeCueLabels(labels, defs);
    QCOMPARE(labels[0]->objectName(), QStringLiteral("LblCue0"));
    QCOMPARE(labels[1]->objectName(), QStringLiteral("LblCue1"));
    QCOMPARE(labels[0]->text(), QStringLiteral("Enter new record data"));
    QCOMPARE(labels[0]->parentWidget(), &w);
    QCOMPARE(labels[1]->parentWidget(), frame);
    QCOMPARE(labels[0]->geometry(), QRect(twipsX(480), twipsY(600), twipsX(1005), twipsY(390)));
    QCOMPARE(labels[1]->geometry(), button->geometry());
    QVERIFY(labels[1]->isHidden());
    // Raised: the label is the last, topmost child of the frame.
    QCOMPARE(frame->children().last(), labels[1]);
    QCOMPARE(cueLabels(labels, {1, 0}), (QList<QWidget*>{labels[1], labels[0]}));
}

void TestCueController::movingOverControlsFramesAndBackground() {
    CueWindow w([] { return false; });
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.shown(), QStringLiteral("000"));

    QTest::mouseMove(w.first, QPoint(40, 15));
    QCOMPARE(w.shown(), QStringLiteral("100"));
    // Straight from one button to the other within the frame.
    QTest::mouseMove(w.second, QPoint(40, 15));
    QCOMPARE(w.shown(), QStringLiteral("010"));
    // Back onto the frame between the buttons: no Enter reaches the frame.
    QTest::mouseMove(w.frame, QPoint(120, 45));
    QCOMPARE(w.shown(), QStringLiteral("000"));
    QTest::mouseMove(w.first, QPoint(20, 10));
    QCOMPARE(w.shown(), QStringLiteral("100"));
    // The list, whose mouse events go to its viewport.
    QTest::mouseMove(w.list, QPoint(50, 40));
    QCOMPARE(w.shown(), QStringLiteral("101"));
    // Controls nobody watches change nothing, even on the background.
    QTest::mouseMove(w.caption, QPoint(20, 10));
    QCOMPARE(w.shown(), QStringLiteral("101"));
    QTest::mouseMove(w.other, QPoint(50, 40));
    QCOMPARE(w.shown(), QStringLiteral("101"));
    // The window background hides everything.
    QTest::mouseMove(&w, QPoint(300, 280));
    QCOMPARE(w.shown(), QStringLiteral("000"));
    // From the background straight onto a button inside the frame.
    QTest::mouseMove(w.second, QPoint(10, 10));
    QCOMPARE(w.shown(), QStringLiteral("010"));
    // Moving within the button keeps its cue.
    QTest::mouseMove(w.second, QPoint(60, 20));
    QCOMPARE(w.shown(), QStringLiteral("010"));
    // A disabled button is part of the frame it sits on.
    QTest::mouseMove(w.disabled, QPoint(20, 12));
    QCOMPARE(w.shown(), QStringLiteral("000"));
    w.disabled->setEnabled(true);
    QTest::mouseMove(w.disabled, QPoint(22, 12));
    QCOMPARE(w.shown(), QStringLiteral("001"));
}

void TestCueController::cuesOffStillHides() {
    bool off = false;
    CueWindow w([&off] { return off; });
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseMove(w.first, QPoint(40, 15));
    QTest::mouseMove(w.list, QPoint(50, 40));
    QCOMPARE(w.shown(), QStringLiteral("101"));

    off = true;
    // The hide part still happens, the show part does not.
    QTest::mouseMove(w.second, QPoint(40, 15));
    QCOMPARE(w.shown(), QStringLiteral("001"));
    QTest::mouseMove(w.first, QPoint(40, 15));
    QCOMPARE(w.shown(), QStringLiteral("001"));
    QTest::mouseMove(&w, QPoint(300, 280));
    QCOMPARE(w.shown(), QStringLiteral("000"));

    off = false;
    QTest::mouseMove(w.second, QPoint(40, 15));
    QCOMPARE(w.shown(), QStringLiteral("010"));
}

QTEST_MAIN(TestCueController)
#include "test_cue_controller.moc"
