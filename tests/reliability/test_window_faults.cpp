// The program's file-changing actions as the user starts them in the
// windows, with each file-system call of the action failed in turn (alone,
// and with every later call failing too).  Whatever fails: the "FILE ERROR"
// box names the file, every data file is as before or entirely as after,
// no scratch file is left, the claim tables match the files, and the lists
// the windows show match their files.
#include "champus/frm_ch_data.h"
#include "claims/frm_new_rec.h"
#include "claims/frm_saved_copies.h"
#include "claims/frm_update.h"
#include "main_window/frm_main.h"
#include "main_window/program.h"
#include "name_lists/names.h"
#include "platform/gui_message_box.h"
#include "reliability/operations.h"
#include "reports/frm_mem_dates.h"
#include "ui_util/filtered_edit.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cerrno>

using namespace vxrel;

namespace {

QStringList trimmed(const QStringList& l) {
    QStringList out;
    for (const QString& s : l)
        out << trimRight(s);
    out.sort();
    return out;
}

QStringList shown(const ListBox* list) {
    QStringList out;
    for (int i = 0; list && i < list->count(); ++i)
        out << list->text(i);
    return trimmed(out);
}

// Every list that shows a file holds what the file holds.  At start-up a
// list whose file could not be read (named in a FILE ERROR box) is empty.
QString listsMatchFiles(Program& p, const QStringList& unread = {}) {
    QStringList names, providers;
    QList<DateRange> ranges;
    for (const FileStatus& st : {readNames(p.dir(), names), readProviders(p.dir(), providers),
                                 readDateRanges(p.dir(), ranges)})
        if (!st)
            return QStringLiteral("cannot read the lists back: ") + st.message();
    QStringList rangeNames;
    for (const DateRange& r : ranges)
        rangeNames << r.text(DateRange::Name);
    const QStringList n = trimmed(names), pr = trimmed(providers), rn = trimmed(rangeNames);
    auto differs = [&](const ListBox* list, const QStringList& file, const char* name) {
        const QStringList s = shown(list);
        return s != file && !(s.isEmpty() && unread.contains(QString::fromLatin1(name)));
    };
    if (differs(p.namesWindow()->list(), n, files::Names) ||
        differs(p.main->ListNames, n, files::Names) ||
        differs(p.newRecWindow()->ListNames, n, files::Names))
        return QStringLiteral("a name list differs from name.lst");
    if (differs(p.providersWindow()->list(), pr, files::Providers) ||
        differs(p.main->ListProv, pr, files::Providers) ||
        differs(p.newRecWindow()->ListProv, pr, files::Providers))
        return QStringLiteral("a provider list differs from provider.lst");
    if (differs(p.memDatesWindow()->LstRep, rn, files::Ranges) ||
        differs(p.main->LstRep, rn, files::Ranges))
        return QStringLiteral("a date range list differs from report.lst");
    return {};
}

void selectRow(ListBox* list, int row) {
    list->setCurrentRow(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(row).center());
}

struct WindowAction {
    const char* name;
    // Opens the window and fills it in; not counted.
    std::function<void(Program&)> setup;
    // What the user does that changes files.
    std::function<void(Program&)> act;
    QStringList mayBeMissing = {};
    // A fault known and not yet mended, showing when every call fails from
    // some call on; expected to fail until it is mended.
    const char* knownFault = nullptr;
    // The action is the start of the program itself, on files prepared by
    // setupFiles.
    bool isStartUp = false;
    std::function<void(const QString& dir)> setupFiles = {};
    // After a FILE ERROR of one failed call, the files are as before and the
    // user's second try, with nothing failing, gives the clean run's files.
    bool allOrNothing = false;
};

const QStringList Indexes = {QString::fromLatin1(files::DateIndex),
                             QString::fromLatin1(files::NameIndex),
                             QString::fromLatin1(files::ProviderIndex)};

void openUpdateForEdit(Program& p) {
    p.main->CmndUpdate->click();
    p.updateWindow()->CmndEdit->click();
}

const std::vector<WindowAction>& actions() {
    static const std::vector<WindowAction> all = {
        {"start-up: backup, settings written anew, an index rebuilt",
         {},
         {},
         {},
         nullptr,
         true,
         [](const QString& dir) {
             QFile::remove(dataPath(dir, QString::fromLatin1(files::Settings)));
             QFile::remove(dataPath(dir, QString::fromLatin1(files::ProviderIndex)));
         }},
        {"new claim",
         [](Program& p) {
             p.main->CmndNew->click();
             QTest::keyClicks(p.newRecWindow()->TxtNotes, QStringLiteral("new"));
             QTest::keyClicks(p.newRecWindow()->TxtCost, QStringLiteral("12.50"));
         },
         [](Program& p) { p.newRecWindow()->CmndOK->click(); },
         {},
         nullptr,
         false,
         {},
         true},
        {"update: save a claim",
         [](Program& p) {
             openUpdateForEdit(p);
             QTest::keyClicks(p.updateWindow()->TxtNotes, QStringLiteral(" more"));
         },
         [](Program& p) {
             p.updateWindow()->CmndSave->click();
             p.updateWindow()->CmndDone->click();
         }},
        {"update: save a changed date and close",
         [](Program& p) {
             openUpdateForEdit(p);
             // A click on the date box in edit mode puts today's date there.
             QTest::mouseClick(p.updateWindow()->TxtField[1], Qt::LeftButton);
         },
         [](Program& p) {
             p.updateWindow()->CmndSave->click();
             p.updateWindow()->CmndDone->click();
         },
         Indexes},
        {"update: delete a claim and close", [](Program& p) { p.main->CmndUpdate->click(); },
         [](Program& p) {
             p.updateWindow()->CmndDel->click();
             p.updateWindow()->CmndDone->click();
         }},
        {"family members: add",
         [](Program& p) {
             p.main->mnuFamily->trigger();
             p.namesWindow()->Text1->setText(QStringLiteral("Dora"));
         },
         [](Program& p) { p.namesWindow()->CmndAdd->click(); }},
        {"family members: delete",
         [](Program& p) {
             p.main->mnuFamily->trigger();
             selectRow(p.namesWindow()->list(), 1);
         },
         [](Program& p) { p.namesWindow()->CmndDel->click(); }},
        {"providers: add",
         [](Program& p) {
             p.main->mnuProviders->trigger();
             p.providersWindow()->Text1->setText(QStringLiteral("Eye Care"));
         },
         [](Program& p) { p.providersWindow()->CmndAdd->click(); }},
        {"providers: delete",
         [](Program& p) {
             p.main->mnuProviders->trigger();
             selectRow(p.providersWindow()->list(), 0);
         },
         [](Program& p) { p.providersWindow()->CmndDel->click(); }},
        {"memorized dates: add",
         [](Program& p) {
             p.main->mnuMemDates->trigger();
             p.memDatesWindow()->Text1->setText(QStringLiteral("2026"));
         },
         [](Program& p) { p.memDatesWindow()->CmndAdd->click(); }},
        {"memorized dates: delete",
         [](Program& p) {
             p.main->mnuMemDates->trigger();
             selectRow(p.memDatesWindow()->LstRep, 0);
         },
         [](Program& p) { p.memDatesWindow()->CmndDel->click(); }},
        {"cues on", {}, [](Program& p) { p.main->mnuCuesOn->trigger(); }},
        {"CHAMPUS: save sponsor data",
         [](Program& p) {
             p.main->mnuChampus->trigger();
             p.chData->TxtSponsor->setText(QStringLiteral("Doe, Jane"));
         },
         [](Program& p) { p.chData->CmndSave->click(); }},
        {"CHAMPUS: add a patient",
         [](Program& p) {
             p.main->mnuChampus->trigger();
             p.chData->TxtName->setText(QStringLiteral("Dora Public"));
         },
         [](Program& p) { p.chData->CmndAdd->click(); }},
        {"CHAMPUS: edit a patient",
         [](Program& p) {
             p.main->mnuChampus->trigger();
             p.chData->TxtName->setText(QStringLiteral("Ann Q Public"));
         },
         [](Program& p) { p.chData->CmndEdit->click(); }},
        {"CHAMPUS: delete a patient", [](Program& p) { p.main->mnuChampus->trigger(); },
         [](Program& p) { p.chData->CmndDelete->click(); }},
        {"restore the database",
         [](Program& p) {
             // A claim added this session, which the restore takes away.
             vxtest::must(p.store().addClaim(makeClaim("Eve", "05-05-2005", "Clinic")).status,
                          "adding a claim");
         },
         [](Program& p) { p.main->mnuRestore->trigger(); }, Indexes},
        {"restore from a saved copy",
         [](Program& p) {
             // A claim added since the start-up's copy, which the restore
             // takes away (keeping it in one more copy).
             vxtest::must(p.store().addClaim(makeClaim("Eve", "05-05-2005", "Clinic")).status,
                          "adding a claim");
             clock::setFixedNow(CopyTime.addSecs(60));
         },
         [](Program& p) {
             p.main->mnuRestoreCopy->trigger();
             if (!p.savedCopies)
                 return;
             p.savedCopies->LstCopies->setCurrentRow(0);
             msgtest::queueAnswer(Answer::Yes);
             p.savedCopies->CmndRestore->click();
         },
         Indexes},
    };
    return all;
}

struct Run {
    Snapshot before, after;
    Snapshot retried; // after the second try, when there was one
    int calls = 0;
    QList<msgtest::Call> boxes;
    QString problem;
};

Run runAction(const WindowAction& a, int call, bool onwards) {
    Run r;
    QTemporaryDir tmp(scratchBase() + QStringLiteral("/vorantix-win-XXXXXX"));
    restore(tmp.path(), fixture());
    faults::reset();
    msgtest::clearCalls();
    clock::setFixedNow(CopyTime);
    Program p(tmp.path());
    if (a.isStartUp) {
        a.setupFiles(tmp.path());
        r.before = snapshot(tmp.path());
    } else {
        if (!p.startUp()) {
            r.problem = QStringLiteral("start-up failed");
            return r;
        }
        // The start-up copies are made once the window is painted; the
        // operations below start from a finished start-up.
        p.finishStartUp();
        if (a.setup)
            a.setup(p);
        QApplication::processEvents();
        r.before = snapshot(tmp.path());
    }
    msgtest::clearCalls();
    if (call > 0)
        faults::failCall(call, ENOSPC, onwards);
    else
        faults::reset();
    if (a.isStartUp) {
        if (p.startUp())
            p.finishStartUp();
    } else
        a.act(p);
    QApplication::processEvents();
    r.calls = faults::callsMade();
    faults::reset();
    r.after = snapshot(tmp.path());
    r.boxes = msgtest::calls();
    const bool errorShown = std::any_of(r.boxes.begin(), r.boxes.end(), [](const msgtest::Call& c) {
        return c.title == QLatin1String("FILE ERROR");
    });
    if (a.allOrNothing && call > 0 && !onwards && errorShown) {
        a.act(p);
        QApplication::processEvents();
        r.retried = snapshot(tmp.path());
    }

    // The tables hold the claims of the file once the windows are closed,
    // unless the claim file itself could not be read (the box says so): then
    // they stay as last loaded until the next load.  A store loaded afresh
    // follows the index files.
    bool claimFileFailed = false;
    QStringList unread;
    for (const msgtest::Call& c : r.boxes) {
        if (c.title != QLatin1String("FILE ERROR"))
            continue;
        claimFileFailed |= c.text.contains(QLatin1String(files::Claims));
        for (const char* f : {files::Names, files::Providers, files::Ranges})
            if (a.isStartUp && c.text.contains(QLatin1String(f)))
                unread << QString::fromLatin1(f);
    }
    QString problem;
    if (!claimFileFailed && p.store().claimCount() != int(vxcheck::fileClaims(tmp.path()).size()))
        problem = QStringLiteral("ClaimCount differs from the claim file");
    ClaimStore fresh(tmp.path());
    const FileStatus st = fresh.load();
    if (problem.isEmpty())
        problem = st ? vxcheck::checkStore(tmp.path(), fresh, vxcheck::Tables::FollowIndexFiles,
                                           true, Today)
                     : QStringLiteral("load failed: ") + st.message();
    if (problem.isEmpty())
        problem = listsMatchFiles(p, unread);
    r.problem = problem;
    p.shutDown();
    return r;
}

bool isFileError(const msgtest::Call& c) {
    return c.title == QLatin1String("FILE ERROR");
}

} // namespace

class TestWindowFaults : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        msgtest::install();
        clock::setFixedToday(Today);
        clock::setFixedNow(CopyTime);
    }
    void cleanupTestCase() { msgtest::uninstall(); }
    void cleanup() { faults::reset(); }

    void everyCallFails_data();
    void everyCallFails();
};

void TestWindowFaults::everyCallFails_data() {
    QTest::addColumn<int>("action");
    for (size_t i = 0; i < actions().size(); ++i)
        QTest::newRow(actions()[i].name) << int(i);
}

void TestWindowFaults::everyCallFails() {
    QFETCH(int, action);
    const WindowAction& a = actions()[size_t(action)];
    const Run clean = runAction(a, 0, false);
    QVERIFY2(clean.problem.isEmpty(), qPrintable(clean.problem));
    for (const msgtest::Call& c : clean.boxes)
        QVERIFY2(!isFileError(c), qPrintable(c.text));
    QVERIFY(clean.after != clean.before);
    QVERIFY(clean.calls > 0);

    int errorsShown = 0;
    QStringList known; // what the known fault breaks
    for (int call = 1; call <= clean.calls; ++call) {
        for (bool onwards : {false, true}) {
            const Run r = runAction(a, call, onwards);
            const QString where = QStringLiteral("call %1 of %2%3: ")
                                      .arg(call)
                                      .arg(clean.calls)
                                      .arg(onwards ? QStringLiteral(" and on") : QString());
            QList<msgtest::Call> errors;
            for (const msgtest::Call& c : r.boxes)
                if (isFileError(c))
                    errors << c;
            if (errors.isEmpty()) {
                QVERIFY2(r.after == clean.after,
                         qPrintable(where + QStringLiteral("no FILE ERROR, files differ")));
            } else {
                ++errorsShown;
                // The box names a file and the system's reason.
                const QString reason = FileStatus::fromErrno(QString(), ENOSPC).reason;
                QVERIFY2(errors.first().text.contains(reason) &&
                             errors.first().text.contains(QLatin1Char('.')),
                         qPrintable(where + errors.first().text));
                if (a.allOrNothing && !onwards) {
                    QVERIFY2(r.after == r.before,
                             qPrintable(where + QStringLiteral("FILE ERROR, files changed: ") +
                                        changedFiles(r.before, r.after).join(u' ')));
                    QVERIFY2(r.retried == clean.after,
                             qPrintable(where +
                                        QStringLiteral("the second try differs from a "
                                                       "clean run: ") +
                                        changedFiles(clean.after, r.retried).join(u' ')));
                }
            }
            const QString files = checkFiles(r.before, clean.after, r.after, a.mayBeMissing);
            QVERIFY2(files.isEmpty(), qPrintable(where + files));
            if (a.knownFault && onwards && !r.problem.isEmpty()) {
                known << where + r.problem;
                continue;
            }
            QVERIFY2(r.problem.isEmpty(), qPrintable(where + r.problem));
        }
    }
    QVERIFY(errorsShown > 0);
    if (a.knownFault) {
        QEXPECT_FAIL("", a.knownFault, Continue);
        QVERIFY2(known.isEmpty(), qPrintable(known.join(QStringLiteral("; "))));
    }
    qInfo("%s: %d file-system calls, %d injected runs, %d showed FILE ERROR", a.name, clean.calls,
          clean.calls * 2, errorsShown);
}

QTEST_MAIN(TestWindowFaults)
#include "test_window_faults.moc"
