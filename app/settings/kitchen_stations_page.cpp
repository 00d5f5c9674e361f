#include "settings/kitchen_stations_page.h"

#include "settings/station_dialog.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/select.h"
#include "kit/table_cells.h"
#include "kit/toast.h"
#include "platform/future.h"
#include "state/data/core_providers.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include <QBoxLayout>
#include <QLabel>

#include <algorithm>

namespace velto::settings {

namespace {

constexpr int kStationActionsWidth = 104;
constexpr double kModeSelectWidth = 160;

QString stationPrinterText(const api::KitchenStation &station)
{
    if (!station.printerBrand)
        return QStringLiteral("—");
    QString text = printerBrandLabel(station.printerBrand->value());
    if (station.printerIp && !station.printerIp->isEmpty())
        // Isolated so an address keeps its order inside Arabic text.
        text += QStringLiteral(" · ") + QChar(0x2066) + *station.printerIp + QChar(0x2069);
    return text;
}

QWidget *stationCell(QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    return cell;
}

// The confirmation answers "no" as its route goes down with the page, inside the page's destructor:
// the page is held as the widget it is used as, so that check casts nothing half destroyed.
QCoro::Task<> runStationRemove(QPointer<QWidget> page, platform::ProviderContainer *container,
                               api::KitchenStation station)
{
    const state::Translator t = container->read(state::tProvider);
    state::TranslateOptions named;
    named.args["name"] = station.name.toStdString();
    const auto answer = co_await kit::dashRouteResult(
        kit::showDashConfirm(page, t(QStringLiteral("common.confirmDelete"), named),
                             t(QStringLiteral("settings.kitchen.deleteStationConsequence")),
                             t(QStringLiteral("common.delete")), {}, true));
    if (!page || !answer || !answer->toBool())
        co_return;
    try {
        co_await deleteKitchenStation(*container, station.id);
    } catch (...) {
        if (page)
            kit::DashToast::error(page, state::requestErrorText(std::current_exception(), t));
        co_return;
    }
    if (page)
        kit::DashToast::success(page, t(QStringLiteral("settings.kitchen.stationDeleted")));
}

QCoro::Task<> runModeChange(QPointer<KitchenStationsPage> page,
                            platform::ProviderContainer *container, QString branchId, QString mode)
{
    const state::Translator t = container->read(state::tProvider);
    try {
        co_await setKitchenRoutingMode(*container, branchId, mode);
    } catch (...) {
        if (page)
            kit::DashToast::error(page, state::requestErrorText(std::current_exception(), t));
        co_return;
    }
    if (page)
        kit::DashToast::success(page, t(QStringLiteral("settings.kitchen.modeUpdated")));
}

} // namespace

KitchenStationsPage::KitchenStationsPage(
    std::shared_ptr<platform::widgets::PageNavigator> navigator, QWidget *parent)
    : QWidget(parent)
    , m_navigator(std::move(navigator))
    , m_watcher(this, [this] { update(); })
{
    setObjectName(QStringLiteral("kitchen-stations-page"));
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_edit = pages::editDialogPanel(
        this, m_navigator,
        [this](const QString &value) {
            return pages::listedRecordOf(value, m_listed, m_branchId.has_value());
        },
        [this](const QString &value) { return openEdit(value); });
    update();
}

void KitchenStationsPage::edit(const QString &value)
{
    m_edit->set(value);
}

kit::DashOverlayRoute *KitchenStationsPage::openEdit(const QString &value)
{
    if (!m_branchId)
        return nullptr;
    std::optional<api::KitchenStation> station;
    if (value != QLatin1String("new") && m_listed)
        for (const api::KitchenStation &listed : *m_listed)
            if (listed.id == value)
                station = listed;
    return showStationDialog(this, m_watcher.container(), *m_branchId, std::move(station));
}

KitchenStationsPage::~KitchenStationsPage() = default;

void KitchenStationsPage::chooseMode(const QString &mode)
{
    if (m_branchId)
        platform::runDetached(runModeChange(QPointer<KitchenStationsPage>(this),
                                            &m_watcher.container(), *m_branchId, mode),
                              "change the routing mode");
}

bool KitchenStationsPage::keptAsDefault(const api::KitchenStation &station) const
{
    // The default station takes the tickets no route sends elsewhere: deleted while another
    // station stands, those categories would go nowhere. Another one becomes the default first.
    if (!station.isDefault || !m_list)
        return false;
    const auto &rows = m_list->rows();
    return std::any_of(rows.begin(), rows.end(), [&station](const api::KitchenStation &listed) {
        return listed.id != station.id;
    });
}

void KitchenStationsPage::remove(const api::KitchenStation &station)
{
    if (keptAsDefault(station))
        return;
    platform::runDetached(
        runStationRemove(QPointer<QWidget>(this), &m_watcher.container(), station),
        "remove the kitchen station");
}

KitchenStationsPage::List::Spec KitchenStationsPage::listSpec(const state::Translator &t,
                                                              const QString &branchId)
{
    std::vector<pages::ListColumn<api::KitchenStation>> columns;
    pages::ListColumn<api::KitchenStation> name;
    name.key = QStringLiteral("name");
    name.label = t(QStringLiteral("settings.kitchen.stationName"));
    name.text = [](const api::KitchenStation &station) { return station.name; };
    name.flex = 2;
    name.minWidth = 120;
    // A long name takes the room it needs while the columns after it keep theirs.
    name.fitContentUpTo = 360;
    name.phoneRole = kit::DashPhoneRole::Title;
    name.cellWidth = [t](const api::KitchenStation &station, QWidget *) {
        const double text = kit::dashTextWidth(station.name, design::DashType::body());
        return station.isDefault ? text + 8
                                       + kit::DashStatusPill::sizeFor(
                                             t(QStringLiteral("settings.kitchen.default")), false)
                                             .width()
                                 : text;
    };
    name.createCell = stationCell;
    name.bindCell = [t](QWidget *cell, const api::KitchenStation &station,
                        const kit::DashCellContext &) {
        kit::dashClearCell(cell);
        // A name longer than the room ends in an ellipsis, its whole text in the hold hint.
        auto *label = new kit::DashElidedLabel(station.name, cell);
        label->setObjectName(QStringLiteral("kitchen-station-name"));
        label->setLayoutDirection(station.name.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        cell->layout()->addWidget(label);
        if (station.isDefault) {
            auto *pill = new kit::DashStatusPill(t(QStringLiteral("settings.kitchen.default")),
                                                 design::DashTone::Accent, cell);
            pill->setObjectName(QStringLiteral("kitchen-default-") + station.id);
            cell->layout()->addWidget(pill);
        }
        static_cast<QHBoxLayout *>(cell->layout())->addStretch(1);
    };
    name.toggleable = false;
    columns.push_back(name);

    pages::ListColumn<api::KitchenStation> printer;
    printer.key = QStringLiteral("printer_brand");
    printer.label = t(QStringLiteral("settings.kitchen.printer"));
    printer.text = stationPrinterText;
    printer.flex = 2;
    printer.minWidth = 180;
    columns.push_back(printer);

    pages::ListColumn<api::KitchenStation> status;
    status.key = QStringLiteral("is_active");
    status.label = t(QStringLiteral("common.status"));
    status.text = [t](const api::KitchenStation &station) {
        return t(station.isActive ? QStringLiteral("common.active")
                                  : QStringLiteral("common.inactive"));
    };
    status.searchable = false;
    status.minWidth = 120;
    columns.push_back(status);

    List::Spec spec;
    spec.name = QStringLiteral("kitchen-stations");
    spec.memoryKey = QStringLiteral("setup.kitchen.stations");
    spec.columns = std::move(columns);
    spec.provider = &kitchenStationsProvider;
    spec.key = [branchId](const pages::ListFilters &, int) -> std::optional<QString> {
        return branchId;
    };
    spec.rows = [](const QList<api::KitchenStation> &answer) {
        return std::vector<api::KitchenStation>(answer.begin(), answer.end());
    };
    spec.context = [branchId] { return QStringList{branchId}; };
    spec.rowKey = [](const api::KitchenStation &station) { return QVariant(station.id); };
    spec.rowLabel = [](const api::KitchenStation &station) { return station.name; };
    spec.onRowTap = [this](const api::KitchenStation &station) { edit(station.id); };
    spec.emptyTitle = t(QStringLiteral("settings.kitchen.noStations"));
    spec.emptyBody = t(QStringLiteral("settings.kitchen.noStationsHint"));
    spec.emptyIcon = QStringLiteral("chef-hat");
    spec.emptyName = QStringLiteral("kitchen-no-stations");
    spec.pageSize = 10;
    spec.hideColumnMenu = true;
    return spec;
}

void KitchenStationsPage::build(const state::Translator &t, const QString &branchId)
{
    m_list = std::make_unique<List>(m_watcher.container(), m_watcher, m_navigator,
                                    listSpec(t, branchId), [this] { update(); });
    m_list->table()->setSearchHint(t(QStringLiteral("common.search")));
    m_list->table()->setFramed(true);
    m_list->table()->setActionsCell(
        stationCell,
        [this, t](QWidget *cell, int row, const kit::DashCellContext &) {
            kit::dashClearCell(cell);
            const api::KitchenStation *station = m_list->row(row);
            if (!station)
                return;
            auto *pencil = new kit::DashIconButton(QStringLiteral("pencil"),
                                                   t(QStringLiteral("common.edit")), cell);
            pencil->setObjectName(QStringLiteral("kitchen-edit-") + station->id);
            pencil->setVariant(kit::DashButtonVariant::Ghost);
            pencil->setShowTooltip(true);
            pencil->setAction([this, id = station->id] { edit(id); });
            cell->layout()->addWidget(pencil);
            auto *trash = new kit::DashIconButton(QStringLiteral("trash-2"),
                                                  t(QStringLiteral("common.delete")), cell);
            trash->setObjectName(QStringLiteral("kitchen-delete-") + station->id);
            trash->setVariant(kit::DashButtonVariant::Ghost);
            trash->setShowTooltip(true);
            if (keptAsDefault(*station)) {
                // Not offered: on hold it says why and what to do first.
                trash->setPressEnabled(false);
                state::TranslateOptions named;
                named.args["name"] = station->name.toStdString();
                trash->setHint(t(QStringLiteral("settings.kitchen.defaultStationKept"), named));
            } else {
                trash->setAction([this, copy = *station] { remove(copy); });
            }
            cell->layout()->addWidget(trash);
        },
        kStationActionsWidth);

    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("kitchen-mode-bar"));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 12, 16, 12);
    auto *texts = new QVBoxLayout;
    auto *title = new QLabel(t(QStringLiteral("settings.kitchen.routingMode")));
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *hint = new QLabel(t(QStringLiteral("settings.kitchen.routingModeHint")));
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(hint);
    barRow->addLayout(texts, 1);
    m_modeRow = new QWidget(bar);
    auto *controls = new QHBoxLayout(m_modeRow);
    controls->setContentsMargins(0, 0, 0, 0);
    std::vector<kit::DashOption> modes;
    for (const QString &mode : kitchenModes()) {
        kit::DashOption option;
        option.value = mode;
        option.label = t(QStringLiteral("settings.kitchen.mode.") + mode);
        modes.push_back(std::move(option));
    }
    m_mode = new kit::DashSelect(std::move(modes),
                                 t(QStringLiteral("settings.kitchen.routingMode")), m_modeRow);
    m_mode->setObjectName(QStringLiteral("kitchen-mode"));
    m_mode->setTriggerWidth(kModeSelectWidth);
    m_mode->setValue(QStringLiteral("auto"));
    m_mode->setOnChanged([this](const QVariant &value) { chooseMode(value.toString()); });
    controls->addWidget(m_mode);
    barRow->addWidget(m_modeRow);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    column->addWidget(bar);
    column->addWidget(m_list->table(), 1);

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("settings.kitchen.stationsTitle"));
    header.subtitle = t(QStringLiteral("settings.kitchen.stationsSubtitle"));
    auto *add = new kit::DashButton(t(QStringLiteral("settings.kitchen.newStation")));
    add->setObjectName(QStringLiteral("kitchen-new-station"));
    add->setIcon(QStringLiteral("plus"));
    add->setVariant(kit::DashButtonVariant::Primary);
    add->setAction([this] { edit(QStringLiteral("new")); });
    header.actions = {add};
    m_content = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Reading,
                                          false, this);
    m_outer->addWidget(m_content);
    m_list->start();
}

void KitchenStationsPage::showMode(const state::Translator &t)
{
    const auto mode = m_watcher.watch(kitchenRoutingModeProvider(*m_branchId));
    const api::RoutingModeResponse *value = mode.value();
    m_mode->setValue(value && value->mode ? *value->mode : QStringLiteral("auto"));
    delete m_effective;
    m_effective = nullptr;
    if (value && !value->effective.isEmpty()) {
        const QString key = QStringLiteral("settings.kitchen.mode.") + value->effective;
        const QString label = state::textOr(t, key, value->effective);
        auto *pill = new kit::DashStatusPill(t(QStringLiteral("settings.kitchen.effective"))
                                                 + QStringLiteral(": ") + label,
                                             design::DashTone::Info, m_modeRow);
        pill->setObjectName(QStringLiteral("kitchen-effective"));
        static_cast<QHBoxLayout *>(m_modeRow->layout())->insertWidget(0, pill);
        m_effective = pill;
    }
}

void KitchenStationsPage::update()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    setLayoutDirection(t.textDirection());
    const std::optional<QString> branchId = m_watcher.watch(state::currentScopeProvider).branchId;
    const QString shape
        = (branchId ? QStringLiteral("list:") + *branchId : QStringLiteral("pick")) + t.language();
    if (m_built != shape) {
        m_built = shape;
        m_list.reset();
        m_listed.reset();
        m_mode = nullptr;
        m_effective = nullptr;
        m_modeRow = nullptr;
        delete m_content;
        m_branchId = branchId;
        if (!branchId) {
            kit::DashPageHeaderSpec header;
            header.title = t(QStringLiteral("settings.kitchen.stationsTitle"));
            header.subtitle = t(QStringLiteral("settings.kitchen.stationsSubtitle"));
            auto *empty = new kit::DashEmptyState(t(QStringLiteral("settings.kitchen.pickBranch")),
                                                  {}, QStringLiteral("store"));
            empty->setObjectName(QStringLiteral("kitchen-pick-branch"));
            m_content = new kit::DashPageScaffold(std::move(header), empty,
                                                  kit::DashPageWidth::Reading, false, this);
            m_outer->addWidget(m_content);
        } else {
            build(t, *branchId);
        }
    }
    if (!m_list) {
        m_edit->sync();
        return;
    }
    m_list->apply();
    if (const auto &shown = m_list->shown())
        m_listed = *shown;
    else
        m_listed.reset();
    showMode(t);
    m_edit->sync();
}

} // namespace velto::settings
