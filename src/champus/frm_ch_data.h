#pragma once
// The CHAMPUS data window: patients, sponsor, print adjustment, claim form.

#include <QWidget>

namespace vx {

class Program;

class FrmChData : public QWidget {
    Q_OBJECT
  public:
    explicit FrmChData(Program& program, QWidget* parent = nullptr);

  private:
    Program& program_;
};

} // namespace vx
