#include "settings/kitchen_routing_page.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/page.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "pages/list_export.h"
#include "state/data/core_providers.h"
#include "state/errors/request_error.h"
#include "state/exports/excel.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "platform/provider_container.h"

#include <QBoxLayout>
#include <QLabel>

namespace velto::settings {

namespace {

constexpr double kRoutingSelectWidth = 208;

QWidget *routingEmpty(const QString &title, const QString &body, const char *icon, const char *name)
{
    auto *empty = new kit::DashEmptyState(title, body, QString::fromLatin1(icon));
    empty->setObjectName(QString::fromLatin1(name));
    return empty;
}

kit::DashOption routingOption(const QString &value, const QString &label)
{
    kit::DashOption option;
    option.value = value;
    option.label = label;
    return option;
}

QCoro::Task<> runRoutingExport(QPointer<KitchenRoutingPage> page,
                               platform::ProviderContainer *container, state::ExcelConfig config,
                               std::function<void()> ended)
{
    co_await pages::exportWorkbook(QPointer<QWidget>(page.data()), container, std::move(config));
    if (page)
        ended();
}

} // namespace

KitchenRoutingPage::KitchenRoutingPage(QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, [this] { update(); })
{
    setObjectName(QStringLiteral("routing-page"));
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_chain = std::make_unique<KitchenRouteChain>(
        [this, container = &m_watcher.container()](QString key, QString value) -> QCoro::Task<> {
            // The branch is part of the key, so a write outlives a branch switch unchanged.
            const QString branch = key.section(QLatin1Char('/'), 0, 0);
            const QString category = key.section(QLatin1Char('/'), 1);
            return writeCategoryRoute(*container, branch, category, value);
        },
        KitchenRouteChain::Events{
            [this](const std::exception_ptr &failure) {
                kit::DashToast::error(
                    this,
                    state::requestErrorText(failure, m_watcher.container().read(state::tProvider)));
            },
            [this] { update(); }});
    update();
}

KitchenRoutingPage::~KitchenRoutingPage() = default;

void KitchenRoutingPage::chooseCategory(const QString &categoryId, const QString &value)
{
    if (!m_branchId)
        return;
    const KitchenRouting routing(m_routes, {});
    const QString stored
        = routing.categoryStation(categoryId).value_or(QString::fromLatin1(kNoStation));
    m_chain->choose(*m_branchId + QLatin1Char('/') + categoryId, stored, value);
}

void KitchenRoutingPage::exportRouting()
{
    if (m_exporting || m_categories.isEmpty())
        return;
    const state::Translator t = m_watcher.container().read(state::tProvider);
    const QString language = t.language();
    const KitchenRouting routing(m_routes, m_stations);
    const QString unassigned = t(QStringLiteral("settings.kitchen.unassigned"));
    state::ExcelSheetData<api::Category> sheet;
    sheet.name = t(QStringLiteral("settings.kitchen.byCategory"));
    sheet.title = t(QStringLiteral("settings.kitchen.routingTitle"));
    sheet.subtitle = sheet.name;
    sheet.columns = {
        {t(QStringLiteral("settings.kitchen.category")),
         [language](const api::Category &category) {
             return state::ExportValue(
                 kitchenName(category.name, category.nameTranslations, language));
         },
         state::ExcelColumnType::Text, 30},
        {t(QStringLiteral("settings.kitchen.station")),
         [routing, unassigned](const api::Category &category) {
             return state::ExportValue(
                 routing.stationName(routing.categoryStation(category.id)).value_or(unassigned));
         },
         state::ExcelColumnType::Text, 26},
    };
    sheet.rows = m_categories;
    state::ExcelConfig config;
    config.filePrefix = QStringLiteral("Velto-Order-Routing");
    config.sheets = {state::ExcelSheet(std::move(sheet))};
    m_exporting = true;
    if (auto *button = findChild<kit::DashExportButton *>(QStringLiteral("routing-export")))
        button->setLoading(true);
    (void)runRoutingExport(this, &m_watcher.container(), std::move(config), [this] {
        m_exporting = false;
        if (auto *button = findChild<kit::DashExportButton *>(QStringLiteral("routing-export")))
            button->setLoading(false);
    });
}

void KitchenRoutingPage::show(QWidget *body, const QString &shape, bool exporting)
{
    if (m_shape == shape && m_content) {
        delete body;
        return;
    }
    m_shape = shape;
    const state::Translator t = m_watcher.container().read(state::tProvider);
    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("settings.kitchen.routingTitle"));
    header.subtitle = t(QStringLiteral("settings.kitchen.routingSubtitle"));
    if (exporting) {
        auto *button = new kit::DashExportButton([this] { exportRouting(); });
        button->setObjectName(QStringLiteral("routing-export"));
        button->setLoading(m_exporting);
        header.actions = {button};
    }
    delete m_content;
    m_content = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Reading,
                                          false, this);
    m_outer->addWidget(m_content);
}

void KitchenRoutingPage::update()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    setLayoutDirection(t.textDirection());
    const QString language = t.language();
    m_branchId = m_watcher.watch(state::currentScopeProvider).branchId;
    const std::optional<QString> orgId = m_watcher.watch(state::orgIdProvider);
    if (!m_branchId || !orgId)
        return show(routingEmpty(t(QStringLiteral("settings.kitchen.pickBranch")), {}, "store",
                                 "routing-pick-branch"),
                    QStringLiteral("pick") + language);
    const QString branch = *m_branchId;
    const QString org = *orgId;
    const auto stations = m_watcher.watch(kitchenStationsProvider(branch));
    const auto routes = m_watcher.watch(kitchenRoutesProvider(branch));
    const auto categories = m_watcher.watch(kitchenCategoriesProvider(org));
    const auto failed = [](const auto &value) {
        return value.hasError() && !value.hasValue() && !value.isRetrying();
    };
    if (failed(stations) || failed(routes) || failed(categories)) {
        const std::exception_ptr error = failed(stations) ? stations.error()
                                         : failed(routes) ? routes.error()
                                                          : categories.error();
        auto *state = new kit::DashErrorState(
            state::requestErrorText(error, t),
            [this, branch, org] {
                m_watcher.container().invalidate(kitchenStationsProvider(branch));
                m_watcher.container().invalidate(kitchenRoutesProvider(branch));
                m_watcher.container().invalidate(kitchenCategoriesProvider(org));
            },
            stations.isLoading() || routes.isLoading() || categories.isLoading(), false, nullptr,
            t(QStringLiteral("settings.kitchen.routingLoadFailed")));
        state->setObjectName(QStringLiteral("routing-error"));
        return show(state, QStringLiteral("error") + language);
    }
    if (state::awaitingFirst(stations) || state::awaitingFirst(routes)
        || state::awaitingFirst(categories)) {
        auto *skeleton = new QWidget;
        skeleton->setObjectName(QStringLiteral("routing-skeleton"));
        return show(skeleton, QStringLiteral("loading"));
    }
    m_routes = routes.hasValue() ? std::optional(*routes.value()) : std::nullopt;
    const KitchenRouting routing(m_routes, stations.hasValue() ? *stations.value()
                                                               : QList<api::KitchenStation>{});
    if (routing.stations().isEmpty())
        return show(routingEmpty(t(QStringLiteral("settings.kitchen.noStationsForRouting")),
                                 t(QStringLiteral("settings.kitchen.noStationsForRoutingHint")),
                                 "store", "routing-no-stations"),
                    QStringLiteral("no-stations") + language);
    const QList<api::Category> list
        = categories.hasValue() ? *categories.value() : QList<api::Category>{};
    m_stations = routing.stations();
    m_categories = list;
    if (list.isEmpty())
        return show(routingEmpty(t(QStringLiteral("settings.kitchen.noCategories")), {}, "store",
                                 "routing-no-categories"),
                    QStringLiteral("no-categories") + language, true);

    std::vector<kit::DashOption> options;
    options.push_back(routingOption(QString::fromLatin1(kNoStation),
                                    t(QStringLiteral("settings.kitchen.unassigned"))));
    QString shape = QStringLiteral("list") + language + branch;
    for (const api::KitchenStation &station : routing.stations()) {
        options.push_back(routingOption(station.id, station.name));
        shape += QLatin1Char('|') + station.id + station.name;
    }
    struct Shown
    {
        const api::Category *category;
        QString value;
    };
    std::vector<Shown> rows;
    for (const api::Category &category : list) {
        const std::optional<QString> stored
            = routing.selectValue(routing.categoryStation(category.id));
        const QString value
            = m_chain->shown(branch + QLatin1Char('/') + category.id, stored.value_or(QString()));
        rows.push_back({&category, value});
        shape += QLatin1Char('|') + category.id
                 + kitchenName(category.name, category.nameTranslations, language) + value;
    }
    if (shape == m_shape && m_content)
        return;
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto *card = new kit::DashListCard;
    card->setObjectName(QStringLiteral("routing-categories"));
    for (const Shown &row : rows) {
        const QString name
            = kitchenName(row.category->name, row.category->nameTranslations, language);
        auto *line = new QWidget;
        line->setObjectName(QStringLiteral("routing-category-") + row.category->id);
        line->setMinimumHeight(56);
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(16, 8, 16, 8);
        auto *label = new QLabel(name);
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label, 1);
        auto *select = new kit::DashSelect(options, name);
        select->setObjectName(QStringLiteral("routing-category-select-") + row.category->id);
        select->setTriggerWidth(kRoutingSelectWidth);
        select->setEmptyText(QString());
        select->setPlaceholder(QString());
        if (!row.value.isEmpty())
            select->setValue(row.value);
        select->setOnChanged([this, id = row.category->id](const QVariant &value) {
            chooseCategory(id, value.toString());
        });
        layout->addWidget(select);
        card->addRow(line);
    }
    column->addWidget(card);
    column->addStretch(1);
    m_shape.clear();
    show(body, shape, true);
}

} // namespace velto::settings
