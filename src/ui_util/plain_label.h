#pragma once
// A label of plain text that is never wrapped.  A QLabel lays its text out
// three times to learn its size (its preferred size, its smallest width
// and its one-line height, which for such a text are one size); this one
// lays it out once, and again only when the text, the font or the
// alignment changes.  Everything else is QLabel's, painting included.

#include <QLabel>

namespace vx {

class PlainLabel : public QLabel {
  public:
    explicit PlainLabel(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  private:
    // Whether the label is of the kind measured here: some plain text, not
    // wrapped, no margin, indent, frame or mnemonic.
    bool measuredHere() const;
    QSize measured() const;

    mutable QString text_;
    mutable QFont font_;
    mutable int alignment_ = 0;
    mutable QSize size_;
};

} // namespace vx
