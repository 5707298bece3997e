// A plain label measures its text once, and to the pixel as a QLabel of the
// same text, font, alignment and margins does; it measures again when any
// of them changes.

#include "ui_util/plain_label.h"

#include <QTest>

using namespace vx;

// Sets up a PlainLabel and a QLabel alike and requires equal size hints, so no pixel sizes are
// written down and the result does not depend on the fonts of the machine. The data-driven test
// covers single settings on new labels; the other changes text and font on labels that have
// already been measured.
class TestPlainLabel : public QObject {
    Q_OBJECT
  private slots:
    void sameSizeAsQLabel_data();
    void sameSizeAsQLabel();
    void measuredAgainAfterAChange();
};

void TestPlainLabel::sameSizeAsQLabel_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("contentsMargin");
    QTest::addColumn<bool>("wrap"); // a wrapped label is measured by QLabel
    // Alignments travel through the table as int and are turned back into Qt::Alignment when
    // applied.
    const int left = int(Qt::AlignLeft | Qt::AlignVCenter);
    const QString lines = QStringLiteral("Filing period 365 days; follow-up threshold 60 days.\n"
                                         "Median days from sent to returned: primary 33 days.\n"
                                         "* waiting longer than twice the median.");
    QTest::newRow("one line") << QStringLiteral("Settings from vorantix.cfg.") << left << false << 0
                              << false;
    QTest::newRow("lines") << lines << left << false << 0 << false;
    QTest::newRow("centred, bold") << QStringLiteral("CLAIMS TO FOLLOW UP AS OF 06-30-2025")
                                   << int(Qt::AlignCenter) << true << 0 << false;
    QTest::newRow("right, margins")
        << lines << int(Qt::AlignRight | Qt::AlignTop) << false << 3 << false;
    QTest::newRow("empty") << QString() << left << false << 0 << false;
    QTest::newRow("markup is text")
        << QStringLiteral("<b>5</b> claims") << left << false << 0 << false;
    QTest::newRow("wrapped") << lines << left << false << 0 << true;
}

void TestPlainLabel::sameSizeAsQLabel() {
    QFETCH(QString, text);
    QFETCH(int, alignment);
    QFETCH(bool, bold);
    QFETCH(int, contentsMargin);
    QFETCH(bool, wrap);
    PlainLabel plain;
    QLabel label;
    // QLabel would otherwise detect the markup in "<b>5</b> claims" and measure it without the
    // tags.
    label.setTextFormat(Qt::PlainText);
    // The cast gives both list entries the type QLabel*, which the braced list needs.
    for (QLabel* l : {static_cast<QLabel*>(&plain), &label}) {
        QFont f = l->font();
        f.setBold(bold);
        f.setPointSizeF(f.pointSizeF() * (bold ? 1.25 : 1.0));
        l->setFont(f);
        l->setAlignment(Qt::Alignment(alignment));
        l->setContentsMargins(contentsMargin, contentsMargin, contentsMargin, contentsMargin);
        l->setWordWrap(wrap);
        l->setText(text);
    }
    QCOMPARE(plain.sizeHint(), label.sizeHint());
    QCOMPARE(plain.minimumSizeHint(), label.minimumSizeHint());
    // Two empty sizes would also be equal, so only the empty text may have one.
    QVERIFY(!plain.sizeHint().isEmpty() || text.isEmpty());
}

void TestPlainLabel::measuredAgainAfterAChange() {
    PlainLabel plain;
    // Keeps QLabel's automatic text format, which makes no difference here as none of the texts
    // contains markup.
    QLabel label;
    // A failing QCOMPARE leaves only this lambda: the failure is recorded, but the test goes on.
    auto same = [&] {
        QCOMPARE(plain.sizeHint(), label.sizeHint());
        QCOMPARE(plain.minimumSizeHint(), label.minimumSizeHint());
    };
    plain.setText(QStringLiteral("2 claims"));
    label.setText(QStringLiteral("2 claims"));
    // Measuring before the change matters, as only then is there an old size that could wrongly be
    // kept.
    const QSize shortText = plain.sizeHint();
    same();
    for (QLabel* l : {static_cast<QLabel*>(&plain), &label})
        l->setText(QStringLiteral("2810 claims   COST 3509701.47   PAID 2427935.91"));
    QVERIFY(plain.sizeHint().width() > shortText.width());
    same();
    for (QLabel* l : {static_cast<QLabel*>(&plain), &label}) {
        QFont f = l->font();
        // Only the font changes here, so the new size cannot come from a new text.
        f.setPointSizeF(f.pointSizeF() * 2);
        l->setFont(f);
    }
    same();
    for (QLabel* l : {static_cast<QLabel*>(&plain), &label})
        l->setText(QStringLiteral("one\ntwo\nthree"));
    // Three lines must be taller than two line heights, so the line breaks were counted.
    QVERIFY(plain.sizeHint().height() > 2 * plain.fontMetrics().height());
    same();
}

QTEST_MAIN(TestPlainLabel)
#include "test_plain_label.moc"
