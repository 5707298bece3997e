// The report controls of the main window, the list window and the
// memorized date ranges.
#include "main_window/program.h"

#include "claims/validation.h"
#include "main_window/frm_main.h"
#include "platform/gui_message_box.h"
#include "reports/frm_list.h"
#include "reports/frm_mem_dates.h"
#include "store/list_files.h"
#include "ui_util/filtered_edit.h"

#include <QListWidget>

namespace vx {

namespace {
void showList(Program& p) {
    // A report asked for while the list window is shown refills it.
    if (!p.list)
        p.list = new FrmList(p, p.main);
    p.list->fill();
    p.list->show();
    p.list->raise();
    p.list->activateWindow();
}
} // namespace

void Program::connectReportLists() {
    // The family member and provider a report of one of them is for: the
    // entries current in the main window's lists.
    connect(main->ListNames, &QListWidget::currentItemChanged, this,
            [this](const QListWidgetItem* item) { report.name = item ? item->text() : QString(); });
    connect(
        main->ListProv, &QListWidget::currentItemChanged, this,
        [this](const QListWidgetItem* item) { report.provider = item ? item->text() : QString(); });
}

// The main window's list of memorized ranges at start-up; the names are
// kept for the memorized-dates window, made later.
void Program::loadDateRangeLists() {
    const FileStatus st = readDateRangeNames(dir(), rangeNames_);
    main->LstRep->clear();
    main->LstRep->addItems(rangeNames_);
    check(st);
}

FrmMemDates* Program::memDatesWindow() {
    if (memDates_)
        return memDates_;
    memDates_ = new FrmMemDates(*this, main);
    // Nothing can have changed the ranges since start-up: they change only
    // through this window.
    memDates_->showNames(rangeNames_);
    rangeNames_.clear();
    // The main window's list of memorized ranges follows the window's.
    connect(memDates_, &FrmMemDates::rangesLoaded, this, [this](const QStringList& rangeNames) {
        main->LstRep->clear();
        main->LstRep->addItems(rangeNames);
    });
    connect(memDates_, &FrmMemDates::rangeAdded, this,
            [this](const QString& name) { main->LstRep->addItem(name); });
    connect(memDates_, &FrmMemDates::rangeRemoved, this,
            [this](int row) { delete main->LstRep->takeItem(row); });
    return memDates_;
}

void Program::openRecordsList() {
    report.kind = ReportKind::RecordsList;
    showList(*this);
}

void Program::requestReport(ReportKind kind) {
    for (const FilteredLineEdit* box : main->TxtDate) {
        if (!IsValidDate(box->text())) {
            messageBox(main, QStringLiteral("          Please re-select date."),
                       QStringLiteral("NONEXISTENT DATE SELECTED"), Buttons::Ok, Icon::Exclamation);
            return;
        }
    }
    report.kind = kind;
    showList(*this);
}

void Program::onMemorizedRangeClicked(int row) {
    if (row < 0)
        return;
    QList<DateRange> ranges;
    if (!check(readDateRanges(dir(), ranges), main) || row >= ranges.size())
        return;
    const QString start = ranges[row].text(DateRange::StartDate);
    const QString end = ranges[row].text(DateRange::EndDate);
    main->TxtDate[0]->setText(start);
    main->TxtDate[1]->setText(end);
    report.startDate = trimRight(start);
    report.endDate = end;
}

void Program::onReportDatesEdited() {
    report.startDate = trimRight(main->TxtDate[0]->text());
    report.endDate = main->TxtDate[1]->text();
}

void Program::openMemorizedDates() {
    memDatesWindow()->showWindow();
}

} // namespace vx
