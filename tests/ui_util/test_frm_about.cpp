// The about box: title, version, and the system facts refreshed by its timer.
#include "common/support.h"
#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "platform/clock.h"
#include "platform/gui_message_box.h"
#include "ui_util/frm_about.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

using namespace vx;

// Qt Test calls init() before and cleanup() after each test function, so every test starts with
// its own Program on an empty temporary directory. The box is reached through the menu action,
// which puts that wiring under test as well.
class TestFrmAbout : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void opensWithTitleAndVersion();
    void timerShowsSystemInfo();
    void systemInfoTexts_data();
    void systemInfoTexts();
    void okStopsTimerAndCloses();

  private:
    // trigger() runs the connected code before it returns, so program->about can be read straight
    // away.
    FrmAbout* open() {
        program->main->mnuAbout->trigger();
        return program->about;
    }
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Program> program;
    std::optional<vxtest::ProgramTestSetup> setup_;
};

void TestFrmAbout::init() {
    // The set-up comes before the Program is built and is dropped last in cleanup(). The members
    // would be destroyed in another order by themselves, setup_ first, hence the explicit resets.
    setup_.emplace(QDate(2026, 3, 15));
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    program = std::make_unique<Program>(dir->path());
    QVERIFY(program->startUp());
}

void TestFrmAbout::cleanup() {
    program.reset();
    dir.reset();
    setup_.reset();
}

void TestFrmAbout::opensWithTitleAndVersion() {
    FrmAbout* w = open();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("About"));
    QVERIFY(w->LblProgName->text().contains(QStringLiteral("VORANTIX")));
    QVERIFY(w->LblProgName->text().contains(QStringLiteral("2.0")));
    QCOMPARE(w->LblLine->text(), QString(36, QLatin1Char('_')));
    QVERIFY(!w->Picture1->pixmap().isNull());
    QCOMPARE(w->cmdOK->text(), QStringLiteral("OK"));
    // Nothing about the system before the first tick.
    QVERIFY(w->LblMem->text().isEmpty());
    QVERIFY(w->LblFree->text().isEmpty());
    // A second choice of the menu item brings the same box forward.
    QCOMPARE(open(), w);
    // Nothing is cut off: every label shows its whole text.
    for (QLabel* l : {w->LblProgName, w->LblLine})
        QVERIFY2(l->sizeHint().width() <= l->width(), qPrintable(l->objectName()));
}

void TestFrmAbout::timerShowsSystemInfo() {
    FrmAbout* w = open();
    QCOMPARE(w->Timer1->interval(), 1000);
    QVERIFY(w->Timer1->isActive());
    // Calling the signal by name gives a tick at once, without waiting out the interval.
    QVERIFY(QMetaObject::invokeMethod(w->Timer1, "timeout"));
    QCOMPARE(w->LblMem->text(), QStringLiteral("386 Enhanced Mode\nMemory:\nMath Co-Processor:"));
    // The free memory depends on the machine, so only its form is matched and the number captured.
    // The leading empty line puts the figure beside "Memory:" in the other label.
    const QRegularExpression free(QStringLiteral("^\\n([0-9]+) KB Free\\nPresent$"));
    const QRegularExpressionMatch m = free.match(w->LblFree->text());
    QVERIFY2(m.hasMatch(), qPrintable(w->LblFree->text()));
    QVERIFY(m.captured(1).toLongLong() > 0);
    // The three lines of each label stand side by side.
    QCOMPARE(w->LblFree->y(), w->LblMem->y());
    // sizeHint() is the width the captions need, so the values must start to the right of the
    // longest caption.
    QVERIFY(w->LblFree->x() >= w->LblMem->x() + w->LblMem->sizeHint().width());
    QVERIFY(w->LblFree->sizeHint().width() <= w->LblFree->width());
}

// The facts are passed in as arguments, so the standard mode and the missing co-processor can be
// tested on any machine.
void TestFrmAbout::systemInfoTexts_data() {
    QTest::addColumn<bool>("enhanced");
    // The type must match what the rows stream in, hence the qint64(...) around the numbers.
    QTest::addColumn<qint64>("kb");
    QTest::addColumn<bool>("fpu");
    QTest::addColumn<QString>("mem");
    QTest::addColumn<QString>("free");
    QTest::newRow("enhanced, co-processor")
        << true << qint64(123456) << true
        << QStringLiteral("386 Enhanced Mode\nMemory:\nMath Co-Processor:")
        << QStringLiteral("\n123456 KB Free\nPresent");
    QTest::newRow("standard, none") << false << qint64(0) << false
                                    << QStringLiteral("Standard Mode\nMemory:\nMath Co-Processor:")
                                    << QStringLiteral("\n0 KB Free\nNone");
}

void TestFrmAbout::systemInfoTexts() {
    QFETCH(bool, enhanced);
    QFETCH(qint64, kb);
    QFETCH(bool, fpu);
    QFETCH(QString, mem);
    QFETCH(QString, free);
    const auto texts = FrmAbout::systemInfoTexts(enhanced, kb, fpu);
    QCOMPARE(texts.first, mem);
    QCOMPARE(texts.second, free);
}

void TestFrmAbout::okStopsTimerAndCloses() {
    FrmAbout* w = open();
    // Kept from before the click: the closed box and its timer still exist until the deferred
    // delete is carried out below.
    QTimer* timer = w->Timer1;
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    QVERIFY(!timer->isActive());
    QVERIFY(!w->isVisible());
    // No event loop runs between these lines, so the pending deletion has to be delivered by hand
    // before program->about can be seen to be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!program->about);
    // Opened again: a fresh box with a running timer.
    FrmAbout* again = open();
    QVERIFY(again);
    QVERIFY(again->Timer1->isActive());
    // Escape must close the box just as the button does.
    QTest::keyClick(again, Qt::Key_Escape);
    QVERIFY(!again->isVisible());
}

QTEST_MAIN(TestFrmAbout)
#include "test_frm_about.moc"
