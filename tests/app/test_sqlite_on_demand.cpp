// The program loads SQLite when it is first called, not when it starts:
// the claims' details are written and read through it as through the linked
// library, the program itself does not link it, and without the library the
// details file is reported and the claims still work.
//
// This test is built twice: as itself, with the program's on-demand SQLite,
// and as test_sqlite_unavailable, with it pointed at a library that is not
// there (VORANTIX_SQLITE_MISSING).

#include "common/support.h"
#include "store/claim_store.h"
#include "store/details_db.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vx;
using vxtest::makeClaim;

namespace {

void writeClaims(const QString& dir) {
    vxtest::writeFile(dir + QStringLiteral("/vorantix.dat"),
                      vxtest::claimFile({makeClaim({"Ann", "01-05-2026", "Clinic", "a", 12000}),
                                         makeClaim({"Bob", "02-01-2026", "Dentist", "b", 5000})}));
}

[[maybe_unused]] ClaimDetails someDetails() {
    ClaimDetails d;
    d.insurer[0].status = ClaimStatus::Denied;
    d.insurer[0].claimNumber = QStringLiteral("IC-77");
    d.insurer[0].denialReason = QStringLiteral("not covered");
    d.log = {{QDate(2026, 3, 1), QStringLiteral("called, ref 4471")}};
    return d;
}

} // namespace

class TestSqliteOnDemand : public QObject {
    Q_OBJECT
  private slots:
#ifndef VORANTIX_SQLITE_MISSING
    void detailsWrittenAndReadBack();
    void programDoesNotLinkIt();
#else
    void withoutTheLibraryTheClaimsWork();
#endif
};

#ifndef VORANTIX_SQLITE_MISSING
void TestSqliteOnDemand::detailsWrittenAndReadBack() {
    QTemporaryDir dir;
    writeClaims(dir.path());
    {
        ClaimStore store(dir.path());
        vxtest::must(store.load(), "load");
        vxtest::must(store.writeDetails(2, someDetails()), "write details");
    }
    ClaimStore store(dir.path());
    vxtest::must(store.load(), "load");
    vxtest::must(store.openDetails(), "open details");
    QCOMPARE(store.details().state(), DetailsDb::State::Open);
    ClaimDetails read;
    vxtest::must(store.readDetails(2, read), "read details");
    QVERIFY(read == someDetails());
    vxtest::must(store.readDetails(1, read), "read details");
    QVERIFY(read == ClaimDetails());
}

void TestSqliteOnDemand::programDoesNotLinkIt() {
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(VORANTIX_PROGRAM_PATH)});
    QVERIFY(ldd.waitForFinished(30000));
    QCOMPARE(ldd.exitCode(), 0);
    const QByteArray libs = ldd.readAllStandardOutput();
    QVERIFY(libs.contains("libQt6Core"));
    QVERIFY2(!libs.contains("libsqlite3"), libs.constData());
}
#else
void TestSqliteOnDemand::withoutTheLibraryTheClaimsWork() {
    QTemporaryDir dir;
    writeClaims(dir.path());
    vxtest::writeFile(dir.path() + QStringLiteral("/vorantix.db"), QByteArray("SQLite format 3"));
    ClaimStore store(dir.path());
    vxtest::must(store.load(), "load");
    QCOMPARE(store.claimCount(), 2);
    (void)store.openDetails();
    DetailsDb& details = store.details();
    QCOMPARE(details.state(), DetailsDb::State::Damaged);
    QVERIFY2(details.message().contains(QStringLiteral("SQLite cannot be loaded")) &&
                 details.message().contains(QStringLiteral("libvorantix-no-such-sqlite.so.0")),
             qPrintable(details.message()));
    // The claims are read and changed as always; the file is left as it was.
    ClaimRecord c;
    vxtest::must(store.readClaim(2, c), "read claim");
    QCOMPARE(vxtest::readFile(dir.path() + QStringLiteral("/vorantix.db")),
             QByteArray("SQLite format 3"));
}
#endif

QTEST_MAIN(TestSqliteOnDemand)
#include "test_sqlite_on_demand.moc"
