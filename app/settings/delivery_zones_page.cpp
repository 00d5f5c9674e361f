/*
 * Lists the delivery zones of the branch in scope, and creates, edits or deletes a zone through
 * dialogs. update() watches the language and the scope, makes the page again when either changes,
 * and keeps the rows shown in m_listed, where a dialog's zone is looked up. A tap on a row, its
 * pencil or the new-zone button sets a value on m_edit, which leads to openEdit() and a
 * ZoneDialog. Saves and deletes mark the zones stale; the page and an open dialog both watch that
 * read and take up its new answer.
 */
#include "settings/delivery_zones_page.h"

#include "design/clipped_text.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/page.h"
#include "kit/table_cells.h"
#include "kit/toast.h"
#include "pages/confirm.h"
#include "pages/declared_dialogs.h"
#include "pages/form_view.h"
#include "platform/future.h"
#include "state/data/query_cache.h"
#include "state/errors/request_error.h"
#include "state/format/dash_format.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "api/client/facade.h"
#include "api/exception.h"

#include <QBoxLayout>
#include <QLabel>

namespace velto::settings {

namespace {

// The width kept for the row's two icon buttons, edit and delete. A third button in the actions
// cell needs a larger one.
constexpr int kZoneActionsWidth = 96;

// With an id the zone is updated, without one it is created. The answer becomes the form's record,
// and the toast names the zone. The translator is taken by value, so it lives as long as the
// coroutine does.
QCoro::Task<pages::FormSaved> saveZone(std::shared_ptr<api::DashboardApi> api,
                                       std::optional<QString> id, api::ZoneInput input,
                                       state::Translator t)
{
    // Awaited one at a time: GCC 12 mishandles an await on each side of a conditional.
    const QString sentName = input.name;
    api::DeliveryZone saved;
    if (id)
        saved = co_await api->delivery().updateZone(*id, std::move(input));
    else
        saved = co_await api->delivery().createZone(std::move(input));
    pages::FormSaved done;
    done.record = saved.toJson();
    // Named as the list shows it: the saved name, else the number it was given.
    state::TranslateOptions options;
    options.args["name"] = (saved.name.isEmpty() ? sentName : saved.name).toStdString();
    done.toast = t(id ? QStringLiteral("settings.delivery.zoneUpdated")
                      : QStringLiteral("settings.delivery.zoneCreated"),
                   options);
    co_return done;
}

// Says how the dialog saves and how it words a failure. A zone means an edit of that zone; none
// means a new one.
pages::FormHostSpec zoneHost(platform::ProviderContainer &container, const QString &branchId,
                             const std::optional<api::DeliveryZone> &zone,
                             std::shared_ptr<QString> fallbackName, QPointer<QWidget> opener)
{
    const state::Translator t = container.read(state::tProvider);
    pages::FormHostSpec host;
    host.name = QStringLiteral("dzn-dialog");
    host.fieldPrefix = QStringLiteral("dzn");
    host.stale = stale::deliveryZones();
    host.toastFallback = std::move(opener);
    host.errorText = [t](const std::exception_ptr &failure) {
        if (const api::ApiException *e = api::apiExceptionOf(failure)) {
            // A conflict gets a text of its own, about a distance that another zone already has.
            // Other failures, and those that are no service answer, get the general text.
            if (e->status() == 409)
                return t(QStringLiteral("settings.delivery.errZoneDistanceExists"));
        }
        return state::requestErrorText(failure, t);
    };
    // fallbackName is shared with the dialog and read when the save runs. If the list grew while
    // the dialog was open, an unnamed zone gets the number its placeholder shows by then.
    host.save = [branchId, zone, fallbackName, t](std::shared_ptr<api::DashboardApi> api,
                                                  boost::json::object body) {
        api::ZoneInput input = zoneInput(body, branchId, *fallbackName, zone);
        return saveZone(std::move(api), zone ? std::optional<QString>(zone->id) : std::nullopt,
                        std::move(input), t);
    };
    return host;
}

pages::FormDialogSpec zoneFrame(const state::Translator &t, bool editing)
{
    pages::FormDialogSpec frame;
    frame.title = t(editing ? QStringLiteral("settings.delivery.editZone")
                            : QStringLiteral("settings.delivery.newZone"));
    frame.description = t(QStringLiteral("settings.delivery.zoneSubtitle"));
    frame.saveKey = QStringLiteral("dzn-save");
    // The label is set for a new zone alone; an edit keeps the frame's default.
    if (!editing)
        frame.saveLabel = t(QStringLiteral("common.create"));
    return frame;
}

// The label a new zone gets when no name is typed: the one after the last. With three zones listed
// it is the label for number 4.
QString fallbackOf(platform::ProviderContainer &container, const QList<api::DeliveryZone> &zones)
{
    return zoneLabel(container.read(state::tProvider), int(zones.size()) + 1);
}

// Builds the empty parts of the zone cell; bindCell in listSpec() fills them later. It finds them
// by the object names set here and uses the results unchecked, so a name has to be changed in both
// places.
QWidget *zoneCell(QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    auto *badge = new QLabel(cell);
    badge->setObjectName(QStringLiteral("dzn-number"));
    badge->setTextFormat(Qt::PlainText);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(28, 28);
    badge->setFont(design::DashType::mono().font());
    const design::VeltoColors &c = design::VeltoTheme::of(cell).colors();
    badge->setStyleSheet(QStringLiteral("background:%1;border-radius:8px;font-weight:600;")
                             .arg(c.surfaceMuted.name()));
    row->addWidget(badge);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    // Each on one line, cut with an ellipsis: a long name never pushes the row taller.
    auto *label = new design::VeltoClippedText({}, cell);
    label->setObjectName(QStringLiteral("dzn-label"));
    label->setTextStyle(design::DashType::bodyStrong());
    label->setMaxLines(1);
    auto *name = new design::VeltoClippedText({}, cell);
    name->setObjectName(QStringLiteral("dzn-zone-name"));
    name->setTextStyle(design::DashType::small());
    name->setColor(c.textMuted);
    name->setMaxLines(1);
    names->addWidget(label);
    names->addWidget(name);
    row->addLayout(names, 1);
    return cell;
}

// A bare cell whose contents are put in at each bind. The status column casts its layout to
// QHBoxLayout, so the layout's type has to stay.
QWidget *plainCell(QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    return cell;
}

// Deletes a zone and reports the result. The page may be closed while the request runs, so it is
// held by a QPointer and tested before each toast. The container is a plain pointer and has to
// outlive the task; the two ids are copies for the same reason.
QCoro::Task<> runDeleteZone(QPointer<QWidget> page, platform::ProviderContainer *container,
                            QString branchId, QString id)
{
    const state::Translator t = container->read(state::tProvider);
    try {
        const state::StaleMarker marked(*container, stale::deliveryZones());
        const auto api = container->read(state::apiProvider);
        co_await api->delivery().deleteZone(id, branchId);
        // Reached only when the delete went through; a failure jumps to the catch block and skips
        // it.
        marked();
    } catch (...) {
        if (page)
            kit::DashToast::error(page, state::requestErrorText(std::current_exception(), t));
        co_return;
    }
    if (page)
        kit::DashToast::success(page, t(QStringLiteral("settings.delivery.zoneDeleted")));
}

} // namespace

// Makes the shared fallback name and passes it on to the private constructor. The step is needed
// because the base class takes the name inside its host, before any member of this class exists,
// and the host and m_fallback have to share one string.
ZoneDialog::ZoneDialog(platform::ProviderContainer &container, QString branchId,
                       std::optional<api::DeliveryZone> zone, const QList<api::DeliveryZone> &zones,
                       kit::DashOverlayRoute *route, QPointer<QWidget> opener)
    : ZoneDialog(container, std::move(branchId), std::move(zone), zones, route, std::move(opener),
                 std::make_shared<QString>(fallbackOf(container, zones)))
{}

// The base class is built first, from copies of the branch, the zone and the shared pointer. Only
// then are the parameters moved into the members, so the moves take nothing from the host.
ZoneDialog::ZoneDialog(platform::ProviderContainer &container, QString branchId,
                       std::optional<api::DeliveryZone> zone, const QList<api::DeliveryZone> &zones,
                       kit::DashOverlayRoute *route, QPointer<QWidget> opener,
                       std::shared_ptr<QString> fallback)
    : FormDialog(container, route, zoneForm(defaultZoneKm(zones)),
                 zoneHost(container, branchId, zone, fallback, std::move(opener)),
                 zoneFrame(container.read(state::tProvider), zone.has_value()))
    , m_branchId(std::move(branchId))
    , m_zone(std::move(zone))
    , m_fallback(std::move(fallback))
{
    if (cancelButton())
        cancelButton()->setObjectName(QStringLiteral("dzn-cancel"));
    // Shows the name the zone gets if the field is left empty.
    form()->setPlaceholder(deliveryKeys::name, *m_fallback);
    // An edit starts from the zone the page handed over, so the fields are filled even while the
    // list is loading. follow() may then replace them with a newer record.
    if (m_zone)
        load(m_zone->toJson());
    ZoneDialog::follow();
}

// A newer stored zone refills the fields while the user has not touched them; a new zone's
// distance and name follow the bands listed until then.
void ZoneDialog::follow()
{
    const auto list = m_watcher.watch(deliveryZonesProvider(m_branchId));
    // For a new zone the fallback name moves with the list even after the user has typed, since it
    // is just a placeholder: when the list grows from two zones to three, it goes from number 3 to
    // number 4. The write goes through the shared pointer, so the save sees it too. The distance
    // is a real value and is filled in only while the form is untouched.
    if (!m_zone) {
        if (const auto *zones = list.value()) {
            *m_fallback = fallbackOf(m_container, *zones);
            form()->setPlaceholder(deliveryKeys::name, *m_fallback);
            if (!touched())
                fill(deliveryKeys::km, state::jsNumberText(defaultZoneKm(*zones)));
        }
        return;
    }
    // Looks the zone up by its id in the new list. If it is no longer there, nothing is refilled
    // and the dialog keeps its values.
    if (const auto *zones = list.value())
        for (const api::DeliveryZone &stored : *zones)
            if (stored.id == m_zone->id) {
                refill(stored.toJson());
                break;
            }
}

kit::DashOverlayRoute *showZoneDialog(QWidget *context, platform::ProviderContainer &container,
                                      const QString &branchId,
                                      std::optional<api::DeliveryZone> zone,
                                      const QList<api::DeliveryZone> &zones)
{
    QPointer<QWidget> opener(context);
    // The closure copies the branch, the zone and the list, so making the dialog does not depend
    // on the caller's variables. The container is held by reference and has to outlive it.
    return pages::showFormDialog(
        context, [&container, branchId, zone, zones, opener](kit::DashOverlayRoute *route) {
            return new ZoneDialog(container, branchId, zone, zones, route, opener);
        });
}

DeliveryZonesPage::DeliveryZonesPage(std::shared_ptr<platform::widgets::PageNavigator> navigator,
                                     QWidget *parent)
    : QWidget(parent)
    , m_navigator(std::move(navigator))
    , m_watcher(this, [this] { update(); })
{
    setObjectName(QStringLiteral("dzn-page"));
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    // The panel ties a value, "new" or a zone's id, to an open dialog. The first closure finds the
    // record among the listed zones, the second opens the dialog. It has to be made before
    // update(), which ends by calling m_edit->sync().
    m_edit = pages::editDialogPanel(
        this, m_navigator,
        [this](const QString &value) {
            return pages::listedRecordOf(value, m_listed, m_branchId.has_value());
        },
        [this](const QString &value) { return openEdit(value); });
    update();
}

DeliveryZonesPage::~DeliveryZonesPage() = default;

// Opens the dialog for a value of m_edit. "new" skips the search and leaves zone unset, which
// makes the dialog create one. Without a branch there is nothing to edit, and no route is
// returned.
kit::DashOverlayRoute *DeliveryZonesPage::openEdit(const QString &value)
{
    if (!m_branchId)
        return nullptr;
    std::optional<api::DeliveryZone> zone;
    const QList<api::DeliveryZone> zones = m_listed.value_or(QList<api::DeliveryZone>());
    if (value != QLatin1String("new"))
        for (const api::DeliveryZone &listed : zones)
            if (listed.id == value)
                zone = listed;
    return showZoneDialog(this, m_watcher.container(), *m_branchId, std::move(zone), zones);
}

// Called when the user seems about to open a dialog. It asks ahead for the same zones read that
// the dialog watches.
void DeliveryZonesPage::warm()
{
    if (!m_branchId)
        return;
    state::DashPrefetcher prefetcher(m_watcher.container());
    prefetcher.warm(deliveryZonesProvider(*m_branchId));
}

void DeliveryZonesPage::remove(const api::DeliveryZone &zone)
{
    if (!m_branchId)
        return;
    const state::Translator t = m_watcher.container().read(state::tProvider);
    state::TranslateOptions args;
    args.args = boost::json::object{{"name", zone.name.toStdString()}};
    // The closure keeps its own copies of the branch and the zone's id. The scope may change while
    // the question is open, and the delete still has to go to the branch the zone was picked in.
    pages::confirmThen(
        this, t(QStringLiteral("settings.delivery.deleteZoneTitle"), args),
        t(QStringLiteral("settings.delivery.deleteZoneHint")), t(QStringLiteral("common.delete")),
        t(QStringLiteral("common.cancel")), true, [this, branch = *m_branchId, id = zone.id] {
            platform::runDetached(runDeleteZone(this, &m_watcher.container(), branch, id),
                                  "delete the delivery zone");
        });
}

// Describes the columns, the read and the actions of the list. Its closures hold the translator,
// the format and the branch as they are now, so a switch of language or branch needs a new list,
// which update() makes.
DeliveryZonesPage::List::Spec DeliveryZonesPage::listSpec(const state::Translator &t,
                                                          const QString &branchId)
{
    const state::DashFormat format = m_watcher.container().read(state::formatProvider);
    std::vector<pages::ListColumn<NumberedZone>> columns;
    pages::ListColumn<NumberedZone> number;
    number.key = QStringLiteral("zoneNumber");
    number.label = t(QStringLiteral("settings.delivery.zone"));
    number.text = [t](const NumberedZone &row) { return zoneLabel(t, row.number); };
    number.flex = 3;
    number.minWidth = 180;
    number.phoneRole = kit::DashPhoneRole::Title;
    number.createCell = zoneCell;
    // Cells are used again for other rows, so every part is set at each bind, the visibility of
    // the name included.
    number.bindCell = [t](QWidget *cell, const NumberedZone &row, const kit::DashCellContext &) {
        const QString label = zoneLabel(t, row.number);
        cell->findChild<QLabel *>(QStringLiteral("dzn-number"))
            ->setText(QString::number(row.number));
        cell->findChild<design::VeltoClippedText *>(QStringLiteral("dzn-label"))->setText(label);
        auto *name = cell->findChild<design::VeltoClippedText *>(QStringLiteral("dzn-zone-name"));
        name->setText(row.zone.name);
        // Laid out as the name's own script reads, whatever the page's language.
        name->setTextDirection(row.zone.name.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        // The second line is left out when it would be empty or repeat the label above it, as for
        // a fourth zone whose saved name is the label for number 4.
        name->setVisible(!row.zone.name.isEmpty() && row.zone.name != label);
    };
    number.toggleable = false;
    columns.push_back(number);

    pages::ListColumn<NumberedZone> distance;
    distance.key = QStringLiteral("max_road_distance_meters");
    distance.label = t(QStringLiteral("settings.delivery.maxDistance"));
    distance.text = [t, format](const NumberedZone &row) {
        state::NumberOptions options;
        options.maxDp = 1;
        // Metres shown as kilometres with at most one decimal: 2500 gives 2.5. The cast to double
        // keeps the fraction, which whole-number division would cut to 2.
        return format.fmtNumber(double(row.zone.maxRoadDistanceMeters) / 1000, options)
               + QLatin1Char(' ') + t(QStringLiteral("settings.delivery.kmUnit"));
    };
    distance.numeric = true;
    distance.minWidth = 120;
    columns.push_back(distance);

    pages::ListColumn<NumberedZone> fee;
    fee.key = QStringLiteral("fee");
    fee.label = t(QStringLiteral("settings.delivery.zoneFeeShort"));
    fee.text = [format](const NumberedZone &row) { return format.fmtMoney(row.zone.fee); };
    fee.numeric = true;
    fee.minWidth = 120;
    columns.push_back(fee);

    pages::ListColumn<NumberedZone> status;
    status.key = QStringLiteral("is_active");
    status.label = t(QStringLiteral("common.status"));
    status.minWidth = 120;
    status.searchable = false;
    status.createCell = plainCell;
    status.bindCell = [t](QWidget *cell, const NumberedZone &row, const kit::DashCellContext &) {
        // The cell may still hold the pill of an earlier bind; without this a second one would be
        // added beside it.
        kit::dashClearCell(cell);
        const bool on = row.zone.isActive;
        cell->layout()->addWidget(new kit::DashStatusPill(
            t(on ? QStringLiteral("common.active") : QStringLiteral("common.inactive")),
            on ? design::DashTone::Success : design::DashTone::Neutral, cell));
        static_cast<QHBoxLayout *>(cell->layout())->addStretch(1);
    };
    columns.push_back(status);

    List::Spec spec;
    spec.name = QStringLiteral("dzn");
    spec.memoryKey = QStringLiteral("setup.deliveryZones.list");
    spec.columns = std::move(columns);
    spec.provider = &deliveryZonesProvider;
    // The branch alone is the key. A change of filter or page asks for no other read, as the
    // answer holds the branch's whole list.
    spec.key = [branchId](const pages::ListFilters &, int) -> std::optional<QString> {
        return branchId;
    };
    // Numbers the zones over the whole answer, so a row keeps its number when the table is
    // searched or sorted.
    spec.rows = [](const QList<api::DeliveryZone> &answer) { return numberZones(answer); };
    spec.rowKey = [](const NumberedZone &row) { return QVariant(row.zone.id); };
    spec.rowLabel = [t](const NumberedZone &row) { return zoneLabel(t, row.number); };
    // Goes through m_edit like the pencil does, so there is one way to open a zone. The other
    // closures of this list use it in the same manner.
    spec.onRowTap = [this](const NumberedZone &row) { m_edit->set(row.zone.id); };
    spec.onRowIntent = [this](const NumberedZone &) { warm(); };
    spec.emptyTitle = t(QStringLiteral("settings.delivery.noZones"));
    spec.emptyBody = t(QStringLiteral("settings.delivery.noZonesHint"));
    spec.emptyIcon = QStringLiteral("map-pin");
    spec.emptyName = QStringLiteral("dzn-empty");
    pages::ListEmptyAction add;
    add.label = t(QStringLiteral("settings.delivery.newZone"));
    add.icon = QStringLiteral("plus");
    add.name = QStringLiteral("dzn-empty-new");
    add.onPress = [this] { m_edit->set(QStringLiteral("new")); };
    add.onIntent = [this] { warm(); };
    spec.emptyAction = std::move(add);
    spec.pageSize = 10;
    spec.hideColumnMenu = true;
    return spec;
}

// Makes the list and the page around it for one branch. The list calls update() when it has
// something new, and it is started last, when its table already stands in the page.
void DeliveryZonesPage::build(const state::Translator &t, const QString &branchId)
{
    m_list = std::make_unique<List>(m_watcher.container(), m_watcher, m_navigator,
                                    listSpec(t, branchId), [this] { update(); });
    m_list->table()->setFramed(true);
    m_list->table()->setActionsCell(
        plainCell,
        [this, t](QWidget *cell, int row, const kit::DashCellContext &) {
            kit::dashClearCell(cell);
            // A cell can be bound when the list has no such row any more; it is then left empty.
            const NumberedZone *zone = m_list->row(row);
            if (!zone)
                return;
            auto *edit = new kit::DashIconButton(QStringLiteral("pencil"),
                                                 t(QStringLiteral("common.edit")), cell);
            edit->setObjectName(QStringLiteral("dzn-edit-") + zone->zone.id);
            edit->setVariant(kit::DashButtonVariant::Ghost);
            edit->setShowTooltip(true);
            // Keeps a copy of the id, since the pointer to the row is good only until the list
            // takes a new answer.
            edit->setAction([this, id = zone->zone.id] { m_edit->set(id); });
            edit->setOnIntent([this] { warm(); });
            cell->layout()->addWidget(edit);
            auto *remove = new kit::DashIconButton(QStringLiteral("trash-2"),
                                                   t(QStringLiteral("common.delete")), cell);
            remove->setObjectName(QStringLiteral("dzn-delete-") + zone->zone.id);
            remove->setVariant(kit::DashButtonVariant::Ghost);
            remove->setIconColor(design::VeltoTheme::of(cell).colors().danger);
            remove->setShowTooltip(true);
            // The button's variable hides the method of the same name here, so the call needs
            // this->. The zone is copied, as its row may be gone by the time of the press.
            remove->setAction([this, picked = zone->zone] { this->remove(picked); });
            cell->layout()->addWidget(remove);
        },
        kZoneActionsWidth);

    auto *add = new kit::DashButton(t(QStringLiteral("settings.delivery.newZone")));
    add->setObjectName(QStringLiteral("dzn-new"));
    add->setIcon(QStringLiteral("plus"));
    add->setVariant(kit::DashButtonVariant::Primary);
    add->setAction([this] { m_edit->set(QStringLiteral("new")); });
    add->setOnIntent([this] { warm(); });

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("settings.delivery.zonesTitle"));
    header.subtitle = t(QStringLiteral("settings.delivery.zonesSubtitle"));
    header.actions = {add};
    m_content = new kit::DashPageScaffold(std::move(header), m_list->table(),
                                          kit::DashPageWidth::Reading, false, this);
    m_outer->addWidget(m_content);
    m_list->start();
}

// Runs at construction, when a watched value changes and when the list reports news. It makes the
// page again only for a new language or branch, then passes the current answer on to the list and
// the dialog panel.
void DeliveryZonesPage::update()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    setLayoutDirection(t.textDirection());
    // For instance en|b1, or en| when no branch is chosen.
    const QString shape = t.language() + QLatin1Char('|') + scope.branchId.value_or(QString());
    if (m_built != shape) {
        // Set before anything is built, so that an update() set off by the build finds the same
        // shape and does not start another one.
        m_built = shape;
        // The list goes before the content that holds its table. m_listed is emptied as well, or a
        // dialog could be opened on a zone of the branch just left.
        m_list.reset();
        m_listed.reset();
        delete m_content;
        m_branchId = scope.branchId;
        if (!m_branchId) {
            kit::DashPageHeaderSpec header;
            header.title = t(QStringLiteral("settings.delivery.zonesTitle"));
            header.subtitle = t(QStringLiteral("settings.delivery.zonesSubtitle"));
            auto *body = new kit::DashEmptyState(t(QStringLiteral("settings.delivery.pickBranch")),
                                                 {}, QStringLiteral("store"));
            body->setObjectName(QStringLiteral("dzn-pick-branch"));
            m_content = new kit::DashPageScaffold(std::move(header), body,
                                                  kit::DashPageWidth::Reading, false, this);
            m_outer->addWidget(m_content);
        } else {
            build(t, *m_branchId);
        }
    }
    // There is no list when no branch is chosen, and so nothing to apply or to open.
    if (!m_list)
        return;
    m_list->apply();
    // Kept in step with the list before sync() runs, because the panel's closures look the zone up
    // in m_listed. While the list shows no answer it is unset, which is different from an empty
    // list of zones.
    if (const auto &shown = m_list->shown())
        m_listed = *shown;
    else
        m_listed.reset();
    m_edit->sync();
}

} // namespace velto::settings

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kZoneDialogOpens("dzn-dialog", "/settings/delivery-zones",
                                                    "dzn-new", "branch");

} // namespace
