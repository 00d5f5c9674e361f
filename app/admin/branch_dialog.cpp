/*
 * Builds the editor for one branch or warehouse, keeps its visible fields in step with the kind,
 * printer brand and tax switch, and turns a press of save into one or two calls to the service.
 * The constructor hands the base its fields, host and frame, moves some fields into cards, loads a
 * stored branch, then runs follow() and applySections(). Afterwards follow() brings in fresher
 * data and changed() reruns the sections. For a save, prepare() settles the organisation and
 * saving() copies what is needed into a BranchSend, so sendBranch() never touches the dialog; the
 * two share only m_created.
 */
#include "admin/branch_dialog.h"

#include "admin/admin_form_host.h"

#include "admin/data/admin_errors.h"
#include "admin/data/branch_form.h"
#include "admin/data/branches_queries.h"
#include "admin/data/users_queries.h"

#include "pages/form_view.h"

#include "selling/phone_rule.h"

#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/session/org_selection.h"
#include "state/session/state.h"

#include "api/client/facade.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "pages/declared_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::admin {

namespace {

// A stored branch decides alone and `kind` is then ignored, so callers holding one may pass an
// empty string. Whatever is not "warehouse" becomes "branch", which leaves callers two values to
// handle: no stored branch and a kind of "shop" gives "branch".
QString branchKindOf(const std::optional<api::Branch> &branch, const QString &kind)
{
    if (branch)
        return branch->kind.value() == QLatin1String("warehouse") ? QStringLiteral("warehouse")
                                                                  : QStringLiteral("branch");
    return kind == QLatin1String("warehouse") ? kind : QStringLiteral("branch");
}

// What one press of save sends, fixed when it is pressed.
struct BranchSend
{
    BranchValues values;
    // Set, it is the branch to update; empty, the save creates one, unless an earlier attempt
    // already did.
    std::optional<api::Branch> stored;
    // Used by the creation alone. It may be empty when a stored branch is edited with no
    // organisation chosen.
    QString orgId;
    QString newKind; // the kind a new branch was opened with
    bool platform = false;
    QString toast;
};

// The parameters are taken by value because the coroutine goes on after the call that started it
// has returned: a reference to a caller's local could dangle once the first co_await suspends.
QCoro::Task<pages::FormSaved> sendBranch(std::shared_ptr<api::DashboardApi> api, BranchSend send,
                                         std::shared_ptr<std::optional<QString>> created,
                                         state::StaleMarker branchesStale)
{
    // A retry after a half finished creation lands here too. If the first press created "b7" and
    // its second call failed, `created` holds "b7" and the next press updates that branch with the
    // whole form instead of creating a second one.
    if (send.stored || *created) {
        const QString id = send.stored ? send.stored->id : **created;
        const auto body = branchFullBody(send.values, send.stored, send.newKind, send.platform);
        (void)co_await api->branches().patchBranch(
            id, state::requestOf<api::UpdateBranchRequest>(body));
    } else {
        // A creation takes two steps: the create request first, then, for anything but a
        // warehouse, an update that carries the till settings under the id the first call
        // returned.
        const auto request
            = state::requestOf<api::CreateBranchRequest>(branchCreateBody(send.values, send.orgId));
        const api::Branch made = co_await api->branches().createBranch(request);
        // The branch exists now: the lists show it even when the update after it fails.
        branchesStale();
        // The id is stored before the second call is awaited. Stored after it, a failure there
        // would lose the id and the next press would create the branch again. A warehouse has no
        // second call, so its id is not kept.
        if (send.values.kind != QLatin1String("warehouse")) {
            *created = made.id;
            const auto tills = state::requestOf<api::UpdateBranchRequest>(
                branchTillsBody(send.values, send.platform));
            (void)co_await api->branches().patchBranch(made.id, tills);
        }
    }
    pages::FormSaved saved;
    saved.toast = send.toast;
    co_return saved;
}

pages::FormHostSpec branchHost(platform::ProviderContainer &container, QPointer<QWidget> opener)
{
    return adminFormHost(container, std::move(opener), QStringLiteral("branch-dialog"),
                         QStringLiteral("branch"), stale::branches());
}

// Shared by the first frame and by applySections(), so the title at opening and the one after a
// change of kind follow the same rule.
QString branchTitleKey(bool editing, const QString &kind)
{
    const bool warehouse = kind == QLatin1String("warehouse");
    if (editing)
        return warehouse ? QStringLiteral("branches.editWarehouseTitle")
                         : QStringLiteral("branches.editTitle");
    return warehouse ? QStringLiteral("branches.newWarehouseTitle")
                     : QStringLiteral("branches.newTitle");
}

pages::FormDialogSpec branchFrame(const state::Translator &t, bool editing, const QString &kind)
{
    pages::FormDialogSpec frame;
    frame.title = t(branchTitleKey(editing, kind));
    frame.description = t(QStringLiteral("branches.subtitle"));
    frame.saveLabel = t(editing ? QStringLiteral("common.save") : QStringLiteral("common.create"));
    frame.saveKey = QStringLiteral("branch-submit");
    return frame;
}

// A card ("branch-<name>-box"), titled unless `titleKey` is empty, at the place of the first of
// `keys` in the form, holding those fields, a pair of them moved with the row the form arranges
// it in.
QWidget *branchSectionBox(pages::FormView *view, const state::Translator &t, const QString &name,
                          const QString &icon, const QString &titleKey, const QString &hintKey,
                          const QStringList &keys)
{
    // The cast gives null when the form's layout is not a QVBoxLayout, so each use of `column`
    // below is guarded.
    auto *column = qobject_cast<QVBoxLayout *>(view->layout());
    auto *inner = new QWidget;
    auto *inside = new QVBoxLayout(inner);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(design::VeltoSpace::md);
    if (!titleKey.isEmpty()) {
        auto *heading = new QHBoxLayout;
        heading->setSpacing(design::VeltoSpace::sm);
        heading->addWidget(new design::VeltoIcon(icon, 16));
        heading->addWidget(kit::styledLabel(t(titleKey), design::DashType::bodyMedium(), inner), 1);
        inside->addLayout(heading);
    }
    if (!hintKey.isEmpty())
        inside->addWidget(kit::wrappedStyledLabel(t(hintKey), design::DashType::small(),
                                                  design::VeltoTheme::of(view).colors().textMuted,
                                                  inner));
    // Place of the topmost field taken so far, -1 while none has been found.
    int at = -1;
    for (const QString &key : keys) {
        QWidget *field = view->fieldWidget(key);
        if (!field || !column)
            continue;
        // A field stands in the column either by itself or inside a row layout, and both count as
        // a match. Taking the item out shifts the later indexes, which does no harm since the
        // search for this key ends right there.
        for (int i = 0; i < column->count(); ++i) {
            QLayoutItem *item = column->itemAt(i);
            QLayout *row = item->layout();
            if (item->widget() != field && !(row && row->indexOf(field) >= 0))
                continue;
            // The smallest index wins, whatever the order of the keys. With fields at 6 and 8,
            // taking the first moves the second to 7, and min(6, 7) puts the card at 6, where the
            // first field stood.
            at = at < 0 ? i : std::min(at, i);
            (void)column->takeAt(i);
            if (row) {
                // The form still turns the row as the window's width asks.
                row->setParent(nullptr);
                // The row is itself the layout item that takeAt() returned, so it is handed on and
                // not deleted. addLayout() accepts only a layout without a parent, hence the reset
                // before it.
                inside->addLayout(row);
            } else {
                inside->addWidget(field);
                // takeAt() passes ownership of the item to the caller. For a widget that item is a
                // mere wrapper, so deleting it leaves the field alive in the card.
                delete item;
            }
            break;
        }
    }
    auto *box = new kit::DashCard(inner, nullptr, design::VeltoSpace::lg);
    box->setObjectName(QStringLiteral("branch-") + name + QStringLiteral("-box"));
    if (column)
        column->insertWidget(std::max(at, 0), box);
    return box;
}

} // namespace

// The base is initialised before the members, so the form and frame read `branch` while it is
// still whole; only then is it moved into m_branch. Rights and organisation are read here once and
// not watched, though prepare() reads the organisation again for a new branch.
BranchDialog::BranchDialog(platform::ProviderContainer &container,
                           std::optional<api::Branch> branch, const QString &kind,
                           kit::DashOverlayRoute *route, QPointer<QWidget> opener)
    : FormDialog(container, route,
                 branchForm(branch.has_value(), signedInAsPlatform(container),
                            branchKindOf(branch, kind), selling::phoneRuleOf(container)),
                 branchHost(container, std::move(opener)),
                 branchFrame(container.read(state::tProvider), branch.has_value(),
                             branchKindOf(branch, kind)))
    , m_branch(std::move(branch))
    , m_platform(signedInAsPlatform(container))
    , m_orgId(container.read(state::orgIdProvider))
{
    const state::Translator t = container.read(state::tProvider);
    m_printerBox
        = branchSectionBox(form(), t, QStringLiteral("printer"), QStringLiteral("printer"),
                           QStringLiteral("branches.printerConfig"), QString(),
                           {QStringLiteral("printer_brand"), QStringLiteral("printer_ip")});
    (void)branchSectionBox(form(), t, QStringLiteral("location"), QStringLiteral("map-pin"),
                           QStringLiteral("branches.location"), QStringLiteral("branches.geoHint"),
                           {QStringLiteral("latitude")});
    // Under the kind control, what turning a stored branch into the other kind changes.
    m_kindWarning = kit::wrappedStyledLabel(QString(), design::DashType::small(),
                                            design::VeltoTheme::of(this).colors().warning,
                                            QStringLiteral("branch-kind-warning"));
    // Hidden until applySections() finds that the chosen kind differs from the stored one.
    m_kindWarning->setVisible(false);
    form()->placeAfter(branchKeys::kind.name(), m_kindWarning);
    // The override's rates and switches in a bordered box under its switch.
    if (m_platform)
        m_taxBox
            = branchSectionBox(form(), t, QStringLiteral("tax"), QString(), QString(), QString(),
                               {QStringLiteral("tax_rate"), QStringLiteral("tax_inclusive"),
                                QStringLiteral("service_charge_taxable")});
    // A new branch has nothing to load and keeps the values the form starts with.
    if (m_branch)
        load(m_branch->toJson());
    // Virtual calls do not reach further derived classes during construction, and the qualified
    // name says so. The sections are applied explicitly afterwards, so that a new branch gets them
    // as well.
    BranchDialog::follow();
    applySections();
}

void BranchDialog::follow()
{
    (void)m_watcher.watch(state::tProvider);
    const auto zones = m_watcher.watch(branchTimezonesProvider);
    // The zone now in the draft is passed along with the loaded list, so the options are worked
    // out again from both on each run.
    form()->setOptions(branchKeys::timezone,
                       timezoneOptions(draft().value(branchKeys::timezone), zones.value()));

    if (!m_branch || !m_orgId)
        return;
    const auto list = m_watcher.watch(adminBranchesProvider(*m_orgId));
    const QList<api::Branch> *branches = list.value();
    // Not loaded is not the same as empty. Without this return the search below would find nothing
    // and close the editor as if the branch had been deleted.
    if (!branches)
        return;
    for (const api::Branch &fresher : *branches) {
        if (fresher.id == m_branch->id) {
            // Once the user has typed, m_branch stays the copy the edits began from, since
            // saving() sends it along as the stored branch. refill() is called in both cases.
            if (!touched())
                m_branch = fresher;
            refill(fresher.toJson());
            return;
        }
    }
    // Deleted elsewhere: the editor has nothing left to edit.
    if (!m_closing && route()) {
        // Set before the pop, so another run of follow() while the route is closing does not pop
        // it a second time. The answer false tells the opener that nothing was saved.
        m_closing = true;
        route()->pop(QVariant(false));
    }
}

void BranchDialog::changed(const QString &key)
{
    // These three fields are the ones applySections() decides by. An empty key names no single
    // field, so it reruns the sections too.
    if (key.isEmpty() || key == branchKeys::kind || key == branchKeys::printer_brand
        || key == branchKeys::tax_override)
        applySections();
}

// Works out all visibility afresh from the draft, so it can run at any time and in any order of
// changes. A warehouse shows no till, printer or tax fields; a branch with the brand "none" shows
// the brand but neither address nor port; the four tax fields need a platform user, a branch and
// the override switched on.
void BranchDialog::applySections()
{
    const state::Translator t = m_container.read(state::tProvider);
    const QString kind = draft().value(branchKeys::kind);
    const bool branch = kind != QLatin1String("warehouse");
    const bool printer
        = branch && draft().value(branchKeys::printer_brand) != QLatin1String("none");
    const bool tax = m_platform && branch;
    const bool override = tax && draft().value(branchKeys::tax_override);
    pages::FormView *view = form();
    view->setFieldVisible(branchKeys::old_bill_hours, branch);
    view->setFieldVisible(branchKeys::standard_float, branch);
    view->setFieldVisible(branchKeys::printer_brand, branch);
    if (m_printerBox)
        m_printerBox->setVisible(branch);
    view->setFieldVisible(branchKeys::printer_ip, printer);
    view->setFieldVisible(branchKeys::printer_port, printer);
    view->setFieldVisible(branchKeys::tax_override, tax);
    for (const char *key :
         {"tax_rate", "service_charge_rate", "tax_inclusive", "service_charge_taxable"})
        view->setFieldVisible(QString::fromLatin1(key), override);
    // The card exists only for a platform user; for others the pointer stays null.
    if (m_taxBox)
        m_taxBox->setVisible(override);
    view->setDescription(branchKeys::kind,
                         t(branch ? QStringLiteral("branches.kindBranchHint")
                                  : QStringLiteral("branches.kindWarehouseHint")));
    // Turning a stored branch into the other kind says what that changes.
    QString warning;
    // With a stored "branch" and the control on "warehouse", the warehouse hint shows; switching
    // back makes the kinds equal and leaves the text empty, which hides the label.
    if (m_branch && branchKindOf(m_branch, QString()) != kind)
        warning = t(branch ? QStringLiteral("branches.toBranchHint")
                           : QStringLiteral("branches.toWarehouseHint"));
    m_kindWarning->setText(warning);
    m_kindWarning->setVisible(!warning.isEmpty());
    // The title follows the kind control.
    if (auto *surface = findChild<kit::DashSurface *>())
        surface->setTitles(t(branchTitleKey(m_branch.has_value(), kind)),
                           t(QStringLiteral("branches.subtitle")));
}

// A new branch needs the organisation it belongs to: without one, the save says so and the
// dialog stays.
bool BranchDialog::prepare()
{
    // An update goes by the branch's id, so neither a stored branch nor one created by an earlier
    // attempt needs an organisation here.
    if (m_branch || *m_created)
        return true;
    // Read again rather than trusted from the opening, as the choice may have changed while the
    // dialog was open.
    m_orgId = m_container.read(state::orgIdProvider);
    if (m_orgId)
        return true;
    kit::DashToast::error(this,
                          m_container.read(state::tProvider)(QStringLiteral("branches.pickOrg")));
    return false;
}

// Copies all that the save needs, so edits made while it runs do not alter what is sent.
std::optional<pages::FormSave> BranchDialog::saving()
{
    const state::Translator t = m_container.read(state::tProvider);
    BranchSend send;
    send.values = branchValuesOf(draft());
    send.stored = m_branch;
    send.orgId = m_orgId.value_or(QString());
    send.newKind = branchKindOf(std::nullopt, send.values.kind);
    // An id is kept only for what was created as a branch. If the user switches the control to
    // "warehouse" before retrying, the line above yields "warehouse", yet the record on the
    // service began as "branch", and that is what must be passed on.
    if (*m_created)
        send.newKind = QStringLiteral("branch");
    send.platform = m_platform;
    // Named: a user saving one of several branches sees which.
    state::TranslateOptions named;
    named.args["name"] = send.values.name.trimmed().toStdString();
    send.toast = t(m_branch ? QStringLiteral("branches.updatedToast")
                   : send.values.kind == QLatin1String("warehouse")
                       ? QStringLiteral("branches.warehouseCreatedToast")
                       : QStringLiteral("branches.createdToast"),
                   named);
    state::StaleMarker marker(m_container, stale::branches());
    // The lambda holds copies and the shared m_created, never `this`, so it can outlive the
    // dialog. The JSON object it receives goes unused, because sendBranch() builds its bodies from
    // the copied values.
    return pages::FormSave([send = std::move(send), created = m_created,
                            marker](std::shared_ptr<api::DashboardApi> api, boost::json::object) {
        return sendBranch(std::move(api), send, created, marker);
    });
}

kit::DashOverlayRoute *showBranchDialog(QWidget *context, platform::ProviderContainer &container,
                                        std::optional<api::Branch> branch, const QString &kind)
{
    QPointer<QWidget> opener(context);
    // The container is captured by reference and must outlive the opening; the branch, kind and
    // opener are copied.
    return pages::showFormDialog(
        context, [&container, branch, kind, opener](kit::DashOverlayRoute *route) {
            return new BranchDialog(container, branch, kind, route, opener);
        });
}

} // namespace velto::admin

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kNewWarehouseOpens("branch-dialog", "/branches",
                                                      "branches-new-warehouse");
const velto::pages::DeclaredDialog kNewBranchOpens("branch-dialog", "/branches", "");

} // namespace
