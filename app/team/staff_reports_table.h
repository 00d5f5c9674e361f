// One table of the staff reports: the rows of a report read with a CSV button above them, or the
// report's error with a retry once its read failed for good; and the row of summary cards above
// a tab's tables.
#pragma once

#include "team/data/staff_reports.h"

#include "kit/stats.h"

#include "platform/async_value.h"
#include "platform/provider_container.h"

#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>

class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashDataTable;
class DashErrorState;
} // namespace velto::kit

namespace velto::team {

// What a report's read stands at, for its tables and cards.
struct ReportReadState
{
    bool awaitingFirst = false; // no data yet: loading, or retrying after a first failure
    bool failed = false;        // an error no automatic retry is mending
    bool failedFirst = false;   // failed before any data arrived
    bool loading = false;
    std::exception_ptr error;
};

template<typename T>
[[nodiscard]] ReportReadState reportReadStateOf(const platform::AsyncValue<T> &read)
{
    ReportReadState state;
    state.loading = read.isLoading();
    state.failed = read.hasError() && !read.isRetrying();
    state.awaitingFirst = !read.hasValue() && !state.failed;
    state.failedFirst = state.failed && !read.hasValue();
    state.error = read.error();
    return state;
}

class ReportTable : public QWidget
{
    Q_OBJECT
public:
    ReportTable(platform::ProviderContainer &container, QString emptyText,
                std::function<void()> retry, QWidget *parent = nullptr);

    // The rows at hand and the read's state; the table keeps its search and sort.
    void setReport(ReportModel model, const ReportReadState &state);
    // Where and when the report's rows are from, which its CSV's name says.
    void setCover(state::ExportCover cover) { m_cover = std::move(cover); }
    [[nodiscard]] const ReportModel &model() const { return m_model; }
    [[nodiscard]] kit::DashButton *csvButton() const { return m_csv; }
    [[nodiscard]] kit::DashDataTable *table() const { return m_table; }
    [[nodiscard]] kit::DashErrorState *errorState() const { return m_error; }
    // Saves every row and column as "<name>.csv"; a failure shows as a toast.
    void exportCsv();

private:
    void setColumns();

    platform::ProviderContainer &m_container;
    QString m_emptyText;
    std::function<void()> m_retry;
    ReportModel m_model;
    std::optional<state::ExportCover> m_cover;
    QString m_columnsSignature;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_tableBox = nullptr;
    kit::DashButton *m_csv = nullptr;
    kit::DashDataTable *m_table = nullptr;
    kit::DashErrorState *m_error = nullptr;
    QString m_errorShown;
};

// Cards `perRow` to a row from a window 1024 wide, else two; 12 between them. `made`, when given,
// is told the cards in their order, for a caller that shows later answers in them.
[[nodiscard]] QWidget *reportCards(std::vector<kit::DashStatCardSpec> cards, int perRow,
                                   std::vector<kit::DashStatCard *> *made = nullptr);

} // namespace velto::team
