/*
 * Builds the side panel that shows one till's report and keeps it in step with the selected till.
 * The panel follows a selection of a till id and makes a view for it; the view watches the report
 * and the sales summary and builds a fresh surface of cards when they change. Spot views and stock
 * deductions sit in that body with watchers of their own, so they load and fail apart from the
 * report. Without a summary the sales card is left out and the order range stays plain. The text
 * helpers return nullopt where a line is to be left out.
 */
#include "tills/report.h"

#include "tills/badges.h"

#include "state/errors/request_error.h"

#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/heading_role.h"
#include "kit/icon.h"
#include "kit/more_row.h"
#include "kit/overlays.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <span>

namespace velto::tills {

namespace {

const design::VeltoColors &reportColors(const QWidget *widget)
{
    return design::VeltoTheme::of(widget).colors();
}

QWidget *reportRule()
{
    auto *rule = new QFrame;
    rule->setObjectName(QStringLiteral("report-rule"));
    rule->setFrameShape(QFrame::HLine);
    rule->setFixedHeight(1);
    return rule;
}

// A card of the report: an optional title over its children.
QWidget *reportCard(const QString &key, const std::optional<QString> &title,
                    const std::vector<QWidget *> &children)
{
    // The children come in without a parent; adding them to the column, in the order given, makes
    // this content widget their Qt parent. The caller must not delete them afterwards or put the
    // same widget into a second card.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Without a title no heading widget is made at all, so the first child starts at the top of
    // the card instead of below an empty line. The info card is built this way.
    if (title) {
        auto *heading = kit::wrappedStyledLabel(*title, design::DashType::bodyStrong(),
                                                reportColors(content).text);
        kit::dashHeading(heading);
        column->addWidget(heading);
    }
    for (auto *child : children)
        column->addWidget(child);
    auto *card = new kit::DashCard(content);
    card->setObjectName(key);
    return card;
}

// Both building the Instant and formatting it happen inside the try, so a time that either step
// rejects with a standard exception becomes the missing-value text. One bad timestamp then costs
// one figure and not the whole report.
QString reportTime(const state::DashFormat &format, const api::ApiDateTime &instant)
{
    try {
        return format.fmtDateTime(state::Instant(instant));
    } catch (const std::exception &) {
        return state::kMissingText;
    }
}

// Puts the device code before the number when there is one: code "A1" with 57 gives "A1-57", while
// a missing or empty code gives "57" with no stray dash. The number passes through a double, which
// holds whole numbers exactly up to 2^53.
QString rangeNumber(const api::OrderNumberRange &range, qint64 number)
{
    const QString text = state::jsNumberString(double(number));
    return range.deviceCode && !range.deviceCode->isEmpty()
               ? *range.deviceCode + QLatin1Char('-') + text
               : text;
}

// Only the two statuses named here get a colour that judges the line. Every other string,
// including one this code has never met, falls to Neutral and so is shown without claiming success
// or failure.
design::DashTone reconciliationTone(const QString &status)
{
    if (status == QStringLiteral("checked"))
        return design::DashTone::Success;
    if (status == QStringLiteral("disagreed"))
        return design::DashTone::Danger;
    return design::DashTone::Neutral;
}

QWidget *sectionPlaceholder()
{
    return kit::dashSkeleton(std::nullopt, 96, 12);
}

// The spot views of a till; nothing for a user who may not read tills.
class TillSpotViews : public QWidget
{
public:
    // The first apply() runs by hand, and only after m_layout exists, because apply() adds its
    // content to that layout. Later runs come through the callback given to the watcher.
    TillSpotViews(platform::ProviderContainer &container, QString tillId)
        : m_container(container)
        , m_tillId(std::move(tillId))
        , m_watcher(this, container, [this] { apply(); })
    {
        setObjectName(QStringLiteral("spot-views-host"));
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        apply();
    }

private:
    void apply()
    {
        const state::Authz authz = m_watcher.watch(state::authzProvider);
        const state::Translator t = m_container.read(state::tProvider);
        const state::DashFormat format = m_container.read(state::formatProvider);
        // The old content goes through deleteLater() and so lives until control is back in the
        // event loop; hiding it first keeps it from showing beside its replacement. The pointer
        // must be cleared because the permission check below can return without setting a new one,
        // and the next run would otherwise touch a deleted widget.
        if (m_content) {
            m_content->hide();
            m_content->deleteLater();
            m_content = nullptr;
        }
        // The permission is watched, so this check runs again when it changes. Without it the
        // whole host is hidden, leaving no gap for an empty section, and the function returns
        // before the spot views are watched at all. The setVisible(true) after the check undoes an
        // earlier hide once the permission is there.
        if (!authz.can(QStringLiteral("till.read"))) {
            setVisible(false);
            return;
        }
        setVisible(true);
        const auto views = m_watcher.watch(tillSpotViewsProvider(m_tillId));
        const auto &colors = reportColors(this);
        // Failure is tested before the missing value: a read that failed with nothing to show has
        // no value either, and in the other order it would keep showing the loading placeholder.
        if (state::failedFirst(views)) {
            m_content = kit::wrappedStyledLabel(state::requestErrorText(views.error(), t),
                                                design::DashType::body(), colors.textMuted,
                                                QStringLiteral("spot-views-error"));
            m_content->setAccessibleDescription(QStringLiteral("live"));
        } else if (!views.value()) {
            m_content = sectionPlaceholder();
        } else {
            m_content = new QWidget;
            m_content->setObjectName(QStringLiteral("till-spot-views"));
            auto *column = new QVBoxLayout(m_content);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(12);
            auto *header = new kit::DashSectionHeader(t(QStringLiteral("tills.spotViews.title")));
            header->setIcon(QStringLiteral("eye"));
            // The header counts all the views, not the rows listed below it, so the figure stays
            // right when the list is cut short.
            header->setCount(QString::number(views.value()->size()));
            column->addWidget(header);
            if (views.value()->isEmpty()) {
                column->addWidget(kit::wrappedStyledLabel(
                    t(QStringLiteral("tills.spotViews.empty")), design::DashType::body(),
                    colors.textMuted, QStringLiteral("spot-views-empty")));
            } else {
                auto *list = new kit::DashListCard;
                // Caps the rows built for a long list and leaves the rest to one closing row. If
                // 100 of 250 views were shown, the header would still say 250 and the last row
                // would stand for 150; when all fit, no closing row is added.
                const qsizetype shownViews = kit::dashRowsShown(views.value()->size());
                for (const auto &view : views.value()->mid(0, shownViews)) {
                    auto *row = new QWidget;
                    row->setObjectName(QStringLiteral("spot-view-") + view.id);
                    auto *line = new QHBoxLayout(row);
                    line->setContentsMargins(12, 8, 12, 8);
                    auto *texts = new QVBoxLayout;
                    texts->addWidget(kit::wrappedStyledLabel(
                        view.viewedByName, design::DashType::body(), colors.text));
                    QString detail = kit::dashFigure(reportTime(format, view.viewedAt));
                    // The approver's id decides whether the unlock text appears, not the name.
                    // With an id but no name the text is still added, with an empty name filled
                    // in, so the fact of the approval is not lost.
                    if (view.approvedBy) {
                        state::TranslateOptions options;
                        options.args["name"]
                            = view.approvedByName.value_or(QString()).toStdString();
                        detail += QStringLiteral(" · ")
                                  + t(QStringLiteral("tills.spotViews.unlockedBy"), options);
                    }
                    texts->addWidget(kit::wrappedStyledLabel(detail, design::DashType::small(),
                                                             colors.textMuted,
                                                             QStringLiteral("spot-view-detail")));
                    line->addLayout(texts, 1);
                    if (view.printed) {
                        auto *badge
                            = new kit::DashBadge(t(QStringLiteral("tills.spotViews.printed")),
                                                 design::DashTone::Neutral);
                        badge->setObjectName(QStringLiteral("spot-view-printed"));
                        line->addWidget(badge, 0, Qt::AlignVCenter);
                    }
                    list->addRow(row);
                }
                if (shownViews < views.value()->size())
                    list->addRow(new kit::DashMoreRow(
                        state::moreRowsText(format, t, views.value()->size() - shownViews)));
                column->addWidget(list);
            }
        }
        m_layout->addWidget(m_content);
    }

    platform::ProviderContainer &m_container;
    QString m_tillId;
    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
};

// The stock the till's sales used.
class TillDeductions : public QWidget
{
public:
    TillDeductions(platform::ProviderContainer &container, QString tillId)
        : m_container(container)
        , m_tillId(std::move(tillId))
        , m_watcher(this, container, [this] { apply(); })
    {
        setObjectName(QStringLiteral("deductions-host"));
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        apply();
    }

private:
    void apply()
    {
        const state::Translator t = m_container.read(state::tProvider);
        const state::DashFormat format = m_container.read(state::formatProvider);
        const auto rows = m_watcher.watch(tillDeductionsProvider(m_tillId));
        // Clearing the pointer matters here because a till without deductions returns early below
        // and leaves no content behind. The next run would otherwise hide and delete a widget that
        // is already gone.
        if (m_content) {
            m_content->hide();
            m_content->deleteLater();
            m_content = nullptr;
        }
        const auto &colors = reportColors(this);
        if (state::failedFirst(rows)) {
            m_content = kit::wrappedStyledLabel(t(QStringLiteral("tills.deductions.loadError")),
                                                design::DashType::body(), colors.textMuted,
                                                QStringLiteral("deductions-error"));
            m_content->setAccessibleDescription(QStringLiteral("live"));
        } else if (!rows.value()) {
            m_content = sectionPlaceholder();
        } else {
            // The rows are summed up first, and the emptiness test is on the totals. With none,
            // the function returns before a header is made, so the section shows nothing, whereas
            // the spot views say in words that there are none.
            const auto totals = summarizeDeductions(*rows.value());
            if (totals.empty())
                return;
            m_content = new QWidget;
            m_content->setObjectName(QStringLiteral("till-deductions"));
            auto *column = new QVBoxLayout(m_content);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(12);
            auto *header = new kit::DashSectionHeader(t(QStringLiteral("tills.deductions.title")));
            header->setIcon(QStringLiteral("package-minus"));
            header->setCount(QString::number(totals.size()));
            column->addWidget(header);
            auto *list = new kit::DashListCard;
            // span::first() has undefined behaviour when asked for more elements than the span
            // holds, so the cap must never exceed totals.size(). The span also lets the loop stop
            // early without copying the totals.
            const qsizetype shownTotals = kit::dashRowsShown(qsizetype(totals.size()));
            for (const auto &total : std::span(totals).first(std::size_t(shownTotals))) {
                auto *row = new kit::DashListRow(total.name);
                row->setValue(deductionQuantityText(format, t, total.quantity, total.unit), true);
                // The returned quantity gets a subtitle only when it is above zero, formatted in
                // the same unit as the main value so that the two can be compared. The main value
                // is total.quantity as it stands; nothing is subtracted here.
                if (total.returned > 0) {
                    state::TranslateOptions options;
                    options.args["amount"]
                        = deductionQuantityText(format, t, total.returned, total.unit)
                              .toStdString();
                    row->setSubtitle(t(QStringLiteral("tills.deductions.returned"), options));
                }
                list->addRow(row);
            }
            if (shownTotals < qsizetype(totals.size()))
                list->addRow(new kit::DashMoreRow(
                    state::moreRowsText(format, t, qsizetype(totals.size()) - shownTotals)));
            column->addWidget(list);
        }
        m_layout->addWidget(m_content);
    }

    platform::ProviderContainer &m_container;
    QString m_tillId;
    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
};

// Builds the list once from the movements handed in and watches nothing; it is renewed when the
// report body around it is rebuilt. An empty list would still give a header with 0 over an empty
// card, which is why buildBody() calls this only when there are movements.
QWidget *movementsSection(platform::ProviderContainer &container,
                          const QList<api::CashMovementSummaryRow> &movements)
{
    const state::Translator t = container.read(state::tProvider);
    const state::DashFormat format = container.read(state::formatProvider);
    auto *section = new QWidget;
    section->setObjectName(QStringLiteral("till-movements"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *header = new kit::DashSectionHeader(t(QStringLiteral("tills.cashMovements")));
    header->setCount(QString::number(movements.size()));
    column->addWidget(header);
    auto *list = new kit::DashListCard;
    const qsizetype shown = kit::dashRowsShown(movements.size());
    for (const auto &movement : movements.mid(0, shown)) {
        // The note names the movement when there is one. Otherwise the sign of the amount picks
        // the title: -50 reads as cash out, 50 as cash in, and a zero amount also counts as cash
        // in because only a negative one is out.
        const QString title = !movement.note.isEmpty()       ? movement.note
                              : movement.amount.isNegative() ? t(QStringLiteral("tills.cashOut"))
                                                             : t(QStringLiteral("tills.cashIn"));
        auto *row = new kit::DashListRow(title, kit::DashListRowVariant::Ledger);
        row->setObjectName(QStringLiteral("movement-") + movement.id);
        row->setSubtitle(movement.movedByName + QStringLiteral(" · ")
                         + reportTime(format, movement.createdAt));
        // The amount is written with its sign, and the row's positive mark follows the same
        // not-negative test as the title, so the title, figure and mark of a movement without a
        // note cannot disagree.
        row->setValue(format.fmtMoneySigned(movement.amount), true);
        row->setPositive(!movement.amount.isNegative());
        list->addRow(row);
    }
    if (shown < movements.size())
        list->addRow(
            new kit::DashMoreRow(state::moreRowsText(format, t, movements.size() - shown)));
    column->addWidget(list);
    return section;
}

// The cash from opening to close: an edited opening with its reason, the movements, the expected
// and counted cash and what they differ by.
QWidget *cashCard(const state::Translator &t, const state::DashFormat &format,
                  const design::VeltoColors &colors, const api::TillReportResponse &report)
{
    const api::Till &till = report.till;
    // The lines are gathered in reading order, since reportCard() lays them out as they stand in
    // this vector: opening, its correction, cash in, cash out, expected, counted, then the
    // difference.
    std::vector<QWidget *> cash;
    cash.push_back(
        new ReportLine(t(QStringLiteral("tills.openingCash")), format.fmtMoney(till.openingCash)));
    // The edited flag opens this block, while the original amount and the reason are each optional
    // inside it. An edit without a recorded original still shows the warning box, but neither the
    // expected opening line nor the difference; an empty reason adds no blank line.
    if (till.openingCashWasEdited) {
        if (till.openingCashOriginal) {
            auto *expected
                = new ReportLine(t(QStringLiteral("tills.expectedOpening")),
                                 format.fmtMoney(*till.openingCashOriginal), colors.textMuted);
            expected->setObjectName(QStringLiteral("report-expected-opening"));
            cash.push_back(expected);
        }
        auto *box = new QWidget;
        box->setObjectName(QStringLiteral("opening-edited"));
        auto *boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(8, 8, 8, 8);
        auto *head = new QHBoxLayout;
        auto *icon = new kit::DashIcon(QStringLiteral("alert-triangle"), 16);
        icon->setColor(design::DashToneColors::foreground(design::DashTone::Warning, colors));
        head->addWidget(icon);
        head->addWidget(kit::wrappedStyledLabel(t(QStringLiteral("tills.openingEdited")),
                                                design::DashType::bodyStrong(), colors.warning),
                        1);
        if (till.openingCashOriginal)
            head->addWidget(
                kit::wrappedStyledLabel(kit::dashFigure(openingDifferenceText(
                                            format, till.openingCash, *till.openingCashOriginal)),
                                        design::DashType::monoMedium(), colors.warning,
                                        QStringLiteral("opening-difference")));
        boxColumn->addLayout(head);
        if (till.openingCashEditReason && !till.openingCashEditReason->isEmpty())
            boxColumn->addWidget(kit::wrappedStyledLabel(*till.openingCashEditReason,
                                                         design::DashType::small(), colors.text));
        cash.push_back(box);
    }
    cash.push_back(
        new ReportLine(t(QStringLiteral("tills.cashIn")), format.fmtMoney(report.cashMovementsIn)));
    // What went out of the drawer: pay-outs and the drops to the safe, which the service counts
    // apart and the expected cash has already taken off.
    auto *out = new ReportLine(t(QStringLiteral("tills.cashOut")),
                               format.fmtMoney(report.cashMovementsOut + report.safeDrops));
    out->setObjectName(QStringLiteral("report-cash-out"));
    cash.push_back(out);
    // Expected cash, counted cash and the discrepancy are each shown only when the report holds
    // them, independently of one another. All three are taken as delivered, and the discrepancy is
    // not worked out here from the two lines above it.
    if (till.closingCashSystem)
        cash.push_back(new ReportLine(t(QStringLiteral("tills.expectedCash")),
                                      format.fmtMoney(*till.closingCashSystem)));
    if (till.closingCashDeclared)
        cash.push_back(new ReportLine(t(QStringLiteral("tills.closingCash")),
                                      format.fmtMoney(*till.closingCashDeclared)));
    if (till.cashDiscrepancy) {
        cash.push_back(reportRule());
        // Only an exact zero counts as even; a surplus is coloured as danger just like a shortage.
        // The tillsTone property repeats the choice as a plain string, so both must keep coming
        // from this one flag.
        const bool even = till.cashDiscrepancy->isZero();
        auto *line = new ReportLine(
            t(QStringLiteral("tills.discrepancy")), format.fmtMoney(*till.cashDiscrepancy),
            design::DashToneColors::foreground(
                even ? design::DashTone::Success : design::DashTone::Danger, colors));
        line->setObjectName(QStringLiteral("report-discrepancy"));
        line->setProperty("tillsTone", even ? QStringLiteral("success") : QStringLiteral("danger"));
        cash.push_back(line);
    }
    return reportCard(QStringLiteral("till-cash"), t(QStringLiteral("tills.cashReconciliation")),
                      cash);
}

} // namespace

// Gives nullopt without a first number, which makes callers drop the line. A first of 12 with a
// last of 15 reads "12 – 15"; with a last of 12, or none, it reads "12". A device code is put
// before both ends, as in "A1-12 – A1-15".
std::optional<QString> orderRangeText(const api::OrderNumberRange &range)
{
    if (!range.first)
        return std::nullopt;
    QString text = rangeNumber(range, *range.first);
    // One order is one number, not a range of it to itself.
    if (range.last && *range.last != *range.first)
        text += QStringLiteral(" – ") + rangeNumber(range, *range.last);
    return text;
}

// Adds how many orders fall outside the numbered range when the till holds more than the range can
// cover. For 101 to 140 the range covers 140 - 101 + 1 = 40 numbers, so 43 orders held give a
// count of 3 others. With 40 or fewer held, an unknown count or no last number, the plain range
// comes back; with no first number, nothing does.
std::optional<QString> orderRangeLine(const state::Translator &t,
                                      const api::OrderNumberRange &range,
                                      std::optional<qint64> ordersHeld)
{
    std::optional<QString> text = orderRangeText(range);
    const qint64 numbered = range.last && text ? *range.last - *range.first + 1 : 0;
    if (!text || !ordersHeld || *ordersHeld <= numbered || numbered == 0)
        return text;
    state::TranslateOptions options;
    options.count = double(*ordersHeld - numbered);
    options.args["range"] = text->toStdString();
    return t(QStringLiteral("tills.orderRangeOthers"), options);
}

// A missing count and a count of zero both give nullopt, so the report has no line saying that
// nothing was held. The total is optional: 3 orders read "3" alone, or "3 · " followed by the
// money when a total is known.
std::optional<QString> heldOrdersText(const state::DashFormat &format, std::optional<qint64> count,
                                      std::optional<state::Piastres> total)
{
    if (!count || *count == 0)
        return std::nullopt;
    QString text = QString::number(*count);
    if (total)
        text += QStringLiteral(" · ") + format.fmtMoney(*total);
    return text;
}

// Subtracts the original from the entered opening: 520 against 500 gives 20 and is shown with a
// leading plus. Zero and negative differences are left as fmtMoney() writes them. The subtraction
// is the checked one, so its result is tested before its sign is read.
QString openingDifferenceText(const state::DashFormat &format, state::Piastres opening,
                              state::Piastres original)
{
    const auto difference = state::Piastres::checkedSub(opening, original);
    const QString money = format.fmtMoney(difference);
    return difference && difference->isPositive() ? QStringLiteral("+") + money : money;
}

// Looks up a translation key made from the status itself and hands over the raw status as the
// fallback, so a status without a translation can still be shown as it was received.
QString reconciliationStatusLabel(const state::Translator &t, const QString &status)
{
    const QString key = QStringLiteral("tills.reconciliation.") + status;
    return state::textOr(t, key, status);
}

// The number of lines left over must be taken before m_lines is cut down, since the full size is
// gone afterwards: 120 lines with 100 shown leave 20 in m_more. The wide form is built at once so
// that there is content before the first resize, which then settles the real form.
ReconciliationTable::ReconciliationTable(platform::ProviderContainer &container,
                                         QList<api::TillReconciliationLine> lines, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_lines(std::move(lines))
{
    setObjectName(QStringLiteral("reconciliation-table"));
    const qsizetype shown = kit::dashRowsShown(m_lines.size());
    m_more = m_lines.size() - shown;
    m_lines.resize(shown);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    rebuild(true);
}

// The table form needs at least 400 pixels: 400 gives the grid, 399 the stacked blocks. The width
// is that of this widget, not of the window, so the panel it sits in decides.
void ReconciliationTable::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rebuild(event->size().width() >= 400);
}

// Returns at once while the form stays the same. This is what makes it fit to call from
// resizeEvent(): without the check each step of a drag would tear down and rebuild the card, and
// the layout change from adding a new card could set off further rebuilds.
void ReconciliationTable::rebuild(bool wide)
{
    if (m_wide == wide)
        return;
    m_wide = wide;
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const auto &colors = reportColors(this);
    // A blend six tenths of the way from the muted text colour to the warning colour, so the
    // changed-after-close note stands out from the line's own note without the full strength of a
    // warning.
    const QColor changedColor = design::lerpColor(colors.textMuted, colors.warning, 0.6);
    auto *inner = new QWidget;
    // Both forms share this cell, so a line's note and its changed-after-close remark cannot
    // differ between them. The remark quotes the current system total, while the system figure
    // beside it remains the line's systemTotal; the two amounts are meant to be read against each
    // other.
    const auto methodCell = [&](const api::TillReconciliationLine &line) {
        auto *cell = new QWidget;
        auto *column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        column->addWidget(kit::wrappedStyledLabel(paymentMethodLabel(t, line.method),
                                                  design::DashType::body(), colors.text));
        if (line.note && !line.note->isEmpty())
            column->addWidget(kit::wrappedStyledLabel(*line.note, design::DashType::small(),
                                                      colors.textMuted,
                                                      QStringLiteral("line-note")));
        if (line.changedAfterClose) {
            state::TranslateOptions options;
            options.args["amount"]
                = kit::dashFigure(format.fmtMoney(line.currentSystemTotal)).toStdString();
            column->addWidget(kit::wrappedStyledLabel(
                t(QStringLiteral("tills.reconciliation.changedAfterClose"), options),
                design::DashType::small(), changedColor, QStringLiteral("line-changed")));
        }
        return cell;
    };
    const auto statusPill = [&](const api::TillReconciliationLine &line) {
        return tillPillWidget({QStringLiteral("line-status"),
                               reconciliationStatusLabel(t, line.status),
                               reconciliationTone(line.status), QString()});
    };
    // An amount that was not declared shows the missing-value text and not zero, because a
    // declared zero is a real count and must stay distinct from no count.
    const auto declaredText = [&](const api::TillReconciliationLine &line) {
        return line.declaredAmount ? kit::dashFigure(format.fmtMoney(*line.declaredAmount))
                                   : state::kMissingText;
    };
    if (wide) {
        auto *grid = new QGridLayout(inner);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(12);
        grid->setVerticalSpacing(8);
        const QStringList heads{t(QStringLiteral("tills.reconciliation.method")),
                                t(QStringLiteral("tills.reconciliation.system")),
                                t(QStringLiteral("tills.reconciliation.declared")),
                                t(QStringLiteral("common.status"))};
        for (int column = 0; column < heads.size(); ++column)
            grid->addWidget(kit::wrappedStyledLabel(heads[column], design::DashType::tableHeader(),
                                                    colors.textMuted),
                            0, column);
        // Row 0 holds the headings, so the lines start at 1. Each line fills the same four columns
        // in the order of heads, and a new column has to be added in both places.
        int rowIndex = 1;
        for (const auto &line : m_lines) {
            auto *method = methodCell(line);
            method->setObjectName(QStringLiteral("reconciliation-line-") + line.method);
            grid->addWidget(method, rowIndex, 0, Qt::AlignTop);
            grid->addWidget(
                kit::wrappedStyledLabel(kit::dashFigure(format.fmtMoney(line.systemTotal)),
                                        design::DashType::mono().withSize(13), colors.text,
                                        QStringLiteral("line-system")),
                rowIndex, 1, Qt::AlignTop);
            grid->addWidget(kit::wrappedStyledLabel(declaredText(line),
                                                    design::DashType::mono().withSize(13),
                                                    colors.text, QStringLiteral("line-declared")),
                            rowIndex, 2, Qt::AlignTop);
            grid->addWidget(statusPill(line), rowIndex, 3, Qt::AlignTop);
            ++rowIndex;
        }
        grid->setColumnStretch(0, 1);
    } else {
        auto *column = new QVBoxLayout(inner);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        // Stacks each line as a block: method and status on top, the two amounts below. The block
        // takes the same object name as the method cell of the grid, so a line can be found by its
        // method in either form.
        for (const auto &line : m_lines) {
            auto *block = new QWidget;
            block->setObjectName(QStringLiteral("reconciliation-line-") + line.method);
            auto *blockColumn = new QVBoxLayout(block);
            blockColumn->setContentsMargins(0, 0, 0, 0);
            auto *head = new QHBoxLayout;
            head->addWidget(methodCell(line), 1);
            head->addWidget(statusPill(line), 0, Qt::AlignTop);
            blockColumn->addLayout(head);
            blockColumn->addWidget(new ReportLine(t(QStringLiteral("tills.reconciliation.system")),
                                                  format.fmtMoney(line.systemTotal), std::nullopt,
                                                  true));
            blockColumn->addWidget(
                new ReportLine(t(QStringLiteral("tills.reconciliation.declared")),
                               declaredText(line), std::nullopt, true));
            column->addWidget(block);
        }
    }
    // The closing row for lines left out goes below whichever form was built. It uses m_more from
    // the constructor, because m_lines no longer knows how many there were.
    std::vector<QWidget *> parts{inner};
    if (m_more > 0)
        parts.push_back(new kit::DashMoreRow(state::moreRowsText(format, t, m_more)));
    m_content = reportCard(QStringLiteral("reconciliation-card"),
                           t(QStringLiteral("tills.reconciliation.title")), parts);
    m_layout->addWidget(m_content);
}

// m_tillId is set once and there is no switch to another till here; the panel makes a new view for
// that. The route may be null as far as this constructor goes and is merely passed on to each
// surface.
TillReportView::TillReportView(platform::ProviderContainer &container, QString tillId,
                               std::function<void(const QString &)> openTill,
                               kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_tillId(std::move(tillId))
    , m_openTill(std::move(openTill))
    , m_route(route)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("till-report-") + m_tillId);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    apply();
}

// Runs for every change of the report or the summary and builds the whole surface anew, so state
// kept only in child widgets does not survive a run. The report decides between error, loading and
// body. The summary never holds the body back: until it has a value, or if it fails, the body is
// built with nullopt.
void TillReportView::apply()
{
    const state::Translator t = m_container.read(state::tProvider);
    const auto report = m_watcher.watch(tillReportProvider(m_tillId));
    const auto summary = m_watcher.watch(tillSummaryProvider(m_tillId));
    QWidget *body = nullptr;
    if (state::failedFirst(report)) {
        // The retry callback holds the container's address and a copy of the id, not this view, so
        // it does not depend on the view that made it. The container must outlive it. Invalidating
        // the report provider is all it does; the new state then comes back through the watcher.
        auto *container = &m_container;
        const QString id = m_tillId;
        body = new kit::DashErrorState(
            state::requestErrorText(report.error(), t),
            [container, id] { container->invalidate(tillReportProvider(id)); }, report.isLoading(),
            true, nullptr, t(QStringLiteral("tills.report.loadError")));
        body->setObjectName(QStringLiteral("till-report-error"));
    } else if (!report.value()) {
        body = new QWidget;
        body->setObjectName(QStringLiteral("till-report-loading"));
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        for (int i = 0; i < 4; ++i)
            column->addWidget(sectionPlaceholder());
    } else {
        body = buildBody(*report.value(), summary.value()
                                              ? std::optional<api::ShiftSummary>(*summary.value())
                                              : std::nullopt);
    }
    // The old surface is hidden at once but deleted later. A retry click can lead here while the
    // button inside that surface is still handling the click, and deleting it on the spot would
    // destroy the button under its own handler.
    if (m_surface) {
        m_surface->hide();
        m_surface->deleteLater();
    }
    kit::DashSurfaceSpec spec;
    spec.title = t(QStringLiteral("tills.report.title"));
    spec.subtitle
        = report.value() ? report.value()->till.tellerName : t(QStringLiteral("common.loading"));
    spec.body = body;
    auto *surface = new kit::DashSurface(std::move(spec), m_route);
    surface->setObjectName(QStringLiteral("till-report-surface"));
    m_layout->addWidget(surface);
    // The replacement surface is built at once, so the panel never shows an empty frame.
    surface->ensureBuilt();
    m_surface = surface;
}

// Lays out the cards from top to bottom: info, sales, payments, reconciliation, cash, spot views,
// deductions, movements. Everything is read from the arguments except the spot views and
// deductions, which load by till id. The returned widget has no parent yet and is handed to the
// surface by apply().
QWidget *TillReportView::buildBody(const api::TillReportResponse &report,
                                   const std::optional<api::ShiftSummary> &summary)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const auto &colors = reportColors(this);
    const QColor danger = design::DashToneColors::foreground(design::DashTone::Danger, colors);
    const api::Till &till = report.till;
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("till-report-body"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    std::vector<QWidget *> info;
    info.push_back(
        new ReportLine(t(QStringLiteral("tills.opened")), reportTime(format, till.openedAt)));
    if (till.closedAt)
        info.push_back(
            new ReportLine(t(QStringLiteral("tills.closed")), reportTime(format, *till.closedAt)));
    // Code and label are gathered separately so that the dot appears only between two real parts:
    // "A1 · Front", "A1" or "Front". With both missing or empty the device line is dropped.
    QStringList device;
    if (till.deviceCode && !till.deviceCode->isEmpty())
        device.append(*till.deviceCode);
    if (till.deviceLabel && !till.deviceLabel->isEmpty())
        device.append(*till.deviceLabel);
    if (!device.isEmpty())
        info.push_back(
            new ReportLine(t(QStringLiteral("tills.device")), device.join(QStringLiteral(" · "))));
    // The summary is what supplies the number of orders held. While it is missing, nullopt goes in
    // and the line shows the bare range; the rebuild when the summary arrives can then add the
    // count of other orders.
    if (const auto range
        = orderRangeLine(t, report.orderNumberRange,
                         summary ? std::optional<qint64>(summary->totalOrders) : std::nullopt)) {
        auto *line = new ReportLine(t(QStringLiteral("tills.orderRange")), *range);
        line->setObjectName(QStringLiteral("report-order-range"));
        info.push_back(line);
    }
    // A zero is shown here and for the old bills below, because only the presence of the value is
    // tested. Held orders differ: heldOrdersText() drops a zero, so that line appears only when
    // something was left open.
    if (report.openBillsAtClose)
        info.push_back(new ReportLine(t(QStringLiteral("tills.openBillsAtClose")),
                                      QString::number(*report.openBillsAtClose)));
    if (const auto held
        = heldOrdersText(format, report.heldOrdersLeftOpen, report.heldOrdersLeftOpenTotal)) {
        auto *line = new ReportLine(t(QStringLiteral("tills.heldOrdersLeftOpen")), *held);
        line->setObjectName(QStringLiteral("report-held-orders"));
        info.push_back(line);
    }
    if (report.oldBillsAtClose)
        info.push_back(new ReportLine(t(QStringLiteral("tills.oldBillsAtClose")),
                                      QString::number(*report.oldBillsAtClose)));
    // The badges are collected in a widget of their own first, since it is known only after both
    // attempts whether there are any. The verification pill and the flag are each optional.
    auto *badges = new QWidget;
    auto *wrap = new kit::DashWrapLayout(badges, 6, 4);
    wrap->setContentsMargins(0, 0, 0, 0);
    if (const auto pill = verificationPill(t, till.verification.value()))
        wrap->addWidget(tillPillWidget(*pill));
    if (auto *flag = flagBadge(m_container, till, m_openTill))
        wrap->addWidget(flag);
    // An empty row would add blank space to the card. A widget that joins no card has no parent to
    // free it, so it has to be deleted here; a direct delete is fine because it was never shown or
    // handed on.
    if (wrap->count() > 0)
        info.push_back(badges);
    else
        delete badges;
    column->addWidget(reportCard(QStringLiteral("till-report-info"), std::nullopt, info));

    if (summary) {
        std::vector<QWidget *> sales;
        sales.push_back(new ReportLine(t(QStringLiteral("dashboard.orders")),
                                       QString::number(summary->totalOrders)));
        sales.push_back(new ReportLine(t(QStringLiteral("dashboard.revenue")),
                                       format.fmtMoney(summary->totalRevenue)));
        // Orders and revenue are listed even at zero, as they are the point of the card. Discount,
        // tax and voided orders appear only when they are not zero, which keeps a plain day to two
        // lines.
        if (!summary->totalDiscount.isZero())
            sales.push_back(new ReportLine(t(QStringLiteral("nav.discounts")),
                                           format.fmtMoney(summary->totalDiscount)));
        if (!summary->totalTax.isZero())
            sales.push_back(
                new ReportLine(t(QStringLiteral("tills.tax")), format.fmtMoney(summary->totalTax)));
        if (summary->voidedOrders != 0)
            sales.push_back(new ReportLine(t(QStringLiteral("tills.voidedOrders")),
                                           QString::number(summary->voidedOrders), danger));
        column->addWidget(reportCard(QStringLiteral("till-summary"),
                                     t(QStringLiteral("tills.salesSummary")), sales));
    }

    // The net line at the end comes from the report and is not a sum of the rows above, so cutting
    // the list short does not alter it. It is also shown when there are no payments, below the
    // text saying so.
    std::vector<QWidget *> payments;
    if (report.paymentSummary.isEmpty()) {
        payments.push_back(kit::wrappedStyledLabel(t(QStringLiteral("common.noResults")),
                                                   design::DashType::body(), colors.textMuted,
                                                   QStringLiteral("payments-empty")));
    } else {
        const qsizetype shownPayments = kit::dashRowsShown(report.paymentSummary.size());
        for (const auto &row : report.paymentSummary.mid(0, shownPayments)) {
            auto *line
                = new ReportLine(paymentMethodLabel(t, row.paymentMethod) + QStringLiteral(" (")
                                     + QString::number(row.orderCount) + QStringLiteral(")"),
                                 format.fmtMoney(row.total));
            line->setObjectName(QStringLiteral("payment-") + row.paymentMethod);
            payments.push_back(line);
        }
        if (shownPayments < report.paymentSummary.size())
            payments.push_back(new kit::DashMoreRow(
                state::moreRowsText(format, t, report.paymentSummary.size() - shownPayments)));
    }
    payments.push_back(reportRule());
    auto *net = new ReportLine(t(QStringLiteral("tills.netPayments")),
                               format.fmtMoney(report.netPayments), colors.text);
    net->setObjectName(QStringLiteral("report-net-payments"));
    payments.push_back(net);
    // Cash tips are a part of the tips and sit inside this block, so they are shown only below a
    // total that is not zero. The voided amount further down is tested on its own and does not
    // depend on tips.
    if (!report.totalTips.isZero()) {
        payments.push_back(reportRule());
        payments.push_back(
            new ReportLine(t(QStringLiteral("tills.tips")), format.fmtMoney(report.totalTips)));
        if (!report.cashTips.isZero())
            payments.push_back(new ReportLine(t(QStringLiteral("tills.tipsCash")),
                                              format.fmtMoney(report.cashTips), std::nullopt, true,
                                              true));
    }
    if (!report.voidedAmount.isZero())
        payments.push_back(new ReportLine(t(QStringLiteral("dashboard.voided")),
                                          format.fmtMoney(report.voidedAmount), danger));
    column->addWidget(reportCard(QStringLiteral("till-payments"),
                                 t(QStringLiteral("tills.paymentSummary")), payments));

    // The reconciliation card and the movements are left out entirely when empty. The cash card is
    // added each time, because it has at least the opening cash, cash in and cash out to show.
    if (!report.reconciliation.isEmpty())
        column->addWidget(new ReconciliationTable(m_container, report.reconciliation));

    column->addWidget(cashCard(t, format, colors, report));

    // Each of these two watches its own provider, so a slow or failed read shows inside its
    // section and the cards around it stay as they are. They are made again with every new body.
    column->addWidget(new TillSpotViews(m_container, m_tillId));
    column->addWidget(new TillDeductions(m_container, m_tillId));
    if (!report.cashMovements.isEmpty())
        column->addWidget(movementsSection(m_container, report.cashMovements));
    // The stretch takes up spare height at the end, so a short report keeps its cards together at
    // the top instead of being spread over the panel.
    column->addStretch(1);
    return body;
}

// Connects before following for the first time, then calls follow() by hand, because a till
// already selected sends no change signal. The selection may be null; there is then nothing to
// connect to and no view is made. The connection ends with the panel, as the panel is its context
// object.
TillReportPanel::TillReportPanel(platform::ProviderContainer &container,
                                 pages::PanelSelection *selection,
                                 std::function<void(const QString &)> openTill,
                                 kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_selection(selection)
    , m_openTill(std::move(openTill))
    , m_route(route)
{
    setObjectName(QStringLiteral("till-report-panel"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    if (selection)
        QObject::connect(selection, &pages::PanelSelection::changed, this, [this] { follow(); });
    follow();
}

// Brings the panel in line with the selection and can be called again at no cost: the same id
// changes nothing, another id replaces the view, and no id closes the panel.
void TillReportPanel::follow()
{
    const std::optional<QString> id = m_selection ? m_selection->value() : std::nullopt;
    if (!id) {
        // Closes only after a view has been shown, so a selection still empty when the panel is
        // made does not close it straight away. A finished route is left alone, so a selection
        // cleared after closing does not pop it a second time. The view stays in place, and the
        // report remains visible while the panel goes.
        if (m_route && !m_route->isFinished() && m_view)
            m_route->pop();
        return;
    }
    // A repeated signal with the same id must not rebuild the view, which would throw away the
    // loaded surface and the state of its widgets.
    if (m_view && m_view->tillId() == *id)
        return;
    if (m_view) {
        m_view->hide();
        m_view->deleteLater();
    }
    m_view = new TillReportView(m_container, *id, m_openTill, m_route);
    m_layout->addWidget(m_view);
}

// The builder copies openTill but keeps the container by reference and the selection as a bare
// pointer. The container must therefore outlive the panel, and the selection must still exist when
// the builder runs. The panel takes its till from the selection, so no id is passed in; to show
// another till, change the selection and do not open a second panel.
kit::DashOverlayRoute *showTillReport(QWidget *context, platform::ProviderContainer &container,
                                      std::function<void(const QString &)> openTill,
                                      pages::PanelSelection *selection)
{
    return kit::showDashSidePanel(
        context,
        [&container, openTill, selection](kit::DashOverlayRoute *route) {
            return new TillReportPanel(container, selection, openTill, route);
        },
        448);
}

} // namespace velto::tills
