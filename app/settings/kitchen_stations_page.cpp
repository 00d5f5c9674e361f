/*
 * Shows one branch's kitchen stations in a table under a card for the branch's routing mode, or
 * asks for a branch when none is picked. A watched value that changes runs update(), which
 * rebuilds the page only for another branch or language and otherwise refreshes the list, the mode
 * and the edit dialog in place. Adding and editing pass through m_edit, which looks the value up
 * in m_listed and opens the dialog through openEdit(). Deleting and changing the mode run as
 * detached coroutines that can outlive the page, so they hold it by QPointer and test it after
 * each wait. m_branchId and m_listed are the state these paths share, and update() sets both
 * before it syncs the dialog.
 */
#include "settings/kitchen_stations_page.h"

#include "settings/station_dialog.h"

#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/select.h"
#include "kit/table_cells.h"
#include "kit/table_pieces.h"
#include "kit/toast.h"
#include "pages/read_mark.h"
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

// Width of the actions column, which holds the pencil and the trash button of a row.
constexpr int kStationActionsWidth = 104;
constexpr double kModeSelectWidth = 160;

// The limit itself counts as wide: at 572 the words and controls share a row, at 571 they stack.
constexpr int kModeBarSideBySide = 572;

// The printer as the table shows it: its icon and brand, then the address in figures that keep
// their order inside Arabic text; the port is not shown.
kit::DashCellPieces stationPrinterPieces(const api::KitchenStation &station)
{
    using Piece = kit::DashCellPiece;
    kit::DashCellPieces cell;
    // Without a brand the cell is a quiet dash and the function ends here, so an address stored
    // without a brand is not shown.
    if (!station.printerBrand) {
        cell.pieces = {Piece::line(QStringLiteral("—"), Piece::Look::Quiet)};
        return cell;
    }
    cell.lead = Piece::tile(QStringLiteral("printer"), 16, 16);
    cell.leadGap = 8;
    cell.pieces = {Piece::line(printerBrandLabel(station.printerBrand->value()))};
    // An address that is present but empty counts as none; otherwise the cell would end in a
    // separator dot with nothing after it.
    if (station.printerIp && !station.printerIp->isEmpty()) {
        cell.pieces.push_back(Piece::line(QStringLiteral("·"), Piece::Look::Muted));
        // U+2066 opens a left-to-right isolate and U+2069 closes it, so the dotted groups are not
        // reordered by right-to-left text around them. The two must stay a pair.
        cell.pieces.push_back(
            Piece::line(QChar(0x2066) + *station.printerIp + QChar(0x2069), Piece::Look::Mono));
    }
    return cell;
}

// The routing mode's words beside its controls on a wide card, above them on a narrow one.
class RoutingModeBody : public QWidget
{
public:
    // The layout starts empty and side by side; resizeEvent() picks the real direction once a
    // width is known.
    explicit RoutingModeBody(QWidget *parent = nullptr)
        : QWidget(parent)
        , m_row(new QBoxLayout(QBoxLayout::LeftToRight, this))
    {
        m_row->setContentsMargins(0, 0, 0, 0);
        m_row->setSpacing(12);
    }
    [[nodiscard]] QBoxLayout *row() const { return m_row; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // The body's own width decides, not the window's, so the card folds by the room it really
        // gets.
        const bool wide = width() >= kModeBarSideBySide;
        m_row->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        // The words take the spare width beside the controls, never spare height above them.
        m_row->setStretch(0, wide ? 1 : 0);
    }

private:
    QBoxLayout *m_row;
};

// Makes an empty cell for the name and the actions columns; their bind steps fill it. Those steps
// add to cell->layout(), and the name's casts it to QHBoxLayout, so the layout type here must
// stay.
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
    // The translator is taken before the first wait, so the question and the toast after it speak
    // the same language even if the user switches in between.
    const state::Translator t = container->read(state::tProvider);
    state::TranslateOptions named;
    named.args["name"] = station.name.toStdString();
    // The wait lasts as long as the dialog is open. The station was passed by value, so a list
    // refreshed meanwhile does not change which one is deleted.
    const auto answer = co_await kit::dashRouteResult(
        kit::showDashConfirm(page, t(QStringLiteral("common.confirmDelete"), named),
                             t(QStringLiteral("settings.kitchen.deleteStationConsequence")),
                             t(QStringLiteral("common.delete")), {}, true));
    // Three things end the run without deleting: the page is gone, the dialog closed without an
    // answer, or the answer was no. The page is tested first, as it may have died during the wait.
    if (!page || !answer || !answer->toBool())
        co_return;
    try {
        // Once confirmed, the request goes on even if the page closes; only the toasts need the
        // page.
        co_await deleteKitchenStation(*container, station.id);
    } catch (...) {
        if (page)
            kit::DashToast::error(page, state::requestErrorText(std::current_exception(), t));
        // Leaves before the success toast; a failure with the page already gone ends silently.
        co_return;
    }
    if (page)
        kit::DashToast::success(page, t(QStringLiteral("settings.kitchen.stationDeleted")));
}

// Sends the new mode and reports the outcome as a toast. The branch and mode are copies held by
// the coroutine, so picking another branch while the request runs does not redirect it. The select
// is not touched here; showMode() sets it from the stored answer.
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

// The watcher's callback is update(), which uses m_outer and m_edit, so both are set before the
// first call at the end of the constructor.
KitchenStationsPage::KitchenStationsPage(
    std::shared_ptr<platform::widgets::PageNavigator> navigator, QWidget *parent)
    : QWidget(parent)
    , m_navigator(std::move(navigator))
    , m_watcher(this, [this] { update(); })
{
    setObjectName(QStringLiteral("kitchen-stations-page"));
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    // Over the page: the routing mode kept from an earlier answer once read again in vain (the
    // list marks its own rows).
    platform::ProviderContainer &container = m_watcher.container();
    // The branch is read inside the callback and not captured, so the line follows the branch now
    // in scope; with no branch there is no read to mark.
    m_outer->addWidget(
        new pages::ReadMarkLine(container, [&container]() -> std::vector<pages::ShownRead> {
            if (const auto branch = container.read(state::currentScopeProvider).branchId)
                return {kitchenRoutingModeProvider(*branch)};
            return {};
        }));
    // The first callback finds the record a value stands for in the stations last shown, and is
    // also told whether a branch is picked. The second opens the dialog for that value.
    m_edit = pages::editDialogPanel(
        this, m_navigator,
        [this](const QString &value) {
            return pages::listedRecordOf(value, m_listed, m_branchId.has_value());
        },
        [this](const QString &value) { return openEdit(value); });
    update();
}

// Takes a station's id, or "new" for an empty dialog. The row tap, the pencil and both add buttons
// come through here, so the panel knows about every dialog that is opened.
void KitchenStationsPage::edit(const QString &value)
{
    m_edit->set(value);
}

// Called by the edit panel. Without a branch there is nothing to add a station to, so it returns
// null. The station stays empty for "new" and for an id m_listed does not hold; a match is copied,
// so the dialog does not depend on the list staying as it is.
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

// Does nothing without a branch. The branch id is copied at the moment of choice and travels with
// the request.
void KitchenStationsPage::chooseMode(const QString &mode)
{
    if (m_branchId)
        platform::runDetached(runModeChange(QPointer<KitchenStationsPage>(this),
                                            &m_watcher.container(), *m_branchId, mode),
                              "change the routing mode");
}

// True when the station may not be deleted. With A as default and B beside it, A is kept and B is
// not; with A alone, no other id is found and A may go. An inactive B counts as well, since only
// ids are compared. Before a list exists the answer is false.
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
    // Asked again although the button is already disabled for a kept station: the button was set
    // when its cell was bound, and the rows may have changed since.
    if (keptAsDefault(station))
        return;
    platform::runDetached(
        runStationRemove(QPointer<QWidget>(this), &m_watcher.container(), station),
        "remove the kitchen station");
}

// Describes the table for one branch in one language. The callbacks capture t and branchId by
// value, so a spec does not follow a later change; update() builds a new list instead.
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
    // Measures what bindCell draws: the name alone, or the name, a gap of 8 and the pill. A name
    // 100 wide with a pill of 60 needs 168. The 8 is stationCell's spacing, so a change to the gap
    // or the pill must be made in both places.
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
        // The same cell can be bound again for another station, so the earlier label and pill are
        // removed first; otherwise they would pile up.
        kit::dashClearCell(cell);
        // A name longer than the room ends in an ellipsis, its whole text in the hold hint.
        auto *label = new kit::DashElidedLabel(station.name, cell);
        label->setObjectName(QStringLiteral("kitchen-station-name"));
        // The direction follows the name and not the page, so an Arabic name on an English page is
        // still laid out and cut from the right side.
        label->setLayoutDirection(station.name.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        cell->layout()->addWidget(label);
        if (station.isDefault) {
            auto *pill = new kit::DashStatusPill(t(QStringLiteral("settings.kitchen.default")),
                                                 design::DashTone::Accent, cell);
            pill->setIcon(QStringLiteral("star"));
            pill->setObjectName(QStringLiteral("kitchen-default-") + station.id);
            cell->layout()->addWidget(pill);
        }
        // Takes the spare width, so the pill stays next to the name instead of drifting to the far
        // edge.
        static_cast<QHBoxLayout *>(cell->layout())->addStretch(1);
    };
    name.toggleable = false;
    columns.push_back(name);

    pages::ListColumn<api::KitchenStation> printer;
    printer.key = QStringLiteral("printer_brand");
    printer.label = t(QStringLiteral("settings.kitchen.printer"));
    // The text is the stored brand value, while the cell itself shows the brand's label and the
    // address from stationPrinterPieces.
    printer.text = [](const api::KitchenStation &station) {
        return station.printerBrand ? station.printerBrand->value() : QString();
    };
    printer.pieces = stationPrinterPieces;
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
    status.pieces = [t](const api::KitchenStation &station) {
        kit::DashCellPieces cell;
        cell.pieces = {kit::DashCellPiece::pill(
            t(station.isActive ? QStringLiteral("common.active")
                               : QStringLiteral("common.inactive")),
            station.isActive ? design::DashTone::Success : design::DashTone::Neutral)};
        return cell;
    };
    status.searchable = false;
    status.minWidth = 120;
    columns.push_back(status);

    List::Spec spec;
    spec.name = QStringLiteral("kitchen-stations");
    spec.memoryKey = QStringLiteral("setup.kitchen.stations");
    spec.columns = std::move(columns);
    spec.provider = &kitchenStationsProvider;
    // The filters and the page number are ignored: a branch has one key, so searching or paging
    // does not ask for a different answer.
    spec.key = [branchId](const pages::ListFilters &, int) -> std::optional<QString> {
        return branchId;
    };
    spec.rows = [](const QList<api::KitchenStation> &answer) {
        return std::vector<api::KitchenStation>(answer.begin(), answer.end());
    };
    spec.context = [branchId] { return QStringList{branchId}; };
    spec.rowKey = [](const api::KitchenStation &station) { return QVariant(station.id); };
    spec.rowLabel = [](const api::KitchenStation &station) { return station.name; };
    // Tapping a row does the same as its pencil.
    spec.onRowTap = [this](const api::KitchenStation &station) { edit(station.id); };
    spec.emptyTitle = t(QStringLiteral("settings.kitchen.noStations"));
    spec.emptyBody = t(QStringLiteral("settings.kitchen.noStationsHint"));
    spec.emptyIcon = QStringLiteral("chef-hat");
    spec.emptyName = QStringLiteral("kitchen-no-stations");
    pages::ListEmptyAction add;
    add.label = t(QStringLiteral("settings.kitchen.newStation"));
    add.icon = QStringLiteral("plus");
    add.name = QStringLiteral("kitchen-empty-new-station");
    add.onPress = [this] { edit(QStringLiteral("new")); };
    spec.emptyAction = std::move(add);
    spec.pageSize = 10;
    spec.hideColumnMenu = true;
    return spec;
}

// Makes the list, the mode card and the page frame for a picked branch. update() calls it after
// deleting the previous content, because it overwrites m_list, m_mode, m_modeRow and m_content.
// The mode shown is only a placeholder until showMode() runs later in the same update.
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
            // The row may no longer exist when the cell is bound; the cell was cleared above, so
            // it then stays empty.
            const api::KitchenStation *station = m_list->row(row);
            if (!station)
                return;
            auto *pencil = new kit::DashIconButton(QStringLiteral("pencil"),
                                                   t(QStringLiteral("common.edit")), cell);
            pencil->setObjectName(QStringLiteral("kitchen-edit-") + station->id);
            pencil->setVariant(kit::DashButtonVariant::Ghost);
            pencil->setShowTooltip(true);
            // Captures the id and not the station pointer, which belongs to the list and may not
            // outlast its next answer.
            pencil->setAction([this, id = station->id] { edit(id); });
            cell->layout()->addWidget(pencil);
            auto *trash = new kit::DashIconButton(QStringLiteral("trash-2"),
                                                  t(QStringLiteral("common.delete")), cell);
            trash->setObjectName(QStringLiteral("kitchen-delete-") + station->id);
            trash->setVariant(kit::DashButtonVariant::Ghost);
            trash->setIconColor(design::VeltoTheme::of(cell).colors().danger);
            trash->setShowTooltip(true);
            if (keptAsDefault(*station)) {
                // Not offered: on hold it says why and what to do first.
                trash->setPressEnabled(false);
                state::TranslateOptions named;
                named.args["name"] = station->name.toStdString();
                trash->setHint(t(QStringLiteral("settings.kitchen.defaultStationKept"), named));
            } else {
                // A whole copy is captured for the same reason, as remove() needs the name for its
                // question as well as the id.
                trash->setAction([this, copy = *station] { remove(copy); });
            }
            cell->layout()->addWidget(trash);
        },
        kStationActionsWidth);

    auto *barBody = new RoutingModeBody;
    auto *heading = new kit::DashSectionHeader(t(QStringLiteral("settings.kitchen.routingMode")));
    heading->setObjectName(QStringLiteral("kitchen-mode-heading"));
    heading->setSubtitle(t(QStringLiteral("settings.kitchen.routingModeHint")));
    // The words must be added first: RoutingModeBody gives its stretch to whatever stands at index
    // 0.
    barBody->row()->addWidget(heading, 1);
    m_modeRow = new QWidget(barBody);
    auto *controls = new QHBoxLayout(m_modeRow);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(8);
    std::vector<kit::DashOption> modes;
    for (const QString &mode : kitchenModes()) {
        kit::DashOption option;
        option.value = mode;
        // The text's key is built from the mode, so "auto" reads "settings.kitchen.mode.auto"; a
        // mode added to kitchenModes() needs a text under the same prefix.
        option.label = t(QStringLiteral("settings.kitchen.mode.") + mode);
        modes.push_back(std::move(option));
    }
    m_mode = new kit::DashSelect(std::move(modes),
                                 t(QStringLiteral("settings.kitchen.routingMode")), m_modeRow);
    m_mode->setObjectName(QStringLiteral("kitchen-mode"));
    m_mode->setTriggerWidth(kModeSelectWidth);
    // Set before the callback is attached, so this starting value cannot be sent as a user's
    // choice.
    m_mode->setValue(QStringLiteral("auto"));
    m_mode->setOnChanged([this](const QVariant &value) { chooseMode(value.toString()); });
    controls->addWidget(m_mode);
    controls->addStretch(1);
    barBody->row()->addWidget(m_modeRow);
    auto *bar = new kit::DashCard(barBody, nullptr, design::VeltoSpace::lg);
    bar->setObjectName(QStringLiteral("kitchen-mode-bar"));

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
    // Started last, when the table already sits in the page.
    m_list->start();
}

// Puts the branch's stored mode in the select and the effective one in a pill. It needs m_branchId
// and the widgets from build(), so update() calls it only when there is a list. Watching the
// provider makes a later answer run update() again.
void KitchenStationsPage::showMode(const state::Translator &t)
{
    const auto mode = m_watcher.watch(kitchenRoutingModeProvider(*m_branchId));
    const api::RoutingModeResponse *value = mode.value();
    // Falls back to "auto" both before an answer has come and when the answer carries no mode.
    m_mode->setValue(value && value->mode ? *value->mode : QStringLiteral("auto"));
    // The pill is made anew on each update, so the old one goes first; with no effective mode the
    // pointer stays null and no pill is shown.
    delete m_effective;
    m_effective = nullptr;
    if (value && !value->effective.isEmpty()) {
        const QString key = QStringLiteral("settings.kitchen.mode.") + value->effective;
        // The raw mode is handed over as the fallback text for a mode that has no translation.
        const QString label = state::textOr(t, key, value->effective);
        auto *pill = new kit::DashStatusPill(t(QStringLiteral("settings.kitchen.effective"))
                                                 + QStringLiteral(": ") + label,
                                             design::DashTone::Info, m_modeRow);
        pill->setObjectName(QStringLiteral("kitchen-effective"));
        // Index 0 places the pill before the select. The cast relies on build() having given
        // m_modeRow a QHBoxLayout.
        static_cast<QHBoxLayout *>(m_modeRow->layout())->insertWidget(0, pill);
        m_effective = pill;
    }
}

// Runs once from the constructor and again whenever something watched changes. It rebuilds if the
// shape differs, then applies the list, the mode and the dialog in that order.
void KitchenStationsPage::update()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    setLayoutDirection(t.textDirection());
    const std::optional<QString> branchId = m_watcher.watch(state::currentScopeProvider).branchId;
    // Names what the page is built for: branch "b7" in language "en" gives "list:b7en", and no
    // branch gives "picken". Texts are fixed when the widgets are made, so the language has to be
    // part of it.
    const QString shape
        = (branchId ? QStringLiteral("list:") + *branchId : QStringLiteral("pick")) + t.language();
    // With an unchanged shape the widgets stay, so an answer landing does not replace the table or
    // the select under the user.
    if (m_built != shape) {
        m_built = shape;
        // The list is dropped before the content holding its table. The three pointers are cleared
        // because their widgets are deleted with m_content, and m_listed is emptied so an id
        // cannot match a station of the previous branch.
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
    // Without a branch there is no list or mode to refresh, but the dialog must still learn that
    // the branch is gone.
    if (!m_list) {
        m_edit->sync();
        return;
    }
    m_list->apply();
    // Keeps a copy of the shown stations for the edit panel and openEdit(); while nothing is shown
    // it is empty rather than out of date.
    if (const auto &shown = m_list->shown())
        m_listed = *shown;
    else
        m_listed.reset();
    showMode(t);
    // Comes last because the panel's callbacks read m_listed and m_branchId, which must already
    // match what is on screen.
    m_edit->sync();
}

} // namespace velto::settings
