#pragma once
// The read-me viewer.

#include <QWidget>

namespace vx {

class Program;

class FrmReadMe : public QWidget {
    Q_OBJECT
  public:
    explicit FrmReadMe(Program& program, QWidget* parent = nullptr);

  private:
    Program& program_;
};

} // namespace vx
