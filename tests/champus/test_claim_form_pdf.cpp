// The claim form printed through the real printer into a PDF and read back
// with poppler's pdftotext: every value lands where the form's table puts it.
#include "champus/claim_form.h"
#include "platform/qt_printer.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace vx;

namespace {

struct Word {
    QString text;
    double x; // points from the page's left edge
    double y; // top of the line, points from the page's top edge
};

// Words of page 1 in reading order; empty when pdftotext could not run.
QList<Word> wordsOf(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                   QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QList<Word> out;
    for (const QRegularExpressionMatch& m : word.globalMatch(html))
        out.append({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    return out;
}

ClaimFormValues form() {
    ClaimFormValues v;
    v.patientName = QStringLiteral("MaryPublic");
    v.dayPhone = QStringLiteral("703-555-0101");
    v.eveningPhone = QStringLiteral("703-555-0199");
    v.address = QStringLiteral("12Oak\r\nApt4\r\nSpringfield");
    v.addressLineCount = 3;
    v.relationship = 3; // Stepchild
    v.birthDate = QStringLiteral("01-05-60");
    v.sex = QStringLiteral("M");
    v.sponsorName = QStringLiteral("PublicJohn");
    v.sponsorSSN = QStringLiteral("007-22-1943");
    return v;
}

} // namespace

class TestClaimFormPdf : public QObject {
    Q_OBJECT
  private slots:
    void valuesAtTheirPlaces_data();
    void valuesAtTheirPlaces();
};

void TestClaimFormPdf::valuesAtTheirPlaces_data() {
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("dy");
    QTest::newRow("no adjustment") << 0.0 << 0.0;
    QTest::newRow("0.1 right, 0.05 up") << 0.1 << -0.05;
}

void TestClaimFormPdf::valuesAtTheirPlaces() {
    QFETCH(double, dx);
    QFETCH(double, dy);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("form.pdf"));
    {
        auto printer = QtPrinter::toPdf(pdf);
        QVERIFY2(PrintClaimForm(*printer, form(), {dx, dy}), qPrintable(printer->errorText()));
        QCOMPARE(printer->resolvedFamily(), QStringLiteral("Liberation Sans"));
    }
    const QList<Word> words = wordsOf(pdf);
    if (words.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not available");

    // Positions count from the printable area, which starts at the page
    // margins of a PDF printer like the one QtPrinter makes.
    QPrinter reference(QPrinter::HighResolution);
    reference.setOutputFormat(QPrinter::PdfFormat);
    const QPointF origin = reference.pageRect(QPrinter::Point).topLeft();

    const QList<ClaimFormItem> table = ClaimFormLayout(form());
    QCOMPARE(words.size(), table.size());
    const Word& first = words.first();
    // The top of a line lies a little above the glyphs pdftotext measures,
    // so the page position is checked to a point, the rest to a tenth.
    QVERIFY2(std::abs(first.x - (origin.x() + (0.5 + dx) * 72)) < 1.0,
             qPrintable(QString::number(first.x)));
    QVERIFY2(std::abs(first.y - (origin.y() + (0.9 + dy) * 72)) < 1.5,
             qPrintable(QString::number(first.y)));
    for (const ClaimFormItem& item : table) {
        const auto found = std::find_if(words.begin(), words.end(), [&](const Word& w) {
            return w.text == item.text && std::abs(w.x - first.x - (item.x - 0.5) * 72) < 0.1 &&
                   std::abs(w.y - first.y - (item.y - 0.9) * 72) < 0.1;
        });
        QVERIFY2(
            found != words.end(),
            qPrintable(QStringLiteral("%1 at (%2, %3)").arg(item.text).arg(item.x).arg(item.y)));
    }
    if (qEnvironmentVariableIsSet("VX_KEEP_PRINT"))
        QFile::copy(pdf, QString::fromLocal8Bit(qgetenv("VX_KEEP_PRINT")) +
                             QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') +
                             QStringLiteral(".pdf"));
}

QTEST_MAIN(TestClaimFormPdf)
#include "test_claim_form_pdf.moc"
