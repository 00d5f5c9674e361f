/*
 * Builds the three tab views of the till sessions report and the load state they share.
 * watchTillsLoad() turns the watched sessions into rows, flags and an error text, and each view
 * calls it from its apply(), which runs at construction and again when something watched changes.
 * The sessions view keeps one table and sets what differs; the sales and timing views compare a
 * text key and, when it has changed, replace their whole body. Table columns find their data by
 * row number in the rows they were made with, so columns and rows must come from the same answer.
 */
#include "reports/tills_views.h"

#include "reports/data/foundations.h"
#include "reports/data/tills.h"
#include "reports/tills_chart.h"

#include "kit/buttons.h"
#include "kit/charts.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "kit/table_texts.h"

#include "state/data/core_providers.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/ports/till.h"
#include "state/scope/state.h"

#include "api/exception.h"

#include "design/clipped_text.h"
#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QStaticText>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace velto::reports {

namespace {

using api::TillSessionRow;

// Status 400 is read as the server refusing the period, which watchTillsLoad() reports without
// offering a retry. An error that is no ApiException gives false and is handled as an ordinary
// failure.
bool refusedRange(const std::exception_ptr &error)
{
    if (const api::ApiException *failure = api::apiExceptionOf(error)) {
        return failure->status() == 400;
    }
    return false;
}

QString tillMoney(const state::DashFormat &format, state::Piastres amount)
{
    return kit::dashFigure(format.fmtMoney(amount));
}

QString tillMaybeMoney(const state::DashFormat &format,
                       const std::optional<state::Piastres> &amount)
{
    return amount ? tillMoney(format, *amount) : QStringLiteral("—");
}

// Together with the overload below, this lets tillFigure() make a sort key from either a count or
// an amount.
double tillSortValue(qint64 count)
{
    return double(count);
}

double tillSortValue(state::Piastres amount)
{
    return state::moneyMeasure(amount);
}

// An item is filled in one of two ways: the sales tab passes a number and a format and leaves the
// text empty, the timing tab passes ready text and no number.
kit::DashLedgerItem tillItem(const char *id, const QString &label, std::optional<double> value,
                             std::optional<QString> text, kit::DashStatFormat format,
                             const char *icon)
{
    kit::DashLedgerItem item;
    item.id = QString::fromLatin1(id);
    item.label = label;
    item.value = value;
    item.valueText = std::move(text);
    item.format = format;
    item.icon = QString::fromLatin1(icon);
    return item;
}

// The midpoint of each channel, fully opaque: reds of 0.8 and 0.2 give 0.5.
QColor tillBlend(const QColor &a, const QColor &b)
{
    return QColor::fromRgbF((a.redF() + b.redF()) / 2, (a.greenF() + b.greenF()) / 2,
                            (a.blueF() + b.blueF()) / 2);
}

// The lines a painted column draws, laid out once per value and direction for the columns' answer:
// a page shows the same closing times again and again, and every repaint (a hover, the entrance's
// frames, a page turn back) met each value again. Bounded: past a few pages' worth they start
// over.
class TillKeptLines
{
public:
    // make runs only when the value is not yet kept. The key is the value and the direction alone,
    // so one object must serve a single font and a single way of formatting, or a line laid out
    // for one would be drawn for the other. The reference returned points into the hash: use it
    // before the next call, which may insert or clear.
    template<typename Make>
    const QStaticText &line(qint64 value, Qt::LayoutDirection direction, Make &&make)
    {
        auto &lines = m_lines[direction == Qt::RightToLeft ? 1 : 0];
        if (const auto found = lines.constFind(value); found != lines.constEnd())
            return *found;
        // Each direction has its own hash and its own limit. The next new value after 512 empties
        // that hash, and lines are laid out again as they are met.
        if (lines.size() >= 512)
            lines.clear();
        return *lines.insert(value, std::forward<Make>(make)());
    }

private:
    QHash<qint64, QStaticText> m_lines[2];
};

// The key does double duty: "payIns" names the column and also finds its heading under
// "reports.tills.payIns", so renaming a key needs a matching translation. No sort key is set here;
// callers add one where the shown text would sort wrongly.
kit::DashColumn tillColumn(const char *key, const state::Translator &t, double minWidth,
                           std::function<QString(int)> value, bool numeric)
{
    kit::DashColumn column;
    column.key = QString::fromLatin1(key);
    column.label = t(QStringLiteral("reports.tills.") + QString::fromLatin1(key));
    column.value = std::move(value);
    column.numeric = numeric;
    column.minWidth = minWidth;
    return column;
}

// A figure column: its cell the formatted amount, its sort key the amount itself.
template<typename Figure>
kit::DashColumn tillFigure(const char *key, const state::Translator &t, const TillRows &rows,
                           std::function<std::optional<Figure>(const TillSessionRow &)> figure,
                           std::function<QString(std::optional<Figure>)> text,
                           double minWidth = 128)
{
    // The lambdas hold the shared rows by value, which keeps the answer alive as long as the
    // column exists. The row number is used as it comes, so it must lie within that answer.
    kit::DashColumn column = tillColumn(
        key, t, minWidth, [rows, figure, text](int row) { return text(figure(rows->at(row))); },
        true);
    // A missing amount gives an empty key, not 0, which would place a till without a figure among
    // those whose figure really is zero.
    column.sortKey = [rows, figure](int row) -> kit::DashSortKey {
        const auto value = figure(rows->at(row));
        return value ? kit::DashSortKey(tillSortValue(*value)) : kit::DashSortKey();
    };
    return column;
}

using TillMoneyOf = std::function<std::optional<state::Piastres>(const TillSessionRow &)>;
using TillMoneyText = std::function<QString(std::optional<state::Piastres>)>;

// The variance: a shortage in a colour between danger and the text, an overage in the warning
// colour, sorted by its value so the largest shortage leads an ascending sort.
kit::DashColumn tillVarianceColumn(const state::Translator &t, const state::DashFormat &format,
                                   const TillRows &rows)
{
    // Starts as an ordinary figure column for its key, heading, width and numeric flag. The sort
    // key and the text are then replaced below, and a painter is added.
    kit::DashColumn column = tillFigure(
        "variance", t, rows,
        TillMoneyOf([](const TillSessionRow &row) { return row.cashDiscrepancy; }),
        TillMoneyText([format](std::optional<state::Piastres> v) {
            return v ? kit::dashFigure(format.fmtMoneySigned(*v)) : QStringLiteral("—");
        }),
        136);
    // Read once per answer: a sort then only orders them.
    auto keys = std::make_shared<std::vector<std::optional<double>>>();
    // The position in keys is the row number, so every row must add one entry, even an empty one;
    // skipping a row would shift the keys of all rows after it.
    keys->reserve(std::size_t(rows->size()));
    for (const TillSessionRow &row : *rows)
        keys->push_back(tillVarianceKey(row));
    column.sortKey = [keys](int row) -> kit::DashSortKey {
        const std::optional<double> &key = (*keys)[std::size_t(row)];
        return key ? kit::DashSortKey(*key) : kit::DashSortKey();
    };
    const QString shortWord = t(QStringLiteral("reports.tills.short"));
    const QString overWord = t(QStringLiteral("reports.tills.over"));
    const QFont regular = design::DashType::body().font();
    QFont medium = regular;
    medium.setWeight(QFont::Medium);
    // Amounts in the regular weight, in the medium one, and the dash of a till without a count.
    auto kept = std::make_shared<std::array<TillKeptLines, 3>>();
    column.paint = [rows, format, regular, medium, kept](QPainter &painter, const QRectF &rect,
                                                         int row,
                                                         const kit::DashCellContext &context) {
        const std::optional<state::Piastres> variance = rows->at(row).cashDiscrepancy;
        QColor ink = context.colors ? context.colors->text : QColor(Qt::black);
        // A variance of exactly zero is left unmarked and looks like any other amount. Without
        // theme colours nothing is marked, since there is no danger or warning colour to use.
        const bool marked = variance && !variance->isZero() && context.colors;
        if (marked)
            ink = variance->isNegative() ? tillBlend(context.colors->danger, context.colors->text)
                                         : context.colors->warning;
        const QFont &font = marked ? medium : regular;
        painter.setFont(font);
        painter.setPen(ink);
        // The figure laid out left to right is its own paragraph, so it needs no isolating marks
        // (which the font lacks and would send the shaper through fallback fonts); it sits at
        // the row's end edge, the left in a right-to-left table.
        const std::size_t set = !variance ? 2 : marked ? 1 : 0;
        // The set is picked by weight and by absence because a kept line is found by its value
        // alone. A till without a count is looked up as 0; in a set of its own, its dash cannot be
        // mixed up with the amount of a till that balances exactly, which is also looked up as 0
        // but in the first set.
        const QStaticText &text
            = (*kept)[set].line(variance.value_or(state::Piastres()).value(), Qt::LeftToRight, [&] {
                  return kit::dashShapeLine(variance ? format.fmtMoneySigned(*variance)
                                                     : QStringLiteral("—"),
                                            font, Qt::LeftToRight);
              });
        const QSizeF size = text.size();
        const double x = context.rightToLeft ? rect.left() : rect.right() - size.width();
        // Static text is placed by its top left corner, so half the spare height goes above it: in
        // a row 40 high, a line of 18 starts 11 below the top.
        painter.drawStaticText(QPointF(x, rect.top() + (rect.height() - size.height()) / 2.0),
                               text);
    };
    // What assistive technology reads of the row: the word, then the amount.
    column.value = [rows, format, shortWord, overWord](int row) {
        const std::optional<state::Piastres> variance = rows->at(row).cashDiscrepancy;
        if (!variance)
            return QStringLiteral("—");
        const QString amount = kit::dashFigure(format.fmtMoneySigned(*variance));
        // Zero is neither short nor over, so the amount is read without a word. For other values
        // the word says in speech what the colour says on screen.
        if (variance->isZero())
            return amount;
        return (variance->isNegative() ? shortWord : overWord) + u' ' + amount;
    };
    column.searchable = false;
    return column;
}

// The closing time, with "Still open" for a till not closed and "Force-closed" after a forced
// close.
kit::DashColumn tillClosedColumn(const state::Translator &t, const state::DashFormat &format,
                                 const TillRows &rows)
{
    const QString stillOpen = t(QStringLiteral("reports.tills.stillOpen"));
    const QString forced = t(QStringLiteral("reports.tills.forceClosed"));
    kit::DashColumn column = tillColumn(
        "closedAt", t, 264,
        [rows, format, stillOpen, forced](int row) {
            const TillSessionRow &at = rows->at(row);
            // A till that counts as open and a till with no closing time both show the same words.
            // The test must come first, because closedAt is dereferenced right after it; the
            // painter below makes the same test for the same reason.
            if (tillIsOpen(at) || !at.closedAt)
                return stillOpen;
            const QString when = format.fmtDateTime(*at.closedAt);
            return tillIsForceClosed(at) ? when + QStringLiteral(" · ") + forced : when;
        },
        false);
    column.sortKey = [rows](int row) -> kit::DashSortKey {
        const TillSessionRow &at = rows->at(row);
        // An empty key for a till without a closing time, in place of an invented time that would
        // sort among the real ones.
        if (!at.closedAt)
            return {};
        return double(state::floorMillis(*at.closedAt));
    };
    const QFont body = design::DashType::body().font();
    const QFont small = design::DashType::small().font();
    // One set of lines is enough here: the closing time is drawn in a single font, and
    // TillKeptLines separates the two directions itself.
    auto kept = std::make_shared<TillKeptLines>();
    column.paint = [rows, format, stillOpen, forced, body, small,
                    kept](QPainter &painter, const QRectF &rect, int row,
                          const kit::DashCellContext &context) {
        const TillSessionRow &at = rows->at(row);
        const QColor text = context.colors ? context.colors->text : QColor(Qt::black);
        const QColor muted = context.colors ? context.colors->textMuted : QColor(Qt::gray);
        const QColor fill = context.colors ? context.colors->divider : QColor(Qt::lightGray);
        const bool rtl = context.rightToLeft;
        // The edge where the next piece starts: the left one in a left-to-right row, the right one
        // otherwise. It moves inwards as pieces are drawn.
        double x = rtl ? rect.right() : rect.left();
        // Captures by reference, so it uses the value x has at the time of the call: the row's
        // edge for an open till, the place after the time for a forced close.
        const auto badge = [&](const QString &label) {
            const double width = QFontMetricsF(small).horizontalAdvance(label) + 16;
            // The 16 added to the text leaves 8 on either side. A height of 22 with a corner
            // radius of 11 makes the ends half circles. In a right-to-left row x is the pill's
            // right edge, so its width is taken off first.
            const QRectF pill(rtl ? x - width : x, rect.center().y() - 11, width, 22);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.drawRoundedRect(pill, 11, 11);
            painter.setFont(small);
            // The pen was switched off so that the pill has no outline; text is drawn with the
            // pen, so it must be set again before drawText().
            painter.setPen(muted);
            painter.drawText(pill, int(Qt::AlignCenter), label);
        };
        if (tillIsOpen(at) || !at.closedAt) {
            badge(stillOpen);
            return;
        }
        // Laid out once: its width places the badge and the same layout is drawn.
        const Qt::LayoutDirection direction = rtl ? Qt::RightToLeft : Qt::LeftToRight;
        // Kept by the closing time in milliseconds. The reference stays good until the draw
        // because nothing asks kept for another line in between.
        const QStaticText &when = kept->line(state::floorMillis(*at.closedAt), direction, [&] {
            return kit::dashShapeLine(format.fmtDateTime(*at.closedAt), body, direction);
        });
        painter.setFont(body);
        painter.setPen(text);
        const QSizeF size = when.size();
        const double width = size.width();
        painter.drawStaticText(
            QPointF(rtl ? x - width : x, rect.top() + (rect.height() - size.height()) / 2.0), when);
        // Steps past the time and a gap of 8. With a time 120 wide, a badge starts at 228 when x
        // was 100; right to left, its right edge is at 272 when x was 400.
        x += rtl ? -(width + 8) : width + 8;
        if (tillIsForceClosed(at))
            badge(forced);
    };
    return column;
}

} // namespace

// Makes the columns in the order they are shown. Their callbacks are bound to the rows, words and
// format passed in, so a set of columns cannot be carried over to another answer;
// TillSessionsView::apply() makes a new set instead.
std::vector<kit::DashColumn> tillColumns(const state::Translator &t,
                                         const state::DashFormat &format, const TillRows &rows)
{
    const TillMoneyText money
        = [format](std::optional<state::Piastres> v) { return tillMaybeMoney(format, v); };
    // Turns a pointer to a member into the function tillFigure() expects. This one is for amounts
    // each row has, so its result is never empty; callers further down rely on that when they
    // dereference.
    const auto field = [](state::Piastres TillSessionRow::*member) {
        return TillMoneyOf([member](const TillSessionRow &row) -> std::optional<state::Piastres> {
            return row.*member;
        });
    };
    // The counterpart for amounts a row may lack, such as those of closing: an empty one passes
    // through and becomes a dash with an empty sort key.
    const auto maybe = [](std::optional<state::Piastres> TillSessionRow::*member) {
        return TillMoneyOf([member](const TillSessionRow &row) { return row.*member; });
    };
    std::vector<kit::DashColumn> columns;
    // Each business date is read and set in the zone once per answer, not once per row: a page
    // (and a search over every row) meets the same few dates again and again.
    auto dates = std::make_shared<QHash<QString, QString>>();
    columns.push_back(tillColumn(
        "businessDate", t, 136,
        [rows, format, dates](int row) {
            const QString &date = rows->at(row).businessDate;
            auto found = dates->constFind(date);
            if (found == dates->constEnd())
                found = dates->insert(date, fmtBusinessDate(format, date));
            return *found;
        },
        false));
    // Sorted by the stored date text, since the formatted one on screen follows the language.
    // back() is the column just added, so settings made through it must stay directly after its
    // push_back.
    columns.back().sortKey
        = [rows](int row) { return kit::DashSortKey(rows->at(row).businessDate); };
    columns.back().phoneRole = kit::DashPhoneRole::Title;
    columns.push_back(tillColumn(
        "branch", t, 128, [rows](int row) { return rows->at(row).branchName; }, false));
    columns.push_back(tillColumn(
        "branchRef", t, 112,
        [rows](int row) {
            const QString &code = rows->at(row).branchCode;
            return code.isEmpty() ? QStringLiteral("—") : code;
        },
        false));
    // The dash shown for a branch without a code is display only; the sort gets an empty key
    // instead of the dash.
    columns.back().sortKey = [rows](int row) {
        const QString &code = rows->at(row).branchCode;
        return code.isEmpty() ? kit::DashSortKey() : kit::DashSortKey(code);
    };
    columns.push_back(tillColumn(
        "user", t, 144, [rows](int row) { return rows->at(row).tellerName; }, false));
    columns.push_back(tillColumn(
        "openedAt", t, 160,
        [rows, format](int row) { return format.fmtDateTime(rows->at(row).openedAt); }, false));
    // Sorted by the instant itself, not by its formatted text, where the order would depend on how
    // the language writes a date.
    columns.back().sortKey = [rows](int row) {
        return kit::DashSortKey(double(state::floorMillis(rows->at(row).openedAt)));
    };
    columns.push_back(
        tillFigure("openingAmount", t, rows, field(&TillSessionRow::openingCash), money));
    columns.push_back(
        tillFigure("netCash", t, rows, field(&TillSessionRow::netCashPayment), money));
    columns.push_back(tillFigure("payIns", t, rows, field(&TillSessionRow::payIns), money));
    columns.push_back(tillFigure("payOuts", t, rows, field(&TillSessionRow::payOuts), money));
    columns.push_back(tillFigure("cashDrops", t, rows, field(&TillSessionRow::cashDrops), money));
    // Shown with its sign, unlike the pay-ins and pay-outs beside it. Dereferencing v without a
    // test holds because field() always supplies an amount.
    columns.push_back(tillFigure("adjustments", t, rows, field(&TillSessionRow::cashAdjustments),
                                 TillMoneyText([format](std::optional<state::Piastres> v) {
                                     return kit::dashFigure(format.fmtMoneySigned(*v));
                                 })));
    columns.push_back(
        tillFigure("closingAmount", t, rows, maybe(&TillSessionRow::closingCashDeclared), money));
    columns.push_back(
        tillFigure("expectedAmount", t, rows, maybe(&TillSessionRow::closingCashSystem), money));
    columns.push_back(tillVarianceColumn(t, format, rows));
    // The std::function types are spelled out because the compiler cannot work out the Figure type
    // from a bare lambda. The count is always present, so its text dereferences without a test.
    columns.push_back(tillFigure(
        "orders", t, rows,
        std::function<std::optional<qint64>(const TillSessionRow &)>(
            [](const TillSessionRow &row) -> std::optional<qint64> { return row.ordersCount; }),
        std::function<QString(std::optional<qint64>)>([format](std::optional<qint64> v) {
            return kit::dashFigure(format.fmtNumber(double(*v)));
        }),
        96));
    columns.push_back(tillFigure("sales", t, rows, field(&TillSessionRow::netSales), money));
    columns.push_back(tillClosedColumn(t, format, rows));
    return columns;
}

// Must be called with the caller's own watcher: the words, the scope and the sessions then all
// become things that caller is told about. When the scope changes, the next run works out a new
// range and watches the sessions of that range.
TillsLoad watchTillsLoad(platform::widgets::ProviderWatcher &watcher)
{
    const state::Translator t = watcher.watch(state::tProvider);
    const FinRangeKey key = finSalesRange(watcher.watch(state::currentScopeProvider));
    const auto value = watcher.watch(tillSessionsProvider(key));
    TillsLoad load;
    // Never null: with no answer it points to an empty list. The shared pointer is new on every
    // call, but a copied QList shares its data until it is modified, so constData() stays the same
    // for the same answer. The sessions view relies on that to recognise rows it already has.
    load.rows = std::make_shared<const QList<TillSessionRow>>(
        value.value() ? *value.value() : QList<TillSessionRow>());
    load.awaitingFirst = state::awaitingFirst(value);
    load.hasValue = value.hasValue();
    if (finFailed(value)) {
        // A refused range gets its own text and leaves retry unset, as asking again for the same
        // range would bring the same refusal. Other failures get a general text and a retry.
        if (refusedRange(value.error())) {
            load.error = t(QStringLiteral("reports.tills.rangeRefused"));
        } else {
            load.error = state::requestErrorText(value.error(), t);
            // The retry holds the container and a copy of the key, not the watcher, which belongs
            // to a view. It asks again for the range that failed, even if the scope has moved on
            // since.
            platform::ProviderContainer *container = &watcher.container();
            load.retry = [container, key] { container->invalidate(tillSessionsProvider(key)); };
        }
        load.retrying = value.isLoading();
    }
    return load;
}

// Gives the widget that stands in for a tab's content, or null when there are rows to show. The
// widget has no parent yet, so the caller must put it in a layout. After a null result the caller
// may count on at least one row.
QWidget *tillTabState(const state::Translator &t, const TillsLoad &load)
{
    if (load.awaitingFirst && !load.error)
        return new kit::DashSkeleton(std::nullopt, 256);
    // Tested before the empty state: a first read that failed has no rows either, and would
    // otherwise claim that the period had no sessions.
    if (load.error)
        return new kit::DashErrorState(*load.error, load.retry, load.retrying);
    if (load.rows->isEmpty())
        return new kit::DashEmptyState(t(QStringLiteral("reports.tills.empty")));
    return nullptr;
}

TillSessionsView::TillSessionsView(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, container, [this] { apply(); })
    , m_table(new kit::DashDataTable)
{
    m_table->setObjectName(QStringLiteral("tills-table"));
    m_table->setPageSize(50);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_table);
    apply();
}

void TillSessionsView::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const TillsLoad load = watchTillsLoad(m_watcher);
    // Only what changed is set, and in one batch: the answer's arrival lays the table out once
    // for its rows, not once for every setter.
    const kit::DashTableBatch batch(m_table);
    // Language and time zone together, because the formatted times in the columns depend on both.
    // The search hint and the empty state need the language alone, which is why m_wordsFor is kept
    // separately.
    const QString columnsFor = t.language() + u'|' + QString::fromStdString(format.timezone());
    if (t.language() != m_wordsFor) {
        m_wordsFor = t.language();
        m_table->setSearchHint(t(QStringLiteral("reports.tills.search")));
        m_table->setEmpty(new kit::DashEmptyState(t(QStringLiteral("reports.tills.empty"))));
    }
    // The columns read the rows they were made with: made again only for new rows or words.
    if (columnsFor != m_columnsFor || !m_rows || m_rows->constData() != load.rows->constData()
        || m_rows->size() != load.rows->size()) {
        // The data pointer and the size tell a new answer from the one shown. The comparison can
        // be trusted because m_rows still holds the old answer, so its memory cannot have been
        // given to a new list in the meantime.
        m_columnsFor = columnsFor;
        m_rows = load.rows;
        // Nothing is laid out before the batch ends, so the new columns never read past the old
        // count; the same sessions read again keep the page the user is on.
        m_table->setColumns(tillColumns(t, format, m_rows));
        const TillRows rows = m_rows;
        // The callback has its own hold on the rows and names each row by its till id, not by its
        // position, which may differ in the next answer.
        m_table->setRows(int(rows->size()),
                         [rows](int row) { return QVariant(rows->at(row).tillId); });
    }
    // An error ends the loading state even though no first answer has come; otherwise the table
    // would be loading and failed at once.
    const bool loading = load.awaitingFirst && !load.error;
    if (loading != m_loading) {
        m_loading = loading;
        m_table->setLoading(loading);
    }
    // A failure is always set again: its retry reads the range now asked.
    if (load.error || m_failed) {
        // m_failed remembers that the table is showing an error. The first run without one still
        // enters here, passes an empty error to clear it and resets the flag; later runs leave the
        // setter alone.
        m_failed = load.error.has_value();
        m_table->setError(load.error, load.retry, load.retrying);
    }
}

TillSalesView::TillSalesView(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
    , m_box(new QVBoxLayout(this))
{
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(16);
    apply();
}

void TillSalesView::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    const TillsLoad load = watchTillsLoad(m_watcher);
    // The showAll and retrying flags are part of the key, so pressing the toggle or starting a
    // retry redraws the body. A run that changes no part of the key returns early and leaves the
    // widgets as they are.
    const QString builtFor
        = t.language() + u'|' + QString::number(load.awaitingFirst) + load.error.value_or(QString())
          + u'|' + QString::number(load.retrying) + u'|'
          + QString::number(quintptr(load.rows->constData())) + u'|'
          + QString::number(load.rows->size()) + u'|' + QString::number(m_showAll);
    if (builtFor == m_builtFor)
        return;
    m_builtFor = builtFor;
    rebuild(load);
}

void TillSalesView::rebuild(const TillsLoad &load)
{
    // Read, not watched: apply() has already watched both providers and calls this method when a
    // redraw is due.
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    // Deleting the body takes its child widgets with it and removes it from m_box. The toggle is
    // one of those children, so its pointer is cleared along with the count of lines.
    delete m_body;
    m_toggle = nullptr;
    m_linesShown = 0;
    m_body = new QWidget;
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_box->addWidget(m_body);
    // Without rows the tab ends here. The rest depends on it, as it takes the first of the ranked
    // rows.
    if (QWidget *state = tillTabState(t, load)) {
        column->addWidget(state);
        column->addStretch(1);
        return;
    }
    const QList<TillSessionRow> &rows = *load.rows;
    const auto port = m_container.read(state::tillPortProvider);
    // The statistics get the averaging as a function, so that the till port decides how a total is
    // divided by a count, and not this view.
    const TillSalesStats stats = tillSalesStats(
        rows, [&port](qint64 total, qint64 count) { return port->averageTicket(total, count); });
    // Holds positions in rows, best sales first, not the rows themselves: a session is reached as
    // rows[ranked[i]].
    const QList<int> ranked = tillRankBySales(rows);
    state::TranslateOptions across;
    across.count = double(stats.sessions);
    std::vector<kit::DashLedgerItem> items(4);
    items[0] = tillItem("sales", t(QStringLiteral("reports.tills.totalSales")),
                        state::moneyMeasure(stats.sales), std::nullopt, kit::DashStatFormat::Money,
                        "coins");
    items[1] = tillItem("orders", t(QStringLiteral("reports.tills.totalOrders")),
                        double(stats.orders), std::nullopt, kit::DashStatFormat::Number, "receipt");
    items[2] = tillItem("aov", t(QStringLiteral("reports.tills.avgOrderValue")),
                        state::moneyMeasure(stats.averageOrder), std::nullopt,
                        kit::DashStatFormat::Money, "trending-up");
    items[3] = tillItem("perTill", t(QStringLiteral("reports.tills.avgPerTill")),
                        state::moneyMeasure(stats.averagePerTill), std::nullopt,
                        kit::DashStatFormat::Money, "wallet");
    items[3].caption = t(QStringLiteral("reports.tills.acrossTills"), across);
    column->addWidget(new kit::DashLedgerStrip(std::move(items)));

    auto *card = new kit::DashChartCard(t(QStringLiteral("reports.tills.bySession")));
    card->setObjectName(QStringLiteral("tills-by-session"));
    auto *lines = new QWidget;
    auto *list = new QVBoxLayout(lines);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(10);
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    // The best session's sales set the full length of the bars below.
    const state::Piastres top = rows[ranked.front()].netSales;
    // With 35 sessions, 20 lines are shown until the toggle is pressed, then all 35; with 12, all
    // 12 either way.
    const int shown = m_showAll ? int(ranked.size()) : std::min(20, int(ranked.size()));
    for (int i = 0; i < shown; ++i) {
        const TillSessionRow &row = rows[ranked[i]];
        // Rules go between lines and not above the first: 20 lines have 19 rules.
        if (i > 0) {
            auto *rule = new design::VeltoHairline(true);
            rule->setObjectName(QStringLiteral("till-rank-rule"));
            list->addWidget(rule);
        }
        auto *line = new QWidget;
        line->setObjectName(QStringLiteral("till-rank:") + row.tillId);
        auto *stack = new QVBoxLayout(line);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(4);
        auto *head = new QHBoxLayout;
        head->setSpacing(0);
        // The teller in the medium weight, where and when in the muted colour after it.
        QLabel *who
            = kit::plainStyledLabel(state::isolate(row.tellerName), design::DashType::bodyMedium());
        who->setObjectName(QStringLiteral("till-rank-who"));
        who->setMinimumWidth(0);
        // A Latin teller's name on an Arabic page still starts the line, the amount at its end.
        kit::dashKeepAtStart(who);
        head->addWidget(who);
        // Teller, branch and date are isolated one by one, since any of them may run against the
        // direction of the page and would otherwise pull the separating dots out of place.
        QLabel *where = kit::plainStyledLabel(
            QStringLiteral(" · ") + state::isolate(row.branchName) + QStringLiteral(" · ")
                + state::isolate(fmtBusinessDate(format, row.businessDate)),
            design::DashType::body());
        where->setObjectName(QStringLiteral("till-rank-where"));
        where->setMinimumWidth(0);
        kit::styleLabel(where, design::DashType::body(), colors.textMuted);
        kit::dashKeepAtStart(where);
        // The stretch gives the spare width to this label, which pushes the amount to the far end
        // of the line.
        head->addWidget(where, 1);
        head->addSpacing(8);
        QLabel *amount
            = kit::plainStyledLabel(tillMoney(format, row.netSales), design::DashType::mono());
        head->addWidget(amount);
        stack->addLayout(head);
        auto *foot = new QHBoxLayout;
        auto *bar = new kit::DashProgressBar;
        // The bar compares a session with the best one, not with the total: 300 against a best of
        // 1,200 fills a quarter. Using at least 1 as the whole avoids a bar measured against zero
        // when no session has sold anything.
        bar->setProgress(state::moneyMeasure(row.netSales),
                         state::moneyMeasure(std::max(top, state::Piastres(1))));
        state::TranslateOptions share;
        share.args["share"] = format.fmtShare(row.netSales, top).toStdString();
        bar->setLabel(t(QStringLiteral("reports.tills.barLabel"), share));
        foot->addWidget(bar, 1);
        state::TranslateOptions figures;
        figures.args["orders"] = format.fmtNumber(double(row.ordersCount)).toStdString();
        figures.args["share"]
            = (!stats.sales.isPositive() ? QStringLiteral("—")
                                         : format.fmtShare(row.netSales, stats.sales))
                  .toStdString();
        QLabel *ordersShare = kit::plainStyledLabel(
            t(QStringLiteral("reports.tills.ordersShare"), figures), design::DashType::small());
        ordersShare->setStyleSheet(QStringLiteral("color: %1").arg(colors.textMuted.name()));
        foot->addWidget(ordersShare);
        stack->addLayout(foot);
        list->addWidget(line);
        ++m_linesShown;
    }
    if (ranked.size() > 20) {
        state::TranslateOptions count;
        // The number in the label tells what a press will show: 20 while all are listed, otherwise
        // the full count.
        count.count = m_showAll ? 20.0 : double(ranked.size());
        m_toggle = new kit::DashButton(t(m_showAll ? QStringLiteral("reports.tills.showTop")
                                                   : QStringLiteral("reports.tills.showAll"),
                                         count));
        m_toggle->setObjectName(QStringLiteral("tills-show-all"));
        m_toggle->setVariant(kit::DashButtonVariant::Ghost);
        m_toggle->setButtonSize(kit::DashButtonSize::Compact);
        m_toggle->setAction([this] {
            // The flag must flip before apply() is called: it is part of the key, and with an
            // unchanged key apply() would return without redrawing. It belongs to the view and not
            // to the body, so the choice survives the arrival of a new answer.
            m_showAll = !m_showAll;
            apply();
        });
        list->addWidget(m_toggle, 0, Qt::AlignLeading);
    }
    card->setChart(lines);
    column->addWidget(card);
    column->addStretch(1);
}

TillTimingView::TillTimingView(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, container, [this] { apply(); })
    , m_box(new QVBoxLayout(this))
{
    m_box->setContentsMargins(0, 0, 0, 0);
    apply();
}

void TillTimingView::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const TillsLoad load = watchTillsLoad(m_watcher);
    // The time zone is part of the key because the clock times and the hour each till is counted
    // in depend on it; the same rows in another zone need a new chart.
    const QString builtFor = t.language() + u'|' + QString::fromStdString(format.timezone()) + u'|'
                             + QString::number(load.awaitingFirst) + load.error.value_or(QString())
                             + QString::number(load.retrying) + u'|'
                             + QString::number(quintptr(load.rows->constData())) + u'|'
                             + QString::number(load.rows->size());
    if (builtFor == m_builtFor)
        return;
    m_builtFor = builtFor;
    delete m_body;
    m_body = new QWidget;
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_box->addWidget(m_body);
    // As in the sales tab, what follows can count on at least one row.
    if (QWidget *state = tillTabState(t, load)) {
        column->addWidget(state);
        column->addStretch(1);
        return;
    }
    const QList<TillSessionRow> &rows = *load.rows;
    const std::string zone = format.timezone();
    state::TimePort &rules = format.rules();
    // The statistics get each instant as a minute of the day on the clock of the report's zone,
    // not of the machine: 14:35 there becomes 14 * 60 + 35 = 875.
    const TillTimingStats stats = tillTimingStats(rows, [&](state::Instant at) {
        const state::CivilFields wall = state::civilFields(state::inZone(rules, at, zone));
        return wall.hour * 60 + wall.minute;
    });
    // The way back from a minute of the day to a time: 545 gives 9 and 5, padded to "09:05", which
    // the format then writes in the user's manner. A mean that does not exist becomes a dash.
    const auto clock = [&format](std::optional<int> minute) {
        if (!minute)
            return QStringLiteral("—");
        return format.fmtWireTime(QStringLiteral("%1:%2")
                                      .arg(*minute / 60, 2, 10, QLatin1Char('0'))
                                      .arg(*minute % 60, 2, 10, QLatin1Char('0')));
    };
    const QString open = clock(stats.meanOpen);
    const QString close = clock(stats.meanClose);
    std::vector<kit::DashLedgerItem> items(4);
    items[0] = tillItem("open", t(QStringLiteral("reports.tills.avgOpen")), std::nullopt, open,
                        kit::DashStatFormat::Number, "door-open");
    items[1] = tillItem("close", t(QStringLiteral("reports.tills.avgClose")), std::nullopt, close,
                        kit::DashStatFormat::Number, "door-closed");
    // Tills without a close are mentioned under the mean closing time, and the caption is left out
    // when there are none.
    if (stats.stillOpen >= 1) {
        state::TranslateOptions count;
        count.count = double(stats.stillOpen);
        items[1].caption = t(QStringLiteral("reports.tills.stillOpenCount"), count);
    }
    items[2] = tillItem("duration", t(QStringLiteral("reports.tills.avgDuration")), std::nullopt,
                        stats.meanDurationMs ? format.fmtElapsedMs(*stats.meanDurationMs)
                                             : QStringLiteral("—"),
                        kit::DashStatFormat::Number, "hourglass");
    // Begins as a dash, which stays if no session qualifies as the longest.
    items[3] = tillItem("longest", t(QStringLiteral("reports.tills.longest")), std::nullopt,
                        QStringLiteral("—"), kit::DashStatFormat::Number, "clock");
    if (stats.longest) {
        // stats.longest is a position in rows. Dereferencing closedAt depends on tillTimingStats()
        // choosing a session that has a closing time, so that rule must hold if its choice is ever
        // changed.
        const TillSessionRow &longest = rows[*stats.longest];
        items[3].valueText = format.fmtDuration(longest.openedAt, *longest.closedAt);
        items[3].caption = state::isolate(longest.tellerName) + QStringLiteral(" · ")
                           + state::isolate(longest.branchName) + QStringLiteral(" · ")
                           + state::isolate(fmtBusinessDate(format, longest.businessDate));
    }
    column->addWidget(new kit::DashLedgerStrip(std::move(items)));
    // The spoken summary of the chart uses the same two texts as the strip above, dashes included,
    // so the two cannot disagree.
    state::TranslateOptions summary;
    summary.args["open"] = open.toStdString();
    summary.args["close"] = close.toStdString();
    auto *card = new kit::DashChartCard(t(QStringLiteral("reports.tills.byHour")));
    card->setObjectName(QStringLiteral("tills-by-hour"));
    // The chart copies the hourly counts and has no way to change them later. A new answer
    // therefore means a new chart, made here together with the rest of the body.
    card->setChart(new TillHourChart(stats.openedByHour, stats.closedByHour,
                                     t(QStringLiteral("reports.tills.byHourSummary"), summary),
                                     t(QStringLiteral("reports.tills.opened")),
                                     t(QStringLiteral("reports.tills.closed")), format));
    column->addWidget(card);
    column->addStretch(1);
}

} // namespace velto::reports
