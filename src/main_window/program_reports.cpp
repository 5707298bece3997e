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
#include "ui_util/list_widgets.h"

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
    connect(main->ListNames, &ListBox::currentRowChanged, this,
            [this](int row) { report.name = row >= 0 ? main->ListNames->text(row) : QString(); });
    connect(main->ListProv, &ListBox::currentRowChanged, this, [this](int row) {
        report.provider = row >= 0 ? main->ListProv->text(row) : QString();
    });
}

// The memorized ranges' names at start-up, for every list box of them.
void Program::loadDateRangeLists() {
    QStringList names;
    const FileStatus st = readDateRangeNames(dir(), names);
    rangeNames.setTexts(names);
    check(st);
}

FrmMemDates* Program::memDatesWindow() {
    if (!memDates_)
        memDates_ = new FrmMemDates(*this, main);
    return memDates_;
}

void Program::openRecordsList() {
    report.kind = ReportKind::RecordsList;
    showList(*this);
}

void Program::requestReport(ReportKind kind) {
    for (const QString& date : {reportStartText(), reportEndText()}) {
        if (!IsValidDate(date)) {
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
    setReportDates(ranges[row].text(DateRange::StartDate), ranges[row].text(DateRange::EndDate));
}

void Program::onReportDatesEdited() {
    setReportDates(main->TxtDate[0]->text(), main->TxtDate[1]->text());
}

void Program::openMemorizedDates() {
    memDatesWindow()->showWindow();
}

} // namespace vx
