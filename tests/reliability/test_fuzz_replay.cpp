// Replays the committed fuzz corpus (fuzz/corpus/<target>/) through the fuzz
// targets' entry functions, so every input that once mattered keeps holding.
// The entry functions are compiled in from fuzz/targets.cpp, the same source
// the libFuzzer build uses.
#include "../../fuzz/targets.cpp"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestFuzzReplay : public QObject {
    Q_OBJECT
  private slots:
    void corpusInput_data();
    void corpusInput();
};

void TestFuzzReplay::corpusInput_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("file");
    const QDir corpus(QStringLiteral(VORANTIX_SOURCE_DIR "/fuzz/corpus"));
    for (const vxfuzz::Target& t : vxfuzz::targets()) {
        const QDir d(corpus.filePath(QString::fromLatin1(t.name)));
        const QStringList inputs = d.entryList(QDir::Files, QDir::Name);
        // Every target keeps seeds; a lost folder must not pass unnoticed.
        QVERIFY2(!inputs.isEmpty(), t.name);
        for (const QString& f : inputs)
            QTest::addRow("%s/%s", t.name, qPrintable(f))
                << QString::fromLatin1(t.name) << d.filePath(f);
    }
}

void TestFuzzReplay::corpusInput() {
    QFETCH(QString, target);
    QFETCH(QString, file);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray input = f.readAll();
    QTemporaryDir dir;
    for (const vxfuzz::Target& t : vxfuzz::targets()) {
        if (target == QLatin1String(t.name)) {
            const QString broken = t.run(dir.path(), input);
            QVERIFY2(broken.isEmpty(), qPrintable(broken));
            return;
        }
    }
    QFAIL("no such target");
}

QTEST_GUILESS_MAIN(TestFuzzReplay)
#include "test_fuzz_replay.moc"
