/*
 * Builds three cards from lists the caller supplies: corrections of deductions, discounted sales,
 * and a breakdown by label. Each builder takes an empty column from legalCardBody, asks
 * kit::dashRowsShown how many entries to draw, puts a rule between blocks, ends with legalMoreLine
 * for the rest and hands the column to a new kit::DashChartCard. The cards are returned without a
 * parent, so the caller must place them. legalReasonLines rewrites breakdown lines before they are
 * drawn, and HistoryBlock is the one piece here that rearranges itself afterwards, when its width
 * changes.
 */
#include "reports/legal_cards.h"

#include "reports/data/legal.h"
#include "reports/data/legal_sheets.h"
#include "reports/data/loyalty.h"
#include "reports/data/operations.h"
#include "reports/fin_export.h"

#include "pages/page_route.h"
#include "pages/report_page.h"

#include "kit/buttons.h"
#include "kit/charts.h"
#include "kit/display.h"
#include "kit/equal_row.h"
#include "kit/foundation/styled_label.h"
#include "kit/more_row.h"
#include "kit/stats.h"

#include "state/authz/authz.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/errors/request_error.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/clipped_text.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace velto::reports {

namespace {

// A history event: its texts and, when the event changed an amount, the change beside them from
// 560 of room, under them below that.
class HistoryBlock : public QWidget
{
public:
    // The texts take stretch 1, so a change label added after them keeps its own width at the
    // row's far end. The column sits inside the row, so a label added to either layout becomes a
    // child of this block.
    HistoryBlock()
    {
        m_row = new QHBoxLayout(this);
        m_row->setContentsMargins(0, 0, 0, 0);
        m_texts = new QVBoxLayout;
        m_texts->setSpacing(4);
        m_row->addLayout(m_texts, 1);
    }
    [[nodiscard]] QVBoxLayout *texts() const { return m_texts; }
    // Call it at most once per block, which then owns the label. The label is placed at once by
    // whatever width the block has before it is laid out; a later resize moves it if that put it
    // on the wrong side. Without a call m_change stays null and resizing does nothing more.
    void setChange(QLabel *change)
    {
        m_change = change;
        place();
    }
    // The side chosen last; also false while no change has been placed.
    [[nodiscard]] bool changeBeside() const { return m_beside; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        place();
    }

private:
    // Moves the one label between the two layouts. Going from 600 wide to 580 does nothing, since
    // both are beside; going on to 559 takes the label out of the row and puts it under the texts.
    void place()
    {
        if (!m_change)
            return;
        const bool beside = width() >= 560;
        // m_beside starts false, which reads the same as a label already placed below. m_placed
        // lets the first call through; without it a label first met at a width of 400 would never
        // enter a layout.
        if (m_placed && beside == m_beside)
            return;
        // The label must leave its old layout before it joins the other. Removing it from both
        // avoids asking which one holds it, as removeWidget does nothing to a layout that lacks
        // the widget.
        if (m_placed) {
            m_row->removeWidget(m_change);
            m_texts->removeWidget(m_change);
        }
        if (beside)
            m_row->addWidget(m_change, 0, Qt::AlignTop);
        else
            m_texts->addWidget(m_change, 0, Qt::AlignLeading);
        m_placed = true;
        m_beside = beside;
    }

    QHBoxLayout *m_row = nullptr;
    QVBoxLayout *m_texts = nullptr;
    QLabel *m_change = nullptr;
    bool m_placed = false;
    bool m_beside = false;
};

// One breakdown: each line's label, its count of events and its amount.
// Adjusted points are points whatever the programme now collects, so no unit is put beside them:
// the figure above names them.
QString legalAmountText(const state::Translator &t, const state::DashFormat &format,
                        LegalAmount kind, qint64 amount)
{
    // Only Points is set apart. Any other kind, None included, is formatted as money, so a caller
    // that wants no amount has to test for None itself, as legalBreakdownCard does.
    if (kind == LegalAmount::Points)
        return loyaltyCountText(t.language(), amount);
    // The trail's amounts are piastres but on the loyalty trail, where they are points.
    return state::ltr(format.fmtMoney(state::Piastres(amount)));
}

// Gives a physical side, not a leading or trailing one. The labels combine it with
// Qt::AlignAbsolute, because Qt would otherwise mirror left and right once more for right-to-left
// and undo the choice.
Qt::Alignment legalStart(const state::Translator &t)
{
    return t.textDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
}

QLabel *legalPlain(const state::Translator &t, const QString &text,
                   const design::VeltoTextStyle &style)
{
    auto *label = new QLabel(text);
    // Names and reasons are the service's texts, never markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(style.font());
    // The page's start side, whatever script the text is in.
    label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | legalStart(t));
    return label;
}

// A line's title: one line, cut with an ellipsis at its card's edge, its whole text the hold
// hint.
QLabel *legalLine(const state::Translator &t, const QString &text)
{
    auto *label = new kit::DashElidedLabel(text);
    label->setObjectName(QStringLiteral("legal-line-label"));
    label->setFont(design::DashType::body().font());
    label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | legalStart(t));
    return label;
}

// A line of details that wraps on a narrow page rather than widening it.
QLabel *legalDetail(const state::Translator &t, const QStringList &parts)
{
    QLabel *label = legalPlain(t, parts.join(QStringLiteral(" · ")), design::DashType::small());
    label->setWordWrap(true);
    // Ignored drops the text's own width from the layout's reckoning, so a long line cannot push
    // the page wider; the label takes the width there is and wraps within it.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

// The card builders cast this widget's layout to QVBoxLayout without a check, so it must stay one.
// It also starts with no items, which lets two of them test the column's count to know whether a
// row came before.
QWidget *legalCardBody()
{
    auto *body = new QWidget;
    body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    return body;
}

// A hairline between two blocks of a card, in the divider's colour.
QWidget *legalRule()
{
    auto *rule = new design::VeltoHairline(true);
    rule->setObjectName(QStringLiteral("legal-rule"));
    return rule;
}

// The line that tells how many more a card leaves out; none when it shows them all.
void legalMoreLine(QVBoxLayout *column, const state::Translator &t, const state::DashFormat &format,
                   qsizetype more)
{
    // The callers pass the list's size less the rows drawn: 12 entries with 8 drawn give 4 and a
    // line, while 8 of 8 give 0 and no line.
    if (more > 0)
        column->addWidget(new kit::DashMoreRow(state::moreRowsText(format, t, more)));
}

} // namespace

// The corrections of the deductions, newest first, one block each: whose deduction with what was
// done to it as a badge; when, by whom and for which day; the reason on its own line; and the
// amounts.
QWidget *legalHistoryCard(const QList<api::DeductionOverrideEvent> &events,
                          const state::Translator &t, const state::DashFormat &format)
{
    // Events are drawn in the order given; nothing here sorts them, so newest first is for the
    // caller to ensure.
    QWidget *body = legalCardBody();
    auto *column = static_cast<QVBoxLayout *>(body->layout());
    if (events.isEmpty())
        column->addWidget(legalPlain(t, t(QStringLiteral("reports.legal.trails.historyEmpty")),
                                     design::DashType::body()));
    // Keeps a rule from appearing above the first block, so that rules stand only between blocks.
    bool first = true;
    const qsizetype shownEvents = kit::dashRowsShown(events.size());
    for (const api::DeductionOverrideEvent &event : events.mid(0, shownEvents)) {
        if (!first)
            column->addWidget(legalRule());
        first = false;
        auto *block = new HistoryBlock;
        block->setObjectName(QStringLiteral("legal-history-event"));
        QVBoxLayout *texts = block->texts();
        auto *head = new QHBoxLayout;
        head->setSpacing(8);
        // A correction whose employee has no name still gets its block, headed by a dash.
        QLabel *who = legalPlain(t, event.employeeName.value_or(QStringLiteral("—")),
                                 design::DashType::bodyMedium());
        who->setObjectName(QStringLiteral("legal-history-employee"));
        head->addWidget(who);
        auto *action = new kit::DashBadge(legalHistoryActionText(t, event.action),
                                          design::DashTone::Neutral);
        action->setObjectName(QStringLiteral("legal-history-action"));
        head->addWidget(action);
        // Takes the spare width, so the badge stays next to the name instead of drifting to the
        // far edge.
        head->addStretch(1);
        texts->addLayout(head);
        // The time is always there; the actor and the day join it only when known, so no separator
        // is left hanging for a missing part.
        QStringList about{state::isolate(format.fmtDateTime(event.at))};
        if (event.actorName) {
            state::TranslateOptions by;
            by.args["name"] = state::isolate(*event.actorName).toStdString();
            about << t(QStringLiteral("reports.legal.historyByName"), by);
        }
        // A day that does not read is left out, never shown as the service sent it.
        const auto effective
            = event.effectiveDate ? state::readDateText(*event.effectiveDate) : std::nullopt;
        if (effective) {
            state::TranslateOptions day;
            day.args["date"] = state::isolate(format.fmtDate(effective)).toStdString();
            about << t(QStringLiteral("reports.legal.historyLineOf"), day);
        }
        QLabel *detail = legalDetail(t, about);
        detail->setObjectName(QStringLiteral("legal-history-detail"));
        // QLabel paints its text with WindowText, so changing that one role on a copy of the
        // palette mutes the line and leaves the other roles alone.
        QPalette muted = detail->palette();
        muted.setColor(QPalette::WindowText, design::VeltoColors::of(body).textMuted);
        detail->setPalette(muted);
        texts->addWidget(detail);
        // The reason reads in its own direction, at the page's start side.
        if (event.reason && !event.reason->trimmed().isEmpty()) {
            // Trimming serves only the test: a reason made of blanks gets no label, while any
            // other is shown exactly as received, outer spaces included.
            QLabel *reason = legalPlain(t, *event.reason, design::DashType::body());
            reason->setObjectName(QStringLiteral("legal-history-reason"));
            reason->setWordWrap(true);
            reason->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            texts->addWidget(reason);
        }
        // A change shows only with both of its amounts; each reads left to right, the arrow
        // follows the page's direction.
        if (event.amountBeforePiastres && event.amountAfterPiastres) {
            // The test is for presence, not value, so a correction down to zero still shows its
            // change.
            state::TranslateOptions change;
            change.args["before"]
                = state::ltr(format.fmtMoney(*event.amountBeforePiastres)).toStdString();
            change.args["after"]
                = state::ltr(format.fmtMoney(*event.amountAfterPiastres)).toStdString();
            QLabel *shown = legalPlain(t, t(QStringLiteral("reports.legal.trails.change"), change),
                                       design::DashType::mono().withSize(12));
            shown->setObjectName(QStringLiteral("legal-history-change"));
            // The block decides where the label goes, so it is not added to the texts here.
            block->setChange(shown);
        }
        column->addWidget(block);
    }
    legalMoreLine(column, t, format, events.size() - shownEvents);
    // Spare height goes below the last block rather than between the blocks.
    column->addStretch(1);
    auto *card = new kit::DashChartCard(t(QStringLiteral("reports.legal.history")));
    card->setObjectName(QStringLiteral("legal-history"));
    card->setIcon(QStringLiteral("history"));
    card->setChart(body);
    return card;
}

// The discounted sales, newest first: which order, what kind of discount, who gave it.
QWidget *legalDiscountSalesCard(const QList<api::DiscountAuditEntry> &entries,
                                const state::Translator &t, const state::DashFormat &format)
{
    // The entries' order is kept as given. An empty list gives a card with neither rows nor a
    // message.
    QWidget *body = legalCardBody();
    auto *column = static_cast<QVBoxLayout *>(body->layout());
    const qsizetype shownEntries = kit::dashRowsShown(entries.size());
    for (const api::DiscountAuditEntry &entry : entries.mid(0, shownEntries)) {
        // The count includes nested layouts, so the row added through addLayout for the previous
        // entry is enough to bring a rule before this one.
        if (column->count() > 0)
            column->addWidget(legalRule());
        auto *row = new QHBoxLayout;
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        // An order without a reference, or with an empty one, goes by the first eight characters
        // of its id: "7c41e09ab2d5" shows as "7c41e09a". A missing kind is passed on as empty
        // text, and the label function settles what it reads as.
        QStringList what{entry.orderRef && !entry.orderRef->isEmpty() ? *entry.orderRef
                                                                      : entry.orderId.left(8),
                         legalDiscountKindLabel(t, entry.kind.value_or(QString()))};
        if (entry.presetName)
            what << *entry.presetName;
        if (entry.percentBps)
            what << state::ltr(legalBpsLabel(*entry.percentBps));
        auto *head = new QHBoxLayout;
        head->setSpacing(8);
        head->addWidget(legalLine(t, what.join(QStringLiteral(" · "))));
        if (entry.flagged) {
            auto *flag = new kit::DashBadge(t(QStringLiteral("reports.legal.flagged")),
                                            design::DashTone::Danger);
            flag->setObjectName(QStringLiteral("legal-flagged"));
            head->addWidget(flag);
        }
        head->addStretch(1);
        texts->addLayout(head);
        QStringList about;
        if (!entry.branchName.isEmpty())
            about << entry.branchName;
        about << state::isolate(format.fmtDateTime(entry.createdAt));
        // Both people's lines fill the same "name" placeholder and differ only in their key.
        // Either is left out when its name is missing, so a discount nobody approved shows just
        // who applied it.
        const auto named = [&t](const QString &key, const QString &name) {
            state::TranslateOptions options;
            options.args["name"] = name.toStdString();
            return t(key, options);
        };
        if (entry.appliedByName)
            about << named(QStringLiteral("discounts.appliedBy"), *entry.appliedByName);
        if (entry.approvedByName)
            about << named(QStringLiteral("discounts.approvedBy"), *entry.approvedByName);
        texts->addWidget(legalDetail(t, about));
        // The stretch gives the texts all the width the amount does not need, which lines the
        // amounts up at the row's far end.
        row->addLayout(texts, 1);
        row->addWidget(legalPlain(t, state::ltr(format.fmtMoney(entry.amountMinor)),
                                  design::DashType::mono()));
        column->addLayout(row);
    }
    legalMoreLine(column, t, format, entries.size() - shownEntries);
    auto *card = new kit::DashChartCard(t(QStringLiteral("reports.legal.discountSales")));
    card->setObjectName(QStringLiteral("legal-discount-sales"));
    card->setIcon(QStringLiteral("list-checks"));
    card->setChart(body);
    return card;
}

QList<api::AuditBreakdownEntry> legalReasonLines(const state::Translator &t, const LegalTab &tab,
                                                 QList<api::AuditBreakdownEntry> lines)
{
    // Only a tab whose reasons are headed as branches needs rewording; any other gets its lines
    // back unchanged.
    if (legalReasonHeadingKey(tab) != u"reports.legal.byBranch")
        return lines;
    // The code decides when there is one, and the label only stands in for a missing code. A line
    // with code "unspecified" is reworded whatever its label, while one with code "b12" and label
    // "unspecified" is kept. The list came by value, so the caller's own copy does not change.
    for (api::AuditBreakdownEntry &line : lines)
        if (line.code.value_or(line.label) == u"unspecified") {
            line.label = t(QStringLiteral("reports.legal.wholeOrg"));
            // The code has to go along with the old label: legalAuditLabel is given both, and a
            // code left here would still mark the line as unspecified beside its new wording.
            line.code.reset();
        }
    return lines;
}

QWidget *legalBreakdownCard(const QString &heading, const char *name, const char *icon,
                            const QList<api::AuditBreakdownEntry> &lines,
                            const state::Translator &t, const state::DashFormat &format,
                            bool reasons, LegalAmount kind)
{
    // The flag reasons tells whether labels go through legalAuditLabel or are shown as they came,
    // as suits names. The kind settles whether amounts appear and in which unit; None leaves the
    // column out altogether.
    QWidget *body = legalCardBody();
    auto *column = static_cast<QVBoxLayout *>(body->layout());
    const auto plain = [&t](const QString &text, const design::VeltoTextStyle &style) {
        return legalPlain(t, text, style);
    };
    if (lines.isEmpty())
        column->addWidget(
            plain(t(QStringLiteral("reports.legal.empty")), design::DashType::body()));
    const qsizetype shownLines = kit::dashRowsShown(lines.size());
    for (const api::AuditBreakdownEntry &line : lines.mid(0, shownLines)) {
        if (column->count() > 0)
            column->addWidget(legalRule());
        auto *row = new QHBoxLayout;
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(
            legalLine(t, reasons ? legalAuditLabel(t, line.label, line.code) : line.label));
        // The number goes in twice: count as a plain value for the translator, and "n" as the text
        // formatted for the reader.
        state::TranslateOptions count;
        count.count = double(line.count);
        count.args["n"] = format.fmtNumber(double(line.count)).toStdString();
        texts->addWidget(plain(t(QStringLiteral("reports.legal.eventsCount"), count),
                               design::DashType::small()));
        row->addLayout(texts, 1);
        if (kind != LegalAmount::None)
            row->addWidget(plain(legalAmountText(t, format, kind, line.amountMinor),
                                 design::DashType::mono()));
        column->addLayout(row);
    }
    legalMoreLine(column, t, format, lines.size() - shownLines);
    // Lines keep to the top when the card beside is taller.
    column->addStretch(1);
    auto *card = new kit::DashChartCard(heading);
    card->setObjectName(QString::fromLatin1(name));
    card->setIcon(QString::fromLatin1(icon));
    card->setChart(body);
    return card;
}

} // namespace velto::reports
