#pragma once
// The memorized report date ranges window.

#include <QWidget>

namespace vx {

class Program;

class FrmMemDates : public QWidget {
    Q_OBJECT
  public:
    explicit FrmMemDates(Program& program, QWidget* parent = nullptr);

  private:
    Program& program_;
};

} // namespace vx
