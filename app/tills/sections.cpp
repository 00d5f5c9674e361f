/*
 * Builds what the tills page displays: the KPI items, the card of tills open now with its
 * open-bills line, the filter choices and the columns of the history table and its export.
 * Translator and formatter are read from the provider container, and the widgets and column
 * callbacks keep a reference to it, so it must outlive them. OpenNowSection starts empty; apply()
 * picks one of four bodies from the state of the read and rebuilds its widgets when a text
 * signature of the data changes. The columns pair a createCell that builds and names child widgets
 * with a bindCell that fills them for one till. Absent amounts and failed reads stay empty instead
 * of turning into zero.
 */
#include "tills/sections.h"

#include "tills/badges.h"

#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/decorative.h"
#include "kit/filters.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/icon.h"
#include "kit/more_row.h"
#include "kit/table.h"
#include "kit/table_cells.h"
#include "kit/tinted_box.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <chrono>

namespace velto::tills {

namespace {

// Turns an empty string into no value, so a query entry with a key and nothing after it
// ("teller=") means no filter rather than a filter on the empty id.
std::optional<QString> sectionNonEmpty(const std::optional<QString> &value)
{
    return value && !value->isEmpty() ? value : std::nullopt;
}

// Accepts exactly "true" and "1". An absent key, "0", "yes" and "True" all give false, as the
// comparison is case-sensitive.
bool sectionFlag(const std::optional<QString> &value)
{
    return value == std::optional<QString>(QStringLiteral("true"))
           || value == std::optional<QString>(QStringLiteral("1"));
}

// Scans in the query's own order and returns at the first match, so an earlier entry wins over a
// later one with the same key. A key that is present with an empty value still returns that empty
// string; callers that want it dropped pass the result through sectionNonEmpty.
std::optional<QString> queryLookup(const TillsQuery &query, const char *key)
{
    for (const auto &[name, value] : query) {
        if (name == QLatin1String(key))
            return value;
    }
    return std::nullopt;
}

QString tillTimeText(const state::DashFormat &format, const api::ApiDateTime &instant)
{
    // A formatter that throws must not take the whole row down with it, so any std::exception
    // becomes the missing-value text.
    try {
        return format.fmtDateTime(state::Instant(instant));
    } catch (const std::exception &) {
        return state::kMissingText;
    }
}

// No amount exports as an empty value while an amount of zero exports as 0, which keeps "not
// counted yet" apart from "counted and equal". The number handed over is the raw piastre count.
state::ExportValue tillsOptionalMoney(const std::optional<state::Piastres> &amount)
{
    return amount ? state::ExportValue(amount->value()) : state::ExportValue();
}

// The badges of a history row: a table row has the height of one line of them, so the cell asks
// for the height of its first line at the width it has and is centred on it; the badges past it
// stay out of sight instead of showing a cut fragment of a second line. A card gives the cell the
// height of all its lines.
class BadgeCell : public QWidget
{
public:
    using QWidget::QWidget;
    // The hint pairs the natural width of all badges with the height of the first line at the
    // current width. With badges 300 wide in a cell resized to 180, it asks for 300 by the height
    // of the line that fits in 180. The layout must be a DashWrapLayout, since the cast is
    // unchecked; the status column's createCell installs one.
    [[nodiscard]] QSize sizeHint() const override
    {
        const auto *wrap = static_cast<const kit::DashWrapLayout *>(layout());
        const QSize natural = wrap->sizeHint();
        // Until a widget has been resized, width() returns Qt's default and not a width anyone
        // chose, so WA_Resized decides whether it can be used. The minimum keeps a cell wider than
        // its badges from measuring more than they need.
        const int width = testAttribute(Qt::WA_Resized) ? std::min(this->width(), natural.width())
                                                        : natural.width();
        return {natural.width(), wrap->firstRunHeight(width)};
    }
};

// Empties the layout so that it can be filled again. takeAt() hands over the item, which is
// deleted here, but not the widget in it, which needs its own deletion.
void clearSectionLayout(QVBoxLayout *layout)
{
    while (auto *item = layout->takeAt(0)) {
        if (auto *widget = item->widget()) {
            // Deletion waits for the event loop, so a widget whose own handler led to this rebuild
            // is not destroyed while that handler still runs. Hiding it first keeps the old body
            // from showing over the new one in the meantime.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace

// Writes the opening time alone for a till without a close, otherwise opening, arrow, close. The
// two times are isolated separately, so the text of one does not reorder the other in a
// right-to-left line.
QString tillRangeText(const state::DashFormat &format, const api::Till &till)
{
    QString range = state::isolate(tillTimeText(format, till.openedAt));
    if (!till.closedAt)
        return range;
    // Starts with the full date and time; the block below replaces it with the shorter form when
    // that is unambiguous, and a failure there leaves this text in place.
    QString closed = tillTimeText(format, *till.closedAt);
    const state::Instant opened(till.openedAt);
    const state::Instant close(*till.closedAt);
    // A close within 24 hours needs no date: opened at 22:00 and closed at 03:00 is 5 hours, so
    // "03:00" can only be the next morning. At exactly 24 hours the same clock time comes round
    // again, so the date stays. A close before the opening keeps its date too, because the time
    // alone would read as a later one.
    if (close >= opened && close - opened < std::chrono::hours(24)) {
        try {
            closed = format.fmtTime(close);
        } catch (const std::exception &) {
        }
    }
    // The arrow points the way the line reads: from the opening to the close.
    return range + (format.isArabic() ? QStringLiteral(" ← ") : QStringLiteral(" → "))
           + state::isolate(closed);
}

// Reads the page's filters out of the query. Whatever it does not recognise is dropped without an
// error, so a mistyped link opens the page with fewer filters.
TillsSearch TillsSearch::fromQuery(const TillsQuery &query)
{
    TillsSearch search;
    search.report = sectionNonEmpty(queryLookup(query, "report"));
    const auto status = queryLookup(query, "status");
    // Just these three spellings are taken over; any other status, the empty one included, leaves
    // search.status unset, which is the same as not filtering by status.
    if (status == std::optional<QString>(QStringLiteral("open"))
        || status == std::optional<QString>(QStringLiteral("closed"))
        || status == std::optional<QString>(QStringLiteral("force_closed")))
        search.status = status;
    search.teller = sectionNonEmpty(queryLookup(query, "teller"));
    search.device = sectionNonEmpty(queryLookup(query, "device"));
    search.flagged = sectionFlag(queryLookup(query, "flagged"));
    search.today = sectionFlag(queryLookup(query, "today"));
    return search;
}

namespace {

// Adds the "bills" and "old" items, in that order. For both, a notice in hand gives its count, a
// failed read without one leaves the value unset, and a read still under way gives 0 together with
// the loading flag.
void appendBillItems(const state::Translator &t,
                     const platform::AsyncValue<api::OpenBillsNotice> &notice,
                     std::vector<kit::DashLedgerItem> &items)
{
    using design::DashTone;
    const bool noticeFailed = state::failedFirst(notice);
    const api::OpenBillsNotice *bills = notice.value();
    const bool noticeAwaiting = state::awaitingFirst(notice);

    kit::DashLedgerItem billsItem;
    billsItem.id = QStringLiteral("bills");
    billsItem.label = t(QStringLiteral("tills.openBills"));
    // The notice is tested before the failure, so a count that is in hand is shown whatever the
    // state of the latest read.
    if (bills)
        billsItem.value = double(bills->openBillsCount);
    else if (!noticeFailed)
        billsItem.value = 0.0;
    billsItem.icon = QStringLiteral("receipt-text");
    if (bills && bills->openBillsCount > 0)
        billsItem.caption = QString(); // filled by the page's formatter
    billsItem.loading = noticeAwaiting;
    items.push_back(billsItem);

    kit::DashLedgerItem oldItem;
    oldItem.id = QStringLiteral("old");
    state::TranslateOptions hours;
    // The label names the age limit, which comes from the notice; 3 hours stands in until there is
    // one, so the label is complete while the item loads.
    hours.args["hours"] = bills ? bills->oldBillHours : 3;
    oldItem.label = t(QStringLiteral("tills.oldBillsKpi"), hours);
    const qint64 old = bills ? bills->oldBillsCount : 0;
    if (bills || !noticeFailed)
        oldItem.value = double(old);
    oldItem.icon = QStringLiteral("alert-triangle");
    // One old bill is enough for the warning tone. Without a notice the count is 0, so an unknown
    // number stays neutral.
    oldItem.tone = old >= 1 ? DashTone::Warning : DashTone::Neutral;
    oldItem.loading = noticeAwaiting;
    items.push_back(oldItem);
}

// Takes the items by value and returns them, so the caller moves its vector in and gets it back
// with one item more.
std::vector<kit::DashLedgerItem> appendFlaggedItem(const state::Translator &t,
                                                   const QList<api::Till> &listed,
                                                   bool listAwaiting, bool listFailed,
                                                   std::vector<kit::DashLedgerItem> items)
{
    using design::DashTone;
    kit::DashLedgerItem flaggedItem;
    flaggedItem.id = QStringLiteral("flagged");
    flaggedItem.label = t(QStringLiteral("tills.flaggedKpi"));
    // Counts among the rows it is given, using the same isFlaggedTill as the export's flagged
    // column, so the two agree on what a flagged till is.
    const auto flagged = std::count_if(listed.begin(), listed.end(), isFlaggedTill);
    // A failed list leaves the value unset: a 0 here would claim that no till is flagged.
    if (!listFailed)
        flaggedItem.value = double(flagged);
    flaggedItem.tone = flagged >= 1 ? DashTone::Warning : DashTone::Neutral;
    flaggedItem.loading = listAwaiting;
    items.push_back(flaggedItem);
    return items;
}

} // namespace

// The items come out in the order open, bills, old, flagged. A null readable drops the two bill
// items, which leaves two items instead of four. The open count comes from its own read, while the
// flagged count comes from the listed rows and their own loading and failure flags.
std::vector<kit::DashLedgerItem>
tillsKpiItems(const state::Translator &t, const platform::AsyncValue<QList<api::Till>> &open,
              const platform::AsyncValue<api::OpenBillsNotice> *readable,
              const QList<api::Till> &listed, bool listAwaiting, bool listFailed)
{
    using design::DashTone;
    const bool openFailed = state::failedFirst(open);
    const int openCount = open.value() ? int(open.value()->size()) : 0;
    std::vector<kit::DashLedgerItem> items;

    kit::DashLedgerItem openItem;
    openItem.id = QStringLiteral("open");
    openItem.label = t(QStringLiteral("tills.openNow"));
    // While the first read is under way the value is 0 with the loading flag set; a failure leaves
    // it unset, so the ledger does not report zero open tills when the answer is unknown.
    if (!openFailed)
        openItem.value = openCount;
    openItem.icon = QStringLiteral("clock");
    // Success needs a known, non-zero count; no open tills and a failed read are both neutral.
    openItem.tone = openCount >= 1 && !openFailed ? DashTone::Success : DashTone::Neutral;
    openItem.loading = state::awaitingFirst(open);
    items.push_back(openItem);
    if (readable)
        appendBillItems(t, *readable, items);
    return appendFlaggedItem(t, listed, listAwaiting, listFailed, std::move(items));
}

// Chooses between two sentences: the one with a "since" time when the notice has any, and the
// plain count when it has neither the oldest bill's time nor the last close.
QString openBillsText(const state::Translator &t, const state::DashFormat &format,
                      const api::OpenBillsNotice &notice)
{
    state::TranslateOptions options;
    options.count = double(notice.openBillsCount);
    options.args["count"] = notice.openBillsCount;
    // "Open since" is the oldest bill's own time, which agrees with the count of old bills and
    // stays put when a till closes; the last close stands in only when no bill time is known.
    const auto since = notice.oldestOpenedAt ? notice.oldestOpenedAt : notice.since;
    if (!since)
        return t(QStringLiteral("tills.openBillsCount"), options);
    options.args["since"] = tillTimeText(format, *since).toStdString();
    return t(QStringLiteral("tills.openBillsNotice"), options);
}

// Lays out the sentence, the amount and, where needed, the old-bills pill in a wrapping row, so a
// narrow section breaks between them. The texts are fixed at construction; OpenNowSection::apply()
// makes a new line when the notice changes.
OpenBillsLine::OpenBillsLine(platform::ProviderContainer &container,
                             const api::OpenBillsNotice &notice, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("open-bills-notice"));
    const state::Translator t = container.read(state::tProvider);
    const state::DashFormat format = container.read(state::formatProvider);
    const auto &colors = design::VeltoTheme::of(this).colors();
    auto *wrap = new kit::DashWrapLayout(this, 4, 4);
    wrap->setContentsMargins(0, 0, 0, 0);
    m_main = kit::styledLabel(openBillsText(t, format, notice), design::DashType::body(),
                              colors.text, this);
    wrap->addWidget(m_main);
    // The parentheses are put inside the isolated run with the amount, so that in an Arabic line
    // they stay around the figure. The leading space is outside it.
    m_amount = kit::styledLabel(QStringLiteral(" ")
                                    + state::isolate(QStringLiteral("(")
                                                     + format.fmtMoney(notice.openBillsAmount)
                                                     + QStringLiteral(")")),
                                design::DashType::mono().withSize(12), colors.textMuted, this);
    m_amount->setObjectName(QStringLiteral("open-bills-amount"));
    wrap->addWidget(m_amount);
    // The pill appears from one old bill up; a notice with open bills that are all recent shows
    // just the count and the amount.
    if (notice.oldBillsCount > 0) {
        state::TranslateOptions options;
        options.count = double(notice.oldBillsCount);
        options.args["count"] = notice.oldBillsCount;
        options.args["hours"] = notice.oldBillHours;
        // The pill is created without a parent; adding it to the layout of this widget gives it
        // one.
        wrap->addWidget(tillPillWidget({QStringLiteral("old-bills"),
                                        t(QStringLiteral("tills.oldBills"), options),
                                        design::DashTone::Warning, QString()}));
    }
}

// Joins device code, device label and time open with a middle dot, as in "T1 · Front desk · "
// followed by the elapsed time. An absent or empty code or label is skipped together with its dot,
// so no separator is left hanging; the last part is present in any case.
QString openTillSubtitle(const state::DashFormat &format, const api::Till &till)
{
    QStringList parts;
    if (till.deviceCode && !till.deviceCode->isEmpty())
        parts.append(*till.deviceCode);
    if (till.deviceLabel && !till.deviceLabel->isEmpty())
        parts.append(*till.deviceLabel);
    // Both instants go through the same floorMillis before the subtraction, so the difference is
    // between two values of the same unit and precision.
    const auto openedMs = state::floorMillis(state::Instant(till.openedAt));
    const auto nowMs = state::floorMillis(format.now());
    // A till without a readable opening time has the zero instant.
    parts.append(till.openedAt.time_since_epoch().count() == 0
                     ? state::kMissingText
                     : format.fmtElapsedMs(nowMs - openedMs));
    return parts.join(QStringLiteral(" · "));
}

// One open till as a tappable card: tile, name over subtitle, badges, opening cash. The text
// column has the stretch, so it takes up the spare width and pushes the badges and the amount to
// the far end.
OpenNowRow::OpenNowRow(platform::ProviderContainer &container, const api::Till &till,
                       std::function<void(const QString &)> openReport, QWidget *parent)
    : kit::DashCard(nullptr, parent, 12)
{
    setObjectName(QStringLiteral("open-now-") + till.id);
    const state::Translator t = container.read(state::tProvider);
    const state::DashFormat format = container.read(state::formatProvider);
    const auto &colors = design::VeltoTheme::of(this).colors();
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The glyph tile: a success-tinted square with the wallet, hidden from assistive technology.
    // A success-tinted square, painted in the theme it is shown in: a style sheet's colour stayed
    // the light theme's after a live switch.
    auto *tile = new kit::DashPaintedBox(
        [](const design::VeltoColors &c) {
            return design::DashToneColors::soft(design::DashTone::Success, c);
        },
        nullptr, 10);
    tile->setObjectName(QStringLiteral("open-now-tile"));
    tile->setFixedSize(36, 36);
    kit::dashDecorative(tile);
    auto *glyph = new kit::DashIcon(QStringLiteral("wallet"), 16, tile);
    // Centres the 16-pixel glyph in the 36-pixel tile: (36 - 16) / 2 = 10 on both axes. The tile
    // has no layout, so a change of either size needs a new offset.
    glyph->move(10, 10);
    row->addWidget(tile, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name
        = kit::styledLabel(till.tellerName, design::DashType::bodyStrong(), colors.text, content);
    m_name->setObjectName(QStringLiteral("open-now-name"));
    texts->addWidget(m_name);
    m_subtitle = kit::styledLabel(openTillSubtitle(format, till), design::DashType::small(),
                                  colors.textMuted, content);
    m_subtitle->setObjectName(QStringLiteral("open-now-subtitle"));
    texts->addWidget(m_subtitle);
    // A Latin name and a subtitle that starts with the device code start beside the glyph in an
    // Arabic row, not at the far end by the amount.
    kit::dashKeepAtStart(m_name);
    kit::dashKeepAtStart(m_subtitle);
    row->addLayout(texts, 1);
    // The badges sit in a widget of their own so that resizeEvent can hide them in one step. The
    // widget exists even when the till has no badge, which lets resizeEvent use it without a
    // check.
    m_badges = new QWidget;
    m_badges->setObjectName(QStringLiteral("open-now-badges"));
    auto *badgeRow = new QHBoxLayout(m_badges);
    badgeRow->setContentsMargins(0, 0, 0, 0);
    badgeRow->setSpacing(6);
    if (const auto pill = verificationPill(t, till.verification.value()))
        badgeRow->addWidget(tillPillWidget(*pill));
    // A null result means that the till has nothing to flag, and then no badge is added.
    if (auto *flag = flagBadge(container, till, {}))
        badgeRow->addWidget(flag);
    row->addWidget(m_badges, 0, Qt::AlignVCenter);
    auto *money = kit::styledLabel(kit::dashFigure(format.fmtMoney(till.openingCash)),
                                   design::DashType::monoStrong(), colors.text, content);
    money->setObjectName(QStringLiteral("open-now-money"));
    row->addWidget(money, 0, Qt::AlignVCenter);
    setChild(content);
    setSemanticLabel(till.tellerName);
    // The handlers run long after the constructor, when the till reference may be gone, so they
    // capture a copy of the id.
    const QString id = till.id;
    setOnTap([openReport, id] {
        // The callback may be empty, and calling an empty std::function throws, so a section built
        // without one gives rows that do nothing on a tap.
        if (openReport)
            openReport(id);
    });
    // The container is captured by address and must therefore outlive the row.
    setOnIntent([c = &container, id] { warmTillReport(*c, id); });
}

// Below 640 pixels the badges give up their room to the name and the amount: at 639 they are
// hidden, at 640 they are back. The base class handles the event first so that the card does its
// own resizing.
void OpenNowRow::resizeEvent(QResizeEvent *event)
{
    kit::DashCard::resizeEvent(event);
    m_badges->setVisible(width() >= 640);
}

// Creates an empty layout and nothing else; there is no content until the first apply(). The
// container is held by reference and must outlive the section.
OpenNowSection::OpenNowSection(platform::ProviderContainer &container,
                               std::function<void(const QString &)> openReport,
                               std::function<void()> retry, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_openReport(std::move(openReport))
    , m_retry(std::move(retry))
{
    setObjectName(QStringLiteral("open-now"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
}

// Names the body on show, one of the four strings chosen in apply(), or an empty string before the
// first apply(). It reads the property from the content widget, so it describes what was built
// last.
QString OpenNowSection::bodyKey() const
{
    return m_content ? m_content->property("tillsBody").toString() : QString();
}

// Picks the body, compares a signature of the data with the one last built, and rebuilds the whole
// content when they differ. An unchanged signature returns early and keeps the existing widgets,
// so repeated calls with the same data cause no flicker.
void OpenNowSection::apply(const platform::AsyncValue<QList<api::Till>> &open,
                           const std::optional<api::OpenBillsNotice> &notice)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    QString body;
    // The order matters: loading and failure are ruled out before the value is looked at, so
    // "empty" means a read without tills and not one still awaited. The last branch is reached
    // just with a non-empty list, which the list body below relies on when it dereferences
    // open.value().
    if (state::awaitingFirst(open))
        body = QStringLiteral("open-now-loading");
    else if (state::failedFirst(open))
        body = QStringLiteral("open-now-error");
    else if (!open.value() || open.value()->isEmpty())
        body = QStringLiteral("open-now-empty");
    else
        body = QStringLiteral("open-now-list");
    // The language is part of the signature because the same data needs new texts after a switch,
    // and the loading flag because the error body is built with it: a retry under way changes that
    // flag alone.
    QStringList signature{body, t.language(), QString::number(open.isLoading())};
    if (open.value()) {
        for (const auto &till : *open.value())
            signature << till.id << till.tellerName << QString::number(till.openingCash.value())
                      << till.verification.value() << QString::number(till.openedWhileAnotherOpen);
    }
    // Without a notice nothing is appended, so its arrival or disappearance changes the signature.
    // A missing time is written as 0.
    if (notice)
        signature << QString::number(notice->openBillsCount)
                  << QString::number(notice->openBillsAmount.value())
                  << QString::number(notice->oldBillsCount) << QString::number(notice->oldBillHours)
                  << QString::number(notice->since ? notice->since->time_since_epoch().count() : 0)
                  << QString::number(notice->oldestOpenedAt
                                         ? notice->oldestOpenedAt->time_since_epoch().count()
                                         : 0);
    const QString joined = signature.join(QLatin1Char('|'));
    // The check on m_content makes the first call build in any case.
    if (joined == m_signature && m_content)
        return;
    m_signature = joined;
    // The old content goes before the new one is created, so the layout holds one content widget
    // at a time. m_content still points at the old widget until the next statement replaces it.
    clearSectionLayout(m_layout);

    m_content = new QWidget;
    m_content->setProperty("tillsBody", body);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *header = new kit::DashSectionHeader(t(QStringLiteral("tills.openNow")));
    // Only a read that came back is counted: a failed or loading one shows no count.
    const bool counted
        = body != QStringLiteral("open-now-loading") && body != QStringLiteral("open-now-error");
    const int count = open.value() ? int(open.value()->size()) : 0;
    // An empty list is counted too and shows 0 without a tone; from one till up the count takes
    // the success tone.
    if (counted)
        header->setCount(m_container.read(state::formatProvider).fmtNumber(double(count)),
                         count > 0 ? std::optional<design::DashTone>(design::DashTone::Success)
                                   : std::nullopt);
    column->addWidget(header);
    // Depends on the notice alone, so the bills line also stands above a loading, failed or empty
    // list of tills. With no open bills it is left out.
    if (notice && notice->openBillsCount > 0)
        column->addWidget(new OpenBillsLine(m_container, *notice));
    QWidget *content = nullptr;
    if (body == QStringLiteral("open-now-loading")) {
        content = kit::dashSkeleton(std::nullopt, 72, 12);
    } else if (body == QStringLiteral("open-now-error")) {
        // The error body gets the retry callback and the loading flag, so it can show that a retry
        // is already running.
        content = new kit::DashErrorState(state::requestErrorText(open.error(), t), m_retry,
                                          open.isLoading());
    } else if (body == QStringLiteral("open-now-empty")) {
        content = new kit::DashEmptyState(t(QStringLiteral("tills.noOpenTill")),
                                          t(QStringLiteral("tills.noOpenHint")),
                                          QStringLiteral("wallet"));
    } else {
        auto *list = new kit::DashListCard;
        const QList<api::Till> &tills = *open.value();
        // kit::dashRowsShown limits how many rows are built. Tills past the limit are summed up in
        // one last row: with 60 tills and 50 shown, it speaks of 10 more.
        const qsizetype shown = kit::dashRowsShown(tills.size());
        for (qsizetype index = 0; index < shown; ++index)
            list->addRow(new OpenNowRow(m_container, tills[index], m_openReport));
        if (shown < tills.size())
            list->addRow(new kit::DashMoreRow(state::moreRowsText(
                m_container.read(state::formatProvider), t, tills.size() - shown)));
        content = list;
    }
    // The content carries the body key as its object name, so the name tells which of the four
    // bodies it is.
    content->setObjectName(body);
    column->addWidget(content);
    m_layout->addWidget(m_content);
}

// Lists each teller once, in the order of first appearance. Tills of t1, t2 and t1 give two
// choices, and t1 takes the name on its first till. Matching is by id, so two tellers with the
// same name stay two choices.
std::vector<std::pair<QString, QString>> tellerChoices(const QList<api::Till> &listed)
{
    std::vector<std::pair<QString, QString>> choices;
    for (const auto &till : listed) {
        if (std::none_of(choices.begin(), choices.end(),
                         [&](const auto &choice) { return choice.first == till.tellerId; }))
            choices.emplace_back(till.tellerId, till.tellerName);
    }
    return choices;
}

// Works like tellerChoices, with the device id as the key. The label comes from the first till
// listed for that device: its label, else its code, else the missing-value text.
std::vector<std::pair<QString, QString>> deviceChoices(const QList<api::Till> &listed)
{
    std::vector<std::pair<QString, QString>> choices;
    for (const auto &till : listed) {
        // A till without a device id cannot be filtered by device, as an empty id in the query
        // reads as no filter, so it offers no choice.
        if (!till.deviceId || till.deviceId->isEmpty())
            continue;
        if (std::any_of(choices.begin(), choices.end(),
                        [&](const auto &choice) { return choice.first == *till.deviceId; }))
            continue;
        QString label = state::kMissingText;
        if (till.deviceLabel && !till.deviceLabel->isEmpty())
            label = *till.deviceLabel;
        else if (till.deviceCode && !till.deviceCode->isEmpty())
            label = *till.deviceCode;
        choices.emplace_back(*till.deviceId, label);
    }
    return choices;
}

namespace {

// The teller's name over the till's open span, cut at its logical end when narrow.
pages::ListColumn<api::Till> tellerColumn(platform::ProviderContainer &container)
{
    using T = state::ExcelColumnType;
    // Reads the formatter at each call instead of keeping one, so cells bound later use the
    // current settings. The column label, in contrast, is translated once, when the column is
    // built.
    const auto format = [&container] { return container.read(state::formatProvider); };
    const state::Translator t = container.read(state::tProvider);
    pages::ListColumn<api::Till> teller;
    teller.key = QStringLiteral("teller");
    teller.label = t(QStringLiteral("tills.teller"));
    teller.text = [](const api::Till &till) { return till.tellerName; };
    // Wide enough at 1280 for a range that closed within the day, next to every other column.
    teller.flex = 4;
    teller.minWidth = 150;
    teller.phoneRole = kit::DashPhoneRole::Title;
    // The object names given here are the contract with bindCell, which finds the labels by them
    // and uses the results unchecked; a name must be changed in both places.
    teller.createCell = [](QWidget *parent) {
        auto *cell = new QWidget(parent);
        auto *column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 6, 0, 6);
        column->setSpacing(2);
        auto *name = new QLabel(cell);
        name->setObjectName(QStringLiteral("teller-name"));
        name->setFont(design::DashType::bodyStrong().font());
        // Elided at its logical end when the column is narrow, never cut mid-glyph at its start.
        auto *range = new design::VeltoClippedText(QString(), cell);
        range->setObjectName(QStringLiteral("teller-range"));
        range->setTextStyle(design::DashType::mono().withSize(11));
        column->addWidget(name);
        column->addWidget(range);
        return cell;
    };
    teller.bindCell = [format](QWidget *cell, const api::Till &till,
                               const kit::DashCellContext &context) {
        const state::DashFormat f = format();
        auto *name = cell->findChild<QLabel *>(QStringLiteral("teller-name"));
        name->setText(till.tellerName);
        // The name's own script sets the direction its letters run in, whereas the alignment below
        // follows the row.
        if (const auto direction = kit::dashTextDirectionOf(till.tellerName))
            name->setLayoutDirection(*direction);
        // A name written the other way still starts where the row reads from.
        name->setAlignment(
            Qt::AlignVCenter
            | kit::dashStartEdge(context.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight));
        const QString range = tillRangeText(f, till);
        auto *shown = cell->findChild<design::VeltoClippedText *>(QStringLiteral("teller-range"));
        shown->setText(range);
        // The label may clip the range, so the tooltip carries all of it.
        shown->setToolTip(range);
    };
    teller.exportType = T::Text;
    teller.exportWidth = 22;
    return teller;
}

// The counted cash against the expected, in the danger tone when they differ.
pages::ListColumn<api::Till> discrepancyColumn(platform::ProviderContainer &container)
{
    using T = state::ExcelColumnType;
    const auto format = [&container] { return container.read(state::formatProvider); };
    using state::ExportValue;
    const state::Translator t = container.read(state::tProvider);
    pages::ListColumn<api::Till> discrepancy;
    discrepancy.key = QStringLiteral("discrepancy");
    discrepancy.label = t(QStringLiteral("tills.discrepancy"));
    discrepancy.text = [format](const api::Till &till) {
        return discrepancyText(format(), till.cashDiscrepancy);
    };
    discrepancy.numeric = true;
    discrepancy.minWidth = 130;
    discrepancy.createCell = [](QWidget *parent) {
        auto *label = new QLabel(parent);
        label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        // On the table's base a label would draw with the Text role and drop its tone.
        label->setForegroundRole(QPalette::WindowText);
        return static_cast<QWidget *>(label);
    };
    // Font, property and colour are set in both cases, so a label bound to another till does not
    // keep the danger look of the one before.
    discrepancy.bindCell = [format](QWidget *cell, const api::Till &till,
                                    const kit::DashCellContext &context) {
        auto *label = static_cast<QLabel *>(cell);
        label->setObjectName(QStringLiteral("discrepancy-") + till.id);
        // Off means a discrepancy that is known and not zero. A shortage of 500 piastres and a
        // surplus of 500 are both off; a zero and a missing discrepancy are both muted.
        const bool off = till.cashDiscrepancy && !till.cashDiscrepancy->isZero();
        label->setText(kit::dashFigure(discrepancyText(format(), till.cashDiscrepancy)));
        label->setFont((off ? design::DashType::monoStrong() : design::DashType::mono()).font());
        // The colours passed with the cell take precedence; without them the label's own theme
        // supplies them.
        const auto &colors
            = context.colors ? *context.colors : design::VeltoTheme::of(label).colors();
        const QColor color
            = off ? design::DashToneColors::foreground(design::DashTone::Danger, colors)
                  : colors.textMuted;
        label->setProperty("tillsTone", off ? QStringLiteral("danger") : QStringLiteral("muted"));
        // Works on a copy of the palette and changes one role, so the label's other colours stay
        // as they were. WindowText is the role that createCell chose for drawing the text.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    };
    discrepancy.exportType = T::Money;
    discrepancy.exportWidth = 14;
    discrepancy.exportValue
        = [](const api::Till &till) { return tillsOptionalMoney(till.cashDiscrepancy); };
    return discrepancy;
}

} // namespace

// Defines table and export in one list, whose order is the order of the vector. Columns with
// inTable set to false carry just export fields and no text or cell: opening time, closing cash,
// flag and disagreement count. The callbacks capture the container by reference, so it must
// outlive the returned columns.
std::vector<pages::ListColumn<api::Till>>
tillsColumns(platform::ProviderContainer &container,
             std::function<void(const QString &)> openReport, std::function<bool()> branchColumn)
{
    using T = state::ExcelColumnType;
    using state::ExportValue;
    const state::Translator t = container.read(state::tProvider);
    const auto format = [&container] { return container.read(state::formatProvider); };
    std::vector<pages::ListColumn<api::Till>> columns;
    pages::ListColumn<api::Till> opened;
    opened.key = QStringLiteral("opened");
    opened.label = t(QStringLiteral("tills.opened"));
    opened.inTable = false;
    opened.exportType = T::DateTime;
    opened.exportWidth = 20;
    opened.exportValue
        = [](const api::Till &till) { return ExportValue(state::Instant(till.openedAt)); };
    columns.push_back(opened);
    columns.push_back(tellerColumn(container));
    {
        pages::ListColumn<api::Till> branch;
        branch.key = QStringLiteral("branch");
        branch.label = t(QStringLiteral("tills.branch"));
        branch.text = [](const api::Till &till) {
            const auto &name = till.branchName;
            return name && !name->isEmpty() ? *name : state::kMissingText;
        };
        branch.flex = 2;
        branch.minWidth = 120;
        // The caller's predicate decides whether the branch column is shown.
        branch.shownWhen = branchColumn;
        branch.exportType = T::Text;
        columns.push_back(branch);
    }
    pages::ListColumn<api::Till> device;
    device.key = QStringLiteral("device");
    device.label = t(QStringLiteral("tills.device"));
    device.text = tillDeviceText;
    device.flex = 2;
    device.minWidth = 110;
    device.exportType = T::Text;
    device.exportWidth = 22;
    // The device as the page names it, code and name.
    device.exportValue = [](const api::Till &till) {
        // The missing-value text is meant for the screen; in the export such a device becomes an
        // empty cell. The text is compared with kMissingText, so tillDeviceText has to return
        // exactly that constant for this to work.
        const QString text = tillDeviceText(till);
        return ExportValue(text == state::kMissingText ? QString() : text);
    };
    columns.push_back(device);
    pages::ListColumn<api::Till> status;
    status.key = QStringLiteral("status");
    status.label = t(QStringLiteral("common.status"));
    status.text = [&container](const api::Till &till) {
        return tillStatusLabel(container.read(state::tProvider), till.status.value());
    };
    status.flex = 3;
    status.minWidth = 140;
    // The wrap layout is installed together with the cell because BadgeCell::sizeHint() casts to
    // it without a check.
    status.createCell = [](QWidget *parent) {
        auto *cell = new BadgeCell(parent);
        auto *wrap = new kit::DashWrapLayout(cell, 6, 4);
        wrap->setContentsMargins(0, 4, 0, 4);
        return static_cast<QWidget *>(cell);
    };
    status.bindCell = [&container, openReport](QWidget *cell, const api::Till &till,
                                               const kit::DashCellContext &) {
        cell->setObjectName(QStringLiteral("till-badges-") + till.id);
        // A cell can be bound more than once, and without this the badges of the previous till
        // would stay in front of the new ones.
        kit::dashClearCell(cell);
        auto *layout = cell->layout();
        // Each badge is shown explicitly: setParent() leaves a widget hidden, and a child added to
        // a parent that is already visible does not appear by itself.
        for (auto *badge : tillBadges(container, till, openReport)) {
            badge->setParent(cell);
            layout->addWidget(badge);
            badge->show();
        }
    };
    status.exportType = T::Text;
    status.exportWidth = 14;
    columns.push_back(status);
    pages::ListColumn<api::Till> opening;
    opening.key = QStringLiteral("opening");
    opening.label = t(QStringLiteral("tills.openingCash"));
    opening.text = [format](const api::Till &till) { return format().fmtMoney(till.openingCash); };
    opening.numeric = true;
    opening.minWidth = 130;
    opening.exportType = T::Money;
    opening.exportWidth = 14;
    opening.exportValue
        = [](const api::Till &till) { return ExportValue(till.openingCash.value()); };
    columns.push_back(opening);
    pages::ListColumn<api::Till> closing;
    closing.key = QStringLiteral("closing");
    closing.label = t(QStringLiteral("tills.closingCash"));
    closing.inTable = false;
    closing.exportType = T::Money;
    closing.exportWidth = 14;
    // A till that has no declared closing cash exports an empty cell, not 0.
    closing.exportValue
        = [](const api::Till &till) { return tillsOptionalMoney(till.closingCashDeclared); };
    columns.push_back(closing);
    columns.push_back(discrepancyColumn(container));
    pages::ListColumn<api::Till> flagged;
    flagged.key = QStringLiteral("flagged");
    flagged.label = t(QStringLiteral("tills.flagged"));
    flagged.inTable = false;
    flagged.exportType = T::Text;
    flagged.exportWidth = 10;
    // What the page counts as a flagged till: opened while another was open, or its
    // reconciliation disagreed.
    flagged.exportValue = [](const api::Till &till) {
        return ExportValue(isFlaggedTill(till) ? QStringLiteral(u"✓") : QString());
    };
    columns.push_back(flagged);
    pages::ListColumn<api::Till> reconciliation;
    reconciliation.key = QStringLiteral("reconciliation");
    reconciliation.label = t(QStringLiteral("tills.reconciliation.title"));
    reconciliation.inTable = false;
    reconciliation.exportType = T::Integer;
    reconciliation.exportWidth = 10;
    // Exports the number of disagreements and leaves the cell empty for 0, so the rows that need
    // attention stand out in the sheet.
    reconciliation.exportValue = [](const api::Till &till) {
        return till.disagreementCount != 0 ? ExportValue(std::int64_t(till.disagreementCount))
                                           : ExportValue();
    };
    columns.push_back(reconciliation);
    return columns;
}

// Puts a heading over a table that the caller has built. Adding the table to the layout makes it a
// child of this section, which then deletes it; its stretch of 1 gives it the height that the
// heading leaves.
AllTillsSection::AllTillsSection(platform::ProviderContainer &container, kit::DashDataTable *table,
                                 QWidget *parent)
    : QWidget(parent)
    , m_table(table)
{
    setObjectName(QStringLiteral("all-tills"));
    const state::Translator t = container.read(state::tProvider);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_header = new kit::DashSectionHeader(t(QStringLiteral("tills.history")));
    layout->addWidget(m_header);
    layout->addWidget(m_table, 1);
}

// Takes text that is already formatted and passes it to the heading as it is.
void AllTillsSection::setCount(const QString &count)
{
    m_count = count;
    m_header->setCount(m_count);
}

} // namespace velto::tills
