/*
 * Edits the profiles of two insurers in one dialog and saves them together. The constructor builds
 * two like groups in a loop and fills them from the store; the arrays of boxes share one index, 0
 * for the primary and 1 for the secondary insurer, and shown() reads them back in that order.
 * Nothing reaches the store until accept() writes both profiles. The dialog ends as accepted only
 * after that write succeeded, which is what the result of editInsurerProfiles rests on.
 */
#include "claims/frm_insurers.h"

#include "claims/insurer_profiles.h"
#include "context/app_context.h"
#include "platform/gui_help_viewer.h"
#include "platform/gui_message_box.h"
#include "store/claim_store.h"
#include "ui_util/window_keys.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vx {

namespace {
const QString Title = QStringLiteral("INSURERS");
} // namespace

FrmInsurers::FrmInsurers(AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("FrmInsurers"));
    setWindowTitle(Title);
    setAccessibleName(Title);
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("The days each insurer allows: to file a claim, from the date of "
                       "service, and to appeal a denial, from the date of its explanation of "
                       "benefits (EOB)."),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    const std::array<InsurerProfile, 2> profiles = context_.store().details().profiles();
    // Mnemonics: each letter once in the window.
    const char* const groups[2] = {"Primary insurer", "Secondary insurer"};
    const char* const nameCaps[2] = {"&Name:", "Na&me:"};
    const char* const filingCaps[2] = {"&Filing period:", "F&iling period:"};
    const char* const appealCaps[2] = {"A&ppeal period:", "Appea&l period:"};
    const char* const tags[2] = {"Primary", "Secondary"};
    for (size_t i = 0; i < 2; ++i) {
        auto* box = new QGroupBox(QString::fromLatin1(groups[i]), this);
        box->setObjectName(QStringLiteral("Grp%1").arg(QLatin1String(tags[i])));
        auto* form = new QFormLayout(box);
        const QString who = QString::fromLatin1(groups[i]);

        QComboBox* name = new QComboBox(box);
        name->setObjectName(QStringLiteral("CboName%1").arg(QLatin1String(tags[i])));
        name->setEditable(true);
        // Otherwise pressing Enter on a typed name would add it to the drop-down list.
        name->setInsertPolicy(QComboBox::NoInsert);
        for (const InsurerProfile& p : knownInsurerProfiles())
            name->addItem(p.name);
        name->lineEdit()->setMaxLength(60);
        // No completion as one types: "TRICARE" would become "TRICARE
        // overseas" before Enter.
        name->setCompleter(nullptr);
        name->setAccessibleName(who + QStringLiteral(" name"));
        auto* nameCap = new QLabel(QString::fromLatin1(nameCaps[i]), box);
        nameCap->setBuddy(name);
        form->addRow(nameCap, name);

        // Adds one captioned day box to the group being built. It captures box and form by
        // reference, so it may be used only within this pass of the loop.
        auto spin = [&](const char* caption, const QString& accessible) {
            auto* sp = new QSpinBox(box);
            // Has to come before setValue: a new QSpinBox ends at 99 and would cut a longer period
            // down to that. For the same reason a stored period outside these limits shows as the
            // nearer limit.
            sp->setRange(MinProfileDays, MaxProfileDays);
            sp->setSuffix(QStringLiteral(" days"));
            sp->setAccessibleName(accessible);
            auto* cap = new QLabel(QString::fromLatin1(caption), box);
            cap->setBuddy(sp);
            form->addRow(cap, sp);
            return sp;
        };
        QSpinBox* filing =
            spin(filingCaps[i], who + QStringLiteral(" filing period from the date of service"));
        filing->setObjectName(QStringLiteral("SpinFiling%1").arg(QLatin1String(tags[i])));
        QSpinBox* appeal =
            spin(appealCaps[i], who + QStringLiteral(" appeal period from the EOB date"));
        appeal->setObjectName(QStringLiteral("SpinAppeal%1").arg(QLatin1String(tags[i])));

        const InsurerProfile& p = profiles[i];
        // findText gives -1 for a name that is not in the list, which leaves no item current and
        // the edit line empty. The text is therefore set afterwards; in the other order
        // setCurrentIndex would overwrite it.
        name->setCurrentIndex(name->findText(p.name));
        name->setEditText(p.name);
        filing->setValue(p.filingDays);
        appeal->setValue(p.appealDays);
        // A name offered in the list brings its periods; a typed name keeps
        // the periods shown.
        connect(name, &QComboBox::activated, this, [name, filing, appeal](int index) {
            if (const auto known = knownInsurerProfile(name->itemText(index))) {
                filing->setValue(known->filingDays);
                appeal->setValue(known->appealDays);
            }
        });
        CboName[i] = name;
        SpinFiling[i] = filing;
        SpinAppeal[i] = appeal;
        layout->addWidget(box);
    }

    BoxButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    BoxButtons->setObjectName(QStringLiteral("Buttons"));
    BoxButtons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("CmndOK"));
    BoxButtons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CmndCancel"));
    layout->addWidget(BoxButtons);
    connect(BoxButtons, &QDialogButtonBox::accepted, this, &FrmInsurers::accept);
    connect(BoxButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setEnterButton(this, BoxButtons->button(QDialogButtonBox::Ok));
    addWindowKey(this, QKeySequence(Qt::Key_Escape), [this] { reject(); });
    addWindowKey(this, QKeySequence(Qt::Key_F1),
                 [this] { HelpViewer::instance().showTopic(this, InsurersHelpTopic); });
    CboName[0]->setFocus();
}

// Gives the boxes' contents as they are, with the name untrimmed; accept() is where they are put
// through keptProfile.
std::array<InsurerProfile, 2> FrmInsurers::shown() const {
    std::array<InsurerProfile, 2> p;
    for (size_t i = 0; i < 2; ++i)
        p[i] = {CboName[i]->currentText(), SpinFiling[i]->value(), SpinAppeal[i]->value()};
    return p;
}

void FrmInsurers::accept() {
    // Works on a copy, so after a failed write the boxes still hold what the user entered.
    std::array<InsurerProfile, 2> p = shown();
    for (InsurerProfile& one : p)
        one = keptProfile(one);
    const FileStatus st = context_.store().writeProfiles(p);
    if (!st) {
        messageBox(this,
                   QStringLiteral("The insurers cannot be saved.\n\n%1\n\nThe claims are not "
                                  "affected; the insurers stay as they were.")
                       .arg(st.message()),
                   QStringLiteral("FILE ERROR"), Buttons::Ok, Icon::Stop);
        // Returning before the base class's accept() keeps the dialog open for another try or
        // Cancel.
        return;
    }
    // The base version is named outright because a plain accept() would call this override again.
    QDialog::accept();
}

// The dialog lives on the stack and exec() blocks until it ends, so it must not be set to delete
// itself on close.
bool editInsurerProfiles(AppContext& context, QWidget* parent) {
    FrmInsurers dialog(context, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace vx
