/*
 * Attaches, lists and detaches a claim's documents, builds the year's ZIP and the insurer's PDF,
 * and checks the documents folder. Both command functions first use up the argument list and
 * report usage errors, then open the store, and leave the work on files to the document and
 * package functions, turning a failed status into a message and an exit code. Attaching and
 * detaching hold the directory's lock for their whole run; listing, packaging and checking open
 * the store read-only and take no lock.
 */
#include "tool/documents_command.h"

#include "tool/command_checks.h"
#include "tool/options.h"

#include "packages/packages.h"
#include "platform/clock.h"
#include "store/claim_documents.h"
#include "store/claim_store.h"
#include "store/data_dir_lock.h"
#include "store/details_db.h"
#include "store/money.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vx::tool {

const char* const AttachHelp =
    "Usage: vorantix-tool [--dir DIR] attach N FILE --kind eob|bill|receipt|letter|appeal|other\n"
    "\n"
    "Keeps a copy of FILE with claim N (its record number): the insurer's\n"
    "explanation of benefits (eob), the provider's itemized bill (bill), a\n"
    "receipt, a letter, an appeal, or another document.  PDF, PNG, JPEG and\n"
    "TIFF files of up to 100 MiB are taken, told by their content; the copy\n"
    "goes into the folder documents/ of the data directory under the SHA-256\n"
    "of its bytes, so the same file attached twice is stored once.  Refused\n"
    "while VORANTIX is running on the same directory.\n";

const char* const DocumentsHelp =
    "Usage: vorantix-tool [--dir DIR] documents N [--json]\n"
    "\n"
    "Lists the documents of claim N: kind, date added, size, the name the file\n"
    "had when it was attached and its SHA-256.  A document whose stored file is\n"
    "missing or changed is marked so.  --json prints one JSON object.\n";

const char* const DetachHelp =
    "Usage: vorantix-tool [--dir DIR] detach N HASH\n"
    "\n"
    "Takes the document of that SHA-256 (or of a prefix of it that names one\n"
    "document of the claim) from claim N.  Its stored file is removed when no\n"
    "other claim has it.  Refused while VORANTIX is running on the same\n"
    "directory.\n";

const char* const PackageHelp =
    "Usage: vorantix-tool [--dir DIR] package --year YYYY [--member NAME] --output FILE.zip\n"
    "\n"
    "Writes the tax or audit package of a year: a ZIP holding every document of\n"
    "the claims dated in that year (or only NAME's), named\n"
    "\"YYYY-MM-DD member provider kind.ext\", and index.csv with one row a\n"
    "document: record, the primary insurer's claim number, member, claim date,\n"
    "provider, cost, paid, kind, the file's name in the ZIP and its SHA-256.\n"
    "The file is readable by its owner only.\n";

const char* const ClaimPackageHelp =
    "Usage: vorantix-tool [--dir DIR] claim-package N [N...] --insurer primary|secondary\n"
    "                                 --output FILE.pdf\n"
    "\n"
    "Writes one PDF to send to the insurer: a cover page listing each claim\n"
    "(member, date, provider, cost, what the primary insurer paid, the claim\n"
    "numbers), then the claims' itemized bills and, for the secondary insurer,\n"
    "the primary insurer's EOBs.  PDF pages are copied as they are; images are\n"
    "placed one a page.  The file is readable by its owner only.\n";

namespace {

constexpr int ExitOk = 0;
constexpr int ExitProblem = 1;
constexpr int ExitUsage = 2;

QString sizeText(qint64 size) {
    if (size < 1024)
        return QStringLiteral("%1 B").arg(size);
    if (size < 1024 * 1024)
        return QStringLiteral("%1 KiB").arg(double(size) / 1024.0, 0, 'f', 1);
    return QStringLiteral("%1 MiB").arg(double(size) / (1024.0 * 1024.0), 0, 'f', 1);
}

} // namespace

// Works through `args` until it is empty: options first, then the record number, then the file or
// the hash. What remains is refused before anything is opened. Each of the three commands sets
// `out` when it succeeds.
int documentsCommand(const QString& dir, const QString& command, QStringList args, QByteArray& out,
                     QString& problem) {
    // removeAll takes repeated flags too. The command is compared first, so for attach and detach
    // the flag stays in `args` and is not silently dropped.
    const bool json =
        command == QLatin1String("documents") && args.removeAll(QStringLiteral("--json")) > 0;
    QString kindName;
    bool bad = false;
    // Taken for attach alone; with the other commands --kind stays in the list and is refused as a
    // leftover argument.
    const bool haveKind = command == QLatin1String("attach") &&
                          takeOption(args, QStringLiteral("--kind"), kindName, bad);
    if (bad) {
        problem = QStringLiteral("an option lacks its value");
        return ExitUsage;
    }
    int n = 0;
    if (!takeRecordNumber(args, command, n, problem))
        return ExitUsage;
    QString file, hash;
    std::optional<DocumentKind> kind;
    if (command == QLatin1String("attach")) {
        // "--" ends the options: a file name may begin with a dash.
        if (!args.isEmpty() && args.first() == QLatin1String("--"))
            args.removeFirst();
        // Exactly one argument may be left. When the list is neither empty nor of size one it has
        // at least two entries, so args[1] in the message exists.
        if (args.size() != 1) {
            problem = args.isEmpty() ? QStringLiteral("attach needs the file to attach")
                                     : QStringLiteral("unexpected argument '%1'").arg(args[1]);
            return ExitUsage;
        }
        file = args.takeFirst();
        if (!haveKind) {
            problem = QStringLiteral("attach needs --kind eob|bill|receipt|letter|appeal|other");
            return ExitUsage;
        }
        // Checked before the lock is taken; past this point an attach has a kind, and the
        // dereference further down relies on that.
        kind = documentKindFromName(kindName);
        if (!kind) {
            problem = QStringLiteral("unknown kind '%1'").arg(kindName);
            return ExitUsage;
        }
    } else if (command == QLatin1String("detach")) {
        if (args.size() != 1) {
            problem = args.isEmpty() ? QStringLiteral("detach needs the document's SHA-256")
                                     : QStringLiteral("unexpected argument '%1'").arg(args[1]);
            return ExitUsage;
        }
        // startsWith below is case-sensitive; lowering the input here lets a hash typed in
        // capitals be compared as lower-case hex.
        hash = args.takeFirst().toLower();
    }
    // Matters for "documents", which takes nothing beyond the number and --json; attach and detach
    // have emptied the list by now.
    if (!args.isEmpty()) {
        problem = args.first().startsWith(QLatin1String("--"))
                      ? QStringLiteral("unknown option '%1'").arg(args.first())
                      : QStringLiteral("unexpected argument '%1'").arg(args.first());
        return ExitUsage;
    }

    const bool writes = command != QLatin1String("documents");
    // Declared before the store and so released after it. It is held for attach and detach;
    // listing goes on without it.
    DataDirLock lock(dir);
    if (writes && !holdForWriting(lock, dir, problem))
        return ExitProblem;
    ClaimStore store(dir);
    store.setReadOnly(!writes);
    if (!openClaims(store, {n}, problem))
        return ExitProblem;
    // Attach returns from this block, because it does not need the claim's document list. The
    // message is built from `doc`, which attachDocument fills, and not from the arguments.
    if (command == QLatin1String("attach")) {
        DocumentRef doc;
        if (FileStatus st = attachDocument(store, n, file, *kind, clock::today(), &doc); !st) {
            problem = st.message();
            return ExitProblem;
        }
        out = QStringLiteral("claim %1: %2 \"%3\" attached, SHA-256 %4\n")
                  .arg(FormatRecordNumber(n), documentKindText(doc.kind), doc.fileName, doc.hash)
                  .toUtf8();
        return ExitOk;
    }
    std::vector<DocumentRef> docs;
    if (FileStatus st = store.readDocuments(n, docs); !st) {
        problem = st.message();
        return ExitProblem;
    }
    // Finds the one document whose hash begins with the given text. The loop does not stop at the
    // first match, since a second one must be noticed: with documents 3fa1... and 3f09..., "3fa"
    // finds the first, while "3f" is refused and nothing is detached. An ambiguous prefix counts
    // as a usage error, a prefix without a match as a problem.
    if (command == QLatin1String("detach")) {
        const DocumentRef* match = nullptr;
        // Every string starts with the empty string, so without the test an empty hash would pick
        // the document of a claim that has just one.
        for (const DocumentRef& d : docs)
            if (!hash.isEmpty() && d.hash.startsWith(hash)) {
                if (match) {
                    problem = QStringLiteral("'%1' names more than one document of claim %2")
                                  .arg(hash)
                                  .arg(n);
                    return ExitUsage;
                }
                match = &d;
            }
        if (!match) {
            problem = QStringLiteral("claim %1 has no document %2").arg(n).arg(hash);
            return ExitProblem;
        }
        // detachDocument gets the full hash from the list, not the prefix as typed. The kind and
        // the name for the message also come from the list read before the detach.
        const DocumentRef doc = *match;
        if (FileStatus st = detachDocument(store, n, doc.hash); !st) {
            problem = st.message();
            return ExitProblem;
        }
        out = QStringLiteral("claim %1: %2 \"%3\" detached\n")
                  .arg(FormatRecordNumber(n), documentKindText(doc.kind), doc.fileName)
                  .toUtf8();
        return ExitOk;
    }
    const DocumentFolder folder(dir);
    if (json) {
        QJsonArray list;
        for (const DocumentRef& d : docs) {
            QJsonObject o;
            o.insert(QStringLiteral("kind"), documentKindName(d.kind));
            o.insert(QStringLiteral("fileName"), d.fileName);
            o.insert(QStringLiteral("added"), d.added.toString(Qt::ISODate));
            o.insert(QStringLiteral("size"), d.size);
            o.insert(QStringLiteral("type"), documentExtension(d.type));
            o.insert(QStringLiteral("sha256"), d.hash);
            // True just for a file found sound. Missing and changed files both give false here;
            // the text output tells them apart.
            o.insert(QStringLiteral("stored"),
                     folder.health(d.hash, d.type) == DocumentFolder::Health::Sound);
            list.append(o);
        }
        QJsonObject top;
        top.insert(QStringLiteral("record"), n);
        top.insert(QStringLiteral("documents"), list);
        out = QJsonDocument(top).toJson(QJsonDocument::Indented);
        return ExitOk;
    }
    // The values go into one arg() call, which fills the places in a single pass, so a file name
    // that contains "%1" is printed as it is. leftJustified and rightJustified pad short values to
    // line up the columns and do not cut longer ones.
    QString t = QStringLiteral("Claim %1: %2\n")
                    .arg(FormatRecordNumber(n),
                         docs.empty() ? QStringLiteral("no documents")
                                      : QStringLiteral("%1 document(s)").arg(docs.size()));
    for (const DocumentRef& d : docs) {
        const DocumentFolder::Health h = folder.health(d.hash, d.type);
        t += QStringLiteral("  %1  %2  %3  %4  %5%6\n")
                 .arg(documentKindText(d.kind).leftJustified(13), d.added.toString(Qt::ISODate),
                      sizeText(d.size).rightJustified(10), d.hash, d.fileName,
                      h == DocumentFolder::Health::Sound     ? QString()
                      : h == DocumentFolder::Health::Missing ? QStringLiteral("  [missing]")
                                                             : QStringLiteral("  [changed]"));
    }
    out = t.toUtf8();
    return ExitOk;
}

// The two commands share the parsing of --output, the opening of the store and the reading of
// claims, but finish differently: writeTaxPackage is given the output path and the command returns
// after it, while buildClaimPackage returns the PDF in memory and the code at the end of the
// function writes it.
int packageCommand(const QString& dir, const QString& command, QStringList args, QByteArray& out,
                   QString& problem) {
    QString output, yearText, member, insurerText;
    bool bad = false;
    const bool haveOutput = takeOption(args, QStringLiteral("--output"), output, bad);
    const bool tax = command == QLatin1String("package");
    bool haveYear = false, haveInsurer = false;
    // Each command takes its own options. One of the other command stays in `args`: "package"
    // refuses it as unexpected, and "claim-package" because it is not a record number.
    if (tax) {
        haveYear = takeOption(args, QStringLiteral("--year"), yearText, bad);
        takeOption(args, QStringLiteral("--member"), member, bad);
    } else {
        haveInsurer = takeOption(args, QStringLiteral("--insurer"), insurerText, bad);
    }
    if (bad) {
        problem = QStringLiteral("an option lacks its value");
        return ExitUsage;
    }
    if (!haveOutput) {
        problem = QStringLiteral("%1 needs --output FILE").arg(command);
        return ExitUsage;
    }
    int year = 0;
    std::vector<int> records;
    if (tax) {
        bool ok = false;
        year = yearText.toInt(&ok);
        // toInt also fails on an empty or partly numeric text. The range asks for a full year: 26
        // is refused, not read as 2026.
        if (!haveYear || !ok || year < 1900 || year > 9999) {
            problem = QStringLiteral("package needs --year YYYY");
            return ExitUsage;
        }
        if (!args.isEmpty()) {
            problem = QStringLiteral("unexpected argument '%1'").arg(args.first());
            return ExitUsage;
        }
    } else {
        if (!haveInsurer || (insurerText != QLatin1String("primary") &&
                             insurerText != QLatin1String("secondary"))) {
            problem = QStringLiteral("claim-package needs --insurer primary or secondary");
            return ExitUsage;
        }
        // Every argument left must be a record number from 1 to MaxClaims, so a mistyped option
        // ends here as well. The numbers are passed on in the order typed, and one given twice is
        // passed on twice.
        for (const QString& a : args) {
            bool ok = false;
            const int n = a.toInt(&ok);
            if (!ok || n < 1 || n > MaxClaims) {
                problem = QStringLiteral("'%1' is not a claim's record number").arg(a);
                return ExitUsage;
            }
            records.push_back(n);
        }
        if (records.empty()) {
            problem = QStringLiteral("claim-package needs the claims' record numbers");
            return ExitUsage;
        }
    }
    // No lock is taken, because the data directory is just read here; the result goes to the path
    // the user gave. For the tax package `records` is empty, as its claims are chosen by year
    // afterwards.
    ClaimStore store(dir);
    store.setReadOnly(true);
    if (!openClaims(store, records, problem))
        return ExitProblem;
    std::vector<PackageClaim> claims;
    // `member` stays empty when --member was not given and is passed on like that.
    const FileStatus read = tax ? readYearClaims(store, year, member, claims)
                                : readPackageClaims(store, records, claims);
    if (!read) {
        problem = read.message();
        return ExitProblem;
    }
    QByteArray bytes;
    QString said;
    if (tax) {
        TaxPackage pkg;
        if (FileStatus st = writeTaxPackage(claims, dir, output, pkg); !st) {
            problem = st.message();
            return ExitProblem;
        }
        // The number of documents comes from the package writer; the number of claims is that of
        // the claims read for the year and member.
        out = QStringLiteral("%1: %2 document(s) of %3 claim(s)\n")
                  .arg(output)
                  .arg(pkg.documents)
                  .arg(claims.size())
                  .toUtf8();
        return ExitOk;
    } else {
        ClaimPackage pkg;
        const PackageInsurer insurer = insurerText == QLatin1String("primary")
                                           ? PackageInsurer::Primary
                                           : PackageInsurer::Secondary;
        if (FileStatus st = buildClaimPackage(claims, insurer, dir, clock::today(), pkg); !st) {
            problem = st.message();
            return ExitProblem;
        }
        // Nothing has been written to the output path yet: a PDF that could not be built returns
        // above and leaves an existing file there as it was.
        bytes = pkg.pdf;
        said = QStringLiteral("%1: %2 page(s)\n").arg(output).arg(pkg.pages);
        // What was left out of the PDF is listed line by line after the page count, but does not
        // make the command fail; the exit code stays 0.
        for (const QString& l : pkg.left)
            said += QStringLiteral("not enclosed: ") + l + QLatin1Char('\n');
    }
    // The user's own file, written whole or not at all, owner-only.
    if (FileStatus st = fileops::replace(output, output + QStringLiteral(".tmp"), bytes); !st) {
        problem = QStringLiteral("%1: %2").arg(output, st.reason);
        return ExitProblem;
    }
    out = said.toUtf8();
    return ExitOk;
}

// The result of openDetails is passed over on purpose, since the state of the database decides
// what happens next. Any state but Damaged goes on to the folder check, so the folder is looked at
// even when there is no details file.
QStringList checkDocuments(const QString& dir) {
    QStringList problems;
    ClaimStore store(dir);
    store.setReadOnly(true);
    (void)store.openDetails();
    DetailsDb& db = store.details();
    if (db.state() == DetailsDb::State::Damaged)
        return problems; // said by the details' check
    // The check appends what it finds to `problems` itself; if it fails, its message is added
    // after whatever is already in the list.
    if (FileStatus st = checkDocumentFolder(db, dir, problems); !st)
        problems << QStringLiteral("documents: %1").arg(st.message());
    return problems;
}

} // namespace vx::tool
