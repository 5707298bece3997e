#include "name_lists/names.h"

#include "context/app_context.h"
#include "platform/gui_help_viewer.h"
#include "platform/gui_message_box.h"
#include "platform/gui_twips.h"
#include "store/claim_store.h"
#include "store/list_files.h"
#include "store/records.h"
#include "ui_util/accessibility.h"
#include "ui_util/draw_frame_3d.h"
#include "ui_util/window_keys.h"
#include "ui_util/window_places.h"

#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace vx {

namespace {

// The two configurations of the window, in twips.
struct Config {
    const char* objectName;
    const char* title;
    const char* listName;
    const char* listAccessible;
    const char* delCaption;
    bool delEnabledAtFirst;
    int maxLength;  // longest name that can be typed
    int width;      // window width
    int listHeight; // the list below Select
    int textTop;    // Text1, just below the visible part in selection mode
    int buttonsTop; // the bottom row
    int maintenanceHeight;
    int selectionHeight;
    const char* emptyText; // "NO NAME TO ADD"
};

const Config FamilyConfig{
    "Names",        "FAMILY MEMBERS",
    "ListNames",    "Family members",
    "D&el",         false,
    NameRecordSize, 2475,
    1230,           1935,
    2340,           3000,
    1850,           "To add a patient name, type a\nname in the text box and click ADD."};
const Config ProviderConfig{
    "Providers", "PROVIDER NAMES",
    "ListProv",  "Providers",
    "D&elete",   true,
    26,          3870,
    1380,        2160,
    2760,        3800,
    2000,        "To add a provider name, type a\nname in the text box and click ADD."};

const Config& config(Names::Kind kind) {
    return kind == Names::Kind::FamilyMembers ? FamilyConfig : ProviderConfig;
}

constexpr int Margin = 120;
constexpr int SelectTop = 60;
constexpr int SelectHeight = 375;
constexpr int ListTop = 495;
constexpr int TextHeight = 315;
constexpr int ButtonHeight = 375;
constexpr int ButtonGap = 60;

} // namespace

Names::Names(AppContext& context, Kind kind, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context), kind_(kind) {
    const Config& c = config(kind);
    setObjectName(QString::fromLatin1(c.objectName));
    setWindowTitle(QString::fromLatin1(c.title));
    accessibility::setWindowRole(this, QAccessible::Window);
    const int inner = c.width - 2 * Margin;

    CmndSelect = new QPushButton(QStringLiteral("&Select"), this);
    CmndSelect->setObjectName(QStringLiteral("CmndSelect"));
    placeTwips(CmndSelect, Margin, SelectTop, inner, SelectHeight);

    list_ = new ListBox(this);
    list_->setObjectName(QString::fromLatin1(c.listName));
    list_->setAccessibleName(QString::fromLatin1(c.listAccessible));
    placeTwips(list_, Margin, ListTop, inner, c.listHeight);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Name to add"));
    Text1->setMaxLength(c.maxLength);
    placeTwips(Text1, Margin, c.textTop, inner, TextHeight);

    const int buttonWidth = (inner - 2 * ButtonGap) / 3;
    CmndAdd = new QPushButton(QStringLiteral("&Add"), this);
    CmndAdd->setObjectName(QStringLiteral("CmndAdd"));
    placeTwips(CmndAdd, Margin, c.buttonsTop, buttonWidth, ButtonHeight);
    CmndDel = new QPushButton(QString::fromLatin1(c.delCaption), this);
    CmndDel->setObjectName(QStringLiteral("CmndDel"));
    CmndDel->setEnabled(c.delEnabledAtFirst);
    placeTwips(CmndDel, Margin + buttonWidth + ButtonGap, c.buttonsTop, buttonWidth, ButtonHeight);
    CmndDone = new QPushButton(QStringLiteral("&Done"), this);
    CmndDone->setObjectName(QStringLiteral("CmndDone"));
    placeTwips(CmndDone, Margin + 2 * (buttonWidth + ButtonGap), c.buttonsTop, buttonWidth,
               ButtonHeight);

    setTabOrder(CmndSelect, list_);
    setTabOrder(list_, Text1);
    setTabOrder(Text1, CmndAdd);
    setTabOrder(CmndAdd, CmndDel);
    setTabOrder(CmndDel, CmndDone);

    resizeTwips(this, c.width, c.maintenanceHeight);

    connect(CmndAdd, &QPushButton::clicked, this, &Names::onCmndAddClicked);
    connect(CmndDel, &QPushButton::clicked, this, &Names::onCmndDelClicked);
    connect(CmndSelect, &QPushButton::clicked, this, &Names::onCmndSelectClicked);
    connect(CmndDone, &QPushButton::clicked, this, &Names::onCmndDoneClicked);
    setBoxEnterButton(Text1, CmndAdd);
    addWindowKey(this, QKeySequence(Qt::Key_Escape), [this] { CmndDone->click(); });
    addWindowKey(this, QKeySequence(Qt::Key_F1),
                 [this] { HelpViewer::instance().showPlace(this, QStringLiteral("names")); });
    // In selection mode Enter in the list takes the entry, as Select.
    setEnterButton(this, CmndSelect);
    connect(list_, &QListView::doubleClicked, this, &Names::onListDoubleClicked);
    // The names sorted, the first one selected.
    list_->showList(names(), TextList::Order::Sorted, true);
    // Any entry becoming selected, by the program or by a click (also on the
    // entry that is selected already), enables Delete.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (selectedRow(list_) >= 0)
            CmndDel->setEnabled(true);
    });
    connect(list_, &QListView::clicked, this, [this] {
        if (selectedRow(list_) >= 0)
            CmndDel->setEnabled(true);
    });
    // Selected when the window is made, as a click on it would.
    if (selectedRow(list_) >= 0)
        CmndDel->setEnabled(true);
}

TextList& Names::names() const {
    return kind_ == Kind::FamilyMembers ? context_.familyMembers : context_.providerNames;
}

void Names::onCmndAddClicked() {
    const QString typed = Text1->text();
    // A name of blanks only would be stored as an empty name.
    if (trimRight(typed).isEmpty()) {
        messageBox(this, QString::fromLatin1(config(kind_).emptyText),
                   QStringLiteral("NO NAME TO ADD"), Buttons::Ok, Icon::Stop);
        return;
    }
    // The file first: when it cannot take the name, no list shows it.
    const bool family = kind_ == Kind::FamilyMembers;
    const FileStatus st =
        family ? AppendName(context_.dir(), typed) : AppendProvider(context_.dir(), typed);
    if (!context_.check(st, this))
        return;

    // A provider is listed as stored, blanks and all, as a read of the file
    // lists it.
    names().append(family ? typed : fromCp1252(fixedWidth(typed, ProviderRecordSize)));
    Text1->clear();
    CmndDone->setFocus();
}

void Names::onCmndDelClicked() {
    const int row = selectedRow(list_);
    if (row >= 0) {
        QStringList remaining = names().texts(TextList::Order::Sorted);
        remaining.removeAt(row);
        const FileStatus st = kind_ == Kind::FamilyMembers
                                  ? rewriteNames(context_.dir(), remaining)
                                  : rewriteProviders(context_.dir(), remaining);
        // The file is replaced in one step, so on failure it still holds the
        // name, and so do the lists.
        if (!context_.check(st, this))
            return;
        names().removeAt(TextList::Order::Sorted, row);
    }
    if (list_->count() > 0)
        list_->setCurrentRow(0);
    CmndDel->setEnabled(false);
}

void Names::onCmndSelectClicked() {
    if (target_)
        target_->setText(selectedText(list_));
    hide();
}

void Names::onListDoubleClicked(const QModelIndex& index) {
    // Only a caller in selection mode takes a name; in maintenance mode there
    // is no field to hand it to.
    if (CmndSelect->isHidden())
        return;
    list_->setCurrentRow(index.row());
    onCmndSelectClicked();
}

void Names::onCmndDoneClicked() {
    hide();
}

void Names::refillIfClosed() {
    if (!closed_)
        return;
    closed_ = false;
    QStringList texts;
    const bool family = kind_ == Kind::FamilyMembers;
    const FileStatus st =
        family ? readNames(context_.dir(), texts) : readProviders(context_.dir(), texts);
    if (!context_.check(st))
        return;
    // Every list of the names shows the file.  A name added here is listed
    // as typed and read back blank-filled: when the file holds the names
    // listed, the lists and what the other boxes select stay as they are.
    const auto trimmed = [](QStringList l) {
        for (QString& t : l)
            t = trimRight(t);
        return l;
    };
    if (trimmed(texts) != trimmed(names().texts()))
        names().setTexts(texts);
    // This window's own list starts with nothing selected.
    list_->setCurrentRow(-1);
}

void Names::showWithHeight(int heightTwips) {
    refillIfClosed();
    resizeTwips(this, config(kind_).width, heightTwips);
    // A picker opens beside the window whose box it fills.
    if (!isVisible())
        placeOnScreen(this, context_, std::nullopt, false, target_);
    show();
    raise();
    activateWindow();
}

void Names::showMaintenanceMode() {
    target_ = nullptr;
    CmndSelect->hide();
    showWithHeight(config(kind_).maintenanceHeight);
}

void Names::showSelectionMode(QLineEdit* target) {
    target_ = target;
    CmndSelect->show();
    showWithHeight(config(kind_).selectionHeight);
    // Ready for the keyboard: the arrows choose, Enter selects.
    list_->setFocus(Qt::OtherFocusReason);
}

void Names::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    DrawFrame3D(painter, list_, QStringLiteral("sunken"), 1);
    DrawFrame3D(painter, Text1, QStringLiteral("sunken"), 1);
}

void Names::closeEvent(QCloseEvent* event) {
    closed_ = true;
    QWidget::closeEvent(event);
}

} // namespace vx
