/*
 * Gathers what printing needs for one data folder: the stored page, a default paper, a folder for
 * PDFs and a function that saves a changed page.
 */
#include "main_window/print_setup.h"

#include "context/app_context.h"
#include "platform/gui_message_box.h"
#include "store/page_preferences.h"
#include "store/preferences.h"

#include <QDir>
#include <QLocale>
#include <QStandardPaths>

namespace vx {

PrintSession printSessionFor(const QString& dataDir) {
    PrintSession session;
    session.page = pageSettingsFrom(runPreferences(dataDir).load().preferences);
    const QString locale =
        paperLocaleName(qEnvironmentVariable("LC_ALL"), qEnvironmentVariable("LC_PAPER"),
                        qEnvironmentVariable("LANG"));
    // With no locale named in the environment, the system's own territory decides the paper.
    session.defaultPaper = defaultPaperKey(locale.isEmpty() ? QLocale::system().territory()
                                                            : QLocale(locale).territory());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the documents folder is unknown or does not exist.
    session.documentsDir =
        !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
    // Captures the folder by value, because the session is used after this function has returned.
    session.save = [dataDir](const PageSettings& page) {
        // Read again: another part of the program may have written since.
        tellPreferencesSaved(
            runPreferences(dataDir).update([page](Preferences& p) { storePageSettings(p, page); }),
            nullptr);
    };
    return session;
}

} // namespace vx
