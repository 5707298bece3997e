#include "main_window/program.h"

#include "claims/frm_lone_details.h"
#include "main_window/frm_main.h"
#include "platform/clock.h"
#include "platform/gui_first_paint.h"
#include "platform/gui_help_viewer.h"
#include "platform/gui_message_box.h"
#include "store/backup.h"
#include "store/backups.h"
#include "store/data_dir_lock.h"
#include "store/dates.h"
#include "store/details_db.h"
#include "store/list_files.h"
#include "store/startup_checks.h"
#include "ui_util/filtered_edit.h"
#include "ui_util/window_places.h"

#include <algorithm>

namespace vx {

Program::Program(const QString& dataDir, QObject* parent) : AppContext(dataDir, parent) {}

Program::~Program() {
    HelpViewer::instance().setHelpLookup({});
    // Windows without a parent are owned here.
    delete main;
}

bool Program::startUp() {
    lock_ = std::make_unique<DataDirLock>(dir());
    if (!lock_->acquire()) {
        const FileStatus& why = lock_->failure();
        const QString text =
            why ? QStringLiteral("VORANTIX is already running with the data files of this "
                                 "folder:\n%1\n\nClose the other copy first.")
                      .arg(dir())
                : QStringLiteral("VORANTIX cannot use the data files of this folder:\n%1\n\n%2")
                      .arg(dir(), why.message());
        messageBox(nullptr, text, QStringLiteral("VORANTIX"), Buttons::Ok, Icon::Stop);
        return false;
    }
    const QString linked = linkedDataFile(dir());
    if (!linked.isEmpty()) {
        messageBox(nullptr, linkedDataFileMessage(dir(), linked), QStringLiteral("VORANTIX"),
                   Buttons::Ok, Icon::Stop);
        lock_.reset();
        return false;
    }
    // Scratch files a killed run left behind (a whole copy of the claims
    // among them) go before anything else is written.
    check(removeStaleScratchFiles(dir()));
    main = new FrmMain(*this);
    setMainWindow(main);
    connectReportLists();

    // 1. The help file.
    HelpViewer::instance().setHelpLookup([this] { return documentPath(files::Help); });
    // 2. and 11.: the start-up copy of the claim file and the ordered
    // tables are made by finishStartUp, after the window has been painted,
    // and in any case before the store is first used.
    startUpFinished_ = false;
    store().beforeClaimsChange = [this] { finishStartUp(); };
    setBeforeFirstStoreUse([this] { finishStartUp(); });
    // 3. Top left of the screen, or where the user last put it.
    placeOnScreen(main, *this, QPoint(0, 0), true);
    // A first start writes the settings file and the empty list files:
    // finishStartUp does that.  Until then a missing one gives what it will
    // hold (the defaults with the cues shown; an empty list), which is what
    // the windows hold when they are made.
    firstStartFiles_.clear();
    for (const char* f : {files::Settings, files::Names, files::Providers, files::Ranges})
        if (!fileops::exists(path(f)))
            firstStartFiles_.push_back(f);
    const auto existing = [this](const char* f) {
        return std::find(firstStartFiles_.begin(), firstStartFiles_.end(), f) ==
               firstStartFiles_.end();
    };
    // 4. Settings.
    if (existing(files::Settings))
        check(ReadSettings(dir(), settings));
    // 5. - 7. The lists.
    if (existing(files::Names))
        loadNameLists();
    if (existing(files::Providers))
        loadProviderLists();
    if (existing(files::Ranges))
        loadDateRangeLists();
    // 8. Default report dates: 1 January of this year to today.
    const QDate today = clock::today();
    setReportDates(QStringLiteral("1/1/%1").arg(today.year() % 100, 2, 10, QLatin1Char('0')),
                   formatSlashDate(today));
    // 9. Date order.
    setSortOrder(SortOrder::Date);
    // 10. Cue marks.
    main->updateCueMarks();
    // 12.
    main->show();
    afterFirstPaint(main, this, [this] { finishStartUp(); });
    return true;
}

void Program::finishStartUp() {
    if (startUpFinished_ || !main)
        return;
    startUpFinished_ = true;
    setBeforeFirstStoreUse(nullptr);
    main->showProgramIcon();
    // 2. The start-up copy of the claim file.
    bool made = false;
    if (check(MakeStartupBackup(dir(), &made)) && made)
        main->mnuRestore->setEnabled(true);
    // The dated copy in "backups", kept for longer than this run.
    QString copy, keptProblem;
    check(backups::storeStartupCopy(dir(), clock::now(), &copy, &keptProblem));
    if (!copy.isEmpty())
        copiesMadeThisRun_ << copy;
    tellKeptProblem(keptProblem, main);
    // 4. - 7. for a first start: the files are written as the reads write a
    // missing file; the windows keep what they show (one made meanwhile, by
    // a change, is left as it is).
    for (const char* f : firstStartFiles_) {
        if (fileops::exists(path(f)))
            continue;
        QStringList texts;
        QList<DateRange> ranges;
        if (f == files::Settings)
            check(ReadSettings(dir(), settings));
        else if (f == files::Names)
            check(readNames(dir(), texts));
        else if (f == files::Providers)
            check(readProviders(dir(), texts));
        else
            check(readDateRanges(dir(), ranges));
    }
    firstStartFiles_.clear();
    // 11. The ordered tables.
    check(store().load());
    openClaimDetails();
    // The follow-up notice, once the claims are loaded.
    remindFollowUp();
}

void Program::openClaimDetails() {
    // A failure to read the claim file has been shown by the load.
    (void)store().openDetails();
    DetailsDb& details = store().details();
    if (details.state() == DetailsDb::State::ReadOnly && !details.message().isEmpty()) {
        messageBox(main, details.message(), QStringLiteral("CLAIM DETAILS"), Buttons::Ok,
                   Icon::Information);
        return;
    }
    if (details.state() != DetailsDb::State::Damaged) {
        offerLoneDetails();
        return;
    }
    if (messageBox(main,
                   details.message() +
                       QStringLiteral(" Selecting YES sets the file aside (renamed with "
                                      "today's date) and starts a new one. Set it aside?"),
                   QStringLiteral("CLAIM DETAILS"), Buttons::YesNoDefaultNo,
                   Icon::Exclamation) != Answer::Yes)
        return;
    check(details.setAside(clock::today()));
}

void Program::offerLoneDetails() {
    std::vector<DetailsWithoutClaim> lone;
    if (!store().details().withoutClaim(lone) || lone.empty())
        return;
    if (messageBox(main,
                   QStringLiteral("The details of %1 kept without a claim: their claim is no "
                                  "longer in the claim file. Show them now?")
                       .arg(lone.size() == 1 ? QStringLiteral("one claim are")
                                             : QStringLiteral("%1 claims are").arg(lone.size())),
                   QStringLiteral("CLAIM DETAILS"), Buttons::YesNo, Icon::Question) != Answer::Yes)
        return;
    if (!loneDetails)
        loneDetails = new FrmLoneDetails(*this, main);
    if (loneDetails->refresh())
        loneDetails->show();
}

void Program::shutDown() {
    // Nothing has changed the claim file when the copy was never made; one
    // left by an earlier run goes all the same.
    startUpFinished_ = true;
    HelpViewer::instance().quit();
    if (fileops::exists(path(files::Backup)))
        check(deleteBackup(dir()));
    lock_.reset();
}

} // namespace vx
