#pragma once
// The about box.

#include <QWidget>

namespace vx {

class Program;

class FrmAbout : public QWidget {
    Q_OBJECT
  public:
    explicit FrmAbout(Program& program, QWidget* parent = nullptr);

  private:
    Program& program_;
};

} // namespace vx
