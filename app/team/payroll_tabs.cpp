/*
 * Shows a pay period's payslips as a table and the pay lines as a list whose pending entries can
 * be approved or rejected. Both tabs watch their providers and run apply() again on a change.
 * PayslipsTab copies the phase, the right to run payroll and the period's key into members, which
 * the table's column and key functions read when called, so it sets them before it refreshes the
 * list. PayLinesTab rebuilds its rows only when a text signature of their state changes, and holds
 * a line's buttons disabled from the press until a settled read stops listing it as pending.
 */
#include "team/payroll_tabs.h"

#include "team/data/staff_queries.h"
#include "team/data/team_format.h"
#include "team/data/week.h"
#include "team/payroll_dialogs.h"
#include "team/payroll_rows.h"
#include "team/refresh_toast.h"
#include "team/row_widgets.h"

#include "pages/list_page.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/overlays.h"
#include "kit/table.h"
#include "kit/table_cells.h"
#include "kit/table_texts.h"
#include "kit/toast.h"
#include "platform/future.h"
#include "state/authz/state.h"
#include "state/data/stale_paths.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QCoroTask>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QStaticText>
#include <QTextOption>
#include <QTransform>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace velto::team {

namespace {

// An empty cell for bindCell to fill. Its layout must stay a box layout, since paidColumn casts it
// to QBoxLayout to add the stretch.
QWidget *figureCell(QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return cell;
}

// The figures are painted, a row making no widgets: a figure and the badge after it, at the
// cell's end edge. The badge looks as the kit's.
struct PaintedFigure
{
    // Either text or badge may be empty: an empty text leaves the badge alone at the end edge, an
    // empty badge leaves the text there.
    QString text;
    QFont font;
    QString badge;
    design::DashTone tone = design::DashTone::Neutral;
};

// Stands between a figure and its badge only when both are present. figureWidth and paintFigure
// share it, so the measured and the painted widths agree.
constexpr double kBadgeGap = 6;

// Made once, on first use, and shared by measuring and painting so that a badge's label fits the
// pill made for it.
const QFont &badgeFont()
{
    static const QFont font = design::DashType::smallMedium().font();
    return font;
}

// Judged from the text itself and not from the page, so a Latin figure on a right-to-left page is
// still shaped left to right.
Qt::LayoutDirection ownDirection(const QString &text)
{
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

// Both sides are rounded up to whole pixels: the label's shaped width with padding at each end,
// and the font's height with padding above and below.
QSizeF badgeSize(const QString &label)
{
    const QFontMetricsF metrics(badgeFont());
    return {std::ceil(2 * design::VeltoSpace::md
                      + kit::dashKeptLine(badgeFont(), label, ownDirection(label)).advance),
            std::ceil(metrics.height() + 2 * design::VeltoSpace::xxs)};
}

// The width paintFigure needs to draw everything uncut; a change to the gap or the badge there
// must be made here too. A text 80 wide with a badge of 50 gives 80 + 6 + 50 = 136, and the badge
// alone gives 50.
double figureWidth(const PaintedFigure &figure)
{
    double width
        = figure.text.isEmpty()
              ? 0
              : kit::dashKeptLine(figure.font, figure.text, ownDirection(figure.text)).advance;
    if (!figure.badge.isEmpty())
        width += (width > 0 ? kBadgeGap : 0) + badgeSize(figure.badge).width();
    return width;
}

// Works from the cell's end edge inwards: first the badge's room is set aside, then the text is
// drawn in what is left, whole or cut, and last the badge. In a cell 200 wide with a badge of 50,
// the badge takes 56 with its gap and the text may use 144.
void paintFigure(QPainter &painter, const QRectF &cell, const PaintedFigure &figure,
                 const kit::DashCellContext &context)
{
    const design::VeltoColors &c = *context.colors;
    const bool rtl = context.rightToLeft;
    const QSizeF badge = figure.badge.isEmpty() ? QSizeF() : badgeSize(figure.badge);
    const double badgeRoom
        = badge.isEmpty() ? 0 : badge.width() + (figure.text.isEmpty() ? 0 : kBadgeGap);
    // The badge stands at the end edge and the figure before it; a figure short of room is cut.
    const double room = std::max(0.0, cell.width() - badgeRoom);
    // The end edge is the left one on a right-to-left page. From there the badge's room is added,
    // where on a left-to-right page it is taken away.
    const double end = rtl ? cell.left() : cell.right();
    if (!figure.text.isEmpty()) {
        // In the text's own direction, as the figures' labels read it.
        const Qt::LayoutDirection direction = ownDirection(figure.text);
        // The shaped line comes from the same call with the same arguments as in figureWidth, so a
        // column that got its measured width takes the uncut branch.
        const kit::DashShapedLine &whole = kit::dashKeptLine(figure.font, figure.text, direction);
        const double textEnd = rtl ? end + badgeRoom : end - badgeRoom;
        painter.save();
        painter.setFont(figure.font);
        painter.setPen(c.text);
        painter.setLayoutDirection(direction);
        if (whole.advance <= room) {
            // Drawn whole, its end at the box's end as the cut figure below is.
            const double textWidth = std::min(room, std::ceil(whole.advance));
            const QRectF box(rtl ? textEnd : textEnd - textWidth, cell.top(), textWidth,
                             cell.height());
            // Placed by its advance, as QPainter::drawText places a text: a right-to-left text's
            // laid-out width is a pixel wider.
            const double height = whole.text.size().height();
            // The text ends one pixel past the box. The cut branch gives the same end by widening
            // its box a pixel on the right, so a figure doesn't shift when it goes from whole to
            // cut.
            painter.drawStaticText(
                QPointF(box.right() + 1 - whole.advance, box.center().y() - height / 2.0),
                whole.text);
        } else {
            const QFontMetricsF metrics(figure.font);
            // In very little room the elided text can come out empty, and then nothing is drawn;
            // the badge below is painted all the same.
            const QString shown = metrics.elidedText(figure.text, Qt::ElideRight, room);
            const double textWidth = std::min(room, std::ceil(metrics.horizontalAdvance(shown)));
            const QRectF box(rtl ? textEnd : textEnd - textWidth, cell.top(), textWidth,
                             cell.height());
            // AlignAbsolute keeps the right edge the right one. Without it Qt mirrors AlignRight
            // for a right-to-left text, and the cut figure would start at the wrong side of its
            // box.
            QTextOption option(Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute);
            option.setTextDirection(direction);
            option.setWrapMode(QTextOption::NoWrap);
            if (!shown.isEmpty())
                painter.drawText(box.adjusted(-1, 0, 1, 0), shown, option);
        }
        painter.restore();
    }
    if (badge.isEmpty())
        return;
    // Measured from the end edge again, not from the text, so badges line up down the column
    // whatever the figures' lengths. The height is centred in the row.
    const QRectF box(rtl ? end : end - badge.width(), cell.center().y() - badge.height() / 2,
                     badge.width(), badge.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(design::DashToneColors::soft(figure.tone, c));
    // A radius of half the height makes the ends full half circles, and the half-pixel inset keeps
    // the smoothed edge inside the measured box.
    const QRectF pill = box.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    painter.setFont(badgeFont());
    painter.setPen(design::DashToneColors::foreground(figure.tone, c));
    painter.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    painter.drawText(box, Qt::AlignCenter, figure.badge);
    painter.restore();
}

// A column of figures painted as `figureOf` says, measured in the fonts it paints in.
void paintColumnAs(pages::ListColumn<SlipRow> &column,
                   std::function<PaintedFigure(const SlipRow &)> figureOf)
{
    // Painting and measuring call the same figureOf, so the column's width follows what is drawn.
    // It runs for each row painted or measured and should stay cheap.
    column.paint = [figureOf](QPainter &painter, const QRectF &cell, const SlipRow &row,
                              const kit::DashCellContext &context) {
        paintFigure(painter, cell, figureOf(row), context);
    };
    column.paintedWidth = [figureOf](const SlipRow &row) { return figureWidth(figureOf(row)); };
}

// Sends an approval and reports the outcome through done, which is called only while the tab is
// alive. The tab is held by a QPointer because it may be closed while the request is under way.
// The line and the callback are taken by value, so they live as long as the coroutine; the
// container is a bare pointer and must outlive it.
QCoro::Task<> decidePayLine(QPointer<PayLinesTab> tab, platform::ProviderContainer *container,
                            api::Adjustment line, std::function<void(bool)> done)
{
    const state::Translator t = container->read(state::tProvider);
    const state::DashFormat format = container->read(state::formatProvider);
    // Made from the container before the request is awaited, and called only after it has
    // succeeded.
    const state::StaleMarker staffStale(*container, stale::staff());
    try {
        api::DecidePay body;
        body.approve = true;
        auto request = container->read(state::apiProvider)
                           ->staff()
                           .decideAdjustment(body, line.id, line.kind);
        (void)co_await std::move(request);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // Without the tab there is no row to release and no place for a message, so the failure
        // ends here quietly.
        if (tab) {
            done(false);
            kit::DashToast::error(tab.data(), payrollErrorText(failure, t, format));
        }
        co_return;
    }
    // Comes before the test of the tab: the decision has been made on the server, so the staff
    // data is marked stale even when the tab has closed meanwhile.
    staffStale();
    if (tab) {
        done(true);
        kit::DashToast::success(tab.data(), t(QStringLiteral("staff.decisionSaved")));
    }
}

// Catches nothing: a failed request leaves through the returned task to whoever awaits it. All
// arguments are taken by value because the coroutine outlives the call that starts it, and the
// shared pointer keeps the API object alive until the answer comes.
QCoro::Task<> sendRejection(std::shared_ptr<api::DashboardApi> api, QString id, QString kind,
                            QString reason)
{
    api::DecidePay body;
    body.approve = false;
    body.reason = std::move(reason);
    auto request = api->staff().decideAdjustment(std::move(body), std::move(id), std::move(kind));
    (void)co_await std::move(request);
}

// A status not listed here falls back to the neutral tone, so a new one from the server still gets
// a pill.
design::DashTone payLineTone(const QString &status)
{
    if (status == u"pending")
        return design::DashTone::Warning;
    if (status == u"approved")
        return design::DashTone::Success;
    if (status == u"rejected")
        return design::DashTone::Danger;
    return design::DashTone::Neutral;
}

// A figure column's least width: its heading whole, with the sort mark beside it (the mark's 14
// and the cell's padding). Its figures widen it further, up to kFigureRoom.
double headingRoom(const QString &label)
{
    // Measured in capitals, which are wider than the label as written. A heading of 60.2 rounds up
    // to 61, then 14 and the padding on both sides are added.
    static const QFont heading = design::DashType::tableHeader().font();
    return std::ceil(QFontMetricsF(heading).horizontalAdvance(label.toUpper())) + 14
           + 2 * design::VeltoSpace::lg;
}

// Wider than any figure a payslip holds: a figure is never cut, the table scrolls first.
constexpr double kFigureRoom = 400;

// The paid column: the method's pill once paid, the mark-paid button while it may be pressed,
// else the estimate or a dash.
pages::ListColumn<SlipRow> paidColumn(const std::function<state::Translator()> &tr,
                                      const std::function<PayPhase()> &phase,
                                      const std::function<bool()> &mayRun,
                                      const std::function<void(const SlipRow &)> &markPaid)
{
    // Text, cell and width each choose between the same cases, and must test them in the same
    // order: a recorded method first, then the button, then the plain word. If cellWidth and
    // bindCell disagreed, the column would be measured for something it doesn't show.
    pages::ListColumn<SlipRow> paid;
    paid.key = QStringLiteral("paid");
    paid.label = tr()(QStringLiteral("sulvane.paid"));
    paid.text = [tr, phase](const SlipRow &row) {
        // A method with no translation of its own is shown by its raw name.
        if (row.paidMethod)
            return state::textOr(tr(), QStringLiteral("sulvane.pay_") + *row.paidMethod,
                                 *row.paidMethod);
        return phase() == PayPhase::Open ? tr()(QStringLiteral("sulvane.estimate"))
                                         : QStringLiteral("—");
    };
    paid.createCell = figureCell;
    paid.bindCell = [tr, phase, mayRun, markPaid, text = paid.text](
                        QWidget *cell, const SlipRow &row, const kit::DashCellContext &context) {
        // Cells are bound again for other rows, so what the last binding left has to go first, or
        // pills and buttons would pile up.
        kit::dashClearCell(cell);
        if (row.paidMethod) {
            cell->layout()->addWidget(
                new kit::DashStatusPill(text(row), design::DashTone::Success, cell));
        } else if (phase() == PayPhase::Approved && mayRun()) {
            auto *button = new kit::DashButton(tr()(QStringLiteral("sulvane.markPaid")), cell);
            button->setObjectName(QStringLiteral("payroll-mark-paid-") + row.employeeId);
            button->setVariant(kit::DashButtonVariant::Outline);
            button->setButtonSize(kit::DashButtonSize::Compact);
            // The row is copied into the action, because the reference given to bindCell isn't
            // known to last until the press.
            button->setAction([markPaid, row] { markPaid(row); });
            cell->layout()->addWidget(button);
        } else {
            // The context may come without colours; then the theme is asked through the cell.
            const auto &colours
                = context.colors ? *context.colors : design::VeltoTheme::of(cell).colors();
            cellLine(cell, text(row), design::DashType::small(), colours.textMuted);
        }
        // The stretch takes the spare width, so the pill, button or word keeps its own size at the
        // cell's start.
        static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
    };
    // Measured without making the cells: the pill's, the button's or the text's own width.
    paid.cellWidth
        = [tr, phase, mayRun, text = paid.text,
           buttons = std::make_shared<std::map<QString, double>>()](const SlipRow &row, QWidget *) {
              // Only the button is costly to measure: one is made for each label, its width is
              // kept in the map, and later rows look it up. Keyed by the label, the map measures
              // again when the language changes. The shared pointer lets copies of this function
              // use one map.
              if (row.paidMethod)
                  return double(kit::DashStatusPill::sizeFor(text(row), false).width());
              if (phase() == PayPhase::Approved && mayRun()) {
                  const QString label = tr()(QStringLiteral("sulvane.markPaid"));
                  auto found = buttons->find(label);
                  if (found == buttons->end()) {
                      kit::DashButton button(label);
                      button.setVariant(kit::DashButtonVariant::Outline);
                      button.setButtonSize(kit::DashButtonSize::Compact);
                      found = buttons->emplace(label, double(button.sizeHint().width())).first;
                  }
                  return found->second;
              }
              static const QFont small = design::DashType::small().font();
              const QString shown = text(row);
              return std::ceil(kit::dashKeptLine(small, shown, ownDirection(shown)).advance);
          };
    // As wide as what its cells hold on the rows shown: the button, a method's pill or a word.
    paid.minWidth = headingRoom(paid.label);
    // Growth stops here; wider contents don't widen the column further.
    paid.fitContentUpTo = 176;
    return paid;
}

// The phase, the right to run payroll and the translator come in as functions, so the cells see
// today's values without the columns being built again. The functions keep a reference to the
// container, which must outlive the columns.
std::vector<pages::ListColumn<SlipRow>>
payslipColumns(platform::ProviderContainer &container, const std::function<PayPhase()> &phase,
               const std::function<bool()> &mayRun,
               const std::function<void(const SlipRow &)> &markPaid)
{
    const state::Translator t = container.read(state::tProvider);
    const auto tr = [&container] { return container.read(state::tProvider); };
    const auto money = [&container](std::optional<state::Piastres> piastres) {
        return container.read(state::formatProvider).fmtMoney(piastres);
    };
    std::vector<pages::ListColumn<SlipRow>> columns;
    pages::ListColumn<SlipRow> name;
    name.key = QStringLiteral("name");
    name.label = t(QStringLiteral("staff.name"));
    name.text = [](const SlipRow &row) { return row.name; };
    // The figures take the room they need and the name the rest: beside the sidebar at 1280 a
    // name held whole pushed the paid column out of sight. A name cut short shows whole as the
    // cell's hint.
    name.minWidth = 80;
    name.flex = 8;
    // An empty string means no hint. The name is measured in the body font, so the hint appears
    // only when the text is wider than its cell.
    name.hint = [](const SlipRow &row, const QRectF &cell, const QPointF &, bool) {
        static const QFont body = design::DashType::body().font();
        return QFontMetricsF(body).horizontalAdvance(row.name) > cell.width() ? row.name
                                                                              : QString();
    };
    name.phoneRole = kit::DashPhoneRole::Title;
    columns.push_back(name);

    pages::ListColumn<SlipRow> base;
    base.key = QStringLiteral("base");
    base.label = t(QStringLiteral("sulvane.salary"));
    // The salary line's figure alone: building every line of every row to read the first one
    // cost the tab most of its first page.
    base.text = [tr, money](const SlipRow &row) {
        // An unset salary is told in words, never as a zero amount, which would read as a real
        // salary of nothing.
        if (row.salaryMissing)
            return tr()(QStringLiteral("sulvane.notSet"));
        return money(payslipSalaryPiastres(row));
    };
    // Here the words for an unset salary go into the badge and the text stays empty, so a warning
    // pill stands where the figure would be. The column's text function still returns the words.
    paintColumnAs(base, [tr, text = base.text](const SlipRow &row) {
        static const QFont mono = design::DashType::mono().font();
        if (row.salaryMissing)
            return PaintedFigure{
                {}, mono, tr()(QStringLiteral("sulvane.notSet")), design::DashTone::Warning};
        return PaintedFigure{text(row), mono, {}, design::DashTone::Neutral};
    });
    base.numeric = true;
    base.minWidth = headingRoom(base.label);
    base.fitContentUpTo = kFigureRoom;
    columns.push_back(base);

    // Every figure of a row stands, so the row adds up to its net: short of room the table
    // scrolls sideways rather than leave one out (a dropped advance could not be brought back).
    const auto figure = [&](const char *key, const char *label,
                            std::function<std::optional<state::Piastres>(const SlipRow &)> value) {
        // The overtime, bonus, deduction and advance columns differ only in key, heading and
        // value, so they are built in one place. The order of the calls below is the order on the
        // page. Deductions and advances go through takenAway first, as deductions do in lineRow.
        pages::ListColumn<SlipRow> column;
        column.key = QString::fromLatin1(key);
        column.label = t(QString::fromLatin1(label));
        column.text = [money, value](const SlipRow &row) { return money(value(row)); };
        column.numeric = true;
        column.minWidth = headingRoom(column.label);
        column.fitContentUpTo = kFigureRoom;
        columns.push_back(column);
    };
    figure("ot", "sulvane.overtime", [](const SlipRow &row) { return row.overtimePiastres; });
    figure("bonuses", "sulvane.bonuses", [](const SlipRow &row) { return row.bonusesPiastres; });
    figure("deductions", "sulvane.deductions",
           [](const SlipRow &row) { return takenAway(row.deductionsPiastres); });
    figure("advance", "sulvane.advance",
           [](const SlipRow &row) { return takenAway(row.advancePiastres); });

    pages::ListColumn<SlipRow> net;
    net.key = QStringLiteral("net");
    net.label = t(QStringLiteral("sulvane.net"));
    net.text = [money](const SlipRow &row) { return money(row.netPiastres); };
    paintColumnAs(net, [tr, money](const SlipRow &row) {
        // The mono style at weight 600 sets the net apart from the figures it adds up. It is built
        // once, and the column is measured in it too, since the bolder text may be wider.
        static const QFont strong = [] {
            design::VeltoTextStyle style = design::DashType::mono();
            style.weight = 600;
            return style.font();
        }();
        // The badge appears only for an amount above zero carried into a later period; at zero the
        // text is empty and no room is set aside for it.
        return PaintedFigure{money(row.netPiastres), strong,
                             row.carryOutPiastres.isPositive()
                                 ? tr()(QStringLiteral("sulvane.carries"),
                                        textArgs({{"amount", money(row.carryOutPiastres)}}))
                                 : QString(),
                             design::DashTone::Neutral};
    });
    net.numeric = true;
    net.minWidth = headingRoom(net.label);
    net.fitContentUpTo = kFigureRoom;
    columns.push_back(net);

    columns.push_back(paidColumn(tr, phase, mayRun, markPaid));
    // The name is the one column the menu may hide; the figures always stand.
    for (pages::ListColumn<SlipRow> &column : columns)
        column.toggleable = column.key == u"name";
    return columns;
}

} // namespace

// Gives the number without its sign; lineRow adds the percent mark. 10 gives "10" and 2.5 gives
// "2.5".
QString fmtPercentOf(double percent)
{
    return state::jsNumberText(percent);
}

// The functions given to the list capture this and read m_phase, m_run and m_key on each call, so
// the list must not outlive the tab. apply() uses the list without a test, which is why the first
// call comes last, after the list and the layout exist.
PayslipsTab::PayslipsTab(platform::ProviderContainer &container,
                         std::shared_ptr<platform::widgets::PageNavigator> navigator,
                         std::function<void(const SlipRow &)> open,
                         std::function<void(const SlipRow &)> markPaid, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("payroll-payslips-tab"));
    const state::Translator t = container.read(state::tProvider);
    List::Spec spec;
    spec.name = QStringLiteral("payroll-payslips");
    spec.columns = payslipColumns(
        container, [this] { return m_phase; }, [this] { return m_run; }, std::move(markPaid));
    spec.provider = &payrollSlipsProvider;
    // The read depends on the period alone: filters and page number are ignored, so turning a page
    // asks for nothing new.
    spec.key = [this](const pages::ListFilters &, int) { return std::optional<QString>(m_key); };
    spec.rows = [](const std::vector<SlipRow> &rows) { return rows; };
    // Keeps the present rows in view while another read is on its way.
    spec.keepShownWhileLoading = true;
    spec.errorText = [this](const std::exception_ptr &error, const state::Translator &tr) {
        return payrollErrorText(error, tr, m_container.read(state::formatProvider));
    };
    // Rows are told apart by the employee, so one employee may appear only once in a period.
    spec.rowKey = [](const SlipRow &row) { return QVariant(row.employeeId); };
    spec.rowLabel = [](const SlipRow &row) { return row.name; };
    spec.onRowTap = std::move(open);
    spec.emptyTitle = t(QStringLiteral("sulvane.noPayslips"));
    spec.emptyBody = t(QStringLiteral("sulvane.noPayslipsHint"));
    spec.emptyIcon = QStringLiteral("banknote");
    spec.emptyName = QStringLiteral("payroll-payslips-empty");
    spec.pageSize = 10;
    m_list = std::make_unique<List>(container, m_watcher, std::move(navigator), std::move(spec),
                                    [this] { apply(); });
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_list->table());
    apply();
}

PayslipsTab::~PayslipsTab() = default;

kit::DashDataTable *PayslipsTab::table() const
{
    return m_list->table();
}

// Refreshes the tab from its providers. Reading through the watcher, not the container, is what
// makes a change to any of them run this again.
void PayslipsTab::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const PayrollShown shown = m_watcher.watch(payrollShownProvider);
    // These three members feed the column and key functions, so they have to be set before
    // m_list->apply() at the end; set later, the table would be drawn with the last period's phase
    // and key.
    m_run = m_watcher.watch(state::authzProvider).can(QStringLiteral("hr.payroll.run"));
    m_phase = shown.phase;
    m_key = shown.period ? shown.period->id : QString();
    // A failed first read replaces the table; its retry reads the rows' own read again.
    const bool failed = shown.error && shown.rows.empty() && !shown.loading;
    const QString errorShown = failed ? payrollErrorText(shown.error, t, format) : QString();
    if (errorShown != m_errorShown) {
        m_errorShown = errorShown;
        delete m_error;
        m_error = nullptr;
        if (failed) {
            auto older = shown.older;
            m_error = new kit::DashErrorState(
                errorShown,
                [this, older] {
                    if (older)
                        m_container.invalidate(payrollOlderSlipsProvider(olderKey(*older)));
                    else
                        m_container.invalidate(payrollCurrentProvider);
                },
                false, true, nullptr, t(QStringLiteral("sulvane.payrollLoadError")),
                t(QStringLiteral("common.retry")));
            m_error->setObjectName(QStringLiteral("payroll-payslips-error"));
            m_layout->addWidget(m_error);
        }
    }
    m_list->table()->setVisible(!failed);
    m_list->apply();
}

// The column must exist before apply(), which fills it. Failures to refresh the adjustments are
// listened for separately, apart from the error state apply() shows.
PayLinesTab::PayLinesTab(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("payroll-lines-tab"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    listenStaffRefreshFailure(m_watcher, this, payrollAdjustmentsProvider);
    apply();
}

// Does nothing for a line already decided or with a decision on its way, so a second press sends
// no second request.
void PayLinesTab::approve(const api::Adjustment &line)
{
    if (line.status != u"pending" || m_deciding.contains(line.id))
        return;
    m_deciding.insert(line.id);
    // An empty signature never equals a built one, so apply() rebuilds the rows, now with this
    // line's buttons disabled.
    m_signature.clear();
    apply();
    const QString id = line.id;
    QPointer<PayLinesTab> self(this);
    platform::runDetached(decidePayLine(self, &m_container, line,
                                        [self, id](bool sent) {
                                            // A decision made stays held until the read no longer
                                            // lists the line pending.
                                            if (!sent && self) {
                                                // Only a failure releases the line: its buttons come
                                                // back and the user may try again. The QPointer is
                                                // tested as the answer may arrive after the tab has
                                                // gone.
                                                self->m_deciding.remove(id);
                                                self->m_signature.clear();
                                                self->apply();
                                            }
                                        }),
                          "decide the payroll line");
}

// Only opens the dialog; the request goes out when the dialog calls the function with the reason.
// A line whose approval is on its way can't be rejected as well.
void PayLinesTab::reject(const api::Adjustment &line)
{
    if (m_deciding.contains(line.id))
        return;
    const state::Translator t = m_container.read(state::tProvider);
    (void)showRejectDialog(
        this, m_container,
        t(QStringLiteral("sulvane.rejectLineTitle"), textArgs({{"name", line.employeeName}})),
        t(QStringLiteral("sulvane.rejectWhyHint")),
        [id = line.id, kind = line.kind](std::shared_ptr<api::DashboardApi> api, QString reason) {
            // The id and kind were copied into the function, so it needs nothing from the row,
            // which may have been rebuilt while the dialog was open.
            return sendRejection(std::move(api), id, kind, std::move(reason));
        });
}

// Builds one row from a line: badges for its kind, source and recurrence, a small text with reason
// and date, then figure, status and the buttons the user may press. The two rights are passed in
// by apply(), so each row of one pass is judged alike.
QWidget *PayLinesTab::lineRow(const api::Adjustment &line, bool mayRun, bool mayCreate,
                              const QString &today)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    // Dates are compared as text, which works because both are written year first: 2024-05-09
    // sorts before 2024-05-10. A line ending today isn't stopped yet.
    const bool stopped = line.endsOn && *line.endsOn < today;
    // A percentage wins over an amount. Otherwise a bonus shows its amount as it is and any other
    // kind goes through takenAway; a missing amount counts as a default one.
    const QString figure
        = line.percentOfBase
              ? fmtPercentOf(*line.percentOfBase) + u'%'
              : format.fmtMoney(line.kind == u"bonus"
                                    ? line.amountPiastres.value_or(state::Piastres())
                                    : takenAway(line.amountPiastres.value_or(state::Piastres())));
    std::vector<QWidget *> badges;
    badges.push_back(
        new kit::DashBadge(t(line.kind == u"bonus" ? QStringLiteral("sulvane.bonus")
                                                   : QStringLiteral("sulvane.deduction")),
                           design::DashTone::Neutral));
    static const std::pair<const char *, const char *> sources[]
        = {{"late_penalty", "sulvane.ruleSource_late"},
           {"absence", "sulvane.ruleSource_absence"},
           {"left_mid_shift", "sulvane.ruleSource_left_mid_shift"},
           {"excused_unpaid", "sulvane.ruleSource_excused_unpaid"},
           {"carry", "sulvane.ruleSource_carry"}};
    // A line whose source isn't in the table gets no source badge, and a manual line needs no
    // entry of its own.
    for (const auto &[source, key] : sources)
        if (line.source == QLatin1String(source))
            badges.push_back(
                new kit::DashBadge(t(QString::fromLatin1(key)), design::DashTone::Neutral));
    // A recurring line is stopped when its end date has passed, monthly when it has none, and
    // monthly until that date otherwise. Stopped is tested first, or a past date would still read
    // as running.
    if (line.recurring) {
        const QString monthly
            = stopped ? t(QStringLiteral("sulvane.stopped"))
              : !line.endsOn
                  ? t(QStringLiteral("sulvane.monthly"))
                  : t(QStringLiteral("sulvane.monthlyUntil"),
                      textArgs({{"date", format.fmtDate(state::readDateText(*line.endsOn))}}));
        badges.push_back(new kit::DashBadge(monthly, design::DashTone::Neutral));
    }
    QStringList meta;
    meta << reasonText(t, line.reasonCode, line.reasonVars.value_or(boost::json::object()),
                       line.reason)
         << format.fmtDate(state::readDateText(line.effectiveDate));
    // The decision's note is shown for a rejection only, and an empty one is left out.
    if (line.status == u"rejected" && line.decisionNote && !line.decisionNote->isEmpty())
        meta << t(QStringLiteral("sulvane.rejectedWhy"),
                  textArgs({{"reason", *line.decisionNote}}));
    // A null QString equals an empty one, so this drops each empty part; without it the joined
    // text would have a separator with nothing beside it.
    meta.removeAll(QString());
    std::vector<QWidget *> trailing{payrollFigure(figure)};
    trailing.push_back(new kit::DashStatusPill(
        state::textOr(t, QStringLiteral("sulvane.adj_") + line.status, line.status),
        payLineTone(line.status)));
    const QString key = QStringLiteral("payline-") + line.kind + u'-' + line.id;
    // While held, the buttons stay in place but are disabled, so the row keeps its width until the
    // decision is known.
    const bool held = m_deciding.contains(line.id);
    if (mayRun && line.status == u"pending") {
        auto *approve = new kit::DashButton(t(QStringLiteral("common.approve")));
        approve->setObjectName(key + QStringLiteral("-approve"));
        approve->setVariant(kit::DashButtonVariant::Outline);
        approve->setButtonSize(kit::DashButtonSize::Compact);
        approve->setEnabled(!held);
        // Written with this-> because the local button has the same name as the method. The line
        // is copied into the action and so doesn't depend on the list it came from.
        approve->setAction([this, line] { this->approve(line); });
        trailing.push_back(approve);
        auto *reject
            = new kit::DashIconButton(QStringLiteral("x"), t(QStringLiteral("common.reject")));
        reject->setObjectName(key + QStringLiteral("-reject"));
        reject->setVariant(kit::DashButtonVariant::Ghost);
        reject->setIconSizePx(16);
        reject->setEnabled(!held);
        reject->setAction([this, line] { this->reject(line); });
        trailing.push_back(reject);
    }
    // Only an approved recurring line without an end date can be stopped. Once it has an end date
    // the button is no longer offered, even if that date is still ahead.
    if (mayCreate && line.recurring && !line.endsOn && line.status == u"approved") {
        auto *stop = new kit::DashButton(t(QStringLiteral("sulvane.stop")));
        stop->setObjectName(key + QStringLiteral("-stop"));
        stop->setVariant(kit::DashButtonVariant::Ghost);
        stop->setButtonSize(kit::DashButtonSize::Compact);
        stop->setAction([this, line] {
            (void)showStopDialog(this, m_container, line.id, line.kind, line.reason);
        });
        trailing.push_back(stop);
    }
    QWidget *row
        = payrollRichRow(line.employeeName, badges, meta.join(QStringLiteral(" · ")), trailing);
    row->setObjectName(key);
    return row;
}

// Three steps in order: release the lines whose decision has come through, compare the signature,
// and rebuild everything when it differs. The release must come first, since the held state is
// part of the signature.
void PayLinesTab::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const bool mayCreate = authz.canAny(
        {QStringLiteral("hr.adjustments.create"), QStringLiteral("hr.deductions.create")});
    const bool mayRun = authz.can(QStringLiteral("hr.payroll.run"));
    // Taken from the container, not watched, so a new day alone doesn't run this; as part of the
    // signature it brings a rebuild the next time apply() runs.
    const QString today = teamTodayIsoOf(m_container);
    const auto read = m_watcher.watch(payrollAdjustmentsProvider);
    // A read still loading may carry the old list, where the approved line is still pending, so
    // only a settled one may release it. After an approval the line stays held through the reload
    // and is let go once it is listed as approved, or no longer listed.
    if (const auto *lines = read.value(); lines && !read.isLoading()) {
        for (auto it = m_deciding.begin(); it != m_deciding.end();) {
            const bool pending = std::any_of(lines->begin(), lines->end(), [&](const auto &line) {
                return line.id == *it && line.status == u"pending";
            });
            // Held while its decision is on its way; dropped once the read has moved on.
            it = pending ? std::next(it) : m_deciding.erase(it);
        }
    }
    // Collects the language, the rights, the state of the read, the day and some fields of each
    // line into one text. When it equals the last one the present widgets stay, so an update that
    // changes none of these doesn't replace a button under the pointer.
    QString signature = t.language() + QString::number(mayCreate) + QString::number(mayRun)
                        + QString::number(read.isLoading()) + QString::number(read.hasError())
                        + today;
    if (const auto *lines = read.value())
        for (const api::Adjustment &line : *lines)
            signature += u'|' + line.id + line.status + line.endsOn.value_or(QString())
                         + QString::number(m_deciding.contains(line.id))
                         + QString::number(line.amountPiastres.value_or(state::Piastres()).value());
    if (signature == m_signature)
        return;
    m_signature = signature;
    // The whole column is emptied, the add button and the closing stretch included, so each of
    // them must be added again below.
    payrollClear(m_column);
    if (mayCreate)
        m_column->addWidget(payrollAddButton(
            t(QStringLiteral("sulvane.addPayLine")), QStringLiteral("payroll-add-line"),
            [this] { (void)showAdjustmentDialog(this, m_container); }));
    // The texts, icon and name for the failed and empty states; the last entry is the retry, which
    // invalidates the provider so that the watched read starts over.
    ListStates states{QStringLiteral("sulvane.payLinesLoadError"),
                      QStringLiteral("sulvane.noPayLines"),
                      QStringLiteral("sulvane.noPayLinesHint"),
                      QStringLiteral("receipt-text"),
                      QStringLiteral("payroll-lines"),
                      [this] { m_container.invalidate(payrollAdjustmentsProvider); }};
    payrollStates<api::Adjustment>(m_column, read, t, format, states,
                                   [&](const QList<api::Adjustment> &lines) -> QWidget * {
                                       auto *card = new kit::DashListCard;
                                       card->setObjectName(QStringLiteral("payroll-lines-list"));
                                       for (const api::Adjustment &line : lines)
                                           card->addRow(lineRow(line, mayRun, mayCreate, today));
                                       return card;
                                   });
    // Takes the spare height, so a short list stays at the top instead of spreading over the tab.
    m_column->addStretch(1);
}

} // namespace velto::team
