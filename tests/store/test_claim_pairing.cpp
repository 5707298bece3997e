// Pairing claim identities with the claims of a claim file changed outside
// the program: which identity each position gets, and which identities are
// left without a claim (kept, never dropped).
#include "common/support.h"
#include "store/claim_pairing.h"

#include <QTest>

using namespace vx;
using vxtest::makeClaim;

namespace {

// The claims of the cases, by letter.  B1 is B with its insurer fields
// edited, B2 is B with its member changed; A and A1 are equal claims apart
// from their insurer fields.
ClaimRecord claim(const QString& name) {
    static const QMap<QString, ClaimRecord> claims = {
        {QStringLiteral("A"), makeClaim({"Ann", "01-05-2026", "Clinic", "x-ray", 12000})},
        {QStringLiteral("A1"),
         makeClaim({"Ann", "01-05-2026", "Clinic", "x-ray", 12000, 0, "01-09-2026"})},
        {QStringLiteral("B"), makeClaim({"Bob", "02-01-2026", "Dr. Smith", "", 5000})},
        {QStringLiteral("B1"), makeClaim({"Bob", "02-01-2026", "Dr. Smith", "", 5000, 0,
                                          "02-03-2026", "02-20-2026", 4000})},
        {QStringLiteral("B2"), makeClaim({"Bea", "02-01-2026", "Dr. Smith", "", 5000})},
        {QStringLiteral("C"), makeClaim({"Carl", "03-01-2026", "Lab", "", 900})},
        {QStringLiteral("D"), makeClaim({"Dee", "04-01-2026", "Dentist", "", 30000})},
        {QStringLiteral("X"), makeClaim({"Xan", "05-01-2026", "Clinic", "", 100})},
    };
    Q_ASSERT(claims.contains(name));
    return claims.value(name);
}

QByteArray fileOf(const QStringList& names) {
    QList<ClaimRecord> claims;
    for (const QString& n : names)
        claims << claim(n);
    return vxtest::claimFile(claims);
}

// "A B C" -> {A, B, C}
QStringList words(const char* text) {
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

class TestClaimPairing : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void pairs_data();
    void pairs();
    void fingerprintLeavesOutTheRecordNumber();
};

// previous: the identities 1, 2, ... paired with the claims named, at
// positions 1, 2, ...; "-" for an identity that had no claim then, and
// "name<prev" for a claim whose save may not have reached the file (the
// fingerprint is name, the one before it prev).  now: the claim file.
// expected: the identity of each position (0: none), then the identities left
// without a claim.
void TestClaimPairing::pairs_data() {
    QTest::addColumn<QStringList>("previous");
    QTest::addColumn<QStringList>("now");
    QTest::addColumn<QList<qint64>>("expected");
    QTest::addColumn<QList<qint64>>("withoutClaim");

    using L = QList<qint64>;
    QTest::newRow("unchanged") << words("A B C") << words("A B C") << L{1, 2, 3} << L{};
    QTest::newRow("delete with renumbering done outside")
        << words("A B C D") << words("A C D") << L{1, 3, 4} << L{2};
    QTest::newRow("an older copy put back: B as it was, D not yet added")
        << words("A B1 C D") << words("A B C") << L{1, 2, 3} << L{4};
    QTest::newRow("claims reordered") << words("A B C") << words("C A B") << L{3, 1, 2} << L{};
    QTest::newRow("a claim inserted in front")
        << words("A B") << words("X A B") << L{0, 1, 2} << L{};
    QTest::newRow("insurer fields edited outside")
        << words("A B") << words("A B1") << L{1, 2} << L{};
    QTest::newRow("member edited outside: not the same claim")
        << words("A B") << words("A B2") << L{1, 0} << L{2};
    QTest::newRow("the fingerprint wins over member, date, provider and cost")
        << words("B B1") << words("B1 B") << L{2, 1} << L{};
    QTest::newRow("equal claims keep their order when moved")
        << words("A A B") << words("X A A B") << L{0, 1, 2, 3} << L{};
    QTest::newRow("one of two equal claims deleted")
        << words("A A B") << words("A B") << L{1, 3} << L{2};
    QTest::newRow("equal keys told apart by order after an outside edit")
        << words("A A1 C") << words("A1 A C") << L{2, 1, 3} << L{};
    QTest::newRow("equal keys, both edited: paired in order")
        << words("A A") << words("A1 A1") << L{1, 2} << L{};
    QTest::newRow("a save killed before the claim file: paired by the claim before it")
        << words("A B2<B") << words("A B") << L{1, 2} << L{};
    QTest::newRow("a save that reached the claim file")
        << words("A B2<B") << words("A B2") << L{1, 2} << L{};
    QTest::newRow("details without a claim find it again")
        << QStringList{QStringLiteral("A"), QStringLiteral("-D")} << words("A D") << L{1, 2} << L{};
    QTest::newRow("empty claim file") << words("A B") << QStringList{} << L{} << L{1, 2};
    QTest::newRow("no identities") << QStringList{} << words("A B") << L{0, 0} << L{};
}

void TestClaimPairing::pairs() {
    QFETCH(QStringList, previous);
    QFETCH(QStringList, now);
    QFETCH(QList<qint64>, expected);
    QFETCH(QList<qint64>, withoutClaim);

    std::vector<PairedIdentity> ids;
    for (int i = 0; i < previous.size(); ++i) {
        QString name = previous[i];
        PairedIdentity id;
        id.identity = i + 1;
        id.position = i + 1;
        if (name.startsWith(QLatin1Char('-'))) {
            id.position = 0;
            name = name.mid(1);
        }
        const int lt = int(name.indexOf(QLatin1Char('<')));
        if (lt >= 0) {
            id.previousFingerprint = claimFingerprint(claim(name.mid(lt + 1)).data());
            name = name.left(lt);
        }
        id.fingerprint = claimFingerprint(claim(name).data());
        ids.push_back(id);
    }
    const Pairing p = pairClaims(ids, fileOf(now));
    QCOMPARE(QList<qint64>(p.identityAt.begin(), p.identityAt.end()), expected);
    QCOMPARE(QList<qint64>(p.withoutClaim.begin(), p.withoutClaim.end()), withoutClaim);
    // Every identity whose position or fingerprint is not as given is to be
    // written back, and no other.
    for (const PairedIdentity& id : ids) {
        const int pos = int(std::find(p.identityAt.begin(), p.identityAt.end(), id.identity) -
                            p.identityAt.begin()) +
                        1;
        const int newPos = pos > int(p.identityAt.size()) ? 0 : pos;
        const bool same =
            newPos == id.position && id.previousFingerprint.isEmpty() &&
            (newPos == 0 || claimFingerprint(claim(now[newPos - 1]).data()) == id.fingerprint);
        const bool moved = std::find(p.moved.begin(), p.moved.end(), id.identity) != p.moved.end();
        QVERIFY2(moved == !same, qPrintable(QStringLiteral("identity %1").arg(id.identity)));
    }
}

void TestClaimPairing::fingerprintLeavesOutTheRecordNumber() {
    ClaimRecord a = claim(QStringLiteral("A"));
    ClaimRecord b = a;
    a.setRecordNumber(1);
    b.setRecordNumber(7);
    QCOMPARE(claimFingerprint(a.data()), claimFingerprint(b.data()));
    QCOMPARE(fingerprintHash(a.data()), fingerprintHash(b.data()));
    QCOMPARE(claimFingerprint(a.data()).size(), FingerprintSize);
    // One byte anywhere past the record number changes the hash.
    for (int i = FingerprintOffset; i < ClaimRecord::Size; ++i) {
        ClaimRecord c = a;
        c.data()[i] = char(c.data()[i] ^ 0x01);
        QVERIFY2(fingerprintHash(c.data()) != fingerprintHash(a.data()),
                 qPrintable(QString::number(i)));
    }
}

QTEST_GUILESS_MAIN(TestClaimPairing)
#include "test_claim_pairing.moc"
