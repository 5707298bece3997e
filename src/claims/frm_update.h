#pragma once
// The update window: one claim at a time in the current sort order.

#include <QWidget>

namespace vx {

class Program;

class FrmUpdate : public QWidget {
    Q_OBJECT
  public:
    explicit FrmUpdate(Program& program, QWidget* parent = nullptr);

  private:
    Program& program_;
};

} // namespace vx
