/*
 * Turns one query result block into a card: the chosen view on top, and a provenance line with a
 * fold-out panel below it. The rendering is decided first from the row count, the requested viz
 * and the column kinds, and the view builders rely on what that decision has checked. Cell text
 * goes through one formatter for tables, figures, chart values and tooltips, so a value reads
 * alike in each of them. The card's constructor reads the translator and format once, builds
 * everything from its own copy of the block, and afterwards only spacing and the open state
 * change.
 */
#include "reports/orvika_result.h"

#include "reports/data/orvika.h"
#include "reports/orvika_charts.h"
#include "reports/orvika_widgets.h"

#include "kit/buttons.h"
#include "kit/chart_heatmap.h"
#include "kit/charts.h"
#include "kit/disclosure_line.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/table.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/clipped_text.h"
#include "design/tokens/colors.h"

#include <QDate>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace velto::reports {

namespace json = boost::json;

namespace {

// Isolates the text from the direction of its surroundings when the sentence is Arabic, so names,
// arrows and punctuation inside it keep their own order; otherwise the text passes through
// unchanged.
QString isolatedIf(bool arabic, const QString &text)
{
    return arabic ? state::isolate(text) : text;
}

} // namespace

// Formats by column kind. Null gives the missing mark whatever the kind, dimensions are shown as
// plain text, and a measure that can't be read as a number also gives the missing mark rather than
// a zero. Any measure kind not named below is treated as a duration in minutes.
QString orvikaCell(const api::JsonValue &value, const QString &kind,
                   const state::DashFormat &format, const state::Translator &t)
{
    if (value.is_null())
        return state::kMissingText;
    if (!isMeasureKind(kind))
        return jsText(value);
    const std::optional<double> number = numOf(value);
    if (!number)
        return state::kMissingText;
    // Money arrives in piastres, so the raw number is rounded to a whole piastre before
    // formatting; callers holding pounds must multiply by 100 first.
    if (kind == QLatin1String("money"))
        return format.fmtMoney(state::Piastres::nearest(*number));
    if (kind == QLatin1String("count"))
        return format.fmtNumber(*number);
    if (kind == QLatin1String("number"))
        return format.fmtNumber(*number, state::NumberOptions{0, 1});
    // Rounding comes before the split into hours, so 59.6 becomes 60 and reads as 1 hour, not as
    // 60 minutes. 45 stays in minutes, 120 gives 2 hours with no minutes part, and 135 gives 2
    // hours 15 minutes.
    const auto minutes = qint64(std::llround(*number));
    if (minutes < 60)
        return orvikaT(t, "orvika.minutesShort",
                       {{"m", json::string(format.fmtNumber(double(minutes)).toStdString())}});
    const qint64 hours = minutes / 60;
    const qint64 rest = ((minutes % 60) + 60) % 60;
    if (rest == 0)
        return orvikaT(t, "orvika.hoursShort", {{"h", hours}});
    return orvikaT(t, "orvika.hoursMinutesShort", {{"h", hours}, {"m", rest}});
}

// Reduces a period bound to a year-month-day text in the business calendar.
QString orvikaDay(const QString &text, const state::DashFormat &format)
{
    // A date-only bound is a calendar day already: moving it through a zone would shift it.
    if (QDate::fromString(text, Qt::ISODate).isValid() && text.size() == 10)
        return text;
    // A text that can't be read as a moment falls back to its first ten characters instead of
    // failing.
    const auto at = state::readDateText(text);
    if (!at)
        return text.left(10);
    const state::BusinessDateParts parts = format.businessDateParts(*at);
    // month0 counts from zero, hence the + 1; the padding keeps a fixed width, so year 2025,
    // month0 2, day 7 gives 2025-03-07.
    return QStringLiteral("%1-%2-%3")
        .arg(parts.year, 4, 10, QLatin1Char('0'))
        .arg(parts.month0 + 1, 2, 10, QLatin1Char('0'))
        .arg(parts.day, 2, 10, QLatin1Char('0'));
}

// Builds the two footer lines: the first says what was asked (dataset, dimensions, measures,
// filters), the second what it covered (period, scope, row count, stored mark). Absent or empty
// parts of the query are left out, so no doubled separators appear. Each part is isolated on its
// own, before joining, to keep the parts in reading order within an Arabic line.
std::pair<QString, QString> orvikaProvenance(const api::ResultBlock &block, bool stored,
                                             const state::DashFormat &format,
                                             const state::Translator &t)
{
    const bool arabic = t.language() == QLatin1String("ar");
    const api::QuerySpec &spec = block.spec_;
    QStringList first{isolatedIf(arabic, spec.dataset)};
    if (spec.dimensions && !spec.dimensions->isEmpty())
        first.append(orvikaT(
            t, "orvika.provenanceBy",
            {{"dims", json::string(isolatedIf(arabic, spec.dimensions->join(QStringLiteral(" × ")))
                                       .toStdString())}}));
    if (spec.measures && !spec.measures->isEmpty())
        first.append(isolatedIf(arabic, spec.measures->join(QStringLiteral(", "))));
    if (spec.filters && !spec.filters->isEmpty()) {
        QStringList pairs;
        for (const auto &[key, value] : *spec.filters)
            pairs.append(key + QLatin1Char('=') + value);
        first.append(isolatedIf(arabic, pairs.join(QLatin1Char(' '))));
    }
    // A range is shown only when both bounds are present; in every other case the all-time text
    // stands in its place.
    const QString period
        = block.periodFrom && block.periodTo
              ? isolatedIf(arabic, orvikaDay(*block.periodFrom, format) + QStringLiteral(" → ")
                                       + orvikaDay(*block.periodTo, format))
              : orvikaT(t, "orvika.allTime");
    QStringList second{period, isolatedIf(arabic, block.scope.label),
                       QString::number(block.rowCount) + QLatin1Char(' ')
                           + orvikaT(t, "orvika.rows")};
    if (stored)
        second.append(orvikaT(t, "orvika.stored"));
    return {first.join(QStringLiteral(" · ")), second.join(QStringLiteral(" · "))};
}

// An unmatched branch is reported first, even when the scope also covers all branches. No value
// means the scope needs no badge, and the card may then drop its header row altogether.
std::optional<QString> orvikaScopeBadge(const api::ResultBlock &block, const state::Translator &t)
{
    if (block.scope.unmatchedBranch)
        return orvikaT(t, "orvika.unmatchedBranch",
                       {{"name", json::string(block.scope.unmatchedBranch->toStdString())}});
    if (block.scope.allBranches)
        return std::nullopt;
    return block.scope.label;
}

// Cells are stored row by row: with 3 columns, row 1 and column 2 is index 5. This must match the
// fill order in orvikaHeatmapGrid, and the indexes are not checked here.
double OrvikaHeatmapGrid::value(int row, int column) const
{
    return values[std::size_t(row * columns.size() + column)];
}

// Zero gets a faint fixed 0.06, answered before the division by the peak. Other values start from
// 0.15 so that a small one still stands apart from zero: with a peak of 200, 100 gives 0.575 and
// 200 gives 1.
double OrvikaHeatmapGrid::intensity(double v) const
{
    return v == 0 ? 0.06 : std::clamp(v / peak * 0.85 + 0.15, 0.0, 1.0);
}

// Pivots flat rows into a full grid. Rows keep the order in which they first appear, columns are
// sorted as text, and a pair that never occurs becomes 0. For example (A, x, 2) and (B, y, 5) give
// the values 2, 0, 0, 5.
OrvikaHeatmapGrid orvikaHeatmapGrid(const QList<api::JsonObject> &rows, const QString &rowKey,
                                    const QString &columnKey, const QString &valueKey)
{
    // An absent key and a null both become an empty label, so such rows gather under one heading.
    const auto textAt = [](const api::JsonObject &row, const QString &key) {
        const json::value *value = row.if_contains(key.toStdString());
        return value && !value->is_null() ? jsText(*value) : QString();
    };
    OrvikaHeatmapGrid grid;
    QHash<QString, double> cells;
    for (const api::JsonObject &row : rows) {
        const QString r = textAt(row, rowKey);
        const QString c = textAt(row, columnKey);
        if (!grid.rows.contains(r))
            grid.rows.append(r);
        if (!grid.columns.contains(c))
            grid.columns.append(c);
        const json::value *value = row.if_contains(valueKey.toStdString());
        // A repeated pair replaces the earlier value; nothing is summed. A value that isn't a
        // number counts as 0.
        cells.insert(r + QLatin1Char('|') + c, value ? numOf(*value).value_or(0) : 0);
    }
    // The columns must be in final order before the loop below, because it flattens the cells by
    // position and the labels are matched to them by index.
    std::sort(grid.columns.begin(), grid.columns.end());
    for (const QString &r : grid.rows) {
        for (const QString &c : grid.columns) {
            const double v = cells.value(r + QLatin1Char('|') + c, 0);
            grid.values.push_back(v);
            grid.peak = std::max(grid.peak, v);
        }
    }
    return grid;
}

// Chooses the view and guards the builders: heatmapOf takes the first measure and two dimensions
// without checking, and the pie takes the first series. A block that lacks them, or an
// unrecognised viz, falls through to the table, which can show any columns.
OrvikaRendering orvikaRenderingOf(const api::ResultBlock &block)
{
    // Tested before the viz, so an empty result gets the empty state whatever chart was requested.
    if (block.rowCount == 0)
        return OrvikaRendering::Empty;
    const bool measures = !measuresOf(block.columns).isEmpty();
    const QString viz = block.viz.value();
    if (viz == QLatin1String("kpi"))
        return OrvikaRendering::Kpis;
    if (viz == QLatin1String("line") || viz == QLatin1String("area"))
        return OrvikaRendering::Area;
    if (viz == QLatin1String("bar"))
        return OrvikaRendering::Bars;
    if (viz == QLatin1String("row"))
        return OrvikaRendering::Rows;
    if ((viz == QLatin1String("pie") || viz == QLatin1String("donut")) && measures)
        return viz == QLatin1String("pie") ? OrvikaRendering::Pie : OrvikaRendering::Donut;
    if (viz == QLatin1String("heatmap") && measures && dimensionsOf(block.columns).size() >= 2)
        return OrvikaRendering::Heatmap;
    return OrvikaRendering::Table;
}

namespace {

// A key missing from the row reads as null, so callers handle both cases with one test.
api::JsonValue cellOf(const api::JsonObject &row, const QString &key)
{
    const json::value *value = row.if_contains(key.toStdString());
    return value ? *value : json::value(nullptr);
}

QWidget *tableOf(const api::ResultBlock &block, const state::DashFormat &format,
                 const state::Translator &t)
{
    auto *table = new kit::DashDataTable;
    // The column callbacks run after this function has returned, when the block reference may be
    // gone. They share ownership of this one copy of the rows instead of each holding its own.
    auto rows = std::make_shared<QList<api::JsonObject>>(block.rows);
    std::vector<kit::DashColumn> columns;
    for (const api::Column &column : block.columns) {
        kit::DashColumn shown;
        shown.key = column.key;
        shown.label = column.label;
        const QString kind = column.kind.value();
        shown.value = [rows, key = column.key, kind, format, t](int row) {
            return orvikaCell(cellOf((*rows)[row], key), kind, format, t);
        };
        shown.numeric = isMeasureKind(kind);
        shown.minWidth = 120;
        columns.push_back(std::move(shown));
    }
    table->setColumns(std::move(columns));
    table->setPageSize(25);
    table->setHideColumnMenu(true);
    table->setFramed(true);
    // Each table row carries just its index, and the column callbacks look the cell up in the
    // shared rows by it.
    table->setRows(int(rows->size()), [](int row) { return QVariant(row); });
    return table;
}

// Shows one figure per measure, taken from the first row only; further rows are ignored.
QWidget *kpisOf(const api::ResultBlock &block, const state::DashFormat &format,
                const state::Translator &t)
{
    auto *strip = new QWidget;
    // The figures flow onto further lines when the card is narrow.
    auto *row = new kit::DashWrapLayout(strip, 32, 12);
    row->setContentsMargins(0, 0, 0, 0);
    // With no rows an empty object stands in, and each figure then shows the missing mark.
    const api::JsonObject first = block.rows.isEmpty() ? api::JsonObject() : block.rows.front();
    for (const api::Column &column : measuresOf(block.columns)) {
        auto *item = new QWidget;
        auto *lines = new QVBoxLayout(item);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(4);
        lines->addWidget(orvikaText(column.label, design::DashType::small(), OrvikaTone::Muted));
        // The figure is forced left to right and kept on one line, so it moves as a whole when the
        // strip wraps.
        QLabel *figure = orvikaText(
            state::ltr(orvikaCell(cellOf(first, column.key), column.kind.value(), format, t)),
            design::VeltoType::numLg());
        figure->setWordWrap(false);
        lines->addWidget(figure);
        row->addWidget(item);
    }
    return strip;
}

// Needs at least two dimensions and one measure, which orvikaRenderingOf has checked; further
// dimensions and measures are not drawn.
QWidget *heatmapOf(const api::ResultBlock &block, const state::DashFormat &format,
                   const state::Translator &t)
{
    const QList<api::Column> dims = dimensionsOf(block.columns);
    const api::Column measure = measuresOf(block.columns).front();
    const OrvikaHeatmapGrid grid
        = orvikaHeatmapGrid(block.rows, dims[0].key, dims[1].key, measure.key);
    auto *heatmap = new kit::DashHeatmap;
    std::vector<std::optional<double>> values(grid.values.begin(), grid.values.end());
    heatmap->setData(grid.rows, grid.columns, values, kit::dashSeriesColor(heatmap, 0));
    const QString kind = measure.kind.value();
    // The grid is captured by copy because the tooltip is called long after this local is gone.
    heatmap->setTooltip([grid, kind, format, t](int r, int c) {
        return grid.rows[r] + QStringLiteral(" · ") + grid.columns[c] + QStringLiteral(" · ")
               + orvikaCell(json::value(grid.value(r, c)), kind, format, t);
    });
    // The layout stays left to right in Arabic too, so the sorted columns always run the same way.
    heatmap->setLayoutDirection(Qt::LeftToRight);
    // The height grows with the number of rows, so each row keeps its full cell height plus gap
    // instead of being squeezed.
    heatmap->setMinimumHeight(
        int(kit::DashHeatmap::kLabelRow
            + grid.rows.size() * (kit::DashHeatmap::kCellHeight + kit::DashHeatmap::kGap) + 8));
    return heatmap;
}

// The series of each measure, money in pounds, and the category labels of the first dimension.
std::pair<QStringList, std::vector<OrvikaSeries>>
seriesOf(const api::ResultBlock &block, const state::DashFormat &format, const state::Translator &t)
{
    const QList<api::Column> dims = dimensionsOf(block.columns);
    QStringList labels;
    for (const api::JsonObject &row : block.rows) {
        // Without a dimension each row still gets an empty label, which keeps the labels as many
        // as the values.
        if (dims.isEmpty()) {
            labels.append(QString());
            continue;
        }
        const api::JsonValue value = cellOf(row, dims.front().key);
        labels.append(value.is_null() ? state::kMissingText : jsText(value));
    }
    std::vector<OrvikaSeries> series;
    for (const api::Column &column : measuresOf(block.columns)) {
        const bool money = column.kind.value() == QLatin1String("money");
        OrvikaSeries one;
        one.label = column.label;
        for (const api::JsonObject &row : block.rows) {
            const std::optional<double> number = numOf(cellOf(row, column.key));
            // Unreadable values stay as gaps rather than being skipped, so each position still
            // matches its label. Money is scaled for the axis: 12345 piastres is plotted as
            // 123.45.
            one.values.push_back(number ? std::optional(money ? *number / 100 : *number)
                                        : std::nullopt);
        }
        // Undoes the scaling above before formatting, since orvikaCell expects piastres; dropping
        // either side would show money off by a factor of 100.
        one.format = [money, kind = column.kind.value(), format, t](double v) {
            return orvikaCell(json::value(money ? v * 100 : v), kind, format, t);
        };
        one.unit = column.kind.value();
        // Only money sets its own tick text, a compact one; other kinds leave the series' default
        // in place.
        if (money)
            one.tick = [format](double pounds) {
                return format.fmtMoneyCompact(state::Piastres::nearest(pounds * 100));
            };
        series.push_back(std::move(one));
    }
    return {labels, series};
}

// Builds the widget for a rendering that orvikaRenderingOf has already chosen for the same block;
// passing another one could break the builders' assumptions.
QWidget *viewOf(const api::ResultBlock &block, OrvikaRendering rendering,
                const state::DashFormat &format, const state::Translator &t)
{
    if (rendering == OrvikaRendering::Empty)
        return new kit::DashEmptyState(orvikaT(t, "orvika.noActivity"));
    auto [labels, series] = seriesOf(block, format, t);
    switch (rendering) {
    case OrvikaRendering::Kpis:
        return kpisOf(block, format, t);
    case OrvikaRendering::Area:
        return orvikaAreaChart(labels, series, 240);
    case OrvikaRendering::Bars:
    case OrvikaRendering::Rows:
        return orvikaBarChart(labels, series, rendering == OrvikaRendering::Rows, 240);
    case OrvikaRendering::Pie:
    // A pie shows only the first measure, which is sure to exist here. A gap becomes a zero slice
    // so that values and labels stay paired.
    case OrvikaRendering::Donut: {
        std::vector<double> values;
        for (const std::optional<double> &v : series.front().values)
            values.push_back(v.value_or(0));
        return orvikaPieChart(labels, values, series.front().format,
                              rendering == OrvikaRendering::Donut);
    }
    case OrvikaRendering::Heatmap:
        return heatmapOf(block, format, t);
    default:
        return tableOf(block, format, t);
    }
}

// The provenance lines' tinted panel.
class ProvenancePanel : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(design::VeltoColors::of(this).surfaceMuted);
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

} // namespace

// The rendering is computed from m_block, not from the parameter, which has been moved from by
// then; m_block must therefore be declared before m_rendering in the class.
OrvikaBlockCard::OrvikaBlockCard(platform::ProviderContainer &container, api::ResultBlock block,
                                 bool stored, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_block(std::move(block))
    , m_stored(stored)
    , m_rendering(orvikaRenderingOf(m_block))
{
    setObjectName(QStringLiteral("orvika-block"));
    const state::Translator t = container.read(state::tProvider);
    const state::DashFormat format = container.read(state::formatProvider);
    auto *card = new QWidget;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *stack = new QVBoxLayout(card);
    // The stack has no margins, so the hairline can run across its full width; the body and footer
    // get their own insets from fitSpacing.
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    m_body = column;
    column->setSpacing(10);
    stack->addWidget(body);
    const std::optional<QString> badge = orvikaScopeBadge(m_block, t);
    if (m_block.title || badge) {
        auto *header = new QHBoxLayout;
        header->setSpacing(8);
        if (m_block.title)
            header->addWidget(
                orvikaText(state::isolate(*m_block.title), design::DashType::bodyStrong()));
        if (badge)
            header->addWidget(new kit::DashBadge(*badge, design::DashTone::Neutral), 0);
        header->addStretch(1);
        column->addLayout(header);
    }
    column->addWidget(viewOf(m_block, m_rendering, format, t));
    // The count is the number of rows the block carries, while the provenance line uses rowCount.
    if (m_block.truncated && m_rendering != OrvikaRendering::Empty)
        column->addWidget(
            orvikaText(orvikaT(t, "orvika.truncated", {{"count", m_block.rows.size()}}),
                       orvikaCaption(), OrvikaTone::Muted));
    // The footer: a band under a hairline with the provenance line, its panel under it when open.
    stack->addWidget(new design::VeltoHairline(true));
    auto *footer = new QWidget;
    auto *band = new QVBoxLayout(footer);
    m_footer = band;
    band->setSpacing(4);
    m_toggle = new kit::DashDisclosureLine(orvikaT(t, "orvika.provenance"));
    m_toggle->setObjectName(QStringLiteral("orvika-provenance-toggle"));
    m_toggle->setOnTap([this] { toggleProvenance(); });
    band->addWidget(m_toggle, 0, Qt::AlignLeading);
    const auto [first, second] = orvikaProvenance(m_block, m_stored, format, t);
    m_provenance = new ProvenancePanel;
    m_provenance->setObjectName(QStringLiteral("orvika-provenance"));
    auto *lines = new QVBoxLayout(m_provenance);
    lines->setContentsMargins(10, 8, 10, 8);
    lines->setSpacing(6);
    const QFont mono = design::DashType::mono().withSize(orvikaCaption().size).font();
    for (const QString &line : {first, second}) {
        if (line != first)
            lines->addWidget(new design::VeltoHairline(true));
        QLabel *label = orvikaText(line, design::DashType::mono(), OrvikaTone::Muted);
        // Set after orvikaText so that this font, mono at the caption's size, is the one that
        // applies.
        label->setFont(mono);
        lines->addWidget(label);
    }
    m_provenance->setVisible(false);
    band->addWidget(m_provenance);
    stack->addWidget(footer);
    outer->addWidget(new kit::DashCard(card, nullptr, 0));
    // Has to come after both m_body and m_footer are set, as it uses them unchecked. It gives the
    // first margins without waiting for a resize.
    fitSpacing();
}

// The disclosure line and the panel follow the same flag, so they can't drift apart as long as the
// state changes only here.
void OrvikaBlockCard::toggleProvenance()
{
    m_open = !m_open;
    m_toggle->setOpen(m_open);
    m_provenance->setVisible(m_open);
}

// A little tighter below a 640 window.
void OrvikaBlockCard::fitSpacing()
{
    // The window is measured rather than the card, so cards of different widths in one window
    // switch together. 640 itself counts as wide: the body then gets 16 at the sides and the
    // footer 12, against 12 and 8 below it.
    const bool narrow = (window() ? window()->width() : width()) < 640;
    const int side = narrow ? 12 : 16;
    m_body->setContentsMargins(side, narrow ? 10 : 14, side, narrow ? 8 : 10);
    m_footer->setContentsMargins(side - 4, 0, side - 4, narrow ? 6 : 8);
}

// Spacing is re-evaluated on the card's own resize, which is how a change of window width reaches
// it.
void OrvikaBlockCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitSpacing();
}

} // namespace velto::reports
