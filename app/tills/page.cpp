#include "tills/page.h"

#include "tills/close_dialog.h"
#include "tills/dialogs.h"

#include "pages/request_error.h"
#include "state/data/header_transport.h"

#include "kit/buttons.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/toast.h"
#include "shell/services.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/exports/gather.h"
#include "state/i18n/providers.h"
#include "state/providers/exporter.h"

#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::tills {

namespace {

using T = state::ExcelColumnType;
using state::ExportValue;

state::ExcelColumn<api::Till> tillColumn(const state::Translator &t, const char *key,
                                         std::function<ExportValue(const api::Till &)> value,
                                         T type, double width)
{
    return state::ExcelColumn<api::Till>{t(QString::fromLatin1(key)), std::move(value), type, width,
                                         false};
}

ExportValue optionalMoney(const std::optional<qint64> &amount)
{
    return amount ? ExportValue(std::int64_t(*amount)) : ExportValue();
}

QCoro::Task<> runTillsExport(QPointer<TillsPage> self, platform::ProviderContainer *container,
                             QList<api::Till> rows)
{
    const state::Translator t = container->read(state::tProvider);
    try {
        std::optional<api::PublicBrand> brand;
        try {
            brand = co_await platform::readFuture(*container, shell::publicBrandProvider);
        } catch (...) {
            // The workbook goes out without the logo.
        }
        if (!self)
            co_return;
        state::ExcelSheetData<api::Till> data{t(QStringLiteral("nav.tills")),
                                              t(QStringLiteral("nav.tills"))};
        data.columns = tillsExportColumns(t);
        data.rows = std::move(rows);
        state::ExcelConfig config;
        config.filePrefix = QStringLiteral("Velto-Tills");
        config.logoUrl = state::exportLogoUrl(brand);
        config.sheets = {state::ExcelSheet(std::move(data))};
        auto toast = kit::DashToast::loading(self, t(QStringLiteral("excel.generating")));
        const auto exporter = container->read(state::exporterProvider);
        const state::ExportOutcome outcome = co_await exporter->exportToExcel(config);
        toast.update(outcome.succeeded() ? kit::DashToastKind::Success : kit::DashToastKind::Error,
                     outcome.message(t));
    } catch (...) {
        const auto error = std::current_exception();
        if (self)
            kit::DashToast::error(self, pages::requestErrorText(error, t));
    }
    if (self)
        self->setProperty("tillsExportDone", true);
}

// A force-close or delete after its confirmation; the key makes a retried force-close one.
QCoro::Task<> runTillAction(QPointer<TillsPage> self, platform::ProviderContainer *container,
                            QString tillId, bool forceClose)
{
    const state::Translator t = container->read(state::tProvider);
    const auto invalidate = tillsInvalidator(*container);
    try {
        if (forceClose) {
            const auto api = state::apiWithIdempotencyKey(container->read(state::transportProvider),
                                                          state::mintIdempotencyKey());
            (void)co_await api->tills().forceCloseTill(tillId);
        } else {
            const auto api = container->read(state::apiProvider);
            co_await api->tills().deleteTill(tillId);
        }
        invalidate();
        if (self)
            kit::DashToast::success(self, t(forceClose ? QStringLiteral("tills.forceClosed")
                                                       : QStringLiteral("tills.deleted")));
    } catch (...) {
        const auto error = std::current_exception();
        if (self)
            kit::DashToast::error(self, pages::requestErrorText(error, t));
    }
}

} // namespace

QList<state::ExcelColumn<api::Till>> tillsExportColumns(const state::Translator &t)
{
    return {
        tillColumn(
            t, "tills.opened",
            [](const api::Till &till) { return ExportValue(state::Instant(till.openedAt)); },
            T::DateTime, 20),
        tillColumn(
            t, "tills.teller", [](const api::Till &till) { return ExportValue(till.tellerName); },
            T::Text, 22),
        tillColumn(
            t, "tills.device",
            [](const api::Till &till) { return ExportValue(till.deviceCode.value_or(QString())); },
            T::Text, 10),
        tillColumn(
            t, "common.status",
            [t](const api::Till &till) {
                return ExportValue(tillStatusLabel(t, till.status.value()));
            },
            T::Text, 14),
        tillColumn(
            t, "tills.openingCash",
            [](const api::Till &till) { return ExportValue(std::int64_t(till.openingCash)); },
            T::Money, 14),
        tillColumn(
            t, "tills.closingCash",
            [](const api::Till &till) { return optionalMoney(till.closingCashDeclared); }, T::Money,
            14),
        tillColumn(
            t, "tills.discrepancy",
            [](const api::Till &till) { return optionalMoney(till.cashDiscrepancy); }, T::Money,
            14),
        tillColumn(
            t, "tills.flagged",
            [](const api::Till &till) {
                return ExportValue(till.openedWhileAnotherOpen ? QStringLiteral(u"✓") : QString());
            },
            T::Text, 10),
        tillColumn(
            t, "tills.reconciliation.title",
            [](const api::Till &till) {
                return ExportValue(till.disagreementCount != 0
                                       ? QString::number(till.disagreementCount)
                                       : QString());
            },
            T::Text, 10),
    };
}

TillsPage::TillsPage(platform::ProviderContainer &container,
                     std::shared_ptr<PageNavigator> navigator, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
    , m_report(TillsSearch::fromQuery(m_navigator->location().query()).report)
{
    setObjectName(QStringLiteral("tills-page"));
    const state::Translator t = container.read(state::tProvider);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("tills-body"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    m_kpisHost = new QWidget;
    m_kpisHost->setObjectName(QStringLiteral("tills-kpis-host"));
    m_kpisLayout = new QVBoxLayout(m_kpisHost);
    m_kpisLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_kpisHost);
    const auto open = [this](const QString &id) { openReport(id); };
    m_openNow = new OpenNowSection(container, open, [this] {
        if (const auto branch = m_container.read(state::currentScopeProvider).branchId)
            m_container.invalidate(openTillsProvider(*branch));
    });
    column->addWidget(m_openNow);
    m_history = new AllTillsSection(
        container, open, [this] { m_container.invalidate(tillsListProvider(listKey(search()))); },
        [this](const api::Till &till) { return rowMenu(till); });
    column->addWidget(m_history, 1);

    m_filters = new TillFiltersBar(
        container, [this](const TillsQueryPatch &patch) { setSearch(patch); },
        [this](const TillsQueryPatch &patch) {
            // Warms the list the change would show.
            const auto next
                = TillsSearch::fromQuery(patchQuery(m_navigator->location().query(), patch));
            state::DashPrefetcher(m_container).warm(tillsListProvider(listKey(next)));
        });
    m_export = new kit::DashButton(t(QStringLiteral("common.export")));
    m_export->setObjectName(QStringLiteral("tills-export"));
    m_export->setIcon(QStringLiteral("download"));
    m_export->setVariant(kit::DashButtonVariant::Outline);
    m_export->setAction([this] { exportRows(); });
    m_openTill = new kit::DashButton(t(QStringLiteral("tills.openTill")));
    m_openTill->setObjectName(QStringLiteral("open-till"));
    m_openTill->setIcon(QStringLiteral("plus-circle"));
    m_openTill->setVariant(kit::DashButtonVariant::Primary);
    m_openTill->setAction([this] {
        if (const auto branch = m_container.read(state::currentScopeProvider).branchId)
            showOpenTillDialog(this, m_container, *branch);
    });

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("nav.tills"));
    header.subtitle = t(QStringLiteral("tills.subtitle"));
    header.actions = {m_export, m_openTill};
    header.filters = m_filters;
    auto *scaffold = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);

    m_navigator->onChanged(this, [this] {
        apply();
        QPointer<TillsPage> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->syncReport();
        });
    });
    apply();
    syncReport();
}

TillsSearch TillsPage::search() const
{
    return TillsSearch::fromQuery(m_navigator->location().query());
}

TillsListKey TillsPage::listKey(const TillsSearch &search) const
{
    const state::Scope scope = m_container.read(state::currentScopeProvider);
    TillsListKey key;
    key.branchId = scope.branchId.value_or(state::kAllBranchesId);
    key.deviceId = search.device;
    key.flagged = search.flagged;
    key.status = search.status;
    key.tellerId = search.teller;
    if (search.today) {
        const auto clock = m_container.read(platform::clockProvider);
        const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(clock->now());
        key.from = startOfToday(*m_container.read(state::rulesPortProvider),
                                api::ApiDateTime(now.time_since_epoch()), scope.timezone);
    }
    return key;
}

void TillsPage::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    (void)m_watcher.watch(state::formatProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const TillsSearch current = search();
    const bool branch = scope.branchId.has_value();
    platform::AsyncValue<QList<api::Till>> open;
    platform::AsyncValue<api::OpenBillsNotice> notice;
    m_currentTill.reset();
    if (branch) {
        const auto preFill = m_watcher.watch(tillPreFillProvider(*scope.branchId));
        open = m_watcher.watch(openTillsProvider(*scope.branchId));
        notice = m_watcher.watch(openBillsNoticeProvider(*scope.branchId));
        if (preFill.value() && preFill.value()->hasOpenTill)
            m_currentTill = preFill.value()->openTill;
    }
    const auto list = m_watcher.watch(tillsListProvider(listKey(current)));
    m_rows = list.value() ? list.value()->data : QList<api::Till>();
    m_kpisHost->setVisible(branch);
    m_openNow->setVisible(branch);
    if (branch) {
        rebuildKpis(tillsKpiItems(t, open, notice, m_rows, state::awaitingFirst(list)),
                    notice.value() ? std::optional<api::OpenBillsNotice>(*notice.value())
                                   : std::nullopt);
        m_openNow->apply(open, notice.value() ? std::optional<api::OpenBillsNotice>(*notice.value())
                                              : std::nullopt);
    }
    m_history->apply(list, m_rows, !branch);
    m_filters->apply(current, m_rows);
    m_export->setEnabled(!m_rows.isEmpty() && !m_exporting);
    m_export->setLoading(m_exporting);
    m_openTill->setVisible(branch && !m_currentTill);
    (void)authz;
}

void TillsPage::rebuildKpis(const std::vector<kit::DashLedgerItem> &items,
                            const std::optional<api::OpenBillsNotice> &notice)
{
    std::vector<kit::DashLedgerItem> shown = items;
    const state::DashFormat format = m_container.read(state::formatProvider);
    QStringList signature;
    for (auto &item : shown) {
        if (item.id == QStringLiteral("bills") && item.caption && notice)
            item.caption = format.fmtMoney(double(notice->openBillsAmount));
        signature << item.id << item.label << QString::number(item.value.value_or(0))
                  << item.caption.value_or(QString()) << QString::number(item.loading)
                  << QString::number(int(item.tone));
    }
    const QString joined = signature.join(QLatin1Char('|'));
    if (joined == m_kpiSignature && m_kpis)
        return;
    m_kpiSignature = joined;
    if (m_kpis) {
        m_kpis->hide();
        m_kpis->deleteLater();
    }
    m_kpis = new kit::DashLedgerStrip(std::move(shown));
    m_kpis->setObjectName(QStringLiteral("tills-kpis"));
    m_kpisLayout->addWidget(m_kpis);
}

void TillsPage::setSearch(const TillsQueryPatch &patch)
{
    const platform::Location location = m_navigator->location();
    if (location.path() != QStringLiteral("/tills"))
        return;
    const TillsQuery next = patchQuery(location.query(), patch);
    m_navigator->go(platform::Location(QStringLiteral("/tills"), next).toString());
}

void TillsPage::openReport(const QString &tillId)
{
    setSearch({{QStringLiteral("report"), tillId}});
}

void TillsPage::syncReport()
{
    const TillsSearch current = search();
    m_report.setValue(current.report);
    if (current.report && !m_panelPending) {
        m_panelPending = true;
        QPointer<TillsPage> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->showReport();
        });
    }
}

void TillsPage::showReport()
{
    if (!m_report.value()) {
        m_panelPending = false;
        return;
    }
    QPointer<TillsPage> self(this);
    m_reportRoute = showTillReport(
        this, m_container,
        [self](const QString &id) {
            if (self)
                self->openReport(id);
        },
        &m_report);
    m_reportRoute->onFinished([self](const std::optional<QVariant> &) {
        if (!self)
            return;
        self->m_panelPending = false;
        if (self->search().report)
            self->setSearch({{QStringLiteral("report"), std::nullopt}});
    });
}

std::vector<TillMenuItem> TillsPage::rowMenu(const api::Till &till)
{
    const state::Authz authz = m_container.read(state::authzProvider);
    const bool open = till.status.value() == QStringLiteral("open");
    const bool current = open && m_currentTill && m_currentTill->id == till.id;
    std::vector<TillMenuItem> items;
    QPointer<TillsPage> self(this);
    const QString id = till.id;
    items.push_back({QStringLiteral("tills.viewReport"), QString(), false,
                     [self, id] {
                         if (self)
                             self->openReport(id);
                     },
                     [self, id] {
                         if (self)
                             warmTillReport(self->m_container, id);
                     }});
    if (current) {
        items.push_back({QStringLiteral("tills.cashMovement"),
                         QStringLiteral("wallet"),
                         false,
                         [self, id] {
                             if (self)
                                 showCashMovementDialog(self, self->m_container, id);
                         },
                         {}});
        items.push_back(
            {QStringLiteral("tills.closeTill"), QString(), false,
             [self, till] {
                 if (self)
                     showCloseTillDialog(self, self->m_container, till);
             },
             [self, id] {
                 if (self)
                     state::DashPrefetcher(self->m_container).warm(closePreviewProvider(id));
             }});
    }
    if (authz.can(QStringLiteral("till.force_close")) && open)
        items.push_back({QStringLiteral("tills.forceClose"),
                         QStringLiteral("x-circle"),
                         true,
                         [self, till] {
                             if (self)
                                 self->forceClose(till);
                         },
                         {}});
    if (authz.can(QStringLiteral("till.delete")))
        items.push_back({QStringLiteral("common.delete"),
                         QStringLiteral("trash-2"),
                         true,
                         [self, till] {
                             if (self)
                                 self->deleteTill(till);
                         },
                         {}});
    return items;
}

void TillsPage::forceClose(const api::Till &till)
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *route = kit::showDashConfirm(
        this, t(QStringLiteral("tills.forceClose")), t(QStringLiteral("tills.forceCloseDesc")),
        t(QStringLiteral("tills.forceClose")), t(QStringLiteral("common.cancel")), true);
    QPointer<TillsPage> self(this);
    route->onFinished([self, id = till.id](const std::optional<QVariant> &result) {
        if (self && result && result->toBool())
            runTillAction(self, &self->m_container, id, true);
    });
}

void TillsPage::deleteTill(const api::Till &till)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    state::TranslateOptions options;
    QString when;
    try {
        when = format.fmtDateTime(state::Instant(till.openedAt));
    } catch (const std::exception &) {
        when = state::kMissingText;
    }
    options.args["name"] = when.toStdString();
    auto *route = kit::showDashConfirm(this, t(QStringLiteral("tills.deleteTitle")),
                                       t(QStringLiteral("common.confirmDelete"), options),
                                       t(QStringLiteral("common.delete")),
                                       t(QStringLiteral("common.cancel")), true);
    QPointer<TillsPage> self(this);
    route->onFinished([self, id = till.id](const std::optional<QVariant> &result) {
        if (self && result && result->toBool())
            runTillAction(self, &self->m_container, id, false);
    });
}

void TillsPage::exportRows()
{
    if (m_exporting || m_rows.isEmpty())
        return;
    m_exporting = true;
    apply();
    QPointer<TillsPage> self(this);
    auto task = runTillsExport(self, &m_container, m_rows);
    QCoro::connect(std::move(task), this, [self] {
        if (!self)
            return;
        self->m_exporting = false;
        self->apply();
    });
}

void TillsPage::prefetch(state::DashPrefetcher &prefetcher, const state::Scope &scope)
{
    if (scope.branchId)
        prefetcher.warm(openTillsProvider(*scope.branchId));
}

} // namespace velto::tills
