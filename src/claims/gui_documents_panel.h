#pragma once
// The documents of one claim, as the claim-details window shows them: a
// list (kind, name, date added, pages or size) with Attach..., Open, Save a
// Copy As... and Remove, files dropped on the list attached, and a preview
// of the chosen document's first page.  Attaching and removing are written
// at once (store/claim_documents.h), not with the window's Save.

#include "store/documents.h"

#include <QGroupBox>
#include <QImage>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTemporaryDir;
class QTreeWidget;

namespace vx {

class AppContext;

class DocumentsPanel : public QGroupBox {
    Q_OBJECT
  public:
    explicit DocumentsPanel(AppContext& context, QWidget* parent = nullptr);
    ~DocumentsPanel() override;

    // Shows the documents of claim n; writable false shows them only.
    void showFor(int recordNumber, bool writable);
    const std::vector<DocumentRef>& documents() const { return docs_; }

    // Attaches the files as the kind chosen in CboKind, one after another;
    // a file refused is said, the others are attached.
    void attachFiles(const QStringList& paths);

    // The first page of a PDF or the image, fitted into `box` on a white
    // page; a null image with *why set when it cannot be shown.
    static QImage previewOf(const QString& path, DocumentType type, QSize box, QString* why);
    // The pages of a PDF; 0 when it cannot be read.
    static int pageCount(const QString& path);

    // ---- controls ----
    QTreeWidget* LstDocuments = nullptr;
    QComboBox* CboKind = nullptr;
    QPushButton* CmndAttach = nullptr;
    QPushButton* CmndOpen = nullptr;
    QPushButton* CmndSaveCopy = nullptr;
    QPushButton* CmndRemove = nullptr;
    QLabel* LblPreview = nullptr;

    // What asks the user and what opens a file; tests replace them.
    std::function<QStringList(QWidget*)> chooseFiles;
    std::function<QString(QWidget*, const QString& suggested)> chooseCopyTarget;
    std::function<bool(const QString& path)> openInViewer;

  Q_SIGNALS:
    void documentsChanged(int recordNumber);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void reload();
    void showPreview();
    void onCmndAttachClicked();
    void onCmndOpenClicked();
    void onCmndSaveCopyClicked();
    void onCmndRemoveClicked();
    const DocumentRef* current() const;
    void updateButtons();

    AppContext& context_;
    int recordNumber_ = 0;
    bool writable_ = false;
    std::vector<DocumentRef> docs_;
    std::unique_ptr<QTemporaryDir> openedCopies_;
};

} // namespace vx
