/*
 * Builds the margin ledger's table columns, the flag chips shown in its last column, and the
 * quadrant card that plots the same rows. ledgerColumns puts the columns together from small
 * makers, whose callbacks share one row list and look rows up by index. Columns with widgets fill
 * their cells again on each bind and work out fitted widths from cached measurements of the same
 * badges and labels, so what is drawn and what is measured have to change together. A chip opens a
 * popover card whose buttons hand its row and signal to the LedgerActions callbacks. The quadrant
 * card takes its points, thresholds and counts from finQuadrant, and one class index ties its
 * colours, shapes, captions and tooltips together.
 */
#include "reports/ledger_cells.h"

#include "reports/data/financial.h"

#include "kit/buttons.h"
#include "kit/chart_scatter.h"
#include "kit/charts.h"
#include "kit/display.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/table_cells.h"
#include "state/format/size_names.h"

#include "design/clipped_text.h"
#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidgetItem>

#include <cmath>

namespace velto::reports {

namespace {

using Row = api::MarginLedgerRow;
using Rows = std::shared_ptr<const QList<Row>>;

QLabel *plainLabel(const QString &text, QWidget *parent = nullptr)
{
    // QLabel's default format guesses whether a text is markup, so a name such as "<b>Tea</b>"
    // would lose its tags and turn bold. Plain text shows it exactly as stored.
    auto *label = new QLabel(text, parent);
    // Names come from the service as users typed them.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Draws one figure straight into the cell, with no widget behind it. The alignment is picked from
// the cell's context: AlignLeft when rightToLeft is set, AlignRight otherwise. The text goes
// through state::ltr in both cases.
void paintFigure(QPainter &painter, const QRectF &rect, const QString &text, const QColor &color,
                 const kit::DashCellContext &context)
{
    painter.setFont(design::DashType::mono().font());
    painter.setPen(color);
    const Qt::Alignment end = context.rightToLeft ? Qt::AlignLeft : Qt::AlignRight;
    painter.drawText(rect, int(Qt::AlignVCenter | end), state::ltr(text));
}

// 12.0 as 12, 12.5 as 12.5.
QString plainNumber(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Makes the empty horizontal cell shared by the sold and flags columns. Their bindCell casts the
// layout back to QHBoxLayout without a check, so the layout type here must stay as it is.
QWidget *rowCell(QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    // Must equal kRowCellSpacing, from which the cellWidth callbacks reckon the gaps between
    // pieces.
    line->setSpacing(6);
    return cell;
}

// The item's name on one line, its size, class and off-menu marks on a line under it: beside the
// name they were cut at the column's width, or took a width that pushed the table sideways.
QWidget *itemCell(QWidget *parent)
{
    // The item column's bindCell casts this cell's layout to QVBoxLayout without a check, so the
    // two must agree on the type.
    auto *cell = new QWidget(parent);
    auto *lines = new QVBoxLayout(cell);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    return cell;
}

// Fitting a column to its content reckons each row's cell from these instead of making it: a
// piece most rows share (a badge, a chip, a figure of a given shape) is made once for its width.
int pieceWidth(QHash<QString, int> &widths, const QString &key, QWidget *parent,
               const std::function<QWidget *()> &make)
{
    // The cache belongs to one column, and the key must name everything that changes the piece's
    // width. Two pieces of different widths under one key would both get the width of whichever
    // was measured first.
    if (const auto found = widths.constFind(key); found != widths.constEnd())
        return *found;
    // Inside an unshown stand-in for the cell, as a bound cell's pieces are, with its font.
    QWidget standIn(parent);
    QWidget *piece = make();
    piece->setParent(&standIn);
    const int width = QWidgetItem(piece).sizeHint().width();
    widths.insert(key, width);
    return width;
}

// A figure's digits drawn in the mono face all take one width: one piece stands for a shape.
QString figureShape(const QString &text)
{
    // Works on a copy, so the caller's text keeps its digits.
    QString shape = text;
    // Each digit becomes the zero of its own script, since taking the digit's value from its code
    // point lands on that zero. "1,234" and "9,871" both become "0,000" and share one measurement,
    // while "12,345" becomes "00,000" and gets its own. Signs, arrows and separators stay, as they
    // have widths of their own.
    for (QChar &c : shape)
        if (c.isDigit())
            c = QChar(char16_t(c.unicode() - c.digitValue()));
    return shape;
}

// Pieces side by side in a line with `spacing` between them.
int lineWidth(const std::vector<int> &pieces, int spacing)
{
    int width = 0;
    for (const int piece : pieces)
        width += piece;
    // Widths 30, 40 and 20 with a spacing of 4 give 90 + 2 × 4 = 98. The empty case is split off
    // because size() is unsigned and size() - 1 would wrap round to a huge number.
    return pieces.empty() ? 0 : width + spacing * int(pieces.size() - 1);
}

// Used both as the name's maximum width in the bound cell and as the cap when the column is
// measured. Changing it in one place alone would make the fitted column disagree with its cells.
constexpr int kItemNameMaxWidth = 224;
constexpr int kMarksSpacing = 4;
// The gap that rowCell sets on its layout, repeated here for the width sums.
constexpr int kRowCellSpacing = 6;

// The badge makers from here to deltaLabel serve both bindCell and cellWidth. A change of font,
// density or icon made inside them reaches the measured width too; one made in bindCell alone
// would not.
QWidget *sizeBadge(const state::Translator &t, const QString &size)
{
    return new kit::DashBadge(state::sizeName(t, size), design::DashTone::Neutral);
}

QWidget *offMenuBadge(const state::Translator &t)
{
    return new kit::DashBadge(t(QStringLiteral("reports.profitability.offMenu")),
                              design::DashTone::Neutral);
}

// Builds the translation key from the class itself, so both callers first check that finClasses()
// contains it.
kit::DashStatusPill *classPill(const state::Translator &t, const QString &class_)
{
    auto *pill = new kit::DashStatusPill(t(QStringLiteral("reports.class.") + class_),
                                         design::DashTone::Neutral);
    pill->setDense(true);
    // The word alone: the cell is narrow.
    pill->setIcon(QString());
    return pill;
}

QLabel *soldLabel(const QString &text)
{
    QLabel *sold = plainLabel(text);
    sold->setFont(design::DashType::mono().font());
    return sold;
}

// Sets the font but no colour: the colour depends on the cell's context, so bindCell adds it
// through the palette. The width does not depend on it.
QLabel *deltaLabel(const QString &text)
{
    QLabel *delta = plainLabel(text);
    QFont font = design::DashType::mono().font();
    font.setPixelSize(12);
    delta->setFont(font);
    return delta;
}

// Gives an arrow and the size of the change without a sign: 4 gives "↗4" and -10 gives "↘10". Zero
// would get the downward arrow, so soldChangeText returns before calling this when nothing
// changed.
QString deltaText(const state::DashFormat &format, qint64 change)
{
    return (change > 0 ? QStringLiteral("↗") : QStringLiteral("↘"))
           + state::ltr(format.fmtNumber(double(std::abs(change))));
}

// The sold count's change against the period before: none when equal, "New" when the period
// before sold none (a growth over nothing is no figure: "↗154" was the count itself).
std::optional<QString> soldChangeText(const state::Translator &t, const state::DashFormat &format,
                                      const Row &row)
{
    // This test comes before the difference is taken. With 0 before and 154 now the result is the
    // "New" text; with 0 before and 0 now it falls through to a change of 0 and gives nothing.
    // With 10 before and 0 now it goes on to "↘10".
    if (row.prevQuantity <= 0 && row.quantitySold > 0)
        return t(QStringLiteral("common.new"));
    const qint64 change = row.quantitySold - row.prevQuantity;
    if (change == 0)
        return std::nullopt;
    return deltaText(format, change);
}

// The callbacks capture the shared pointer by value, so the row list lives as long as any copy of
// the column does. The row index given to them must be one of that list's.
kit::DashColumn itemColumn(const state::Translator &t, const Rows &rows)
{
    kit::DashColumn column;
    column.key = QStringLiteral("item");
    column.label = t(QStringLiteral("reports.columns.item"));
    column.flex = 4;
    column.minWidth = 160;
    column.fitContentUpTo = 248;
    column.phoneRole = kit::DashPhoneRole::Title;
    column.value = [rows](int row) { return rows->at(row).itemName; };
    column.createCell = itemCell;
    // Fills a cell made by itemCell. A cell may be bound again for another row, so the old content
    // is cleared first and then the name and its marks are made anew; the cell's own layout stays
    // and is filled again.
    column.bindCell = [rows, t](QWidget *cell, int index, const kit::DashCellContext &) {
        kit::dashClearCell(cell);
        auto *lines = static_cast<QVBoxLayout *>(cell->layout());
        const Row &row = rows->at(index);
        // Names come from the service as users typed them; the clipped text draws them plain.
        auto *name = new design::VeltoClippedText(row.itemName);
        name->setObjectName(QStringLiteral("item-name"));
        name->setTextStyle(design::DashType::bodyMedium());
        name->setMaximumWidth(kItemNameMaxWidth);
        lines->addWidget(name);
        // This line has no parent yet. The badges added to it get the cell as their parent when
        // addLayout attaches the line below.
        auto *marks = new QHBoxLayout;
        marks->setContentsMargins(0, 0, 0, 0);
        marks->setSpacing(kMarksSpacing);
        if (row.sizeLabel != u"one_size")
            marks->addWidget(sizeBadge(t, row.sizeLabel));
        // A class outside finClasses() gets no pill at all. The same test stands in cellWidth, so
        // such a row is not measured with a pill it will not show.
        if (row.class_ && finClasses().contains(*row.class_)) {
            kit::DashStatusPill *pill = classPill(t, *row.class_);
            pill->setObjectName(QStringLiteral("class-") + finRowId(row));
            state::TranslateOptions options;
            // A missing popularity is put into the tooltip as 0.
            options.args["popularity"] = plainNumber(row.popularityPct.value_or(0)).toStdString();
            pill->setToolTip(t(QStringLiteral("reports.class.tooltip"), options));
            marks->addWidget(pill);
        }
        if (!row.onMenu)
            marks->addWidget(offMenuBadge(t));
        marks->addStretch(1);
        // The stretch counts as one item, so a count of 1 means there are no marks. The line is
        // then deleted, as no layout has taken it over, and the row gets no second line with its
        // extra spacing.
        if (marks->count() > 1)
            lines->addLayout(marks);
        else
            delete marks;
    };
    // Gives the width bindCell would need for a row without building the whole cell. It must
    // follow the same conditions as bindCell. The width cache sits behind a shared pointer, so it
    // lasts between calls and is common to all copies of the callback.
    column.cellWidth
        = [rows, t, widths = std::make_shared<QHash<QString, int>>()](int index, QWidget *parent) {
              const Row &row = rows->at(index);
              const QFontMetricsF metrics(design::DashType::bodyMedium().font());
              // The advance is rounded up, with one pixel more, before the cap: 179.2 becomes 180,
              // then 181, while a name of 300.4 ends at 224.
              const int name = std::min(int(std::ceil(metrics.horizontalAdvance(row.itemName))) + 1,
                                        kItemNameMaxWidth);
              std::vector<int> marks;
              if (row.sizeLabel != u"one_size")
                  marks.push_back(pieceWidth(*widths, QStringLiteral("size:") + row.sizeLabel,
                                             parent, [&] { return sizeBadge(t, row.sizeLabel); }));
              if (row.class_ && finClasses().contains(*row.class_))
                  marks.push_back(pieceWidth(*widths, QStringLiteral("class:") + *row.class_,
                                             parent, [&] { return classPill(t, *row.class_); }));
              if (!row.onMenu)
                  marks.push_back(pieceWidth(*widths, QStringLiteral("off"), parent,
                                             [&] { return offMenuBadge(t); }));
              // The name and the marks stand on separate lines, so the wider of the two counts and
              // not their sum. A name of 181 over marks of 50 and 60 (114 with the gap) gives 181.
              return double(std::max(name, lineWidth(marks, kMarksSpacing)));
          };
    return column;
}

// Shows the count and, where there is one, its change against the period before. Unlike the
// painted money columns it uses widgets, since the change has its own font, colour and tooltip.
kit::DashColumn soldColumn(const state::Translator &t, const state::DashFormat &format,
                           const Rows &rows)
{
    kit::DashColumn column;
    column.key = QStringLiteral("sold");
    column.label = t(QStringLiteral("reports.columns.sold"));
    column.numeric = true;
    column.flex = 2;
    column.minWidth = 96;
    // A four-figure count with its change is wider than the least width.
    column.fitContentUpTo = 144;
    column.value
        = [rows, format](int row) { return format.fmtNumber(double(rows->at(row).quantitySold)); };
    column.createCell = rowCell;
    column.bindCell = [rows, format, t](QWidget *cell, int index,
                                        const kit::DashCellContext &context) {
        kit::dashClearCell(cell);
        auto *line = static_cast<QHBoxLayout *>(cell->layout());
        const Row &row = rows->at(index);
        // The stretch goes in first, so the count and its change are pushed to the end of the
        // cell.
        line->addStretch(1);
        line->addWidget(soldLabel(state::ltr(format.fmtNumber(double(row.quantitySold)))));
        if (const std::optional<QString> text = soldChangeText(t, format, row)) {
            // soldChangeText gives no text for a change of zero, and "New" comes with a count
            // above zero over a previous one of zero or less. The change is therefore not zero
            // here, and "New" takes the success colour.
            const qint64 change = row.quantitySold - row.prevQuantity;
            const QColor color = change > 0 ? context.colors->success : context.colors->danger;
            QLabel *delta = deltaLabel(*text);
            delta->setObjectName(QStringLiteral("sold-delta-") + finRowId(row));
            delta->setToolTip(t(QStringLiteral("reports.profitability.vsPrev")));
            // A copy of the label's palette is changed and set back, so its other colours stay as
            // they were.
            QPalette palette = delta->palette();
            palette.setColor(QPalette::WindowText, color);
            delta->setPalette(palette);
            line->addWidget(delta);
        }
    };
    column.cellWidth = [rows, format, t, widths = std::make_shared<QHash<QString, int>>()](
                           int index, QWidget *parent) {
        const Row &row = rows->at(index);
        const QString sold = state::ltr(format.fmtNumber(double(row.quantitySold)));
        // Prefixes keep the count and the change apart in the cache, because the two are drawn at
        // different font settings and the same digits can differ in width.
        std::vector<int> pieces{pieceWidth(*widths, QStringLiteral("sold:") + figureShape(sold),
                                           parent, [&] { return soldLabel(sold); })};
        if (const std::optional<QString> change = soldChangeText(t, format, row)) {
            const QString delta = *change;
            // The arrow stays in the key, so upward and downward changes are measured apart. "New"
            // has no digits and is its own shape.
            pieces.push_back(pieceWidth(*widths, QStringLiteral("delta:") + figureShape(delta),
                                        parent, [&] { return deltaLabel(delta); }));
        }
        return double(lineWidth(pieces, kRowCellSpacing));
    };
    return column;
}

// Makes a numeric column that is painted and has no cell widgets. The text callback feeds both the
// column's value and the drawing, so the two cannot differ. The colour callback runs at each
// paint, with the colours of the context it is given.
kit::DashColumn figureColumn(const char *key, const char *labelKey, const state::Translator &t,
                             std::function<QString(const Row &)> text,
                             std::function<QColor(const Row &, const kit::DashCellContext &)> color,
                             int flex, double minWidth, const Rows &rows)
{
    kit::DashColumn column;
    column.key = QString::fromLatin1(key);
    column.label = t(QString::fromLatin1(labelKey));
    column.numeric = true;
    column.flex = flex;
    column.minWidth = minWidth;
    // As wide as the widest figure shown, so the money columns fit beside each other at 1280.
    column.fitContentUpTo = 168;
    column.value = [rows, text](int row) { return text(rows->at(row)); };
    column.paint = [rows, text, color](QPainter &painter, const QRectF &rect, int row,
                                       const kit::DashCellContext &context) {
        const Row &at = rows->at(row);
        paintFigure(painter, rect, text(at), color(at, context), context);
    };
    return column;
}

kit::DashColumn flagsColumn(const state::Translator &t, const state::DashFormat &format,
                            const Rows &rows, const LedgerActions &actions)
{
    kit::DashColumn column;
    column.key = QStringLiteral("flags");
    column.label = t(QStringLiteral("reports.columns.flags"));
    column.flex = 4;
    column.minWidth = 96;
    // Most rows carry one chip or none; a row with several widens the column.
    column.fitContentUpTo = 240;
    column.value = [rows, t](int row) {
        QStringList labels;
        for (const api::Signal &signal : rows->at(row).flags)
            labels << finSignalLabel(t, signal.kind);
        return labels.join(QStringLiteral(", "));
    };
    column.createCell = rowCell;
    // Chips are made anew on each bind, each with its own copy of the row and signal. A chip can
    // therefore be gone before an action it started has finished, which is why buildCard holds a
    // guarded pointer.
    column.bindCell
        = [rows, t, format, actions](QWidget *cell, int index, const kit::DashCellContext &) {
              kit::dashClearCell(cell);
              auto *line = static_cast<QHBoxLayout *>(cell->layout());
              const Row &row = rows->at(index);
              for (const api::Signal &signal : row.flags) {
                  auto *chip = new FinFlagChip(t, format, row, signal, actions);
                  chip->setObjectName(QStringLiteral("flag-") + finRowId(row) + u'-' + signal.kind);
                  line->addWidget(chip);
              }
              line->addStretch(1);
          };
    column.cellWidth = [rows, t, format, actions, widths = std::make_shared<QHash<QString, int>>()](
                           int index, QWidget *parent) {
        const Row &row = rows->at(index);
        std::vector<int> chips;
        for (const api::Signal &signal : row.flags)
            chips.push_back(pieceWidth(*widths, signal.kind, parent, [&] {
                return new FinFlagChip(t, format, row, signal, actions);
            }));
        return double(lineWidth(chips, kRowCellSpacing));
    };
    return column;
}

} // namespace

design::DashTone finDashTone(FinTone tone)
{
    // There is no default case. Neutral, and any tone later added to the enum without a case here,
    // reaches the return at the end.
    switch (tone) {
    case FinTone::Danger:
        return design::DashTone::Danger;
    case FinTone::Warning:
        return design::DashTone::Warning;
    case FinTone::Info:
        return design::DashTone::Info;
    case FinTone::Neutral:
        break;
    }
    return design::DashTone::Neutral;
}

// Builds the eight columns in a fixed order: item, sold, revenue, cost, margin, margin percent,
// share, flags. The sort keys further down are set by position, so adding, removing or moving a
// column means changing those indices as well.
std::vector<kit::DashColumn> ledgerColumns(const state::Translator &t,
                                           const state::DashFormat &format, Rows rows,
                                           double targetPct, LedgerActions actions)
{
    const auto text = [](const kit::DashCellContext &context) { return context.colors->text; };
    // The rows hold percentages and fmtPercent is given a fraction: 32.5 goes in as 0.325. A
    // missing value shows as a dash, which keeps it apart from a real 0.
    const auto pct = [format](const std::optional<double> &value) {
        return value ? format.fmtPercent(*value / 100.0) : QStringLiteral("—");
    };
    std::vector<kit::DashColumn> columns;
    columns.push_back(itemColumn(t, rows));
    columns.push_back(soldColumn(t, format, rows));
    columns.push_back(figureColumn(
        "revenue", "reports.columns.revenue", t,
        [format](const Row &row) { return format.fmtMoney(row.revenue); },
        [text](const Row &, const kit::DashCellContext &c) { return text(c); }, 3, 96, rows));
    columns.push_back(figureColumn(
        "cost", "reports.columns.cost", t,
        [format](const Row &row) { return format.fmtMoney(row.cost); },
        [text](const Row &, const kit::DashCellContext &c) { return text(c); }, 3, 96, rows));
    columns.push_back(figureColumn(
        "margin", "reports.columns.margin", t,
        [format](const Row &row) { return format.fmtMoney(row.margin); },
        [](const Row &row, const kit::DashCellContext &c) {
            // The margin is optional, so it is tested before it is read. A row without one keeps
            // the normal text colour.
            return row.margin && row.margin->isNegative() ? c.colors->danger : c.colors->text;
        },
        3, 96, rows));
    columns.push_back(figureColumn(
        "marginPct", "reports.columns.marginPct", t,
        [pct](const Row &row) { return pct(row.marginPct); },
        [targetPct](const Row &row, const kit::DashCellContext &c) {
            return finBelowTarget(row, targetPct) ? c.colors->warning : c.colors->text;
        },
        2, 90, rows));
    columns.push_back(figureColumn(
        "share", "reports.columns.share", t,
        [pct](const Row &row) { return pct(row.marginSharePct); },
        [](const Row &, const kit::DashCellContext &c) { return c.colors->textMuted; }, 2, 80,
        rows));
    // Beside a sidebar at 1280 the eight columns do not fit even at their contents' widths: the
    // share, which the quadrant and the export also give, makes room before the table scrolls.
    columns.back().giveWay = 0;
    // Has to come after giveWay is set, because back() there means the share column, the last one
    // added up to that point.
    columns.push_back(flagsColumn(t, format, rows, actions));
    // Sorting a figure sorts by its value; a missing one goes last either way.
    const auto optional = [](std::optional<double> value) -> kit::DashSortKey {
        if (!value)
            return {};
        return kit::DashSortKey(*value);
    };
    // Sorts by the number and not by the formatted text, in which "1,000" would come before "900".
    // The item and flags columns get no sort key here.
    columns[1].sortKey
        = [rows](int row) { return kit::DashSortKey(double(rows->at(row).quantitySold)); };
    columns[2].sortKey
        = [rows](int row) { return kit::DashSortKey(state::moneyMeasure(rows->at(row).revenue)); };
    // Cost and margin may be missing, unlike revenue, so they go through the helper that turns an
    // absent value into an empty key and not into zero.
    columns[3].sortKey = [rows, optional](int row) {
        const auto &cost = rows->at(row).cost;
        return optional(cost ? std::optional(state::moneyMeasure(*cost)) : std::nullopt);
    };
    columns[4].sortKey = [rows, optional](int row) {
        const auto &margin = rows->at(row).margin;
        return optional(margin ? std::optional(state::moneyMeasure(*margin)) : std::nullopt);
    };
    columns[5].sortKey = [rows, optional](int row) { return optional(rows->at(row).marginPct); };
    columns[6].sortKey
        = [rows, optional](int row) { return optional(rows->at(row).marginSharePct); };
    return columns;
}

FinFlagChip::FinFlagChip(const state::Translator &t, const state::DashFormat &format,
                         api::MarginLedgerRow row, api::Signal signal, LedgerActions actions,
                         QWidget *parent)
    : QWidget(parent)
    , m_t(t)
    , m_format(format)
    , m_row(std::move(row))
    , m_signal(std::move(signal))
    , m_actions(std::move(actions))
{
    // The parameters were moved into the members above, so the body reads m_signal: the moved-from
    // signal may no longer hold its kind.
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    auto *pill = new kit::DashStatusPill(finSignalLabel(t, m_signal.kind),
                                         finDashTone(finSignalTone(m_signal.kind)));
    pill->setDense(true);
    line->addWidget(pill);
    setCursor(Qt::PointingHandCursor);
    // The card is built by this callback when the popover asks for it, not along with the chip. A
    // ledger full of chips therefore does not carry a card for each one from the start.
    m_popover = new kit::DashPopover(this, [this](kit::DashPopoverController *) {
        QWidget *card = buildCard();
        m_card = card;
        return card;
    });
    m_popover->setWidth(288);
    m_popover->setMaxHeight(360);
    m_popover->setAlign(kit::DashPopoverAlign::Start);
}

void FinFlagChip::mousePressEvent(QMouseEvent *event)
{
    // A left press returns without reaching the base class, so the event stays accepted and does
    // not travel on to the widgets beneath the chip. Other buttons go to QWidget's handler, which
    // ignores them and lets them pass to the parent.
    if (event->button() == Qt::LeftButton) {
        toggle();
        return;
    }
    QWidget::mousePressEvent(event);
}

void FinFlagChip::toggle()
{
    m_popover->controller()->toggle();
}

// The card from the latest time the popover built its content.
QWidget *FinFlagChip::card() const
{
    return m_card;
}

QWidget *FinFlagChip::buildCard()
{
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("fin-flag-card"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    QLabel *reason = plainLabel(finSignalReason(m_t, m_format, m_signal));
    reason->setObjectName(QStringLiteral("fin-flag-reason"));
    reason->setWordWrap(true);
    column->addWidget(reason);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // The busy callback may be unset, which counts as not busy. It is read once as the card is
    // built, so the buttons of a card already built do not follow a later change.
    const bool busy = m_actions.busy && m_actions.busy();
    const auto button = [&](const char *key, const char *icon, kit::DashButtonVariant variant,
                            std::function<void()> action) {
        auto *b = new kit::DashButton(m_t(QString::fromLatin1(key)));
        // Names the button after the last part of its key: "reports.actions.fix" gives
        // "fin-flag-fix". Renaming a key therefore renames the button's object too.
        b->setObjectName(QStringLiteral("fin-flag-") + QString::fromLatin1(key).section(u'.', -1));
        b->setIcon(QString::fromLatin1(icon));
        b->setVariant(variant);
        b->setButtonSize(kit::DashButtonSize::Compact);
        b->setPressEnabled(!busy);
        b->setAction(std::move(action));
        buttons->addWidget(b);
        return b;
    };
    // A decision may finish after the table has bound its cells again and deleted this chip. The
    // pointer turns null then, and the callback handed to decide checks it before touching the
    // popover.
    QPointer<FinFlagChip> self(this);
    kit::DashButton *fix
        = button("reports.actions.fix", "wrench", kit::DashButtonVariant::Primary, [this] {
              // Calling an empty std::function throws, so each action is tested first and an unset
              // one makes its button do nothing.
              if (m_actions.fix)
                  m_actions.fix(m_row, m_signal);
          });
    fix->setOnIntent([this] {
        if (m_actions.intent)
            m_actions.intent(m_row, m_signal);
    });
    // Returns the press handler for one decision. The action is kept as a bare pointer, which
    // holds because both callers pass string literals. The popover is not closed on the press but
    // when decide runs the callback it was given.
    const auto decide = [this, self](const char *action) {
        return [this, self, action] {
            if (!m_actions.decide)
                return;
            m_actions.decide(m_row, m_signal, QString::fromLatin1(action), [self] {
                if (self)
                    self->m_popover->controller()->close();
            });
        };
    };
    button("reports.actions.dismiss", "x", kit::DashButtonVariant::Outline, decide("dismissed"));
    button("reports.actions.snooze", "bell-off", kit::DashButtonVariant::Outline,
           decide("snoozed"));
    buttons->addStretch(1);
    column->addLayout(buttons);
    return card;
}

kit::DashScatterTip finQuadrantTip(const state::Translator &t, const state::DashFormat &format,
                                   const api::MarginLedgerRow &row, const FinQuadrantPoint &point)
{
    kit::DashScatterTip tip;
    tip.title = row.itemName;
    if (row.sizeLabel != u"one_size")
        tip.beside = state::sizeName(t, row.sizeLabel);
    // The class is not checked against finClasses() here, as it is for the table's pill; its raw
    // value goes along to textOr.
    if (row.class_)
        tip.line = state::textOr(t, QStringLiteral("reports.class.") + *row.class_, *row.class_);
    std::optional<state::Piastres> unitMargin;
    // The margin for one item sold: a margin value of 1000 over 3 sold is 333.33 before rounding.
    // The cast makes it a division of doubles, and the test on the count prevents dividing by
    // zero. Without a margin or sales the value stays empty and is formatted as such.
    if (row.margin && row.quantitySold > 0)
        unitMargin = state::Piastres::nearest(double(row.margin->value()) / row.quantitySold);
    const auto figure = [](const QString &label, const QString &value, bool strong = false) {
        kit::DashTipRow entry;
        entry.label = label;
        entry.value = value;
        entry.strong = strong;
        return entry;
    };
    tip.rows = {
        figure(t(QStringLiteral("reports.quadrant.unitMargin")), format.fmtMoney(unitMargin), true),
        figure(t(QStringLiteral("reports.quadrant.popularity")), format.fmtPercent(point.x / 100),
               true),
        figure(t(QStringLiteral("reports.columns.sold")),
               format.fmtNumber(double(row.quantitySold))),
        figure(t(QStringLiteral("reports.profitability.revenue")), format.fmtMoney(row.revenue)),
        figure(t(QStringLiteral("reports.columns.margin")), format.fmtMoney(row.margin)),
    };
    return tip;
}

namespace {

// A class's colour and shape beside its name in the quadrant's legend.
class QuadrantMark : public QWidget
{
public:
    QuadrantMark(QColor color, kit::DashShape shape)
        : m_color(std::move(color))
        , m_shape(shape)
    {
        setFixedSize(12, 12);
        // Mouse events pass through the mark to the widget beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        // The centre is taken from a QRectF because QRect works in whole pixels: for a 12 pixel
        // square it would give 5 where the true middle is 6, and the shape would sit off centre.
        painter.drawPath(kit::dashShapePath(m_shape, QRectF(rect()).center(), width() / 2.6));
    }

private:
    QColor m_color;
    kit::DashShape m_shape;
};

QLabel *quadrantCaption(const QString &text, Qt::Alignment align, const QColor &muted)
{
    QLabel *label = kit::styledLabel(text, design::DashType::small(), muted, nullptr);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(align | Qt::AlignVCenter);
    return label;
}

} // namespace

// Builds the whole card from one finQuadrant result, so the thresholds in the subtitle, the lines
// in the plot and the counts in the summary agree. The context widget is used just to find the
// colours. The card is made without a parent, so the caller has to place it or delete it.
QWidget *finQuadrantCard(const state::Translator &t, const state::DashFormat &format,
                         const QList<api::MarginLedgerRow> &rows, QWidget *context)
{
    const FinQuadrant quadrant = finQuadrant(rows);
    // The colours are read once and handed on as values. The card has to be built again to take up
    // another palette.
    const design::VeltoColors &colors = design::VeltoColors::of(context);
    auto *card = new kit::DashChartCard(t(QStringLiteral("reports.quadrant.title")));
    card->setObjectName(QStringLiteral("fin-quadrant"));
    state::TranslateOptions options;
    options.args["popularity"]
        = format.fmtPercent(quadrant.popularityThresholdPct / 100.0).toStdString();
    options.args["margin"]
        = format.fmtMoney(state::Piastres::nearest(quadrant.unitMarginThreshold)).toStdString();
    card->setSubtitle(t(QStringLiteral("reports.quadrant.description"), options));
    auto *chart = new kit::DashScatterChart;
    chart->setObjectName(QStringLiteral("fin-quadrant-plot"));
    chart->setMinimumHeight(420);
    // Fixed so that popularity grows from left to right in right-to-left languages too. The
    // captions over the plot get the same direction, otherwise they would change sides and name
    // the wrong halves.
    chart->setLayoutDirection(Qt::LeftToRight);
    // One picture to a reader: how many items stand in each class.
    state::TranslateOptions summary;
    summary.count = double(quadrant.points.size());
    summary.args["count"] = qint64(quadrant.points.size());
    // The order matters: one class index picks from these keys, from quadrant.counts, from the
    // colours and shapes below and from finClasses() in the legend, and each point carries it as
    // klass. Reordering one of these lists alone would mislabel the classes.
    const char *classKeys[] = {"stars", "workhorses", "challenges", "dogs"};
    for (int klass = 0; klass < 4; ++klass)
        summary.args[classKeys[klass]]
            = format.fmtNumber(double(quadrant.counts[std::size_t(klass)])).toStdString();
    chart->setAccessibleName(t(QStringLiteral("reports.quadrant.summary"), summary));
    const std::vector<kit::DashScatterClass> classes = {{colors.success, kit::DashShape::Star},
                                                        {colors.info, kit::DashShape::Square},
                                                        {colors.warning, kit::DashShape::Triangle},
                                                        {colors.danger, kit::DashShape::Circle}};
    // Keeps the order of quadrant.points, since the index the tooltip later receives is used to
    // look up the same position there.
    std::vector<kit::DashScatterPoint> points;
    for (const FinQuadrantPoint &point : quadrant.points)
        points.push_back({point.x, point.y, point.klass});
    chart->setData(classes, points, quadrant.popularityThresholdPct, quadrant.unitMarginThreshold);
    // The horizontal axis holds percentages and divides by 100 for fmtPercent, so 25 goes in as
    // 0.25. The vertical ticks leave out the currency and the decimals, which keeps them short
    // enough for the axis.
    chart->setAxisLabels([format](double x) { return format.fmtPercent(x / 100.0); },
                         [format](double y) {
                             state::MoneyOptions options;
                             options.currency = false;
                             options.fractionDigits = 0;
                             options.maxFractionDigits = 0;
                             return format.fmtMoney(state::Piastres::nearest(y), options);
                         });
    // The tooltip runs long after this function has returned, when the local quadrant and perhaps
    // the caller's list are gone, so it holds copies of both. point.row is an index into the list
    // as it was given, so the copied rows must keep their order.
    const auto shown = std::make_shared<const std::vector<FinQuadrantPoint>>(quadrant.points);
    const auto rowsCopy = std::make_shared<const QList<api::MarginLedgerRow>>(rows);
    chart->setTooltip([shown, rowsCopy, t, format](int index) {
        const FinQuadrantPoint &point = shown->at(std::size_t(index));
        return finQuadrantTip(t, format, rowsCopy->at(point.row), point);
    });
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The halves' names over the plot (64 for the value axis, 20 past its end), left to right.
    auto *halves = new QWidget;
    halves->setObjectName(QStringLiteral("fin-quadrant-halves"));
    halves->setLayoutDirection(Qt::LeftToRight);
    auto *halvesLine = new QHBoxLayout(halves);
    halvesLine->setContentsMargins(int(kit::DashScatterChart::kLeftAxis), 0, 20, 0);
    halvesLine->addWidget(quadrantCaption(t(QStringLiteral("reports.quadrant.challengesDogs")),
                                          Qt::AlignLeft, colors.textMuted),
                          1);
    halvesLine->addWidget(quadrantCaption(t(QStringLiteral("reports.quadrant.starsWorkhorses")),
                                          Qt::AlignRight, colors.textMuted),
                          1);
    column->addWidget(halves);
    column->addWidget(chart);
    auto *legendLine = new QHBoxLayout;
    legendLine->addStretch(1);
    auto *legend = new QWidget;
    legend->setObjectName(QStringLiteral("fin-quadrant-legend"));
    legend->setLayoutDirection(Qt::LeftToRight);
    // The entries wrap onto further lines when the card is narrow. The stretches on both sides of
    // the legend keep it in the middle.
    auto *entries = new kit::DashWrapLayout(legend, 16, 4);
    for (int klass = 0; klass < 4; ++klass) {
        auto *entry = new QWidget;
        auto *line = new QHBoxLayout(entry);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        line->addWidget(
            new QuadrantMark(classes[std::size_t(klass)].color, classes[std::size_t(klass)].shape));
        line->addWidget(quadrantCaption(t(QStringLiteral("reports.class.") + finClasses()[klass]),
                                        Qt::AlignLeft, colors.textMuted));
        entries->addWidget(entry);
    }
    legendLine->addWidget(legend);
    legendLine->addStretch(1);
    column->addLayout(legendLine);
    // The card receives the captions, plot and legend as one widget, so they stay stacked together
    // in its chart area.
    card->setChart(body);
    return card;
}

} // namespace velto::reports
