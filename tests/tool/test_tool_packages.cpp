// vorantix-tool claim-package and package: the PDF for an insurer passes
// qpdf --check and holds the cover page and the right documents' pages; the
// tax ZIP passes unzip -t, names its documents uniquely and indexes them in
// a CSV that parses.
#include "common/support.h"
#include "common/tool_run.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using vxtest::runTool;

namespace {

// A PDF of `pages` pages, each saying its title and number.
void writePdf(const QString& path, const QString& title, int pages) {
    QPdfWriter w(path);
    // At 72 dots an inch, one drawing unit is a point and a Letter page is 612 by 792, so the text
    // and the 500 by 600 box below fit. Both are set before the painter starts on the writer.
    w.setPageSize(QPageSize(QPageSize::Letter));
    w.setResolution(72);
    // Declared after the writer, so it is destroyed first and finishes the document while the
    // writer still exists.
    QPainter p(&w);
    QFont f = p.font();
    f.setPixelSize(22);
    p.setFont(f);
    for (int i = 1; i <= pages; ++i) {
        // The writer starts out on page one, so a new page is asked for only from the second on;
        // otherwise the file would have one page too many.
        if (i > 1)
            w.newPage();
        p.drawText(QPoint(60, 100), QStringLiteral("%1, page %2").arg(title).arg(i));
        p.drawRect(50, 60, 500, 600);
    }
}

// Returns standard output only and waits up to 60 seconds. Callers that care whether the program
// succeeded pass code; the others judge by the output.
QByteArray run(const QString& program, const QStringList& args, int* code = nullptr) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (code)
        *code = p.exitCode();
    return p.readAllStandardOutput();
}

// RFC 4180 rows of a CSV text.
QList<QStringList> parseCsv(const QByteArray& bytes) {
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    // Remembers between characters whether the text is inside quotes, where commas and line breaks
    // belong to the cell and do not end it.
    bool quoted = false;
    const QString t = QString::fromUtf8(bytes);
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (quoted) {
            // Two quotes inside a quoted cell mean one: "a""b" gives a"b. The length is tested
            // before the next character is read, and the extra step skips the second quote so that
            // it does not close the cell.
            if (c == QLatin1Char('"') && i + 1 < t.size() && t[i + 1] == QLatin1Char('"')) {
                cell += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << cell;
            cell.clear();
        } else if (c == QLatin1Char('\n')) {
            // A row is returned once its line feed is met, which also ends its last cell; an empty
            // cell between two commas is kept as an empty string.
            row << cell;
            rows << row;
            row.clear();
            // Clearing both here starts the next row empty. A carriage return outside quotes is
            // dropped below, so rows ending in CR LF read the same as those ending in LF.
            cell.clear();
        } else if (c != QLatin1Char('\r')) {
            cell += c;
        }
    }
    return rows;
}

} // namespace

// initTestCase() fills one folder with claims and documents, and all rows of both tests read it.
// They add only their own output files, named after their arguments, so rows do not depend on each
// other. Outside programs then check the results; where one is not installed, the checks that need
// it are left out.
class TestToolPackages : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase();
    void claimPackage_data();
    void claimPackage();
    void taxPackage_data();
    void taxPackage();

  private:
    QTemporaryDir tmp;
    QStringList dir;
    // Without qpdf the locked bill cannot be made, so it is not attached, and the tests expect one
    // document less.
    bool haveQpdf = false;
};

// Ann's claim 1 has an itemized bill as a PNG and a receipt; Bob's claim 2
// a two-page bill, the primary insurer's EOB, a second EOB and a bill
// protected by a password.
void TestToolPackages::initTestCase() {
    QVERIFY(tmp.isValid());
    vxtest::writeFile(tmp.filePath(QStringLiteral("vorantix.dat")), vxtest::twoClaimFile());
    dir = {QStringLiteral("--dir"), tmp.path()};
    haveQpdf = !QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty();
    const QString in = tmp.filePath(QStringLiteral("in/"));
    QVERIFY(QDir().mkpath(in));
    writePdf(in + QStringLiteral("bob bill.pdf"), QStringLiteral("ITEMIZED BILL"), 2);
    writePdf(in + QStringLiteral("bob eob.pdf"), QStringLiteral("EXPLANATION OF BENEFITS"), 1);
    writePdf(in + QStringLiteral("bob eob 2.pdf"), QStringLiteral("EOB, CORRECTED"), 1);
    writePdf(in + QStringLiteral("ann receipt.pdf"), QStringLiteral("RECEIPT"), 1);
    QImage bill(400, 520, QImage::Format_RGB32);
    bill.fill(Qt::white);
    {
        // The braces around this painter end it before the image is saved below.
        QPainter p(&bill);
        p.drawText(QRect(0, 0, 400, 80), Qt::AlignCenter, QStringLiteral("CLINIC BILL 240.00"));
        p.drawRect(10, 10, 380, 500);
    }
    QVERIFY(bill.save(in + QStringLiteral("ann bill.png")));
    // The same picture under a second format: in the tax ZIP the two bills differ by their
    // extension alone.
    QVERIFY(bill.save(in + QStringLiteral("ann bill.jpg"), "JPEG"));
    // Each entry is claim, file and kind. The order matters: the covers in claimPackage_data()
    // expect a claim's documents in the order they are attached here.
    const QStringList attach[] = {
        {QStringLiteral("1"), in + QStringLiteral("ann bill.png"), QStringLiteral("bill")},
        {QStringLiteral("1"), in + QStringLiteral("ann bill.jpg"), QStringLiteral("bill")},
        {QStringLiteral("1"), in + QStringLiteral("ann receipt.pdf"), QStringLiteral("receipt")},
        {QStringLiteral("2"), in + QStringLiteral("bob bill.pdf"), QStringLiteral("bill")},
        {QStringLiteral("2"), in + QStringLiteral("bob eob.pdf"), QStringLiteral("eob")},
        {QStringLiteral("2"), in + QStringLiteral("bob eob 2.pdf"), QStringLiteral("eob")},
    };
    for (const QStringList& a : attach) {
        const auto r = runTool(dir + QStringList{QStringLiteral("attach"), a[0], a[1],
                                                 QStringLiteral("--kind"), a[2]});
        QVERIFY2(r.code == 0, r.err.constData());
    }
    // Made from Bob's plain bill with a user password, so it cannot be opened without one. It is
    // attached after that bill and so becomes his second one, with "(2)" in the tax ZIP.
    if (haveQpdf) {
        const QString locked = in + QStringLiteral("bob locked bill.pdf");
        int code = -1;
        run(QStringLiteral("qpdf"),
            {QStringLiteral("--encrypt"), QStringLiteral("user"), QStringLiteral("owner"),
             QStringLiteral("256"), QStringLiteral("--"), in + QStringLiteral("bob bill.pdf"),
             locked},
            &code);
        QCOMPARE(code, 0);
        QCOMPARE(runTool(dir + QStringList{QStringLiteral("attach"), QStringLiteral("2"), locked,
                                           QStringLiteral("--kind"), QStringLiteral("bill")})
                     .code,
                 0);
    }
    // Gives Bob's claim the number IC-77, which the secondary insurer's cover and the index of the
    // tax ZIP must both show.
    const auto status =
        runTool(dir + QStringList{QStringLiteral("status"), QStringLiteral("2"),
                                  QStringLiteral("--insurer"), QStringLiteral("primary"),
                                  QStringLiteral("--set"), QStringLiteral("paid"),
                                  QStringLiteral("--claim-number"), QStringLiteral("IC-77")});
    QCOMPARE(status.code, 0);
}

void TestToolPackages::claimPackage_data() {
    QTest::addColumn<QStringList>("claims");
    QTest::addColumn<QString>("insurer");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("cover"); // lines the cover must hold

    // The cover counts as page 1, so the two-page bill takes pages 2-3 and the total is 3. The
    // locked bill adds no page, and the EOBs are left out for the primary.
    QTest::newRow("primary: the bills")
        << QStringList{"2"} << "primary" << 3
        << QStringList{"CLAIM PACKAGE FOR THE PRIMARY INSURER",
                       "Claim 002: Bob, 02-20-2026, Dr. Smith",
                       "Itemized bill \"bob bill.pdf\" (pages 2-3)"};
    // One cover page, two of the bill and one for each of the two EOBs make 5.
    QTest::newRow("secondary: the bills and the primary's EOBs")
        << QStringList{"2"} << "secondary" << 5
        << QStringList{"Primary insurer's claim number IC-77",
                       "Itemized bill \"bob bill.pdf\" (pages 2-3)", "EOB \"bob eob.pdf\" (page 4)",
                       "EOB \"bob eob 2.pdf\" (page 5)"};
    // The cover, one page for each of Ann's two images and two for Bob's bill make 5. Ann's
    // receipt is not part of the package.
    QTest::newRow("two claims, images one a page")
        << QStringList{"1", "2"} << "primary" << 5
        << QStringList{"2 claim(s)", "Itemized bill \"ann bill.png\" (page 2)",
                       "Itemized bill \"ann bill.jpg\" (page 3)",
                       "Itemized bill \"bob bill.pdf\" (pages 4-5)"};
}

void TestToolPackages::claimPackage() {
    QFETCH(QStringList, claims);
    QFETCH(QString, insurer);
    QFETCH(int, pages);
    QFETCH(QStringList, cover);
    // The claims and the insurer go into the name, as in "package 1-2 primary.pdf", so no row
    // finds the file of another.
    const QString out = tmp.filePath(QStringLiteral("package %1 %2.pdf"))
                            .arg(claims.join(QLatin1Char('-')), insurer);
    const auto r =
        runTool(dir + QStringList{QStringLiteral("claim-package")} + claims +
                QStringList{QStringLiteral("--insurer"), insurer, QStringLiteral("--output"), out});
    QVERIFY2(r.code == 0, r.err.constData());
    QVERIFY(r.out.contains(QByteArray::number(pages) + " page(s)"));
    struct stat sb {};
    QCOMPARE(::stat(QFile::encodeName(out).constData(), &sb), 0);
    // The mask drops the file type and leaves the permission bits: only the owner may read or
    // write the package.
    QCOMPARE(sb.st_mode & 0777, mode_t(0600));
    if (haveQpdf) {
        int code = -1;
        const QByteArray check =
            run(QStringLiteral("qpdf"), {QStringLiteral("--check"), out}, &code);
        QVERIFY2(code == 0, check.constData());
        QCOMPARE(run(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), out}).trimmed(),
                 QByteArray::number(pages));
        // A document that cannot be included must be named in the output, not dropped silently.
        // This stands under haveQpdf because the locked bill exists only then.
        if (claims.contains(QStringLiteral("2")) && insurer == QLatin1String("primary"))
            QVERIFY(r.out.contains("\"bob locked bill.pdf\": a PDF protected by a password"));
    }
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Ends the row as passed, not skipped, since the checks above have already been made.
    if (pdftotext.isEmpty())
        return;
    // Reads page 1 only, so a line found here is on the cover and not in a document. The layout
    // option pads with blanks and breaks lines, so runs of white space are reduced to one blank on
    // both sides of the comparison.
    const QString text =
        QString::fromUtf8(
            run(pdftotext, {QStringLiteral("-layout"), QStringLiteral("-f"), QStringLiteral("1"),
                            QStringLiteral("-l"), QStringLiteral("1"), out, QStringLiteral("-")}))
            .simplified();
    for (const QString& line : cover)
        QVERIFY2(text.contains(line.simplified()), qPrintable(text));
    // The documents' own pages follow, not drawn again: their text is there.
    const QString all = QString::fromUtf8(run(pdftotext, {out, QStringLiteral("-")}));
    // Holds for every row because each one includes claim 2.
    QVERIFY(all.contains(QStringLiteral("ITEMIZED BILL, page 2")));
    QCOMPARE(all.contains(QStringLiteral("EXPLANATION OF BENEFITS, page 1")),
             insurer == QLatin1String("secondary"));
    // Says most in the row with two claims, as the receipt belongs to claim 1.
    QVERIFY(!all.contains(QStringLiteral("RECEIPT, page 1")));
    // With this variable set to a folder, the pages of the two-claim package are also saved there
    // as pictures to look at; no check depends on them.
    const QString shots = qEnvironmentVariable("VORANTIX_DOCUMENTS_SHOTS");
    if (!shots.isEmpty() && claims.size() == 2)
        run(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), out,
             shots + QStringLiteral("/claim_package_page")});
}

void TestToolPackages::taxPackage_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("files");
    // These lists must stay in sorted order, because taxPackage() compares them with a sorted list
    // without sorting them. "EOB (2).pdf" comes before "EOB.pdf" since a blank sorts before a dot.
    const QStringList bob = {"2026-02-20 Bob Dr. Smith EOB (2).pdf",
                             "2026-02-20 Bob Dr. Smith EOB.pdf",
                             "2026-02-20 Bob Dr. Smith Itemized bill (2).pdf",
                             "2026-02-20 Bob Dr. Smith Itemized bill.pdf"};
    // The two bills need no number, as their extensions already make the names unique. Ann's
    // January date also keeps ann + bob sorted.
    const QStringList ann = {"2026-01-15 Ann Clinic Itemized bill.jpg",
                             "2026-01-15 Ann Clinic Itemized bill.png",
                             "2026-01-15 Ann Clinic Receipt.pdf"};
    QTest::newRow("the year") << QStringList{"--year", "2026"} << ann + bob;
    // The member is given in lower case and must still find Bob.
    QTest::newRow("one member") << QStringList{"--year", "2026", "--member", "bob"} << bob;
    // No claims is not an error: the ZIP is written with an index that has only its heading.
    QTest::newRow("a year without claims") << QStringList{"--year", "2025"} << QStringList{};
}

void TestToolPackages::taxPackage() {
    QFETCH(QStringList, options);
    QFETCH(QStringList, files);
    // The locked bill goes into the ZIP as a file like the others, unlike in the claim package, so
    // it is expected whenever it could be made.
    if (!haveQpdf)
        files.removeAll(QStringLiteral("2026-02-20 Bob Dr. Smith Itemized bill (2).pdf"));
    const QString out =
        tmp.filePath(QStringLiteral("tax %1.zip")).arg(options.join(QLatin1Char('-')));
    const auto r = runTool(dir + QStringList{QStringLiteral("package")} + options +
                           QStringList{QStringLiteral("--output"), out});
    QVERIFY2(r.code == 0, r.err.constData());
    struct stat sb {};
    QCOMPARE(::stat(QFile::encodeName(out).constData(), &sb), 0);
    QCOMPARE(sb.st_mode & 0777, mode_t(0600));
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    // Reported as skipped, because nothing about the content of the ZIP has been checked yet.
    if (unzip.isEmpty())
        QSKIP("unzip is not installed");
    int code = -1;
    const QByteArray tested = run(unzip, {QStringLiteral("-t"), out}, &code);
    QVERIFY2(code == 0, tested.constData());
    // Lists one entry name a line. Sorting removes any dependence on the order inside the ZIP, and
    // comparing whole lists also catches a name that occurs twice.
    QStringList names = QString::fromUtf8(run(unzip, {QStringLiteral("-Z1"), out}))
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    names.sort();
    QStringList expected = files + QStringList{QStringLiteral("index.csv")};
    expected.sort();
    QCOMPARE(names, expected);
    const QList<QStringList> rows =
        parseCsv(run(unzip, {QStringLiteral("-p"), out, QStringLiteral("index.csv")}));
    QCOMPARE(rows.size(), files.size() + 1);
    QCOMPARE(rows[0], (QStringList{"record", "claim number", "member", "claim date", "provider",
                                   "cost", "paid", "kind", "file", "sha256"}));
    QStringList indexed;
    // Row 0 is the heading. The check for ten cells comes first because the code below reads cells
    // 8 and 9, the file name and its hash.
    for (qsizetype i = 1; i < rows.size(); ++i) {
        QCOMPARE(rows[i].size(), 10);
        indexed << rows[i][8];
        // Each row's hash is that of the file it names.
        const QByteArray bytes = run(unzip, {QStringLiteral("-p"), out, rows[i][8]});
        QCOMPARE(QString::fromLatin1(
                     QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()),
                 rows[i][9]);
        // The claim's seven leading cells are repeated for each of its documents, so all of Bob's
        // rows must agree on them.
        if (rows[i][2] == QLatin1String("Bob"))
            QCOMPARE(rows[i].mid(0, 7), (QStringList{"2", "IC-77", "Bob", "2026-02-20", "Dr. Smith",
                                                     "125.00", "50.00"}));
    }
    indexed.sort();
    QCOMPARE(indexed, files);
}

// The full main is used, not the one without a GUI, because drawing text on the PDFs and the image
// needs Qt's fonts.
QTEST_MAIN(TestToolPackages)
#include "test_tool_packages.moc"
