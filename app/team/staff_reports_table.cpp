/*
 * Shows one report as a table with a CSV button, or as an error with a retry in its place.
 * setReport stores the new model first, then either swaps the table box for the error or lays
 * columns and rows over the model. The table's cell functions hold no rows of their own: they read
 * m_model through `this`, so the model has to be replaced before the table is told of new rows. An
 * export runs detached from the widget and may finish after the widget is gone.
 */
#include "team/staff_reports_table.h"

#include "team/data/team_errors.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/equal_row.h"
#include "kit/table.h"
#include "kit/toast.h"
#include "platform/future.h"
#include "state/data/core_providers.h"
#include "state/exports/values.h"
#include "state/i18n/providers.h"
#include "state/providers/exporter.h"
#include "state/scope/state.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velto::team {

namespace {

// A free coroutine with its arguments by value: they live in its frame across the wait, while a
// member's `this` could be dead by then. The QPointer turns null when the table is deleted, and
// the container is read for texts only after that check.
QCoro::Task<> exportTableCsv(QPointer<QWidget> table, platform::ProviderContainer *container,
                             state::ExcelConfig config)
{
    const auto exporter = container->read(state::exporterProvider);
    const state::ExportOutcome outcome = co_await exporter->exportToCsv(std::move(config));
    // Saved or cancelled, nothing shows; only a failure does, while the table stands.
    const auto *failed = outcome.as<state::ExportFailed>();
    if (failed && table)
        kit::DashToast::error(table, teamErrorText(failed->error, container->read(state::tProvider),
                                                   container->read(state::formatProvider)));
}

} // namespace

ReportTable::ReportTable(platform::ProviderContainer &container, QString emptyText,
                         std::function<void()> retry, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_emptyText(std::move(emptyText))
    , m_retry(std::move(retry))
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_tableBox = new QWidget;
    auto *box = new QVBoxLayout(m_tableBox);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    const state::Translator t = container.read(state::tProvider);
    m_csv = new kit::DashButton(t(QStringLiteral("sulvane.csv")));
    m_csv->setVariant(kit::DashButtonVariant::Outline);
    m_csv->setButtonSize(kit::DashButtonSize::Compact);
    m_csv->setIcon(QStringLiteral("download"));
    m_csv->setAction([this] { exportCsv(); });
    m_table = new kit::DashDataTable;
    // The button sits in the table's own toolbar row, at its end beside the columns menu.
    auto *toolbar = new QWidget;
    toolbar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *line = new QHBoxLayout(toolbar);
    line->setContentsMargins(0, 0, 0, 0);
    line->addStretch(1);
    line->addWidget(m_csv);
    m_table->setToolbar(toolbar);
    m_table->setEmpty(new kit::DashEmptyState(m_emptyText, {}, QStringLiteral("scale")));
    box->addWidget(m_table);
    m_column->addWidget(m_tableBox);
}

// Hands the table new columns only when a key or label differs from last time. The separators keep
// neighbours apart: without them key "ab" with label "c" and key "a" with label "bc" would read
// the same. A change in money, numeric or width alone does not count.
void ReportTable::setColumns()
{
    QString signature;
    for (const ReportColumn &column : m_model.columns())
        signature += column.key + u'\x1f' + column.label + u'\x1e';
    if (signature == m_columnsSignature)
        return;
    m_columnsSignature = signature;
    std::vector<kit::DashColumn> columns;
    for (int index = 0; index < int(m_model.columns().size()); ++index) {
        const ReportColumn &report = m_model.columns()[std::size_t(index)];
        kit::DashColumn column;
        column.key = report.key;
        column.label = report.label;
        column.numeric = report.money || report.numeric;
        // The width is what the column asks for: columns share the room in proportion and the
        // table scrolls only once they would shrink below four fifths of it.
        column.flex = std::max(1, int(report.shownWidth() / 40));
        // For a shown width of 260 the flex is 6 (6.5 cut to a whole number) and the least width
        // 208; below 40 the flex would come out as 0, which the max lifts to 1.
        column.minWidth = report.shownWidth() * 0.8;
        // The cells read the table's model as it is when painted, not as it was here.
        column.value = [this, index, money = report.money](int row) {
            const state::ExportValue value = m_model.cell(row, index);
            if (money) {
                // A money cell without a 64-bit integer in it goes to the formatter as no amount,
                // not as zero.
                const auto *piastres = std::get_if<std::int64_t>(&value);
                return m_container.read(state::formatProvider)
                    .fmtMoney(piastres ? std::optional(state::Piastres(*piastres)) : std::nullopt);
            }
            return state::exportLooseText(value);
        };
        columns.push_back(std::move(column));
    }
    m_table->setColumns(std::move(columns));
}

void ReportTable::setReport(ReportModel model, const ReportReadState &state)
{
    m_model = std::move(model);
    if (state.failed) {
        const state::Translator t = m_container.read(state::tProvider);
        const QString text = teamErrorText(state.error, t, m_container.read(state::formatProvider));
        // The loading flag joins the comparison as "0" or "1", so the error is built anew when a
        // retry starts or ends and left alone while neither text nor flag changes.
        const QString shown = text + QString::number(state.loading);
        if (!m_error || shown != m_errorShown) {
            delete m_error;
            m_errorShown = shown;
            m_error = new kit::DashErrorState(text, m_retry, state.loading, false, nullptr,
                                              t(QStringLiteral("sulvane.reportLoadError")),
                                              t(QStringLiteral("common.retry")));
            m_error->setObjectName(QStringLiteral("report-error-") + m_model.name());
            m_column->addWidget(m_error);
        }
        // Hidden, not deleted, so the table still has its search and sort once the read succeeds.
        m_tableBox->hide();
        return;
    }
    if (m_error) {
        delete m_error;
        m_error = nullptr;
        m_errorShown.clear();
    }
    m_tableBox->show();
    // The columns read the new model: nothing is laid out over the old rows before they come.
    const kit::DashTableBatch batch(m_table);
    setColumns();
    // Only the wait for first data shows as loading; a reload leaves the rows at hand standing.
    m_table->setLoading(state.awaitingFirst);
    m_table->setRows(m_model.rowCount(), [this](int row) { return QVariant(m_model.rowKey(row)); });
    m_csv->setPressEnabled(m_model.rowCount() > 0);
}

void ReportTable::exportCsv()
{
    // Checked here too, as this method is public and can be called without the button.
    if (m_model.rowCount() == 0)
        return;
    state::ExcelConfig config = m_model.csvConfig();
    config.cover = m_cover;
    platform::runDetached(exportTableCsv(QPointer<QWidget>(this), &m_container, std::move(config)),
                          "export the staff report");
}

QWidget *reportCards(std::vector<kit::DashStatCardSpec> cards, int perRow,
                     std::vector<kit::DashStatCard *> *made)
{
    std::vector<QWidget *> cells;
    for (kit::DashStatCardSpec &spec : cards) {
        auto *card = new kit::DashStatCard(std::move(spec));
        if (made)
            made->push_back(card);
        cells.push_back(card);
    }
    auto *row = new kit::OpsEqualRow(
        std::move(cells), [perRow](int windowWidth) { return windowWidth >= 1024 ? perRow : 2; });
    row->setGap(12);
    return row;
}

} // namespace velto::team
