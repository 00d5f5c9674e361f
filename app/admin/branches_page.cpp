/*
 * Shows the chosen organisation's branches as a table with counts above it, and leads from there
 * to the editor, a delete confirmation and a workbook export. The constructor builds the list,
 * buttons, frame and address panel, then calls apply(), which runs again when watched state
 * changes and refreshes rights, organisation, rows, counts and panel in that order. The editor
 * opens through the address: openEditor() sets the "edit" value, and the panel's callbacks check
 * rights and rows before showing the dialog. Those callbacks read members that apply() fills, so
 * the panel is synced last.
 */
#include "admin/branches_page.h"

#include "admin/delete_action.h"

#include "admin/branch_dialog.h"
#include "admin/data/admin_errors.h"
#include "admin/data/branches_queries.h"
#include "admin/data/users_queries.h"
#include "admin/org_list_parts.h"
#include "admin/pick_org_page.h"
#include "admin/row_action.h"

#include "pages/address_panel.h"
#include "pages/confirm.h"
#include "pages/list_export.h"
#include "pages/list_page.h"
#include "selling/phone_rule.h"

#include "kit/display.h"
#include "kit/equal_row.h"
#include "kit/icon.h"
#include "kit/page.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "kit/table_cells.h"
#include "kit/toast.h"
#include "state/authz/state.h"
#include "state/data/query_cache.h"
#include "state/i18n/providers.h"
#include "state/providers/export_cover.h"
#include "state/session/org_selection.h"

#include "design/clipped_text.h"
#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::admin {

namespace {

// A missing text and an empty one count alike, so an address stored as "" draws no address line.
bool hasText(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// Any kind other than "warehouse" counts as an ordinary branch, the same rule the editor follows.
bool isWarehouseBranch(const api::Branch &branch)
{
    return branch.kind.value() == QLatin1String("warehouse");
}

// An unset brand becomes an empty string, which is what bindBranchPrinter() tests for to show the
// "no printer" line.
QString printerBrandOf(const api::Branch &branch)
{
    return branch.printerBrand ? branch.printerBrand->value() : QString();
}

QWidget *branchRowCell(QWidget *parent)
{
    return orgListCell(parent, design::VeltoSpace::md);
}

// Without a `direction` the text's own letters decide. Callers pass one for text that must not
// follow them, such as a printer's address, which may hold nothing but digits and dots.
design::VeltoClippedText *directedLine(const QString &text, QWidget *parent,
                                       std::optional<Qt::LayoutDirection> direction = std::nullopt)
{
    auto *line = new design::VeltoClippedText(text, parent);
    // Read in its own direction, placed at the page's start edge: an English name in an Arabic
    // page stands at the right like the Arabic ones.
    line->setTextDirection(
        direction.value_or(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight));
    return line;
}

// The branch's kind as an icon on a muted rounded tile, painted: a style sheet set on each row's
// tile was parsed and polished again for every row bound.
class BranchTile : public QWidget
{
public:
    BranchTile(const QString &icon, QWidget *parent)
        : QWidget(parent)
        , m_icon(icon)
    {
        // The fixed 32 pixel square is what the painting counts on: a 16 pixel icon placed at 8, 8
        // leaves (32 - 16) / 2 = 8 on each side.
        setFixedSize(32, 32);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Looked up at each paint and not kept, so a repaint after a theme change uses the new
        // colours.
        const design::VeltoColors &colors = design::VeltoColors::of(this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.surfaceMuted);
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        design::paintVeltoIcon(painter, QRectF(8, 8, 16, 16), m_icon, colors.textMuted,
                               colors.surface, layoutDirection() == Qt::RightToLeft);
    }

private:
    QString m_icon;
};

// Fills a cell that may have shown another branch before: it is emptied and built anew from the
// kind tile, the name, a pill for a warehouse and, where there is one, the address.
void bindBranchName(QWidget *cell, const api::Branch &branch, const kit::DashCellContext &context,
                    const state::Translator &t)
{
    // Cells are bound more than once. Without clearing, the previous branch's widgets would stay
    // beside the new ones.
    kit::dashClearCell(cell);
    // The table's colours are used when the context brings them; otherwise they come from the
    // theme of the cell.
    const design::VeltoColors &colors
        = context.colors ? *context.colors : design::VeltoTheme::of(cell).colors();
    auto *tile = new BranchTile(isWarehouseBranch(branch) ? QStringLiteral("warehouse")
                                                          : QStringLiteral("git-branch"),
                                cell);
    tile->setObjectName(QStringLiteral("branch-tile"));
    cell->layout()->addWidget(tile);

    auto *lines = new QWidget(cell);
    auto *column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *top = new QHBoxLayout;
    top->setSpacing(design::VeltoSpace::sm);
    auto *name = directedLine(branch.name, lines);
    name->setObjectName(QStringLiteral("branch-name"));
    name->setTextStyle(design::DashType::bodyStrong());
    // The stretch gives the name the spare width, so a long name is clipped and the pill behind it
    // keeps its size.
    top->addWidget(name, 1);
    if (isWarehouseBranch(branch)) {
        auto *pill = new kit::DashStatusPill(t(QStringLiteral("branches.kindWarehouse")),
                                             design::DashTone::Info, lines);
        pill->setObjectName(QStringLiteral("branch-warehouse-pill"));
        top->addWidget(pill);
    }
    column->addLayout(top);
    // A branch without an address gets no second line at all, rather than an empty one.
    if (hasText(branch.address)) {
        auto *place = new QHBoxLayout;
        place->setSpacing(design::VeltoSpace::xs);
        place->addWidget(new kit::DashIcon(QStringLiteral("map-pin"), 12, lines));
        auto *address = directedLine(*branch.address, lines);
        address->setObjectName(QStringLiteral("branch-address"));
        address->setTextStyle(design::DashType::small());
        address->setColor(colors.textMuted);
        place->addWidget(address, 1);
        column->addLayout(place);
    }
    cell->layout()->addWidget(lines);
}

void bindBranchPrinter(QWidget *cell, const api::Branch &branch,
                       const kit::DashCellContext &context, const state::Translator &t)
{
    kit::dashClearCell(cell);
    const design::VeltoColors &colors
        = context.colors ? *context.colors : design::VeltoTheme::of(cell).colors();
    // The brand alone decides whether a printer is shown. Without one, a muted line takes the
    // place of icon, brand and address, and the cell is done.
    if (printerBrandOf(branch).isEmpty()) {
        auto *none = directedLine(t(QStringLiteral("branches.noPrinter")), cell);
        none->setObjectName(QStringLiteral("branch-no-printer"));
        none->setTextStyle(design::DashType::small());
        none->setColor(colors.textMuted);
        cell->layout()->addWidget(none);
        return;
    }
    cell->layout()->addWidget(new kit::DashIcon(QStringLiteral("printer"), 14, cell));
    auto *lines = new QWidget(cell);
    auto *column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Brand and address are held left to right even on a right-to-left page, so the parts of an
    // address keep their order.
    auto *brand = directedLine(printerBrandLabel(printerBrandOf(branch)), lines, Qt::LeftToRight);
    brand->setObjectName(QStringLiteral("branch-printer-brand"));
    brand->setTextStyle(design::DashType::smallStrong());
    column->addWidget(brand);
    auto *address = directedLine(printerAddress(branch), lines, Qt::LeftToRight);
    address->setTextStyle(design::DashType::mono());
    column->addWidget(address);
    cell->layout()->addWidget(lines);
}

} // namespace

// Describes each column once for the table, the search and the export. The order of the push_back
// calls is the order of the columns.
std::vector<pages::ListColumn<api::Branch>> BranchesPage::columns(const state::Translator &t)
{
    // The labels use `t` as it is now, while the cells ask for the translator at each binding, so
    // a row bound after a change of language gets the new words. The lambda holds `this`, so the
    // columns must not outlive the page.
    const auto tr = [this] { return m_container.read(state::tProvider); };
    std::vector<pages::ListColumn<api::Branch>> out;
    pages::ListColumn<api::Branch> name;
    name.key = QStringLiteral("name");
    name.label = t(QStringLiteral("common.name"));
    name.text = [](const api::Branch &branch) { return branch.name; };
    name.flex = 3;
    name.minWidth = 180;
    name.phoneRole = kit::DashPhoneRole::Title;
    name.createCell = branchRowCell;
    name.bindCell
        = [tr](QWidget *cell, const api::Branch &branch, const kit::DashCellContext &context) {
              bindBranchName(cell, branch, context, tr());
          };
    name.exportType = state::ExcelColumnType::Text;
    name.exportWidth = 28;
    out.push_back(name);

    pages::ListColumn<api::Branch> address;
    address.key = QStringLiteral("address");
    address.label = t(QStringLiteral("branches.address"));
    address.text = [](const api::Branch &branch) { return orgListTextOrDash(branch.address); };
    // The address already stands under the name in the first column, so it gets no table column of
    // its own; the settings below serve the export.
    address.inTable = false;
    address.exportType = state::ExcelColumnType::Text;
    address.exportWidth = 32;
    out.push_back(address);

    out.push_back(orgListPhoneColumn<api::Branch>(
        t(QStringLiteral("branches.phone")), [](const api::Branch &branch) { return branch.phone; },
        selling::phoneRuleOf(m_container)));

    pages::ListColumn<api::Branch> zone;
    zone.key = QStringLiteral("timezone");
    zone.label = t(QStringLiteral("branches.timezone"));
    zone.text = [](const api::Branch &branch) { return branch.timezone; };
    // The time zone is neither shown in the table nor searched: its entry here supplies the
    // workbook.
    zone.inTable = false;
    zone.searchable = false;
    zone.exportType = state::ExcelColumnType::Text;
    zone.exportWidth = 18;
    out.push_back(zone);

    pages::ListColumn<api::Branch> printer;
    printer.key = QStringLiteral("printer");
    printer.label = t(QStringLiteral("branches.printer"));
    // Always searched, as the phone column is: not only when the first branch has a printer.
    printer.text = printerBrandOf;
    printer.flex = 2;
    printer.minWidth = 180;
    printer.createCell = branchRowCell;
    printer.bindCell
        = [tr](QWidget *cell, const api::Branch &branch, const kit::DashCellContext &context) {
              bindBranchPrinter(cell, branch, context, tr());
          };
    printer.exportType = state::ExcelColumnType::Text;
    printer.exportWidth = 26;
    // The export writes its own text for the printer, while `text` above stays the bare brand.
    printer.exportValue
        = [](const api::Branch &branch) { return state::ExportValue(printerExportCell(branch)); };
    out.push_back(printer);

    out.push_back(orgListStatusColumn<api::Branch>(
        t(QStringLiteral("common.status")), tr,
        [](const api::Branch &branch) { return branch.isActive; }, 120));
    return out;
}

BranchesPage::BranchesPage(platform::ProviderContainer &container,
                           std::shared_ptr<platform::widgets::PageNavigator> navigator,
                           QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("branches-page"));
    const state::Translator t = container.read(state::tProvider);

    // The organisation is passed as a function and not as a value, so the list reads m_orgId as it
    // stands when it asks, after apply() has updated it.
    List::Spec spec = orgListSpec<api::Branch>(
        QStringLiteral("branches"), &adminBranchesProvider, [this] { return m_orgId; },
        t(QStringLiteral("branches.empty")), QStringLiteral("git-branch"));
    spec.memoryKey = QStringLiteral("admin.branches");
    spec.columns = columns(t);
    // The list's description is built once, so the right is tested at the tap itself; a right
    // gained or lost later counts without rebuilding the list.
    spec.onRowTap = [this](const api::Branch &branch) {
        if (m_canEdit)
            openEditor(branch.id);
    };
    // A row is a way into the editor: its zone list loads as the pointer rests on the row.
    spec.onRowIntent = [this](const api::Branch &) {
        if (m_canEdit)
            warm();
    };
    m_list = std::make_unique<List>(container, m_watcher, m_navigator, std::move(spec),
                                    [this] { apply(); });
    m_list->table()->setSearchHint(t(QStringLiteral("common.search")));
    // The rights must be read before the row actions are bound. apply() rebinds only when they
    // change, and after this read its first run may see no change, so the first binding has to be
    // made here.
    readRights(m_container.read(state::authzProvider));
    bindRowActions();

    m_export = new pages::ListExport(
        this, {QStringLiteral("branches-export"),
               pages::workbookExport(this, &m_container, [this] { return workbook(); }),
               {}});
    m_newWarehouse = new kit::DashButton(t(QStringLiteral("branches.newWarehouse")));
    m_newWarehouse->setObjectName(QStringLiteral("branches-new-warehouse"));
    m_newWarehouse->setIcon(QStringLiteral("warehouse"));
    m_newWarehouse->setVariant(kit::DashButtonVariant::Outline);
    // "new-warehouse" and "new" travel through the address in the place of a branch id; the panel
    // below tells them apart from real ids.
    m_newWarehouse->setAction([this] { openEditor(QStringLiteral("new-warehouse")); });
    m_newWarehouse->setOnIntent([this] { warm(); });
    m_new = orgListNewButton(
        t, QStringLiteral("branches"), [this] { openEditor(QStringLiteral("new")); },
        [this] { warm(); });

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("branches.title"));
    header.subtitle = t(QStringLiteral("branches.subtitle"));
    header.actions = {m_export->button(), m_newWarehouse, m_new};
    PickOrgPageSpec pick;
    pick.title = t(QStringLiteral("branches.title"));
    pick.heading = t(QStringLiteral("branches.pickOrg"));
    pick.message = t(QStringLiteral("branches.pickOrgDescription"));
    pick.icon = QStringLiteral("git-branch");
    m_frame = layOutOrgList(this, m_list->table(), QStringLiteral("branches"), std::move(header),
                            std::move(pick));

    pages::AddressPanelSpec edit;
    edit.parameter = QStringLiteral("edit");
    // An id the list does not hold (yet) opens nothing and stays in the address.
    edit.record = [this](const QString &value) {
        // What the person may not do opens nothing: the service would refuse the save.
        if (value == QLatin1String("new") || value == QLatin1String("new-warehouse"))
            return m_canCreate ? pages::AddressRecord::Present : pages::AddressRecord::Absent;
        // Tested before the list is searched: without the right, an id is absent for good and not
        // merely awaited.
        if (!m_canEdit)
            return pages::AddressRecord::Absent;
        // An id not in the list counts as loading. apply() syncs the panel again after taking new
        // rows, so an address opened before the list has arrived opens its editor then.
        return listed(value) ? pages::AddressRecord::Present : pages::AddressRecord::Loading;
    };
    // A new record passes no branch, only its kind. For an id, listed() supplies the record and
    // the kind passed is always "branch", which does not matter because the dialog goes by the
    // stored branch's kind.
    edit.open = [this](const QString &value) -> kit::DashOverlayRoute * {
        const bool fresh = value == QLatin1String("new") || value == QLatin1String("new-warehouse");
        return showBranchDialog(this, m_container, fresh ? std::nullopt : listed(value),
                                value == QLatin1String("new-warehouse")
                                    ? QStringLiteral("warehouse")
                                    : QStringLiteral("branch"));
    };
    m_edit = std::make_unique<pages::AddressPanel>(this, m_navigator, std::move(edit));
    // The address names the editor alone: opening it rebinds no row.
    m_navigator->onChangedHere(this, [this] { m_edit->sync(); });
    m_list->start();
    // Comes last because apply() uses the list, both buttons, the export, the frame and the panel,
    // all of which must exist by then.
    apply();
}

BranchesPage::~BranchesPage() = default;

kit::DashDataTable *BranchesPage::table() const
{
    return m_list->table();
}

int BranchesPage::shownRows() const
{
    return int(m_list->rows().size());
}

const api::Branch *BranchesPage::shownRow(int row) const
{
    return m_list->row(row);
}

kit::DashOverlayRoute *BranchesPage::editor() const
{
    return m_edit->route();
}

// Searches the rows that apply() last stored, so its answer is as recent as that run.
std::optional<api::Branch> BranchesPage::listed(const QString &id) const
{
    return orgListRow(m_branches, id);
}

// The editor's zone list loads while the pointer rests on a way into it.
void BranchesPage::warm()
{
    state::DashPrefetcher(m_container).warm(branchTimezonesProvider);
}

// Answers whether the row actions the person may take changed.
bool BranchesPage::readRights(const state::Authz &authz)
{
    // Both rights go into locals first, so they can be compared with the old members before these
    // are overwritten.
    const bool canEdit = authz.can(QStringLiteral("branches.edit"));
    const bool canDelete = authz.can(QStringLiteral("branches.delete"));
    const bool changed = canEdit != m_canEdit || canDelete != m_canDelete;
    // Left out of the answer on purpose: creating is no row action, and apply() sets the two
    // buttons on every run anyway.
    m_canCreate = authz.can(QStringLiteral("branches.create"));
    m_canEdit = canEdit;
    m_canDelete = canDelete;
    return changed;
}

// The row's actions are those the person may take: none leaves no actions column.
void BranchesPage::bindRowActions()
{
    // Each right adds one action: both give 2, editing alone gives 1. The same number sets the
    // width of the column, so it must match the actions pushed below.
    const int count = int(m_canEdit) + int(m_canDelete);
    if (count == 0) {
        m_list->table()->setActionsCell({}, {}, 0);
        return;
    }
    m_list->table()->setActionsCell(
        adminActionsCell,
        [this](QWidget *cell, int row, const kit::DashCellContext &) {
            // The row is looked up when its cell is bound, not when the actions are set up. An
            // index that no longer has a branch leaves the cell as it is.
            const api::Branch *branch = m_list->row(row);
            if (!branch)
                return;
            const state::Translator words = m_container.read(state::tProvider);
            std::vector<AdminRowAction> actions;
            if (m_canEdit) {
                AdminRowAction edit;
                edit.icon = QStringLiteral("pencil");
                edit.label = words(QStringLiteral("common.edit"));
                edit.name = QStringLiteral("branch-edit-") + branch->id;
                // The id is copied into the lambda, because the tap comes later and `branch`
                // points into rows that a refresh may have replaced.
                edit.onTap = [this, id = branch->id] { openEditor(id); };
                edit.onIntent = [this] { warm(); };
                actions.push_back(std::move(edit));
            }
            if (m_canDelete) {
                AdminRowAction remove;
                remove.icon = QStringLiteral("trash-2");
                remove.label = words(QStringLiteral("common.delete"));
                remove.name = QStringLiteral("branch-delete-") + branch->id;
                remove.destructive = true;
                // The whole branch is copied for the same reason, as the confirmation needs its
                // name and id. `this->` is required: the local variable `remove` hides the method
                // of that name.
                remove.onTap = [this, copy = *branch] { this->remove(copy); };
                actions.push_back(std::move(remove));
            }
            bindAdminActions(cell, actions);
        },
        adminActionsWidth(count));
}

void BranchesPage::apply()
{
    (void)m_watcher.watch(state::tProvider);
    // Rebinding is limited to a real change in rights, so other updates leave the actions column
    // alone.
    if (readRights(m_watcher.watch(state::authzProvider)))
        bindRowActions();
    m_new->setVisible(m_canCreate);
    m_newWarehouse->setVisible(m_canCreate);
    // Must be set before the frame, the rows and m_list->apply(), which all depend on the chosen
    // organisation.
    m_orgId = m_watcher.watch(state::orgIdProvider);
    m_frame.showOrg(m_orgId.has_value());
    m_branches = watchOrgListRows(m_watcher, adminBranchesProvider, m_orgId);
    m_list->apply();
    // Unloaded and empty both switch the export off, since neither has anything to write.
    m_export->setAvailable(m_branches && !m_branches->isEmpty());
    applyStats();
    // Last, because the panel's callbacks read the rights and rows set above; synced earlier, it
    // would judge the address by the previous ones.
    m_edit->sync();
}

// Counts from the rows apply() has just stored. Until they are there the counts are zero, and
// `loading` is passed along so the frame can tell that from an empty organisation.
void BranchesPage::applyStats()
{
    const state::Translator t = m_container.read(state::tProvider);
    const QList<api::Branch> branches = m_branches.value_or(QList<api::Branch>());
    const bool loading = m_list->awaiting();
    int active = 0;
    int warehouses = 0;
    for (const api::Branch &branch : branches) {
        active += branch.isActive ? 1 : 0;
        warehouses += isWarehouseBranch(branch) ? 1 : 0;
    }
    // Warehouses are counted within the total, not beside it. Five records, four of them active
    // and one a warehouse, give 5, 4, 1 and 5 - 4 = 1 inactive.
    const std::pair<const char *, int> cards[] = {
        {"common.total", int(branches.size())},
        {"common.active", active},
        {"branches.warehouses", warehouses},
        {"common.inactive", int(branches.size()) - active},
    };
    m_frame.showStats(t, loading, cards);
}

// Changes only the panel's value. Whether anything opens is decided by the checks in the panel's
// `record` callback, so buttons and typed addresses obey the same rules.
void BranchesPage::openEditor(const std::optional<QString> &value)
{
    m_edit->set(value);
}

void BranchesPage::remove(const api::Branch &branch)
{
    // The delete action captures the container's address and a copy of the id, not the page, so it
    // does not depend on the page still being there when it runs. The container must outlive it.
    confirmAdminDelete(
        this, m_container, branch.name,
        {QStringLiteral("branches.deleteTitle"), QStringLiteral("branches.deleteDescription"),
         QStringLiteral("branches.deletedToast")},
        [container = &m_container, id = branch.id] { return deleteBranch(*container, id); });
}

state::ExcelConfig BranchesPage::workbook() const
{
    const state::Translator t = m_container.read(state::tProvider);
    // Built from the rows stored at the moment of the export, with the columns the list offers for
    // it. Rows that are not loaded give a workbook without records, though apply() keeps the
    // export unavailable in that case.
    state::ExcelConfig workbook
        = pages::listWorkbook(t(QStringLiteral("branches.title")), QStringLiteral("Velto-Branches"),
                              m_list->exportColumns(), m_branches.value_or(QList<api::Branch>()));
    // The organisation's own people and branches.
    workbook.cover = state::organisationCover(m_container);
    return workbook;
}

} // namespace velto::admin
