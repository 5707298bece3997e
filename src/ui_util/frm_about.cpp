/*
 * Builds the about box and reads the program's icon. The constructor lays out the controls, then
 * starts a one-second timer; each tick fetches the system facts, and a static function without
 * window state turns them into the two label texts. OK and Escape end in the same handler, which
 * stops the timer and closes. Closing deletes the window, so it has to be created with new, and no
 * plain pointer to it may be used afterwards.
 */
#include "ui_util/frm_about.h"

#include "platform/gui_help_viewer.h"
#include "platform/gui_twips.h"
#include "platform/gui_window_role.h"
#include "platform/system_info.h"
#include "ui_util/accessibility.h"
#include "ui_util/window_keys.h"

#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

// The resources sit in a static library: without a reference the linker
// leaves them out.
static void initResources() {
    // The macro declares its function in the namespace around it, so this helper stays outside vx;
    // inside, the linker would not find the function.
    Q_INIT_RESOURCE(vorantix);
}

namespace vx {

// A PNG: Qt reads it without its SVG plugin, which Debian ships separately.
// With the format named and no guessing, the reader takes Qt's own PNG
// reader at once instead of loading every image plugin to ask it first.
QIcon programIcon() {
    static const bool ready = (initResources(), true);
    Q_UNUSED(ready);
    QImageReader reader(QStringLiteral(":/vorantix/vorantix.png"), "png");
    reader.setAutoDetectImageFormat(false);
    // The image is read anew on each call; only the registration above happens once. A failed read
    // gives an empty icon.
    return QIcon(QPixmap::fromImage(reader.read()));
}

FrmAbout::FrmAbout(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About"));
    accessibility::setWindowRole(this, QAccessible::Dialog);
    addWindowKey(this, QKeySequence(Qt::Key_F1), [this] { HelpViewer::instance().contents(this); });

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAccessibleName(QStringLiteral("VORANTIX icon"));
    Picture1->setAlignment(Qt::AlignCenter);
    placeTwips(Picture1, 240, 240, 720, 720);
    Picture1->setPixmap(programIcon().pixmap(Picture1->size()));

    LblProgName = new QLabel(QStringLiteral("VORANTIX  Version 2.0"), this);
    LblProgName->setObjectName(QStringLiteral("LblProgName"));
    QFont title = LblProgName->font();
    title.setPointSizeF(title.pointSizeF() * 1.5);
    title.setBold(true);
    LblProgName->setFont(title);
    placeTwips(LblProgName, 1200, 300, 4200, 420);

    LblLine = new QLabel(QString(36, QLatin1Char('_')), this);
    LblLine->setObjectName(QStringLiteral("LblLine"));
    // The row of underscores only draws a rule; read aloud it would be noise.
    hideFromScreenReaders(LblLine);
    placeTwips(LblLine, 1200, 660, 4200, 300);

    LblMem = new QLabel(this);
    LblMem->setObjectName(QStringLiteral("LblMem"));
    LblMem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeTwips(LblMem, 1200, 1140, 2220, 840);
    LblFree = new QLabel(this);
    LblFree->setObjectName(QStringLiteral("LblFree"));
    LblFree->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Same top and height as LblMem, so the three lines of each label stand side by side.
    placeTwips(LblFree, 3480, 1140, 1920, 840);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    placeTwips(cmdOK, 4200, 2160, 1095, 375);

    resizeTwips(this, 5640, 2760);
    setFixedSize(size());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &FrmAbout::ShowSystemInfo);
    connect(cmdOK, &QPushButton::clicked, this, &FrmAbout::onCmdOkClicked);
    // The facts first show one tick after the box opens.
    Timer1->start();
    cmdOK->setFocus();
}

std::pair<QString, QString> FrmAbout::systemInfoTexts(bool enhancedMode, qint64 freeKB,
                                                      bool coprocessor) {
    const QString mode =
        enhancedMode ? QStringLiteral("386 Enhanced Mode") : QStringLiteral("Standard Mode");
    const QString mem = mode + QLatin1Char('\n') + QStringLiteral("Memory:") + QLatin1Char('\n') +
                        QStringLiteral("Math Co-Processor:");
    // The leading line break leaves the row beside the mode empty. With freeKB 2048 and a
    // coprocessor the rows are empty, "2048 KB Free" and "Present".
    const QString free = QLatin1Char('\n') + QString::number(freeKB) + QStringLiteral(" KB Free") +
                         QLatin1Char('\n') +
                         (coprocessor ? QStringLiteral("Present") : QStringLiteral("None"));
    return {mem, free};
}

void FrmAbout::ShowSystemInfo() {
    const auto [mem, free] = systemInfoTexts(enhancedMode(), freeMemoryKB(), hasMathCoprocessor());
    LblMem->setText(mem);
    LblFree->setText(free);
}

// A plain QWidget does not close on Escape as a QDialog does, so the key is handled here.
void FrmAbout::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        onCmdOkClicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FrmAbout::onCmdOkClicked() {
    // Closing by the title bar skips this handler; the timer then ends with the window, as its
    // child.
    Timer1->stop();
    close();
}

} // namespace vx
