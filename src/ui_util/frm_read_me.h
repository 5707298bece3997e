#pragma once
// The read-me viewer: shows "vorantix.txt" and prints it.

#include <QStringList>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace vx {

class Printer;
class AppContext;

class FrmReadMe : public QWidget {
    Q_OBJECT
  public:
    explicit FrmReadMe(AppContext& context, QWidget* parent = nullptr);

    // Shows the viewer and puts the read-me text into Text1 (a text of
    // 32000 bytes or more is not shown).
    void LoadReadMe();
    // Prints the read-me file with its title and page numbers, then closes
    // the viewer.
    void PrintReadMe();

    QPlainTextEdit* Text1 = nullptr;
    QPushButton* CmndDone = nullptr;
    QPushButton* CmndPrint = nullptr;

    // The read-me shows only files smaller than this.
    static constexpr int MaxShownBytes = 32000;
    // Lines of the first page's counter at which a new page starts.
    static constexpr int LinesPerPage = 46;

    // The printed document: title, lines, page breaks and page numbers.
    static void printLines(Printer& printer, const QStringList& lines);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void onCmndDoneClicked();
    void onCmndPrintClicked();
    // The read-me file, or false after the not-found message.
    bool readFile(QByteArray& bytes);

    AppContext& context_;
};

} // namespace vx
