#pragma once
// The family members window ("FAMILY MEMBERS") and the providers window
// ("PROVIDER NAMES"): one window class in two configurations.  They keep
// the name lists, and serve the update window as pickers.

#include <QWidget>

class QLineEdit;

namespace vx {

class Program;

class Names : public QWidget {
    Q_OBJECT
  public:
    enum class Kind { FamilyMembers, Providers };
    Names(Program& program, Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    // Maintenance mode (Lists menu): Select hidden, full height.
    void showMaintenanceMode();
    // Selection mode (update window): Select visible, cut-down height; Select
    // or a double click puts the selected entry's text into target and hides
    // the window.
    void showSelectionMode(QLineEdit* target);

  private:
    Program& program_;
    Kind kind_;
};

} // namespace vx
