// vorantix-tool attach, documents and detach run in a row on a small folder,
// what `documents --json` then says, the refusals, and what check finds in
// the documents folder.
#include "common/support.h"
#include "common/tool_run.h"
#include "store/data_dir_lock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using vxtest::runTool;

// Attaches and detaches small files through vorantix-tool and checks the recorded list, the stored
// files and the reports that depend on them. A shared helper fills a temporary folder with claims
// and sample files and returns the --dir arguments that start each run; another turns a command
// line into arguments, pointing file names into that folder. Stored files are found by the SHA-256
// of their content, so the tests compute the same hash to locate, remove or imitate one. The
// follow-up test replaces the claims with its own before its first run.
class TestToolDocuments : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void commands_data();
    void commands();
    void refusedWhileTheProgramRuns();
    void checkListsMissingAndStrayFiles();
    void followUpMarksClaimsWithoutEob();
};

namespace {

const QByteArray Pdf = "%PDF-1.4\n%%EOF\n";
// The length is explicit because the data contains zero bytes: 8 bytes of signature, 4 of chunk
// length and 4 of "IHDR" make 16. Built from the bare literal, the array would end at the first
// zero, after 8 bytes.
const QByteArray Png = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

// Gives 64 lower-case hex digits, the form used both in stored file names and as the argument of
// `detach`.
QString hashOf(const QByteArray& b) {
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
}

// A folder of two claims and three files to attach: eob.pdf, bill.png and
// notes.pdf (text).
QStringList folderArgs(const QTemporaryDir& tmp) {
    vxtest::writeFile(tmp.filePath(QStringLiteral("vorantix.dat")), vxtest::twoClaimFile());
    vxtest::writeFile(tmp.filePath(QStringLiteral("eob.pdf")), Pdf);
    vxtest::writeFile(tmp.filePath(QStringLiteral("bill.png")), Png);
    // The name says PDF and the content does not, so attaching it succeeds only if the tool goes
    // by the extension.
    vxtest::writeFile(tmp.filePath(QStringLiteral("notes.pdf")), "just text\n");
    return {QStringLiteral("--dir"), tmp.path()};
}

// A word with a dot that does not start with a dash is taken for a file name and made a path in
// tmp. From "attach 2 eob.pdf --kind eob" only "eob.pdf" changes. Hashes have no dot and pass
// through, but an amount such as 25.5 would be turned into a path.
QStringList words(const QString& text, const QTemporaryDir& tmp) {
    QStringList w = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& s : w)
        if (s.contains(QLatin1Char('.')) && !s.startsWith(QLatin1Char('-')))
            s = tmp.filePath(s);
    return w;
}

} // namespace

// Commands in order; then the exit code and error text of the last, and
// "kind name" of each document of claim 2.
void TestToolDocuments::commands_data() {
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<int>("exitCode");
    // An empty text is contained in any output, so the rows that succeed put no condition on the
    // error stream.
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("documents");

    QTest::newRow("attach two") << QStringList{"attach 2 eob.pdf --kind eob",
                                               "attach 2 bill.png --kind bill"}
                                << 0 << "" << QStringList{"eob eob.pdf", "bill bill.png"};
    // Eight of the 64 digits are enough here to pick out the PDF; the bill must remain.
    QTest::newRow("detach by a prefix of the hash")
        << QStringList{"attach 2 eob.pdf --kind eob", "attach 2 bill.png --kind bill",
                       "detach 2 " + hashOf(Pdf).left(8)}
        << 0 << "" << QStringList{"bill bill.png"};
    QTest::newRow("not a document")
        << QStringList{"attach 2 notes.pdf --kind receipt"} << 1
        << "notes.pdf: not a PDF, PNG, JPEG or TIFF file (it is text)" << QStringList{};
    // folderArgs() writes no gone.pdf, so the path is valid but leads nowhere.
    QTest::newRow("no such file") << QStringList{"attach 2 gone.pdf --kind eob"} << 1
                                  << "gone.pdf: No such file or directory" << QStringList{};
    // Exit code 2 stands for a command line that is wrong in itself, 1 for a correct one that the
    // folder or the file cannot satisfy.
    QTest::newRow("unknown kind") << QStringList{"attach 2 eob.pdf --kind invoice"} << 2
                                  << "unknown kind 'invoice'" << QStringList{};
    QTest::newRow("kind missing") << QStringList{"attach 2 eob.pdf"} << 2 << "attach needs --kind"
                                  << QStringList{};
    QTest::newRow("no claim 3") << QStringList{"attach 3 eob.pdf --kind eob"} << 1
                                << "there is no claim 3" << QStringList{};
    // The hash is complete and well formed but belongs to the PNG, which this row never attaches.
    // The EOB attached first must survive the failed `detach`.
    QTest::newRow("detach what is not there")
        << QStringList{"attach 2 eob.pdf --kind eob", "detach 2 " + hashOf(Png)} << 1
        << "claim 2 has no document" << QStringList{"eob eob.pdf"};
}

void TestToolDocuments::commands() {
    QFETCH(QStringList, commands);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    QFETCH(QStringList, documents);
    QTemporaryDir tmp;
    const QStringList dir = folderArgs(tmp);
    vxtest::ToolRun last;
    // Only the last result is kept. A failure of an earlier command shows up through the document
    // list compared at the end.
    for (const QString& c : commands)
        last = runTool(dir + words(c, tmp));
    QCOMPARE(last.code, exitCode);
    QVERIFY2(QString::fromUtf8(last.err).contains(error), last.err.constData());
    const auto r = runTool(dir + QStringList{QStringLiteral("documents"), QStringLiteral("2"),
                                             QStringLiteral("--json")});
    QCOMPARE(r.code, 0);
    QStringList shown;
    const QJsonArray list =
        QJsonDocument::fromJson(r.out).object()[QLatin1String("documents")].toArray();
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        shown << o[QLatin1String("kind")].toString() + QLatin1Char(' ') +
                     o[QLatin1String("fileName")].toString();
        // A record alone is not enough: the listing must also say that the file itself is in the
        // folder.
        QVERIFY(o[QLatin1String("stored")].toBool());
    }
    // Compares order as well as content, so the documents must come in the order they were
    // attached.
    QCOMPARE(shown, documents);
}

void TestToolDocuments::refusedWhileTheProgramRuns() {
    QTemporaryDir tmp;
    const QStringList dir = folderArgs(tmp);
    vx::DataDirLock lock(tmp.path());
    QVERIFY(lock.acquire());
    const auto r = runTool(dir + words(QStringLiteral("attach 1 eob.pdf --kind eob"), tmp));
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains("VORANTIX is running"));
    // The refused `attach` must not even have created the folder for stored files.
    QVERIFY(!QDir(tmp.filePath(QStringLiteral("documents"))).exists());
    QCOMPARE(runTool(dir + words(QStringLiteral("documents 1"), tmp)).code, 0);
}

void TestToolDocuments::checkListsMissingAndStrayFiles() {
    QTemporaryDir tmp;
    const QStringList dir = folderArgs(tmp);
    QCOMPARE(runTool(dir + QStringList{QStringLiteral("rebuild-indexes")}).code, 0);
    QCOMPARE(runTool(dir + words(QStringLiteral("attach 1 eob.pdf --kind eob"), tmp)).code, 0);
    QCOMPARE(runTool(dir + words(QStringLiteral("attach 2 bill.png --kind bill"), tmp)).code, 0);
    // A passing `check` first, so that the failure further down comes from the two changes made in
    // between.
    QCOMPARE(runTool(dir + QStringList{QStringLiteral("check")}).code, 0);
    // A file is stored under a folder named by the first two digits of its hash, then by the whole
    // hash and its extension.
    const QString pdf =
        tmp.filePath(QStringLiteral("documents/%1/%2.pdf")).arg(hashOf(Pdf).left(2), hashOf(Pdf));
    // Fails if nothing is at that path, so this line also pins the layout of the documents folder.
    QVERIFY(QFile::remove(pdf));
    // The stray file follows the same naming scheme, so it is reported for having no claim and not
    // for an odd name.
    const QString stray =
        tmp.filePath(QStringLiteral("documents/%1/%2.png")).arg(hashOf("x").left(2), hashOf("x"));
    // The subfolder for this hash need not exist yet, and writing a file does not create it.
    QVERIFY(QDir().mkpath(QFileInfo(stray).path()));
    vxtest::writeFile(stray, "x");
    const auto r = runTool(dir + QStringList{QStringLiteral("check")});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.out.contains("documents: EOB \"eob.pdf\" (" + hashOf(Pdf).toLatin1() +
                            ".pdf) of claim 1 is missing"),
             r.out.constData());
    QVERIFY2(r.out.contains(hashOf("x").toLatin1() + ".png belongs to no claim"),
             r.out.constData());
    // The intact document must not be mentioned.
    QVERIFY(!r.out.contains("bill.png"));
    QVERIFY(QFile::exists(stray)); // nothing deleted
    // documents marks it too.
    const auto list = runTool(dir + words(QStringLiteral("documents 1"), tmp));
    QVERIFY2(list.out.contains("eob.pdf  [missing]"), list.out.constData());
}

// Claims returned by the primary and waiting for the secondary: once the
// folder has details, the one without an EOB is marked; before, none is.
void TestToolDocuments::followUpMarksClaimsWithoutEob() {
    QTemporaryDir tmp;
    const QStringList dir = folderArgs(tmp);
    // Overwrites the two claims written by folderArgs(). Both new ones have gone through the same
    // steps, so the attached documents decide which is marked.
    vxtest::writeFile(
        tmp.filePath(QStringLiteral("vorantix.dat")),
        vxtest::claimFile({vxtest::makeClaim({"Ann", "01-02-2026", "Clinic", "", 100, 0,
                                              "01-05-2026", "01-20-2026", 50, "01-25-2026"}),
                           vxtest::makeClaim({"Bob", "01-03-2026", "Lab", "", 200, 0, "01-06-2026",
                                              "01-21-2026", 50, "01-26-2026"})}));
    // The date is fixed so that the report does not change with the day the test runs.
    const QStringList followUp =
        dir + QStringList{QStringLiteral("followup"), QStringLiteral("--as-of"),
                          QStringLiteral("03-01-2026")};
    // The line of a claim in the output, by its name.
    const auto lineOf = [](const QString& out, const QString& name) {
        // The name is matched with two spaces before it and one after, as it stands in its column,
        // so that it is not found inside a longer word. The first such line wins; an empty string
        // means there is none.
        for (const QString& l : out.split(QLatin1Char('\n')))
            if (l.contains(QLatin1String("  ") + name + QLatin1Char(' ')))
                return l;
        return QString();
    };
    const auto before = runTool(followUp);
    QCOMPARE(before.code, 0);
    const QString beforeText = QString::fromUtf8(before.out);
    QVERIFY2(!lineOf(beforeText, QStringLiteral("Ann")).isEmpty(), before.out.constData());
    QVERIFY(!beforeText.contains(QLatin1String("NO EOB")));

    // Ann's claim gets a bill, which gives it a document but no EOB, so it must still be marked.
    QCOMPARE(runTool(dir + words(QStringLiteral("attach 1 bill.png --kind bill"), tmp)).code, 0);
    QCOMPARE(runTool(dir + words(QStringLiteral("attach 2 eob.pdf --kind eob"), tmp)).code, 0);
    const auto after = runTool(followUp);
    QCOMPARE(after.code, 0);
    const QString afterText = QString::fromUtf8(after.out);
    QVERIFY2(lineOf(afterText, QStringLiteral("Ann")).endsWith(QLatin1String("NO EOB")),
             after.out.constData());
    const QString bob = lineOf(afterText, QStringLiteral("Bob"));
    // Without this, a missing line would pass the next check, since an empty string contains no
    // mark.
    QVERIFY(!bob.isEmpty());
    QVERIFY(!bob.contains(QLatin1String("NO EOB")));
    QVERIFY(afterText.contains(QLatin1String("NO EOB returned by an insurer")));
}

QTEST_GUILESS_MAIN(TestToolDocuments)
#include "test_tool_documents.moc"
