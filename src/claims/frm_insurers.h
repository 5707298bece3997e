#pragma once
// The window "INSURERS": the primary and the secondary insurer's profiles,
// each a name and the periods the insurer allows, in days: to file a claim
// from its service date and to appeal a denial from the date of the
// explanation of benefits.  A name offered in the list (TRICARE, TRICARE
// overseas) fills in its periods.  OK keeps the profiles in the claims'
// details; the follow-up lists use them from then on.

#include "store/details_db.h"

#include <QDialog>

#include <array>

class QComboBox;
class QDialogButtonBox;
class QSpinBox;

namespace vx {

class AppContext;

// The help topic of the window in "vorantix.hlp".
constexpr int InsurersHelpTopic = 32;

class FrmInsurers : public QDialog {
    Q_OBJECT
  public:
    // Shows the profiles the store holds now.
    explicit FrmInsurers(AppContext& context, QWidget* parent = nullptr);

    // The profiles as the boxes show them (0 primary, 1 secondary).
    std::array<InsurerProfile, 2> shown() const;

    // Names, filing and appeal periods of the primary [0] and secondary [1].
    std::array<QComboBox*, 2> CboName{};
    std::array<QSpinBox*, 2> SpinFiling{};
    std::array<QSpinBox*, 2> SpinAppeal{};
    QDialogButtonBox* BoxButtons = nullptr;

  public Q_SLOTS:
    // Keeps the profiles and closes the window; when they cannot be kept it
    // says why and stays open, with nothing changed.
    void accept() override;

  private:
    AppContext& context_;
};

// Opens the window on the context's store; true when the profiles were
// saved.
bool editInsurerProfiles(AppContext& context, QWidget* parent);

} // namespace vx
