// The program's command line: --help, --version and mistakes print and end
// without a display and without touching a file; --dir names the data
// directory and makes it owner-only.
#include "platform/program_options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace vx;

namespace {
// Every entry below dir, recursively.
QStringList entriesBelow(const QString& dir) {
    // Names are relative to dir: a file b in a folder a gives "a" and then "a/b". Hidden entries
    // count, so a dot file cannot slip past a check for an empty directory.
    QStringList out;
    for (const QFileInfo& fi :
         QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        out.append(fi.fileName());
        if (fi.isDir())
            for (const QString& e : entriesBelow(fi.filePath()))
                out.append(fi.fileName() + QLatin1Char('/') + e);
    }
    return out;
}

// The mask keeps the permission, set-id and sticky bits and drops the file type. A failed stat
// gives -1, which equals no mode.
int modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}
} // namespace

// The program is started as a child process where its exit code, output and files matter; parsing
// and the making of the data directory are tested by direct calls.
class TestProgramCommandLine : public QObject {
    Q_OBJECT
  private slots:
    void printsAndTouchesNothing_data();
    void printsAndTouchesNothing();
    void options_data();
    void options();
    void dataDirMadeOwnerOnly();
    void dataDirInUse();
    void startsInTheNamedDir();
};

// onStdout names the stream that must contain the text in says; the other one must stay empty.
// Text that was asked for ends with 0, a mistake with 2.
void TestProgramCommandLine::printsAndTouchesNothing_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("onStdout");
    QTest::addColumn<QString>("says");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << true << "Usage: vorantix [--dir DIR]";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << true << "--version";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << true
                               << "vorantix " VORANTIX_VERSION "\n";
    // The directory "new" is named but must not be made, since help ends the run first; the check
    // of the working directory would find it.
    QTest::newRow("help after dir")
        << QStringList{"--dir", "new", "--help"} << 0 << true << "--dir DIR";
    QTest::newRow("unknown long") << QStringList{"--bogus"} << 2 << false
                                  << "unknown option '--bogus'";
    QTest::newRow("unknown short") << QStringList{"-x"} << 2 << false << "unknown option '-x'";
    QTest::newRow("stray argument")
        << QStringList{"vorantix.dat"} << 2 << false << "unexpected argument 'vorantix.dat'";
    QTest::newRow("dir without value")
        << QStringList{"--dir"} << 2 << false << "--dir needs a directory";
    // Here --dir has been read before the mistake is met, and still no folder may appear. The row
    // looks for the hint that ends the message, where the rows above look for the mistake itself.
    QTest::newRow("dir then unknown")
        << QStringList{"--dir", "new", "--bogus"} << 2 << false << "Run 'vorantix --help'";
}

void TestProgramCommandLine::printsAndTouchesNothing() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(bool, onStdout);
    QFETCH(QString, says);
    // Both directories start empty, so any entry found in them at the end was made by the run.
    QTemporaryDir work, home;
    QVERIFY(work.isValid() && home.isValid());
    QProcess p;
    p.setWorkingDirectory(work.path());
    // No display of any kind: these must not need one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: an inherited "offscreen" would let the program start a GUI without
    // a display and hide the fault this looks for.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), home.path());
    // Placed inside the temporary home, so a settings file written there shows up in the check of
    // home.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VORANTIX_PROGRAM_PATH), args);
    // Also false when the program could not be started or is still running after a minute, for
    // instance because it opened its window.
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), exitCode);
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    // Both streams go into the failure message, so text on the wrong stream can be seen there.
    QVERIFY2((onStdout ? out : err).contains(says), qPrintable(out + err));
    QVERIFY2((onStdout ? err : out).isEmpty(), qPrintable(out + err));
    QCOMPARE(entriesBelow(work.path()), QStringList());
    QCOMPARE(entriesBelow(home.path()), QStringList());
}

// args leaves out the program name; qtArguments is what must remain for Qt once the program's own
// options are taken out.
void TestProgramCommandLine::options_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("dataDir");
    QTest::addColumn<QStringList>("qtArguments");
    QTest::newRow("none") << QStringList{} << "" << QStringList{};
    QTest::newRow("dir") << QStringList{"--dir", "/data/claims"} << "/data/claims" << QStringList{};
    QTest::newRow("dir=") << QStringList{"--dir=rel/claims"} << "rel/claims" << QStringList{};
    // The desktop entry cannot have ~ expanded by a shell.
    QTest::newRow("home") << QStringList{"--dir", "~/vorantix"} << "/home/ann/vorantix"
                          << QStringList{};
    QTest::newRow("home alone") << QStringList{"--dir=~"} << "/home/ann" << QStringList{};
    // A ~ that does not begin the path is an ordinary character and stays.
    QTest::newRow("tilde in the middle") << QStringList{"--dir", "a~/b"} << "a~/b" << QStringList{};
    // --dir and its value are taken from the middle and the rest keeps its order. "offscreen" must
    // be passed on as the value of -platform, not refused as a stray argument.
    QTest::newRow("qt options passed on")
        << QStringList{"-platform", "offscreen", "--dir", "d", "-style=fusion", "-reverse"} << "d"
        << QStringList{"-platform", "offscreen", "-style=fusion", "-reverse"};
}

void TestProgramCommandLine::options() {
    QFETCH(QStringList, args);
    QFETCH(QString, dataDir);
    QFETCH(QStringList, qtArguments);
    // The home directory is a parameter, so the expected paths do not depend on the account that
    // runs the test.
    const ProgramOptions o = parseProgramOptions(QStringList{QStringLiteral("vorantix")} + args,
                                                 QStringLiteral("/home/ann"));
    QCOMPARE(o.action, ProgramOptions::Action::Run);
    QCOMPARE(o.dataDir, dataDir);
    // The program name stays in front, as Qt expects the first argument to be.
    QCOMPARE(o.qtArguments, QStringList{QStringLiteral("vorantix")} + qtArguments);
}

void TestProgramCommandLine::dataDirMadeOwnerOnly() {
    QTemporaryDir base;
    // None of the three folders below base exists yet, so the call has to make the parents as
    // well.
    const QString dir = base.filePath(QStringLiteral("home/ann/vorantix"));
    QVERIFY(ensureDataDir(dir));
    QVERIFY(QFileInfo(dir).isDir());
    // Only the last folder's mode is checked, not that of "home" or "ann".
    QCOMPARE(modeOf(dir), 0700);
    // An existing folder is used as it is.
    const QString shared = base.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkpath(shared));
    // 0750 is wider than the 0700 of a new folder, so a call that tightened an existing one would
    // be noticed.
    QVERIFY(QFile::setPermissions(shared, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadGroup | QFile::ExeGroup));
    QVERIFY(ensureDataDir(shared));
    QCOMPARE(modeOf(shared), 0750);
}

// A plain file already has the folder's name. The call must fail, report that path and leave the
// file a file.
void TestProgramCommandLine::dataDirInUse() {
    QTemporaryDir base;
    const QString file = base.filePath(QStringLiteral("vorantix"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const FileStatus st = ensureDataDir(file);
    QVERIFY(!st);
    QCOMPARE(st.fileName, file);
    QVERIFY(QFileInfo(file).isFile());
}

void TestProgramCommandLine::startsInTheNamedDir() {
    // Started as the desktop entry starts it: the folder is made, owner-only,
    // and the program keeps its files there, not in the working directory.
    QTemporaryDir work, home;
    QProcess p;
    p.setWorkingDirectory(work.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    p.setProcessEnvironment(env);
    // No shell takes part, so the program itself has to turn ~ into the HOME set above.
    p.start(QStringLiteral(VORANTIX_PROGRAM_PATH),
            {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--dir"),
             QStringLiteral("~/vorantix")});
    QVERIFY(p.waitForStarted());
    const QString dir = home.filePath(QStringLiteral("vorantix"));
    // The program goes on running, so there is no exit to wait for; the lock file is the sign that
    // it has reached its data directory. It is polled for up to 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(dir + QStringLiteral("/vorantix.lock")), 30000);
    QCOMPARE(modeOf(dir), 0700);
    // Ended by force, so no exit code is checked; the wait keeps the process from outliving the
    // temporary directories.
    p.kill();
    QVERIFY(p.waitForFinished(30000));
    // Home is left out here, as the data directory now lies in it.
    QCOMPARE(entriesBelow(work.path()), QStringList());
}

QTEST_MAIN(TestProgramCommandLine)
#include "test_program_command_line.moc"
