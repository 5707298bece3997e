// The page kept between printouts and runs (vorantix.cfg text keys), the
// locale's paper and the PDF name of a printout.
#include "store/page_preferences.h"

#include <QTest>

using namespace vx;

Q_DECLARE_METATYPE(std::optional<vx::PageSettings>)

namespace {
// Margins are in millimetres and are not checked here, so a row that must survive storing has to
// keep them within the 0 to 100 that the reader accepts.
PageSettings page(const char* paper, PageSettings::Orientation o, std::array<double, 4> m) {
    PageSettings s;
    s.paper = QString::fromLatin1(paper);
    s.orientation = o;
    s.marginsMm = m;
    return s;
}
} // namespace

class TestPagePreferences : public QObject {
    Q_OBJECT
  private slots:
    void storedPageSurvivesTheFile_data();
    void storedPageSurvivesTheFile();
    void unusableValuesGiveNoPage_data();
    void unusableValuesGiveNoPage();
    void marginsReadAsStored();
    void localePaper_data();
    void localePaper();
    void pdfName_data();
    void pdfName();
};

void TestPagePreferences::storedPageSurvivesTheFile_data() {
    QTest::addColumn<PageSettings>("page");
    using O = PageSettings::Orientation;
    QTest::newRow("letter") << page("Letter", O::Portrait, {6.35, 6.35, 6.35, 6.35});
    // 0 and 100 are the ends of the accepted margin range; 100.5 is refused in the table of
    // unusable values.
    QTest::newRow("a4 landscape") << page("A4", O::Landscape, {10, 12.5, 0, 100});
    QTest::newRow("no margins") << page("Legal", O::Portrait, {0, 0, 0, 0});
}

void TestPagePreferences::storedPageSurvivesTheFile() {
    QFETCH(PageSettings, page);
    Preferences p;
    // A key that has nothing to do with the page, set first to show that storing a page leaves it
    // alone.
    p.setText(QStringLiteral("window.main"), QStringLiteral("10,10"));
    storePageSettings(p, page);
    // Through the file's bytes, as the next run reads them.
    const Preferences::Parsed back = Preferences::parse(p.toBytes());
    // No problems means that the keys written for a page are in a form the parser itself accepts.
    QCOMPARE(back.problems, QStringList());
    const std::optional<PageSettings> read = pageSettingsFrom(back.preferences);
    QVERIFY(read.has_value());
    // The margins in the table have at most two decimals, so the rounding done for storage cannot
    // make the page differ.
    QCOMPARE(*read, page);
    // Other keys stay.
    QCOMPARE(back.preferences.text(QStringLiteral("window.main")), QStringLiteral("10,10"));
}

// The paper is the one key a page cannot do without: orientation and margins may be missing. A key
// that is present but bad spoils the whole page, and is not quietly replaced by a default.
void TestPagePreferences::unusableValuesGiveNoPage_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("usable");
    QTest::newRow("nothing stored") << QByteArray("window.main=1\n") << false;
    QTest::newRow("paper only") << QByteArray("print.paper=A4\n") << true;
    QTest::newRow("odd paper") << QByteArray("print.paper=../A4\n") << false;
    QTest::newRow("bad orientation")
        << QByteArray("print.paper=A4\nprint.orientation=sideways\n") << false;
    QTest::newRow("three margins")
        << QByteArray("print.paper=A4\nprint.margins_mm=1,2,3\n") << false;
    QTest::newRow("negative margin")
        << QByteArray("print.paper=A4\nprint.margins_mm=1,-2,3,4\n") << false;
    QTest::newRow("margin too wide")
        << QByteArray("print.paper=A4\nprint.margins_mm=1,2,3,100.5\n") << false;
    QTest::newRow("margin not a number")
        << QByteArray("print.paper=A4\nprint.margins_mm=1,2,x,4\n") << false;
    // "nan" can pass as a number when text is converted, and it is neither below 0 nor above 100,
    // so a plain range check would let it through.
    QTest::newRow("margin nan") << QByteArray("print.paper=A4\nprint.margins_mm=1,2,nan,4\n")
                                << false;
}

// Margins are rounded to two decimals on reading: .635 becomes 0.64, which is stored and read as
// 0.64 again. Without that, the page in use would differ from the same page after the next run.
void TestPagePreferences::marginsReadAsStored() {
    // A margin typed in the file with more digits than are stored reads as
    // it is written back, so that reading again gives the same page.
    const auto read = pageSettingsFrom(
        Preferences::parse("print.paper=A4\nprint.margins_mm=6.35,.635,1.005,0\n").preferences);
    QVERIFY(read.has_value());
    QCOMPARE(read->marginsMm[1], 0.64);
    Preferences again;
    storePageSettings(again, *read);
    // Compares the optionals, so a second reading that gives no page fails as well. The margin
    // 1.005 is checked only here: whichever way it rounds, it must not move again.
    QCOMPARE(pageSettingsFrom(again), read);
}

void TestPagePreferences::unusableValuesGiveNoPage() {
    QFETCH(QByteArray, file);
    QFETCH(bool, usable);
    QCOMPARE(pageSettingsFrom(Preferences::parse(file).preferences).has_value(), usable);
}

// The first three columns stand for the locale variables, with empty for one that is not set. The
// first that is set decides, in the order LC_ALL, LC_PAPER, LANG. An empty paper means that no
// locale name may come out at all.
void TestPagePreferences::localePaper_data() {
    QTest::addColumn<QString>("lcAll");
    QTest::addColumn<QString>("lcPaper");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("paper");
    QTest::newRow("US") << ""
                        << ""
                        << "en_US.UTF-8"
                        << "Letter";
    QTest::newRow("Canada, French") << ""
                                    << ""
                                    << "fr_CA.UTF-8"
                                    << "Letter";
    QTest::newRow("Mexico") << ""
                            << ""
                            << "es_MX"
                            << "Letter";
    QTest::newRow("Britain") << ""
                             << ""
                             << "en_GB.UTF-8"
                             << "A4";
    // Both a code set and a modifier follow the territory, and both have to go.
    QTest::newRow("Germany") << ""
                             << ""
                             << "de_DE.UTF-8@euro"
                             << "A4";
    QTest::newRow("LC_PAPER decides") << ""
                                      << "en_US.UTF-8"
                                      << "de_DE.UTF-8"
                                      << "Letter";
    // LC_ALL names Britain against two variables that name the US, so A4 can come only from
    // LC_ALL.
    QTest::newRow("LC_ALL decides") << "en_GB.UTF-8"
                                    << "en_US.UTF-8"
                                    << "en_US.UTF-8"
                                    << "A4";
    // There is no dot in this name, so cutting at the dot alone would leave "@euro" on it.
    QTest::newRow("modifier cut off") << "en_US@euro"
                                      << ""
                                      << ""
                                      << "Letter";
    // The code set has to be cut off before the name is compared with "C"; otherwise "C.UTF-8"
    // would pass for a real locale.
    QTest::newRow("C locale with a code set") << "C.UTF-8"
                                              << ""
                                              << ""
                                              << "";
    QTest::newRow("C locale") << "C"
                              << ""
                              << ""
                              << "";
    QTest::newRow("unset") << ""
                           << ""
                           << ""
                           << "";
}

void TestPagePreferences::localePaper() {
    QFETCH(QString, lcAll);
    QFETCH(QString, lcPaper);
    QFETCH(QString, lang);
    QFETCH(QString, paper);
    const QString name = paperLocaleName(lcAll, lcPaper, lang);
    // Without a name there is no territory to choose a paper by, so the test ends before the
    // lookup.
    if (paper.isEmpty()) {
        QCOMPARE(name, QString());
        return;
    }
    QCOMPARE(defaultPaperKey(QLocale(name).territory()), paper);
}

void TestPagePreferences::pdfName_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    // A slash would split the name into folders, so 1/1/26 becomes 1-1-26.
    QTest::newRow("report dates") << "ALL RECORDS 1/1/26 TO 12/31/26"
                                  << "ALL RECORDS 1-1-26 TO 12-31-26.pdf";
    // Blanks at the ends go, and a run of blanks inside shrinks to one.
    QTest::newRow("spaces") << "  CHAMPUS   claim form "
                            << "CHAMPUS claim form.pdf";
    // Each refused character becomes a hyphen of its own: the question mark and the quote after
    // "c" give two, so hyphens are not merged the way blanks are.
    QTest::newRow("characters others refuse") << "a:b*c?\"d<e>f|g\\h"
                                              << "a-b-c--d-e-f-g-h.pdf";
    // The literal is split because a hex escape takes in all the hex digits that follow: written
    // in one piece, "\x01b" would be the single character 0x1B.
    QTest::newRow("control characters") << QString::fromUtf8("a\x01"
                                                             "b")
                                        << "a-b.pdf";
    QTest::newRow("empty") << ""
                           << "VORANTIX.pdf";
    // Dots alone are no usable name, so the title gets the same fallback as an empty one.
    QTest::newRow("dots") << ".."
                          << "VORANTIX.pdf";
    QTest::newRow("non-ASCII kept")
        << QString::fromUtf8("Zo\u00eb") << QString::fromUtf8("Zo\u00eb.pdf");
}

void TestPagePreferences::pdfName() {
    QFETCH(QString, title);
    QFETCH(QString, name);
    QCOMPARE(pdfFileName(title), name);
}

QTEST_GUILESS_MAIN(TestPagePreferences)
#include "test_page_preferences.moc"
