/*
 * Builds two tabs of the financial report, price suggestions and past decisions, each as a table
 * over watched providers. A tab's apply() watches its providers, copies the answer into a shared
 * list and hands that list to column builders whose closures read it by row index. The repricing
 * tab tears its content down and builds it anew when its signature changes, while the decisions
 * tab keeps one table and refills it. Column cells come in pairs: createCell makes an empty widget
 * with a layout, and bindCell clears and fills it for a row, so the two must agree on the layout's
 * type.
 */
#include "reports/fin_insights_tabs.h"

#include "reports/data/fin_inventory.h"
#include "reports/data/financial.h"
#include "reports/ledger_cells.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"
#include "kit/table.h"
#include "kit/table_cells.h"
#include "shell/services.h"
#include "state/data/core_providers.h"
#include "state/errors/request_error.h"
#include "state/format/size_names.h"
#include "state/i18n/providers.h"

#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto::reports {

namespace {

// Changes one role in a copy of the widget's own palette, so its other colours stay. WindowText is
// the role a QLabel writes its text with.
void setInk(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// The createCell half of the one-line cells. It must give the cell a QHBoxLayout, because
// clearedLine casts to that type without a check.
QWidget *lineCell(QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    return cell;
}

// Starts each bindCell: a cell can be bound more than once, and without the clearing a second
// row's widgets would join the first's. Pass only cells made by lineCell.
QHBoxLayout *clearedLine(QWidget *cell)
{
    kit::dashClearCell(cell);
    return static_cast<QHBoxLayout *>(cell->layout());
}

// Fills in the fields the columns here have in common; callers set the rest through columns.back()
// straight after the push. An empty `value` marks a column that is drawn by its cells alone.
kit::DashColumn column(const char *key, const QString &label, int flex, double minWidth,
                       bool numeric, std::function<QString(int)> value)
{
    kit::DashColumn out;
    out.key = QString::fromLatin1(key);
    out.label = label;
    out.flex = flex;
    out.minWidth = minWidth;
    out.numeric = numeric;
    out.value = std::move(value);
    // Tests the moved-to member, as `value` itself was moved from above. With no text to compare,
    // the column is given empty strings and is not sortable.
    if (!out.value) {
        out.value = [](int) { return QString(); };
        out.sortable = false;
    }
    return out;
}

using Suggestions = std::shared_ptr<const QList<api::RepricingSuggestion>>;

// Each closure holds the shared list, so the rows live as long as the columns that read them. Row
// indexes must therefore stay within the list given here.
std::vector<kit::DashColumn> repricingColumns(const state::Translator &t,
                                              const state::DashFormat &format,
                                              const Suggestions &rows)
{
    // Captures the format by value, since the columns outlive this call.
    const auto money = [format](state::Piastres value) { return format.fmtMoney(value); };
    std::vector<kit::DashColumn> columns;
    columns.push_back(column("item", t(QStringLiteral("reports.repricing.item")), 3, 220, false,
                             [rows](int row) { return rows->at(row).itemName; }));
    columns.back().phoneRole = kit::DashPhoneRole::Title;
    columns.back().createCell = lineCell;
    columns.back().bindCell
        = [rows, t](QWidget *cell, int index, const kit::DashCellContext &context) {
              QHBoxLayout *line = clearedLine(cell);
              const auto &row = rows->at(index);
              if (row.belowCost) {
                  auto *icon = new kit::DashIcon(QStringLiteral("triangle-alert"), 14);
                  icon->setObjectName(QStringLiteral("below-cost"));
                  // The context's colours may be null, so each use is tested and the icon
                  // otherwise keeps its own colour.
                  if (context.colors)
                      icon->setColor(context.colors->danger);
                  line->addWidget(icon);
              }
              // Made without a parent: adding it to the layout hands it to the cell, which then
              // owns it.
              line->addWidget(kit::plainStyledLabel(row.itemName, design::DashType::bodyMedium()));
              // An item sold in one size carries the label "one_size", which would tell the reader
              // nothing, so no size is shown.
              if (row.sizeLabel != u"one_size") {
                  QLabel *size = kit::plainStyledLabel(state::sizeName(t, row.sizeLabel),
                                                       design::DashType::small());
                  if (context.colors)
                      setInk(size, context.colors->textMuted);
                  line->addWidget(size);
              }
              line->addStretch(1);
          };
    columns.push_back(column("current", t(QStringLiteral("reports.repricing.current")), 1, 120,
                             true,
                             [rows, money](int row) { return money(rows->at(row).currentPrice); }));
    columns.push_back(column("cost", t(QStringLiteral("reports.repricing.cost")), 1, 120, true,
                             [rows, money](int row) { return money(rows->at(row).cost); }));
    // marginPct counts in percent while fmtPercent is given a fraction: 25 is passed as 0.25.
    columns.push_back(column(
        "margin", t(QStringLiteral("reports.repricing.marginCol")), 1, 120, true,
        [rows, format](int row) { return format.fmtPercent(rows->at(row).marginPct / 100.0); }));
    // Painted directly instead of built from widgets, as one figure needs no layout. The value
    // function above writes the same text.
    columns.back().paint = [rows, format](QPainter &painter, const QRectF &rect, int row,
                                          const kit::DashCellContext &context) {
        const auto &at = rows->at(row);
        painter.setFont(design::DashType::mono().font());
        // Reads as three cases: below cost with colours known is danger, any other row with
        // colours is the plain text colour, and without colours the figure is black.
        painter.setPen(at.belowCost && context.colors ? context.colors->danger
                       : context.colors               ? context.colors->text
                                                      : QColor(Qt::black));
        painter.drawText(
            rect, int(Qt::AlignVCenter | (context.rightToLeft ? Qt::AlignLeft : Qt::AlignRight)),
            state::ltr(format.fmtPercent(at.marginPct / 100.0)));
    };
    columns.push_back(
        column("suggested", t(QStringLiteral("reports.repricing.suggested")), 1, 120, true,
               [rows, money](int row) { return money(rows->at(row).suggestedPrice); }));
    // The value function is kept beside the custom cell, because column() would switch sorting off
    // without one.
    columns.push_back(column("uplift", t(QStringLiteral("reports.repricing.uplift")), 1, 120, true,
                             [rows, money](int row) { return money(rows->at(row).uplift); }));
    columns.back().createCell = lineCell;
    columns.back().bindCell
        = [rows, money](QWidget *cell, int index, const kit::DashCellContext &context) {
              QHBoxLayout *line = clearedLine(cell);
              // Left to right in either language, like every figure.
              cell->setLayoutDirection(Qt::LeftToRight);
              // The cell is now left to right, so the stretch works on physical sides: placed
              // first it pushes the figure to the right edge, placed last it leaves it at the left
              // edge, where a right-to-left row ends.
              if (!context.rightToLeft)
                  line->addStretch(1);
              auto *icon = new kit::DashIcon(QStringLiteral("arrow-up-right"), 12);
              QLabel *figure
                  = kit::plainStyledLabel(money(rows->at(index).uplift), design::DashType::mono());
              if (context.colors) {
                  icon->setColor(context.colors->success);
                  setInk(figure, context.colors->success);
              }
              line->addWidget(icon);
              line->addWidget(figure);
              if (context.rightToLeft)
                  line->addStretch(1);
          };
    return columns;
}

using Decisions = std::shared_ptr<const QList<api::DecisionOut>>;
using UserNames = std::shared_ptr<const QHash<QString, QString>>;

// At most two decimals, so 2.346 a day is written as 2.35.
QString writeQty(const state::DashFormat &format, double value)
{
    state::NumberOptions two;
    two.maxDp = 2;
    return format.fmtNumber(value, two);
}

// `names` maps user ids to names and may be empty or lack some users; the other columns do not
// depend on it.
std::vector<kit::DashColumn> decisionColumns(const state::Translator &t,
                                             const state::DashFormat &format, const Decisions &rows,
                                             const UserNames &names)
{
    std::vector<kit::DashColumn> columns;
    columns.push_back(column("item", t(QStringLiteral("reports.columns.item")), 2, 200, false,
                             [rows](int row) { return rows->at(row).itemName; }));
    columns.back().phoneRole = kit::DashPhoneRole::Title;
    columns.back().createCell = lineCell;
    columns.back().bindCell = [rows, t](QWidget *cell, int index, const kit::DashCellContext &) {
        QHBoxLayout *line = clearedLine(cell);
        const auto &row = rows->at(index);
        QLabel *name = kit::plainStyledLabel(row.itemName, design::DashType::bodyMedium());
        name->setMinimumWidth(0);
        // The name takes the spare width, which sends the size badge to the end of the cell.
        line->addWidget(name, 1);
        if (row.sizeLabel != u"one_size")
            line->addWidget(
                new kit::DashBadge(state::sizeName(t, row.sizeLabel), design::DashTone::Neutral));
    };
    columns.push_back(
        column("signal", t(QStringLiteral("reports.decisions.signal")), 1, 130, false,
               [rows, t](int row) { return finSignalLabel(t, rows->at(row).signalKind); }));
    columns.back().createCell = lineCell;
    // The pill's colour is reached in two steps: the signal's kind gives the report's own tone,
    // and finDashTone turns that into the kit's.
    columns.back().bindCell = [rows, t](QWidget *cell, int index, const kit::DashCellContext &) {
        QHBoxLayout *line = clearedLine(cell);
        const QString kind = rows->at(index).signalKind;
        auto *pill
            = new kit::DashStatusPill(finSignalLabel(t, kind), finDashTone(finSignalTone(kind)));
        pill->setDense(true);
        line->addWidget(pill);
        line->addStretch(1);
    };
    columns.push_back(
        column("action", t(QStringLiteral("reports.decisions.action")), 1, 100, false,
               [rows, t](int row) { return finActionLabel(t, rows->at(row).action); }));
    columns.push_back(column("when", t(QStringLiteral("reports.decisions.when")), 1, 170, false,
                             [rows, format](int row) {
                                 return format.fmtDateTime(state::Instant(rows->at(row).createdAt));
                             }));
    // This cell stacks two lines, the time over the person, so it has its own QVBoxLayout.
    // bindCell below casts to that type and cannot use clearedLine.
    columns.back().createCell = [](QWidget *parent) {
        auto *cell = new QWidget(parent);
        auto *stack = new QVBoxLayout(cell);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        return cell;
    };
    columns.back().bindCell
        = [rows, names, format](QWidget *cell, int index, const kit::DashCellContext &context) {
              kit::dashClearCell(cell);
              auto *stack = static_cast<QVBoxLayout *>(cell->layout());
              const auto &row = rows->at(index);
              // Isolated in its own direction: forced left to right, an Arabic date put its day
              // last.
              QLabel *when = kit::plainStyledLabel(
                  state::isolate(format.fmtDateTime(state::Instant(row.createdAt))),
                  design::DashType::mono());
              when->setObjectName(QStringLiteral("decision-when"));
              stack->addWidget(when);
              // The creator is optional, and the id may not be among the names, for instance
              // before the users have arrived. The time then stands alone, without a raw id under
              // it.
              if (row.createdBy && names->contains(*row.createdBy)) {
                  QLabel *who = kit::plainStyledLabel(names->value(*row.createdBy),
                                                      design::DashType::small());
                  who->setObjectName(QStringLiteral("decision-by"));
                  if (context.colors)
                      setInk(who, context.colors->textMuted);
                  stack->addWidget(who);
              }
          };
    // No value function: the column holds a pair of figures or a notice, so it is not sortable.
    columns.push_back(
        column("qty", t(QStringLiteral("reports.decisions.qtyPerDay")), 1, 140, true, {}));
    columns.back().createCell = lineCell;
    columns.back().bindCell
        = [rows, t, format](QWidget *cell, int index, const kit::DashCellContext &context) {
              QHBoxLayout *line = clearedLine(cell);
              const auto &row = rows->at(index);
              line->addStretch(1);
              // Without an impact there is nothing to compare yet, so the row says it is still
              // measuring. The margin column leaves its cell blank in the same case, and the
              // notice appears once in a row.
              if (!row.impact) {
                  QLabel *measuring = kit::plainStyledLabel(
                      t(QStringLiteral("reports.decisions.measuring")), design::DashType::small());
                  if (context.colors)
                      setInk(measuring, context.colors->textMuted);
                  line->addWidget(measuring);
                  return;
              }
              // A baseline of 12 and an impact of 15 show as 12, an arrow and 15 in the success
              // colour. Either figure may be missing, which FinBeforeAfter shows as a dash.
              line->addWidget(
                  new FinBeforeAfter(finDecisionFigure(row.baseline, "qty_per_day"),
                                     finDecisionFigure(row.impact, "qty_per_day"),
                                     [format](double value) { return writeQty(format, value); }));
          };
    columns.push_back(
        column("margin", t(QStringLiteral("reports.columns.marginPct")), 1, 140, true, {}));
    columns.back().createCell = lineCell;
    columns.back().bindCell
        = [rows, format](QWidget *cell, int index, const kit::DashCellContext &) {
              QHBoxLayout *line = clearedLine(cell);
              const auto &row = rows->at(index);
              line->addStretch(1);
              // The cell was cleared first, so returning here leaves it blank and not with another
              // row's figures.
              if (!row.impact)
                  return;
              line->addWidget(new FinBeforeAfter(
                  finDecisionFigure(row.baseline, "margin_pct"),
                  finDecisionFigure(row.impact, "margin_pct"),
                  [format](double value) { return format.fmtPercent(value / 100.0); }));
          };
    // No label, no flex and a fixed width of 48: the column has room for the tick and does not
    // grow with the table.
    columns.push_back(column("status", QString(), 0, 48, false, {}));
    columns.back().width = 48;
    columns.back().createCell = lineCell;
    columns.back().bindCell
        = [rows, t](QWidget *cell, int index, const kit::DashCellContext &context) {
              QHBoxLayout *line = clearedLine(cell);
              // Tells more than the presence of an impact: a row can show figures and still have
              // no tick until its measuring is complete.
              if (!rows->at(index).impactComplete)
                  return;
              auto *check = new kit::DashIcon(QStringLiteral("check"), 14);
              check->setObjectName(QStringLiteral("decision-complete"));
              // The tick has no text beside it, so its meaning is given to screen readers here.
              check->setAccessibleName(t(QStringLiteral("reports.decisions.complete")));
              if (context.colors)
                  check->setColor(context.colors->success);
              line->addWidget(check);
          };
    return columns;
}

} // namespace

// Writes both figures through `write` and colours the second by the way it moved. A missing figure
// becomes a dash, and with either one missing no direction is set.
FinBeforeAfter::FinBeforeAfter(std::optional<double> before, std::optional<double> after,
                               const std::function<QString(double)> &write, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fin-before-after"));
    // The figures read left to right in either language; the arrow points along the reading.
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    const auto &colors = design::VeltoColors::of(this);
    QLabel *first = kit::plainStyledLabel(state::ltr(before ? write(*before) : QStringLiteral("—")),
                                          design::DashType::mono());
    setInk(first, colors.textMuted);
    // Picked by the direction it has when painted: the figures are made before they join a row.
    auto *arrow = new kit::DashIcon(kit::DashDirectionalIcon::arrowForward(), 12);
    arrow->setColor(colors.textMuted);
    // Kept as plain text; the direction marks are added only for the label.
    m_after = after ? write(*after) : QStringLiteral("—");
    QLabel *second = kit::plainStyledLabel(state::ltr(m_after), design::DashType::monoMedium());
    second->setObjectName(QStringLiteral("fin-after"));
    // Compares the numbers, not their written forms: 2.001 to 2.004 counts as a rise although two
    // decimals write both alike. Equal figures set no direction and stay muted.
    if (before && after && *after != *before)
        m_direction = *after > *before ? 1 : -1;
    setInk(second, m_direction > 0   ? colors.success
                   : m_direction < 0 ? colors.danger
                                     : colors.textMuted);
    line->addWidget(first);
    line->addWidget(arrow);
    line->addWidget(second);
}

FinRepricingTab::FinRepricingTab(platform::ProviderContainer &container,
                                 std::shared_ptr<platform::widgets::PageNavigator> navigator,
                                 QString branchId, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_branchId(std::move(branchId))
    , m_watcher(this, container, [this] { apply(); })
{
    // The column must exist before apply(), which empties and refills it, so the first call comes
    // last.
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    apply();
}

// Runs once from the constructor and again whenever the watcher reports a change. It builds one of
// three views: a skeleton with a loading table, an error with a retry, or the coverage line over
// the suggestions.
void FinRepricingTab::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const auto value = m_watcher.watch(finRepricingProvider(m_branchId));
    const bool waiting = state::awaitingFirst(value);
    const api::RepricingReport *report = value.value();
    // Failure is judged only after the first wait. An answer without a report counts as failed
    // too, so past the failed branch `report` is set whenever `waiting` is false.
    const bool failed = !waiting && (finFailed(value) || !report);
    // Joins what decides the view; the report is told apart by its address. In English, waiting,
    // not failed, loading and with no report, it reads "en1010".
    QString signature = t.language() + QString::number(waiting) + QString::number(failed)
                        + QString::number(value.isLoading()) + QString::number(quintptr(report));
    // Nothing to redraw: leaving the widgets alone keeps what the user has done in the table, such
    // as the page reached.
    if (signature == m_signature)
        return;
    m_signature = signature;
    // takeAt hands the item over, so both it and its widget must be deleted here. The bar is a
    // nested layout whose widgets belong to this tab and would outlive it, so they are deleted
    // first. This goes one level deep, which is all apply() ever nests.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (item->layout())
            while (QLayoutItem *inner = item->layout()->takeAt(0)) {
                delete inner->widget();
                delete inner;
            }
        delete item->widget();
        delete item;
    }
    // The table was deleted with the column's content. The failed view makes no new one, so the
    // pointer stays null there.
    m_table = nullptr;
    if (failed) {
        // The retry copies the container's address and the branch id and does not capture the tab,
        // which it has no need of.
        platform::ProviderContainer *container = &m_container;
        const QString branchId = m_branchId;
        auto *error = new kit::DashErrorState(
            state::requestErrorText(value.error(), t),
            [container, branchId] { container->invalidate(finRepricingProvider(branchId)); },
            value.isLoading(), true, nullptr, t(QStringLiteral("reports.repricing.error")));
        error->setObjectName(QStringLiteral("fin-repricing-error"));
        m_column->addWidget(error);
        m_column->addStretch(1);
        return;
    }
    // Stays empty while waiting, so the same table can be built below and merely set to loading.
    auto rows = std::make_shared<QList<api::RepricingSuggestion>>();
    auto *bar = new QHBoxLayout;
    if (waiting) {
        auto *skeleton = new kit::DashSkeleton(448, 32);
        bar->addWidget(skeleton);
        bar->addStretch(1);
    } else {
        *rows = report->suggestions;
        state::TranslateOptions options;
        // Isolated: in Arabic the figure stands before a colon and another figure, and the
        // paragraph's order moved its "%" to the wrong side.
        options.args["target"]
            = kit::dashFigure(format.fmtPercent(report->targetPct / 100.0)).toStdString();
        // Items with a known cost: 40 considered with 6 of unknown cost gives 34 of 40.
        options.args["costed"] = report->skusConsidered - report->skusCostUnknown;
        options.args["total"] = report->skusConsidered;
        auto *coverage = new QLabel(t(QStringLiteral("reports.repricing.coverage"), options));
        coverage->setObjectName(QStringLiteral("fin-repricing-coverage"));
        coverage->setWordWrap(true);
        setInk(coverage, design::VeltoColors::of(this).textMuted);
        bar->addWidget(coverage, 1);
        auto *adjust = new kit::DashButton(t(QStringLiteral("reports.repricing.adjust")));
        adjust->setObjectName(QStringLiteral("fin-adjust-prices"));
        adjust->setVariant(kit::DashButtonVariant::Outline);
        adjust->setButtonSize(kit::DashButtonSize::Compact);
        // Copied so that the action shares ownership of the navigator and does not reach through
        // the tab. It may be null, hence the test on click.
        const auto navigator = m_navigator;
        adjust->setAction([navigator] {
            if (navigator)
                navigator->go(QStringLiteral("/menu/pricing"));
        });
        platform::ProviderContainer *container = &m_container;
        // Loads the pricing route ahead once the user seems about to press the button.
        adjust->setOnIntent(
            [container] { shell::prefetchRoute(*container, QStringLiteral("/menu/pricing")); });
        bar->addWidget(adjust);
    }
    m_column->addLayout(bar);
    m_table = new kit::DashDataTable;
    m_table->setObjectName(QStringLiteral("fin-repricing"));
    m_table->setPageSize(10);
    m_table->setHideColumnMenu(true);
    // An empty table has two explanations: some costs are unknown, or the prices are fine. One
    // item of unknown cost is enough for the first. While waiting there may be no report, so it is
    // tested first.
    const bool costless = report && report->skusCostUnknown >= 1;
    m_table->setEmpty(
        new kit::DashEmptyState(t(QStringLiteral("reports.repricing.none")),
                                t(costless ? QStringLiteral("reports.repricing.noneCost")
                                           : QStringLiteral("reports.repricing.noneOk"))));
    // A read-only view of the list, taken once it is filled; the columns and the row keys below
    // share it.
    const Suggestions shown = rows;
    m_table->setColumns(repricingColumns(t, format, shown));
    // The key joins item and size, because one item can be suggested in several sizes and its id
    // alone would repeat.
    m_table->setRows(int(shown->size()), [shown](int row) {
        return QVariant(shown->at(row).menuItemId + u'-' + shown->at(row).sizeLabel);
    });
    m_table->setLoading(waiting);
    m_column->addWidget(m_table, 1);
}

// Sets up the parts that do not depend on the answer, then lets apply() fill the table. The table
// must be made before that first call, which uses it without a test.
FinDecisionsTab::FinDecisionsTab(platform::ProviderContainer &container, QString orgId,
                                 std::optional<QString> branchId, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_orgId(std::move(orgId))
    , m_branchId(std::move(branchId))
    , m_watcher(this, container, [this] { apply(); })
{
    const state::Translator t = container.read(state::tProvider);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_table = new kit::DashDataTable;
    m_table->setObjectName(QStringLiteral("fin-decisions"));
    m_table->setPageSize(10);
    m_table->setHideColumnMenu(true);
    m_table->setEmpty(new kit::DashEmptyState(t(QStringLiteral("reports.decisions.empty")),
                                              t(QStringLiteral("reports.decisions.emptyHint")),
                                              QStringLiteral("clipboard-list")));
    column->addWidget(m_table);
    apply();
}

// Refills the kept table on each change of language, format, decisions or users. The users are a
// side read: they only add names, and their failure is not shown as an error.
void FinDecisionsTab::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const FinDecisionsKey key{m_branchId, m_orgId};
    const auto value = m_watcher.watch(finDecisionsProvider(key));
    const auto users = m_watcher.watch(finUsersProvider(m_orgId));
    // Built anew on each run, as the columns keep the earlier map through their closures. It is
    // empty until the users arrive, and their arrival runs apply() again.
    auto names = std::make_shared<QHash<QString, QString>>();
    if (const auto *list = users.value())
        for (const api::UserPublic &user : *list)
            names->insert(user.id, user.name);
    // No answer yet gives an empty list and not a null one, so the closures need no test.
    const auto rows = std::make_shared<const QList<api::DecisionOut>>(
        value.value() ? *value.value() : QList<api::DecisionOut>());
    // Emptied before the columns change. The new closures read the new list, and with 30 old rows
    // still counted over a list of 5, at(29) would run past its end.
    m_table->setRows(0, {});
    m_table->setColumns(decisionColumns(t, format, rows, names));
    m_table->setRows(int(rows->size()), [rows](int row) { return QVariant(rows->at(row).id); });
    // Only the first wait shows as loading; a later read leaves the rows in view.
    m_table->setLoading(state::awaitingFirst(value));
    if (finFailed(value)) {
        // The retry holds the container's address and a copy of the key, so it asks again for the
        // same branch and organisation.
        platform::ProviderContainer *container = &m_container;
        m_table->setError(
            state::requestErrorText(value.error(), t),
            [container, key] { container->invalidate(finDecisionsProvider(key)); },
            value.isLoading());
    } else {
        // The table outlives each run, so an error from an earlier one must be cleared by hand.
        m_table->setError(std::nullopt);
    }
}

} // namespace velto::reports
