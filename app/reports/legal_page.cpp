/*
 * Builds the legal report page, which has one tax tab and a set of audit trail tabs that share one
 * view and one export path. Each tab hands pages::ReportPage callbacks for its view, the values it
 * reads, its export button's state and its export run. LegalTaxView and LegalAuditView watch the
 * scope, turn it into an organisation range, watch the matching provider and rebuild their body
 * when what they show has changed. After a rebuild or a new value they call back to the page,
 * which turns the export button on or off. The page keeps its own copy of the tax report for the
 * export, while a trail is read again from the container when it is needed.
 */
#include "reports/legal_page.h"

#include "reports/data/legal.h"
#include "reports/data/legal_sheets.h"
#include "reports/data/operations.h"
#include "reports/fin_export.h"
#include "reports/legal_cards.h"

#include "pages/page_route.h"
#include "pages/report_page.h"

#include "kit/buttons.h"
#include "kit/charts.h"
#include "kit/display.h"
#include "kit/equal_row.h"
#include "kit/stats.h"

#include "platform/future.h"
#include "state/authz/authz.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/errors/request_error.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace velto::reports {

namespace {

// Ids outside the three tax ones fall through to Neutral, so service_charge and net_revenue have
// an icon of their own below but no tone of their own.
design::DashTone legalFigureTone(const QString &id)
{
    if (id == u"tax_collected")
        return design::DashTone::Info;
    if (id == u"refunded_tax")
        return design::DashTone::Warning;
    if (id == u"net_tax_due")
        return design::DashTone::Accent;
    return design::DashTone::Neutral;
}

// Matches the same ids as legalFigureTone. An id not listed here still gets a usable icon, the
// receipt, so a new figure needs no entry to be drawn.
QString legalFigureIcon(const QString &id)
{
    if (id == u"tax_collected")
        return QStringLiteral("percent");
    if (id == u"refunded_tax")
        return QStringLiteral("ban");
    if (id == u"net_tax_due")
        return QStringLiteral("landmark");
    if (id == u"service_charge")
        return QStringLiteral("coins");
    if (id == u"net_revenue")
        return QStringLiteral("trending-up");
    return QStringLiteral("receipt");
}

// A lone figure takes the first cell of a row of them (four from 896 of room, else two), as a
// figure among others would, not the page's whole width.
class LegalOneFigure : public QWidget
{
public:
    explicit LegalOneFigure(kit::DashLedgerItem item)
    {
        setObjectName(QStringLiteral("legal-one-figure"));
        kit::DashStatCardSpec spec;
        spec.label = item.label;
        spec.value = item.value;
        spec.format = item.format;
        spec.icon = item.icon;
        spec.tone = item.tone;
        spec.loading = item.loading;
        m_card = new kit::DashStatCard(std::move(spec));
        m_card->setObjectName(QStringLiteral("legal-figure-") + item.id);
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        line->addWidget(m_card);
        // The stretch takes the width the card leaves, which keeps the card at the leading edge of
        // the row.
        line->addStretch(1);
    }

protected:
    // The card's width is fixed by hand on every resize, because a layout with one card and a
    // stretch knows nothing of the cells that are not there.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const int room = event->size().width();
        // The measure here is the widget's own room, not the window's. At 1000 wide there are four
        // cells with gaps of 16, so the card gets (1000 - 48) / 4 = 238; at 500 there are two with
        // a gap of 12, so it gets (500 - 12) / 2 = 244.
        const int cells = room >= 896 ? 4 : 2;
        const int gap = room >= 640 ? 16 : 12;
        // A row of n cells has n - 1 gaps between them. With no room yet the sum goes below zero,
        // and the max keeps the fixed width at 0 or more.
        m_card->setFixedWidth(std::max(0, (room - gap * (cells - 1)) / cells));
    }

private:
    kit::DashStatCard *m_card = nullptr;
};

// The tax tab's six figures in rows of three, as the strip lays six out below 1024 of window: six
// in one row beside the sidebar at 1280 cut the longer labels short ("Taxable sales" and "Net tax
// due" in Arabic). Below 640 the strip's own rows of two hold all six.
class LegalTaxFigures : public QWidget
{
public:
    static constexpr std::size_t kPerRow = 3;

    explicit LegalTaxFigures(std::vector<kit::DashLedgerItem> items)
        : m_items(std::move(items))
        , m_column(new QVBoxLayout(this))
    {
        setObjectName(QStringLiteral("legal-tax-figures"));
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->setSpacing(design::VeltoSpace::xl);
        // Starts in rows of three whatever the window, since the widget has no parent yet and
        // window() would be the widget itself. follow() corrects this once it is shown or resized.
        build(false);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        follow();
    }
    // The layout depends on the window's width, which a resize of this widget may have been
    // measured against before it stood in its final window, so it is checked again on show.
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        follow();
    }

private:
    // Rebuilds only when the window crosses windowSm. Other resizes leave the strips alone, so
    // dragging an edge does not recreate them at each step.
    void follow()
    {
        const bool narrow = window()->width() < design::VeltoSize::windowSm;
        if (narrow != m_narrow)
            build(narrow);
    }
    // Replaces the strips with new ones cut from m_items, which stays whole so that the split can
    // be changed again in either direction.
    void build(bool narrow)
    {
        m_narrow = narrow;
        for (QWidget *strip : m_strips) {
            // Runs from within resize and show events, so the old strips are hidden at once, which
            // takes them out of the layout's reckoning, and are destroyed later from the event
            // loop.
            strip->hide();
            strip->deleteLater();
        }
        m_strips.clear();
        // Narrow puts everything into one strip. With six items and a step of 3 the loop makes [0,
        // 3) and [3, 6). With no items the step may be 0, but the loop does not start, so it
        // cannot run forever.
        const std::size_t step = narrow ? m_items.size() : kPerRow;
        for (std::size_t from = 0; from < m_items.size(); from += step) {
            const auto first = m_items.begin() + std::ptrdiff_t(from);
            // The end is held to the item count, so a last row may be short: seven items in rows
            // of three end with [6, 7).
            const auto last
                = m_items.begin() + std::ptrdiff_t(std::min(m_items.size(), from + step));
            // Compact, as a strip of all six is, whichever way they are split.
            auto *strip = new kit::DashLedgerStrip(std::vector<kit::DashLedgerItem>(first, last),
                                                   true, this);
            m_column->addWidget(strip);
            m_strips.push_back(strip);
        }
    }

    std::vector<kit::DashLedgerItem> m_items;
    QVBoxLayout *m_column;
    std::vector<QWidget *> m_strips;
    bool m_narrow = false;
};

// An audit trail without an amount has its count alone and takes the single card; one with money
// or points has two figures and takes the strip.
QWidget *legalFigures(std::vector<kit::DashLedgerItem> items)
{
    if (items.size() == 1)
        return new LegalOneFigure(std::move(items.front()));
    return new kit::DashLedgerStrip(std::move(items));
}

// A trail with events or a history has something to show and export.
bool legalAuditShown(const std::optional<api::AuditReport> &report)
{
    // A report with a count of 0 but two history events still counts as shown. An absent report,
    // or one with a count of 0 and an absent or empty history, does not.
    return report && (report->totalCount > 0 || (report->history && !report->history->isEmpty()));
}

// Wraps a finished config as the task that the export functions take. The parameter is by value so
// that the coroutine holds its own copy; a reference could outlive the config it points to.
QCoro::Task<state::ExcelConfig> legalConfig(state::ExcelConfig config)
{
    co_return config;
}

} // namespace

shell::DashRoute legalReportRoute()
{
    return pages::pageRoute<LegalReportPage>(QStringLiteral("/reports/legal"));
}

LegalTaxView::LegalTaxView(platform::ProviderContainer &container,
                           std::function<void(const api::TaxReport *)> shown, QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, container, [this] { apply(); })
    , m_shown(std::move(shown))
    , m_box(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("legal-tax"));
    m_box->setContentsMargins(0, 0, 0, 0);
    // The stretch stays the last item. apply() puts the body in at index 0, above it, so a short
    // body sits at the top.
    m_box->addStretch(1);
    apply();
}

// Runs once from the constructor and again whenever a watched value changes. It describes what
// should be on screen as a string, returns if that is what was last built, and otherwise replaces
// the whole body.
void LegalTaxView::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const std::optional<FinRangeKey> query
        = opsOrgRange(m_watcher.watch(state::currentScopeProvider));
    QWidget *body = nullptr;
    QString builtFor = t.language();
    if (!query) {
        // The page is told before the comparison below, so its copy of the report is cleared even
        // when the body needs no rebuild.
        if (m_shown)
            m_shown(nullptr);
        builtFor += QStringLiteral("|no-org");
        if (builtFor == m_builtFor)
            return;
        body = new kit::DashEmptyState(t(QStringLiteral("reports.pickOrg")));
    } else {
        const auto value = m_watcher.watch(legalTaxProvider(*query));
        const api::TaxReport *report = value.value();
        // A failed read is passed on as null even if the value still holds a report, since the
        // error state is then on screen and there is nothing to export.
        if (m_shown)
            m_shown(finFailed(value) ? nullptr : report);
        // The key joins the language, the report's address, the failure and the loading flag. A
        // first load in English gives "en|0|01": no report, not failed, loading. The loading flag
        // is part of it because the error state also shows a retry in progress.
        builtFor += u'|' + QString::number(quintptr(report)) + u'|'
                    + QString::number(finFailed(value)) + QString::number(value.isLoading());
        if (builtFor == m_builtFor)
            return;
        if (finFailed(value)) {
            // The retry runs long after this call has returned, so it holds the container's
            // address and a copy of the range rather than references to locals.
            platform::ProviderContainer *container = &m_watcher.container();
            const FinRangeKey key = *query;
            body = new kit::DashErrorState(
                state::requestErrorText(value.error(), t),
                [container, key] { container->invalidate(legalTaxProvider(key)); },
                value.isLoading(), true);
        } else if (state::awaitingFirst(value) || !report) {
            // Reached before the first answer, and also when a value has settled without a report,
            // so the code below can use report without a check.
            body = new kit::DashSkeleton(std::nullopt, 112);
        } else if (!legalTaxShown(*report)) {
            body = new kit::DashEmptyState(t(QStringLiteral("reports.legal.noVat")),
                                           t(QStringLiteral("reports.legal.noVatHint")),
                                           QStringLiteral("landmark"), nullptr, true);
        } else {
            body = new QWidget;
            auto *column = new QVBoxLayout(body);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(16);
            state::TranslateOptions rate;
            rate.args["rate"] = state::ltr(format.fmtPercent(report->orgTaxRate)).toStdString();
            auto *note = new QLabel(t(QStringLiteral("analytics.tax.rateNote"), rate));
            note->setObjectName(QStringLiteral("legal-rate-note"));
            // Text is shown as written; left to itself, QLabel would guess whether a string is
            // rich text.
            note->setTextFormat(Qt::PlainText);
            note->setFont(design::DashType::small().font());
            // In the palette, which a theme switch carries; a style sheet's colour stays.
            QPalette ink = note->palette();
            ink.setColor(QPalette::WindowText, design::VeltoColors::of(this).textMuted);
            note->setPalette(ink);
            column->addWidget(note);
            std::vector<kit::DashLedgerItem> items;
            for (const LegalTaxFigure &figure : legalTaxFigures(*report)) {
                kit::DashLedgerItem item;
                item.id = figure.id;
                item.label = t(figure.labelKey);
                item.value = state::moneyMeasure(figure.value);
                item.format = kit::DashStatFormat::Money;
                item.icon = legalFigureIcon(figure.id);
                item.tone = legalFigureTone(figure.id);
                items.push_back(std::move(item));
            }
            column->addWidget(new LegalTaxFigures(std::move(items)));
        }
    }
    // Recorded only after a new body has been made, so the early returns above compare with what
    // is really on screen.
    m_builtFor = builtFor;
    // Deleting the old body also takes it out of the layout, so the new one can go in at index 0
    // above the stretch.
    delete m_body;
    m_body = body;
    m_box->insertWidget(0, m_body);
}

LegalAuditView::LegalAuditView(platform::ProviderContainer &container, LegalTab tab,
                               std::function<void(bool)> exportable, QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, container, [this] { apply(); })
    , m_tab(std::move(tab))
    , m_exportable(std::move(exportable))
    , m_box(new QVBoxLayout(this))
{
    // The trail's name is part of the object name, which tells apart the views that share this
    // class.
    setObjectName(QStringLiteral("legal-") + m_tab.name());
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->addStretch(1);
    apply();
}

// Works as LegalTaxView::apply does, with a key that holds the trail as well as the range, and
// reports to the page at the end whether there is something to export.
void LegalAuditView::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const std::optional<FinRangeKey> query
        = opsOrgRange(m_watcher.watch(state::currentScopeProvider));
    QString builtFor = t.language();
    QWidget *body = nullptr;
    if (!query) {
        builtFor += QStringLiteral("|no-org");
        if (builtFor == m_builtFor)
            return;
        // Without a shop the trail asks for one, as every report does, rather than show zeros
        // that read as a shop with nothing to audit.
        body = new kit::DashEmptyState(t(QStringLiteral("reports.pickOrg")));
    } else {
        const LegalAuditKey key{m_tab, *query};
        const auto value = m_watcher.watch(legalAuditProvider(key));
        const api::AuditReport *report = value.value();
        // Same make-up as the tax view's key. The trail itself is left out, because m_tab is set
        // once in the constructor.
        builtFor += u'|' + QString::number(quintptr(report)) + u'|'
                    + QString::number(finFailed(value)) + QString::number(value.isLoading());
        if (builtFor == m_builtFor)
            return;
        if (finFailed(value)) {
            platform::ProviderContainer *container = &m_watcher.container();
            body = new kit::DashErrorState(
                state::requestErrorText(value.error(), t),
                [container, key] { container->invalidate(legalAuditProvider(key)); },
                value.isLoading(), true);
        } else if (state::awaitingFirst(value) || !report) {
            body = new kit::DashSkeleton(std::nullopt, 224);
        } else {
            body = new QWidget;
            auto *column = new QVBoxLayout(body);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(16);
            const LegalAmount kind = legalAmountOf(m_tab);
            // The count is always the first item. The second exists only when the trail has an
            // amount, so items[1] may be touched only under the same test.
            std::vector<kit::DashLedgerItem> items(kind == LegalAmount::None ? 1 : 2);
            items[0].id = QStringLiteral("count");
            items[0].label = t(QStringLiteral("reports.legal.eventCount"));
            items[0].value = double(report->totalCount);
            items[0].icon = QStringLiteral("list-checks");
            items[0].tone = design::DashTone::Accent;
            if (kind != LegalAmount::None) {
                const bool points = kind == LegalAmount::Points;
                items[1].id = QStringLiteral("amount");
                items[1].label = t(points ? QStringLiteral("reports.legal.eventPoints")
                                          : QStringLiteral("reports.legal.eventAmount"));
                // One field carries points on a points trail and money on the others. The number
                // is passed on as it stands, and the format below decides how it is written.
                items[1].value = double(report->totalAmountMinor);
                items[1].format = points ? kit::DashStatFormat::Number : kit::DashStatFormat::Money;
                items[1].icon = QStringLiteral("coins");
                items[1].tone = design::DashTone::Warning;
            }
            column->addWidget(legalFigures(std::move(items)));
            // An absent history and an empty one are treated alike, and the dereferences of
            // report->history below rely on this flag.
            const bool history = report->history && !report->history->isEmpty();
            // Three cases follow. No events and no history gives the empty state under a figure of
            // 0; no events but a history gives the history card alone; with events come the
            // breakdowns, then whichever of history, kinds and sales the report has.
            if (report->totalCount == 0 && !history) {
                column->addWidget(new kit::DashEmptyState(t(QStringLiteral("reports.legal.empty")),
                                                          QString(), QStringLiteral("landmark"),
                                                          nullptr, true));
            } else if (report->totalCount == 0) {
                // Changes undone leave no rows, only their history.
                column->addWidget(legalHistoryCard(*report->history, t, format));
            } else {
                // The reasons go through legalReasonLines, as they do in runExport, so the card
                // and the workbook name the same lines in the same way.
                QWidget *reasons = legalBreakdownCard(
                    t(legalReasonHeadingKey(m_tab)), "legal-by-reason", "list-checks",
                    legalReasonLines(t, m_tab, report->byReason), t, format, true, kind);
                QWidget *issuers = legalBreakdownCard(t(QStringLiteral("reports.legal.byIssuer")),
                                                      "legal-by-issuer", "user-round",
                                                      report->byIssuer, t, format, false, kind);
                // Side by side from 1024 of window, each on its own row below.
                auto *row = new kit::OpsEqualRow({reasons, issuers},
                                                 [](int window) { return window >= 1024 ? 2 : 1; });
                row->setGap(16);
                column->addWidget(row);
                if (history)
                    column->addWidget(legalHistoryCard(*report->history, t, format));
                if (report->byKind) {
                    // Each line's label is a discount kind.
                    QList<api::AuditBreakdownEntry> kinds = *report->byKind;
                    // The labels are rewritten on a copy. The report belongs to the provider's
                    // value, and the export reads the kinds from there, so they must stay as they
                    // came.
                    for (api::AuditBreakdownEntry &line : kinds)
                        line.label = legalDiscountKindLabel(t, line.label);
                    // Half a row from 1024 of window, as the cards above, its second cell empty.
                    auto *byKind = new kit::OpsEqualRow(
                        {legalBreakdownCard(t(QStringLiteral("reports.legal.byKind")),
                                            "legal-by-kind", "tag", kinds, t, format, false, kind)},
                        [](int window) { return window >= 1024 ? 2 : 1; });
                    byKind->setObjectName(QStringLiteral("legal-by-kind-row"));
                    byKind->setGap(16);
                    column->addWidget(byKind);
                }
                if (report->entries && !report->entries->isEmpty())
                    column->addWidget(legalDiscountSalesCard(*report->entries, t, format));
            }
        }
    }
    m_builtFor = builtFor;
    delete m_body;
    m_body = body;
    m_box->insertWidget(0, m_body);
    // Reached only after a rebuild. The early returns skip it, as an unchanged key means that the
    // page has already been told.
    if (m_exportable) {
        // Nothing to export until a trail with events or a history is on screen.
        std::optional<api::AuditReport> shown;
        if (query) {
            const auto value = m_watcher.watch(legalAuditProvider(LegalAuditKey{m_tab, *query}));
            if (value.value())
                shown = *value.value();
        }
        // The callback runs even without an organisation, with an empty optional, so that the
        // button goes off when the scope loses its shop.
        m_exportable(legalAuditShown(shown));
    }
}

LegalReportPage::LegalReportPage(platform::ProviderContainer &container,
                                 std::shared_ptr<platform::widgets::PageNavigator>, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
{
    setObjectName(QStringLiteral("legal-page"));
    using Tabs = state::tabs::ReportsLegal;
    pages::ReportTab tax{
        .view =
            [this] {
                return new LegalTaxView(m_container, [this](const api::TaxReport *report) {
                    // Cleared first, so that a null report leaves no old figures behind. The
                    // pointer belongs to the provider's value, so the page keeps a copy that its
                    // export can use after this call.
                    m_tax.reset();
                    if (report)
                        m_tax = *report;
                    // The view applies itself in its own constructor, so this can run while
                    // ReportPage is still being made and m_report is not yet set.
                    if (kit::DashExportButton *button
                        = m_report ? m_report->exportButton() : nullptr)
                        button->setExportEnabled(m_tax && legalTaxShown(*m_tax));
                });
            },
        .reads = [this]() -> std::vector<pages::ShownRead> {
            // Reads the scope at the time of the call, so the answer follows the current
            // organisation; without one there is nothing to list.
            if (const auto query = opsOrgRange(m_container.read(state::currentScopeProvider)))
                return {legalTaxProvider(*query)};
            return {};
        },
        .exportNow = [this]() -> std::optional<pages::ReportExport> {
            // Uses the same test as the view's callback above, so the button gets the same state
            // whichever of the two sets it.
            return pages::ReportExport{QStringLiteral("legal-export-tax"),
                                       m_tax && legalTaxShown(*m_tax), QStringLiteral("legal")};
        },
        .run = [this](bool excel,
                      std::function<void()> done) { runExport(Tabs::tax, excel, std::move(done)); },
    };
    // The audit trails: one list each, read and exported alike; the tab's name is the trail's.
    const auto audit = [this](const LegalTab &trail) {
        // The trail arrives by reference and the callbacks live on after this lambda returns, so
        // each of them captures its own copy.
        return pages::ReportTab{
            .view =
                [this, trail] {
                    return new LegalAuditView(m_container, trail, [this](bool any) {
                        if (kit::DashExportButton *button
                            = m_report ? m_report->exportButton() : nullptr)
                            button->setExportEnabled(any);
                    });
                },
            .reads = [this, trail]() -> std::vector<pages::ShownRead> {
                const auto query = opsOrgRange(m_container.read(state::currentScopeProvider));
                // Needs both an organisation and a trail for which legalAuditBuilt holds;
                // otherwise the tab lists no reads.
                if (query && legalAuditBuilt(trail))
                    return {legalAuditProvider(LegalAuditKey{trail, *query})};
                return {};
            },
            .exportNow = [this, trail]() -> std::optional<pages::ReportExport> {
                // The trail is read afresh from the container here, unlike the tax tab, which
                // relies on the copy in m_tax.
                return pages::ReportExport{QStringLiteral("legal-export-") + trail.name(),
                                           legalAuditShown(auditOnScreen(trail)),
                                           QStringLiteral("legal")};
            },
            .run =
                [this, trail](bool excel, std::function<void()> done) {
                    runExport(trail, excel, std::move(done));
                },
        };
    };
    // Designated initialisers must follow the order in which the spec's fields are declared, so a
    // new tab has to be put in its right place and not just at the end.
    pages::ReportSpec spec = pages::reportSpec<Tabs>({
        .tax = std::move(tax),
        .refunds = audit(Tabs::refunds),
        .voids = audit(Tabs::voids),
        .discounts = audit(Tabs::discounts),
        .waivers = audit(Tabs::waivers),
        .priceOverrides = audit(Tabs::priceOverrides),
        .manualDeductions = audit(Tabs::manualDeductions),
        .deductionOverrides = audit(Tabs::deductionOverrides),
        .loyaltyAdjustments = audit(Tabs::loyaltyAdjustments),
        .attendanceCorrections = audit(Tabs::attendanceCorrections),
    });
    spec.titleKey = QStringLiteral("reports.legal.title");
    spec.noAccessKey = QStringLiteral("reports.noAccess");
    spec.name = QStringLiteral("legal");
    spec.memoryKey = QStringLiteral("reports.legal");
    spec.needs = QStringLiteral("reports.legal");
    // Ten trails do not fit one line beside the sidebar: the last ones go on a second line
    // rather than stand cut at the edge.
    spec.wrapTabs = true;
    // The spec is moved from here, so every field has to be set before this line. The page is a
    // child of this widget, which owns it.
    m_report = new pages::ReportPage(container, std::move(spec), this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_report);
}

LegalReportPage::~LegalReportPage() = default;

state::DashTabId LegalReportPage::shownTab() const
{
    return m_report->shownTab();
}

kit::DashTabStrip *LegalReportPage::tabs() const
{
    return m_report->tabs();
}

kit::DashExportButton *LegalReportPage::exportButton() const
{
    return m_report->exportButton();
}

QWidget *LegalReportPage::tabView() const
{
    return m_report->tabView();
}

void LegalReportPage::selectTab(const state::DashTabId &tab)
{
    m_report->selectTab(tab);
}

// Passes to ReportPage. A tab's run callback is what leads to the overload below, with the tab and
// done filled in.
void LegalReportPage::runExport(bool excel)
{
    m_report->runExport(excel);
}

// Reads without watching, since the callers need the value once. The result is a copy, which
// runExport may change without touching the cached report, and it is empty when there is no
// organisation or no answer yet.
std::optional<api::AuditReport> LegalReportPage::auditOnScreen(const LegalTab &trail) const
{
    const auto query = opsOrgRange(m_container.read(state::currentScopeProvider));
    if (!query)
        return std::nullopt;
    const auto value = m_container.read(legalAuditProvider(LegalAuditKey{trail, *query}));
    if (!value.value())
        return std::nullopt;
    return *value.value();
}

// Fills a config with the sheets of the tax report or of one trail, adds a cover and starts the
// CSV or Excel export. Each path takes care of done: it is called here, or handed on to finExcel.
void LegalReportPage::runExport(const LegalTab &tab, bool excel, std::function<void()> done)
{
    const state::Translator t = m_container.read(state::tProvider);
    state::ExcelConfig config;
    if (tab == state::tabs::ReportsLegal::tax) {
        // With no tax report held there is nothing to write, but done must still be called, or the
        // caller would go on waiting for the export to end.
        if (!m_tax) {
            if (done)
                done();
            return;
        }
        const state::DashFormat format = m_container.read(state::formatProvider);
        state::TranslateOptions rate;
        rate.args["rate"] = format.fmtPercent(m_tax->orgTaxRate).toStdString();
        config.filePrefix = t(QStringLiteral("reports.legal.tabs.tax"));
        config.sheets
            = {legalTaxSheetOf(t, t(QStringLiteral("analytics.tax.rateNote"), rate), *m_tax)};
    } else {
        // The trail on screen, as it is; before it has come there is nothing to write.
        const LegalTab &trail = tab;
        std::optional<api::AuditReport> report = auditOnScreen(trail);
        // Changes the local copy only, so the view on screen keeps its own lines.
        if (report)
            report->byReason = legalReasonLines(t, trail, report->byReason);
        const QString label = t(QStringLiteral("reports.legal.tabs.") + trail.name());
        config.filePrefix = legalFilePrefix(label);
        // Without an answer the sheets are built from an empty report, so the call still gets a
        // valid argument.
        config.sheets
            = legalAuditSheets(t, legalAmountOf(trail), label, t(legalReasonHeadingKey(trail)),
                               report.value_or(api::AuditReport{}));
    }
    // The trails are the organisation's as the service holds them to the user's branches,
    // whichever branch the scope picked.
    config.cover = state::reachCover(m_container, finPeriodDays(m_container));
    // The closure holds its own copy of the config, because the detached export may call it after
    // this method has returned.
    FinSheets sheets = [config] { return legalConfig(config); };
    platform::ProviderContainer *container = &m_container;
    // The page can be closed while the export is still running. The QPointer then turns null,
    // where a plain pointer would dangle.
    QPointer<QWidget> page(this);
    if (!excel) {
        // Nothing waits for the CSV task, so done is called once it has been started, not when the
        // file is written.
        platform::runDetached(finCsv(page, container, std::move(sheets)), "legal csv");
        if (done)
            done();
        return;
    }
    // Here done is moved into the task, which leaves the moment of calling it to finExcel.
    platform::runDetached(finExcel(page, container, std::move(sheets), std::move(done)),
                          "legal excel");
}

} // namespace velto::reports
