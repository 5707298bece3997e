#pragma once
// The new-claim window.

#include <QWidget>

namespace vx {

class Program;

class FrmNewRec : public QWidget {
    Q_OBJECT
  public:
    explicit FrmNewRec(Program& program, QWidget* parent = nullptr);

  private:
    Program& program_;
};

} // namespace vx
