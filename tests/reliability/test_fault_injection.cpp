// Every file-changing operation, with each of its file-system calls failed in
// turn: once alone and once with every later call failing too, with no
// space, no permission and an I/O error.
#include "reliability/operations.h"

#include <QTest>

#include <cerrno>

using namespace vxrel;

// Lets a status be a column of test data. It has to stand outside any namespace and before the
// first use of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(vx::FileStatus)

class TestFaultInjection : public QObject {
    Q_OBJECT
  private slots:
    // Runs after each row, even when a failed check has left the test function early, so an armed
    // fault cannot reach the next row.
    void cleanup() { faults::reset(); }

    void everyCallFails_data();
    void everyCallFails();
    void successIsToldByTheCodeNotTheText_data();
    void successIsToldByTheCodeNotTheText();
};

void TestFaultInjection::successIsToldByTheCodeNotTheText_data() {
    QTest::addColumn<FileStatus>("status");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("error");
    const QString f = QStringLiteral("vorantix.dat");
    QTest::newRow("success") << FileStatus::success() << true << 0;
    QTest::newRow("system failure") << FileStatus::fromErrno(f, ENOSPC) << false << ENOSPC;
    QTest::newRow("program failure")
        << FileStatus::failure(f, QStringLiteral("wrong record length")) << false
        << FileStatus::NotSystemError;
    // With no text to go by, a status judged by its reason would pass for a success.
    QTest::newRow("failure without a text")
        << FileStatus::failure(f, QString()) << false << FileStatus::NotSystemError;
    // An errno of 0 kept as it is would equal the code of success, so it must be turned into the
    // code for failures that are not the system's.
    QTest::newRow("system call failing without errno")
        << FileStatus::fromErrno(f, 0) << false << FileStatus::NotSystemError;
}

void TestFaultInjection::successIsToldByTheCodeNotTheText() {
    QFETCH(FileStatus, status);
    QFETCH(bool, ok);
    QFETCH(int, error);
    QCOMPARE(status.ok(), ok);
    // The conversion is checked beside ok() because the tests and their callers use a status
    // directly as a condition.
    QCOMPARE(bool(status), ok);
    QCOMPARE(status.error, error);
}

void TestFaultInjection::everyCallFails_data() {
    QTest::addColumn<int>("op");
    for (size_t i = 0; i < operations().size(); ++i)
        QTest::newRow(operations()[i].name) << int(i);
}

// A run without a fault gives the number of calls and the expected files. The operation is then
// repeated for each call, error and mode: 10 calls make 10 x 3 x 2 = 60 runs.
void TestFaultInjection::everyCallFails() {
    QFETCH(int, op);
    const Operation& o = operations()[size_t(op)];

    // Calls are numbered from 1, so call 0 fails nothing.
    const Outcome clean = runWithFault(o, 0, 0, false);
    QVERIFY2(clean.status, qPrintable(clean.status.message()));
    QVERIFY2(clean.storeProblem.isEmpty(), qPrintable(clean.storeProblem));
    QVERIFY2(clean.reloadProblem.isEmpty(), qPrintable(clean.reloadProblem));
    // The operation changes something, or the checks below could not tell.
    QVERIFY(clean.after != clean.before);
    QVERIFY(clean.calls > 0);

    int failures = 0;
    QStringList known; // what the known fault breaks
    for (int call = 1; call <= clean.calls; ++call) {
        for (int err : {ENOSPC, EACCES, EIO}) {
            // With a single failure the operation can still undo its work; with every later call
            // failing, the undo fails as well.
            for (bool onwards : {false, true}) {
                const Outcome r = runWithFault(o, call, err, onwards);
                const QString where = QStringLiteral("call %1 of %2 failing with %3%4: ")
                                          .arg(call)
                                          .arg(clean.calls)
                                          .arg(QString::fromLocal8Bit(strerror(err)))
                                          .arg(onwards ? QStringLiteral(" and on") : QString());
                if (r.status) {
                    // Success is only right when the failed call did not matter.
                    QVERIFY2(r.after == clean.after,
                             qPrintable(where + QStringLiteral("reported success, files differ")));
                } else {
                    ++failures;
                    // The failure names a file the user knows (a scratch file
                    // at most as the detail) and the injected reason.
                    QVERIFY2(!r.status.fileName.isEmpty(), qPrintable(where + r.status.message()));
                    QVERIFY2(!isScratch(r.status.fileName), qPrintable(where + r.status.message()));
                    // The reason is compared with one made from the same error and no file name,
                    // so it must be the plain system text without added detail.
                    QCOMPARE(r.status.reason, FileStatus::fromErrno(QString(), err).reason);
                    QCOMPARE(r.status.error, err);
                    // Only asked of single failures, since putting files back needs calls that
                    // would fail too in the other mode.
                    if (o.allOrNothing && !onwards)
                        QVERIFY2(r.after == r.before,
                                 qPrintable(where + QStringLiteral("failed, files changed: ") +
                                            changedFiles(r.before, r.after).join(u' ')));
                }
                // Runs after successes and failures alike, and is given the files both as they
                // were and as a clean run leaves them.
                const QString files = checkFiles(r.before, clean.after, r.after, o.mayBeMissing);
                QVERIFY2(files.isEmpty(), qPrintable(where + files));
                // Problems are collected here rather than checked, because a failed QVERIFY2 would
                // end the function and skip the remaining calls. Single failures get no such
                // leniency.
                if (o.knownFault && onwards) {
                    for (const QString& p : {r.storeProblem, r.reloadProblem})
                        if (!p.isEmpty())
                            known << where + p;
                    continue;
                }
                QVERIFY2(r.storeProblem.isEmpty(), qPrintable(where + r.storeProblem));
                QVERIFY2(r.reloadProblem.isEmpty(), qPrintable(where + r.reloadProblem));
            }
        }
    }
    // Without one reported failure the injected faults never reached the operation, or it
    // swallowed them all.
    QVERIFY(failures > 0);
    if (o.knownFault) {
        // The next check is expected to fail. If nothing was collected it passes, which Qt Test
        // reports as an unexpected pass, so an outdated mark does not go unnoticed.
        QEXPECT_FAIL("", o.knownFault, Continue);
        QVERIFY2(known.isEmpty(), qPrintable(known.join(QStringLiteral("; "))));
    }
    // The factor 6 is three errors times two modes and must follow the loops above.
    qInfo("%s: %d file-system calls, %d injected runs, %d reported failure", o.name, clean.calls,
          clean.calls * 6, failures);
}

QTEST_GUILESS_MAIN(TestFaultInjection)
#include "test_fault_injection.moc"
