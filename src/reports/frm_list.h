#pragma once
// The report window: the records list and the on-screen reports.

#include <QWidget>

namespace vx {

class Program;

class FrmList : public QWidget {
    Q_OBJECT
  public:
    explicit FrmList(Program& program, QWidget* parent = nullptr);

  private:
    Program& program_;
};

} // namespace vx
