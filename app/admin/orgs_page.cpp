/*
 * Lists the platform's organisations for a signed-in platform operator, with stat cards above the
 * table and the editor or wizard opened from the address. The constructor wires everything to
 * apply(), which runs when a watched provider, the list or the address changes: it takes the
 * latest answer into m_orgs, then refreshes the list, the cards and the address panel in that
 * order. The cards and the panel's lookups read m_orgs, while the table reads the same provider
 * under the same user id. Edits go through the address, and deletion asks for confirmation before
 * it runs.
 */
#include "admin/orgs_page.h"

#include "admin/delete_action.h"

#include "admin/data/admin_errors.h"
#include "admin/data/branches_queries.h"
#include "admin/data/orgs_queries.h"
#include "admin/org_dialog.h"
#include "admin/org_form_editors.h"
#include "admin/provision_wizard.h"
#include "admin/row_action.h"

#include "pages/address_panel.h"

#include "pages/confirm.h"
#include "pages/list_export.h"
#include "pages/list_page.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/equal_row.h"
#include "kit/foundation/l10n.h"
#include "kit/page.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "kit/table_cells.h"
#include "kit/toast.h"
#include "platform/future.h"
#include "state/data/query_cache.h"
#include "state/format/dash_format.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"
#include "state/providers/export_cover.h"
#include "state/session/state.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::admin {

namespace {

// Gives the cell the box layout that the bindCell functions below rely on: they add to
// cell->layout() unchecked and cast it to QBoxLayout for its stretch. A column whose bindCell does
// so has to keep this as its createCell.
QWidget *orgRowCell(QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(design::VeltoSpace::md);
    return cell;
}

// Used for both the status column's text and its pill, so the two cannot differ.
QString activeText(const state::Translator &t, const api::Org &org)
{
    return t(org.isActive ? QStringLiteral("common.active") : QStringLiteral("common.inactive"));
}

// The id that keys platformOrgsProvider. It is nullopt both with no session and with a session
// that is not a platform one. The session is watched rather than read, so signing in or out brings
// the caller's watcher round again.
std::optional<QString> signedInPlatformUser(platform::widgets::ProviderWatcher &watcher)
{
    const state::SessionValue session = watcher.watch(state::currentSessionProvider);
    if (session && session->isPlatform())
        return session->user.id;
    return std::nullopt;
}

// Takes the words twice on purpose. The reference t serves only while the columns are being built,
// for their labels, and must not be captured, because the cell functions outlive it. They keep a
// copy of tr instead and call it at each use, which gives the translator of that moment.
template<typename Words>
std::vector<pages::ListColumn<api::Org>> orgColumns(const state::Translator &t, Words tr)
{
    pages::ListColumn<api::Org> name;
    name.key = QStringLiteral("name");
    name.label = t(QStringLiteral("common.name"));
    name.text = [](const api::Org &org) { return org.name; };
    name.flex = 3;
    name.minWidth = 168;
    name.phoneRole = kit::DashPhoneRole::Title;
    name.createCell = orgRowCell;
    name.bindCell = [](QWidget *cell, const api::Org &org, const kit::DashCellContext &context) {
        // The same cell may be bound to another organisation later, so what it held is cleared
        // before new parts are added.
        kit::dashClearCell(cell);
        const design::VeltoColors &colors
            = context.colors ? *context.colors : design::VeltoTheme::of(cell).colors();
        auto *tile = new OrgLogoTile(32, cell);
        tile->setObjectName(QStringLiteral("org-logo-tile"));
        // An absent logo is passed as empty text, which leaves the tile on its initials.
        tile->setOrg(org.name, org.logoUrl.value_or(QString()));
        cell->layout()->addWidget(tile);
        auto *lines = new QWidget(cell);
        auto *column = new QVBoxLayout(lines);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *title = new design::VeltoClippedText(org.name, lines);
        title->setObjectName(QStringLiteral("org-name"));
        title->setTextStyle(design::DashType::bodyStrong());
        // The direction follows the name, not the page: an Arabic name reads right to left on an
        // English page, and a Latin one left to right on an Arabic page.
        title->setTextDirection(org.name.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        column->addWidget(title);
        // With an absent or empty slug no second line is made, so the name stands alone in the
        // cell.
        if (org.slug && !org.slug->isEmpty()) {
            auto *slug = new design::VeltoClippedText(*org.slug, lines);
            slug->setObjectName(QStringLiteral("org-slug"));
            slug->setTextDirection(Qt::LeftToRight);
            slug->setTextStyle(design::DashType::mono().withSize(design::DashType::small().size));
            slug->setColor(colors.textMuted);
            column->addWidget(slug);
        }
        cell->layout()->addWidget(lines);
    };
    name.exportType = state::ExcelColumnType::Text;
    name.exportWidth = 28;

    // The slug stands under the name in the table and in a column of its own in the workbook.
    pages::ListColumn<api::Org> slug;
    slug.key = QStringLiteral("slug");
    slug.label = t(QStringLiteral("orgs.slug"));
    slug.text = [](const api::Org &org) { return org.slug.value_or(QString()); };
    slug.inTable = false;
    slug.exportType = state::ExcelColumnType::Text;
    slug.exportWidth = 20;

    pages::ListColumn<api::Org> currency;
    currency.key = QStringLiteral("currency");
    currency.label = t(QStringLiteral("orgs.currency"));
    currency.text = [](const api::Org &org) { return org.currencyCode; };
    currency.flex = 1;
    currency.minWidth = 96;
    currency.createCell = orgRowCell;
    currency.bindCell = [](QWidget *cell, const api::Org &org, const kit::DashCellContext &) {
        kit::dashClearCell(cell);
        cell->layout()->addWidget(
            new kit::DashBadge(org.currencyCode, design::DashTone::Neutral, cell));
        // The stretch takes the spare width, so the badge stays at the start edge. The cast is
        // needed because QLayout itself has no addStretch, and it holds because orgRowCell
        // installs a QHBoxLayout.
        static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
    };
    currency.exportType = state::ExcelColumnType::Text;
    currency.exportWidth = 12;

    pages::ListColumn<api::Org> tax;
    tax.key = QStringLiteral("tax");
    tax.label = t(QStringLiteral("orgs.taxRate"));
    // Searched and sorted by the fraction itself ("0.14"), shown as the percentage, written to the
    // workbook as the percentage's number (14).
    tax.text = [](const api::Org &org) { return state::jsNumberText(org.taxRate); };
    tax.sortKey = [](const api::Org &org) { return kit::DashSortKey(org.taxRate); };
    tax.createCell = orgRowCell;
    tax.bindCell = [](QWidget *cell, const api::Org &org, const kit::DashCellContext &) {
        kit::dashClearCell(cell);
        auto *rate
            = new design::VeltoClippedText(kit::dashFigure(state::formatRate(org.taxRate)), cell);
        rate->setObjectName(QStringLiteral("org-tax"));
        rate->setTextDirection(Qt::LeftToRight);
        rate->setTextStyle(design::DashType::body());
        cell->layout()->addWidget(rate);
        static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
    };
    tax.flex = 1;
    tax.minWidth = 104;
    tax.exportType = state::ExcelColumnType::Number;
    tax.exportWidth = 12;
    tax.exportValue = [](const api::Org &org) {
        return state::ExportValue(state::fractionToPercent(org.taxRate));
    };

    pages::ListColumn<api::Org> branding;
    branding.key = QStringLiteral("branding");
    branding.label = t(QStringLiteral("orgs.customBranding"));
    branding.text = [tr](const api::Org &org) {
        return tr()(org.customBranding ? QStringLiteral("common.on")
                                       : QStringLiteral("common.off"));
    };
    branding.searchable = false;
    branding.flex = 1;
    branding.minWidth = 130;
    branding.createCell = orgRowCell;
    branding.bindCell = [tr](QWidget *cell, const api::Org &org,
                             const kit::DashCellContext &context) {
        kit::dashClearCell(cell);
        // Only custom branding gets a pill; "off" is small muted text, so the rows that have it
        // stand out.
        if (org.customBranding) {
            cell->layout()->addWidget(new kit::DashStatusPill(tr()(QStringLiteral("common.on")),
                                                              design::DashTone::Info, cell));
        } else {
            const design::VeltoColors &colors
                = context.colors ? *context.colors : design::VeltoTheme::of(cell).colors();
            auto *off = new design::VeltoClippedText(tr()(QStringLiteral("common.off")), cell);
            off->setTextStyle(design::DashType::small());
            off->setColor(colors.textMuted);
            cell->layout()->addWidget(off);
        }
        static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
    };

    pages::ListColumn<api::Org> status;
    status.key = QStringLiteral("status");
    status.label = t(QStringLiteral("common.status"));
    status.text = [tr](const api::Org &org) { return activeText(tr(), org); };
    status.searchable = false;
    status.flex = 1;
    status.minWidth = 116;
    status.createCell = orgRowCell;
    status.bindCell = [tr](QWidget *cell, const api::Org &org, const kit::DashCellContext &) {
        kit::dashClearCell(cell);
        cell->layout()->addWidget(new kit::DashStatusPill(
            activeText(tr(), org),
            org.isActive ? design::DashTone::Success : design::DashTone::Neutral, cell));
        static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
    };
    status.exportType = state::ExcelColumnType::Text;
    status.exportWidth = 12;
    // A column is never narrower than its heading: "CUSTOM BRANDING" was cut at 1280.
    for (pages::ListColumn<api::Org> *column : {&currency, &tax, &branding, &status})
        column->minWidth
            = std::max(column->minWidth.value_or(0), kit::dashHeadingRoom(column->label));
    // The slug's place after the name matters to the workbook alone, as it has inTable off.
    return {name, slug, currency, tax, branding, status};
}

} // namespace

// The order of the steps matters: the list is made first, because the header takes its export
// button and the layout its table; then the cards' row, then the address panel. Until all three
// exist apply() returns at once, so an early callback from the watcher or the list does nothing.
OrgsPage::OrgsPage(platform::ProviderContainer &container,
                   std::shared_ptr<platform::widgets::PageNavigator> navigator, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("orgs-page"));
    const state::Translator t = container.read(state::tProvider);
    // Reads the translator at each call. It captures the page, so what holds it must not outlive
    // the page; the list that receives it is a member.
    const auto tr = [this] { return m_container.read(state::tProvider); };

    List::Spec spec;
    spec.name = QStringLiteral("orgs");
    spec.memoryKey = QStringLiteral("admin.orgs");
    spec.provider = &platformOrgsProvider;
    // Only a platform operator lists organisations; anyone else sees an empty table.
    spec.key = [this](const pages::ListFilters &, int) { return signedInPlatformUser(m_watcher); };
    spec.rows = [](const QList<api::Org> &answer) {
        std::vector<api::Org> rows(answer.begin(), answer.end());
        // Names are ordered without regard to case, then by exact text, so "Beta", "alpha",
        // "Alpha" become "Alpha", "alpha", "Beta". Organisations with identical names keep the
        // answer's order, because the sort is stable.
        std::stable_sort(rows.begin(), rows.end(), [](const api::Org &a, const api::Org &b) {
            const int folded = a.name.compare(b.name, Qt::CaseInsensitive);
            return folded != 0 ? folded < 0 : a.name < b.name;
        });
        return rows;
    };
    spec.errorText = adminErrorText;
    spec.rowKey = [](const api::Org &org) { return QVariant(org.id); };
    spec.rowLabel = [](const api::Org &org) { return org.name; };
    spec.emptyTitle = t(QStringLiteral("orgs.empty"));
    spec.emptyIcon = QStringLiteral("building-2");
    spec.emptyName = QStringLiteral("orgs-empty");
    spec.pageSize = 10;
    spec.onRowTap = [this](const api::Org &org) { openEditor(org.id); };
    spec.onRowIntent = [this](const api::Org &) { warm(false); };

    spec.columns = orgColumns(t, tr);
    spec.exportTitle = t(QStringLiteral("orgs.title"));
    spec.exportFilePrefix = QStringLiteral("Velto-Organizations");
    // Every organisation the platform holds, not the one a scope shows.
    spec.exportCover = [] { return state::ExportCover{QStringLiteral("all"), QString()}; };

    m_list = std::make_unique<List>(container, m_watcher, m_navigator, std::move(spec),
                                    [this] { apply(); });
    m_list->table()->setObjectName(QStringLiteral("orgs-table"));
    m_list->table()->setSearchHint(t(QStringLiteral("common.search")));
    m_list->table()->setActionsCell(
        adminActionsCell,
        [this](QWidget *cell, int row, const kit::DashCellContext &) {
            // The index may no longer have a row behind it; the cell is then left as it is.
            const api::Org *org = m_list->row(row);
            if (!org)
                return;
            const state::Translator words = m_container.read(state::tProvider);
            AdminRowAction edit;
            edit.icon = QStringLiteral("pencil");
            edit.label = words(QStringLiteral("common.edit"));
            edit.name = QStringLiteral("org-edit-") + org->id;
            // The callbacks keep the id, or a copy of the organisation, and not the pointer: they
            // run on a later tap, when the list may hold other rows.
            edit.onTap = [this, id = org->id] { openEditor(id); };
            edit.onIntent = [this] { warm(false); };
            AdminRowAction remove;
            remove.icon = QStringLiteral("trash-2");
            remove.label = words(QStringLiteral("common.delete"));
            remove.name = QStringLiteral("org-delete-") + org->id;
            remove.destructive = true;
            // The method needs this-> here, since the local action of the same name hides it.
            remove.onTap = [this, copy = *org] { this->remove(copy); };
            // The two actions here match the count given to adminActionsWidth below; adding one
            // means changing both.
            bindAdminActions(cell, {edit, remove});
        },
        adminActionsWidth(2));

    m_new = new kit::DashButton(t(QStringLiteral("common.new")));
    m_new->setObjectName(QStringLiteral("orgs-new"));
    m_new->setIcon(QStringLiteral("plus"));
    m_new->setVariant(kit::DashButtonVariant::Primary);
    m_new->setAction([this] { openEditor(QStringLiteral("new")); });
    m_new->setOnIntent([this] { warm(true); });
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(design::VeltoSpace::xxxl);
    // Starts empty and is filled by applyStats(). Its four cards stand in one row from a width of
    // 1024 and two to a row below it, so 1023 gives two rows.
    m_stats = new kit::OpsEqualRow(
        {}, [](int width) { return width >= 1024 ? 4 : 2; }, content);
    m_stats->setObjectName(QStringLiteral("orgs-stats"));
    column->addWidget(m_stats);
    // The stretch factor gives the table the height the cards leave.
    column->addWidget(m_list->table(), 1);
    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("orgs.title"));
    header.subtitle = t(QStringLiteral("orgs.subtitle"));
    header.actions = {m_list->exportButton(), m_new};
    auto *scaffold
        = new kit::DashPageScaffold(std::move(header), content, kit::DashPageWidth::Full);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);

    pages::AddressPanelSpec edit;
    edit.parameter = QStringLiteral("edit");
    // An id the list does not hold (yet) opens nothing and stays in the address.
    edit.record = [this](const QString &value) {
        // The wizard needs no listed organisation, so "new" counts as present even before the list
        // has answered.
        if (value == QLatin1String("new"))
            return pages::AddressRecord::Present;
        return listed(value) ? pages::AddressRecord::Present : pages::AddressRecord::Loading;
    };
    edit.open = [this](const QString &value) -> kit::DashOverlayRoute * {
        if (value == QLatin1String("new"))
            return showProvisionWizard(this, m_container);
        // Looked up at the moment of opening, so the dialog starts from the organisation as last
        // answered. Without one, null tells the panel that nothing was opened.
        const std::optional<api::Org> org = listed(value);
        return org ? showOrgDialog(this, m_container, *org) : nullptr;
    };
    m_edit = std::make_unique<pages::AddressPanel>(this, m_navigator, std::move(edit));
    // A change of address reaches the dialog through apply(), whose last step syncs the panel.
    m_navigator->onChangedHere(this, [this] { apply(); });
    // Started only now that the list, the cards and the panel exist. The apply() after it gives
    // the page its first state, as earlier calls stopped at the guard.
    m_list->start();
    apply();
}

// Defined here because the header only forward-declares the types held by m_list and m_edit, and
// unique_ptr needs them complete to delete them.
OrgsPage::~OrgsPage() = default;

kit::DashDataTable *OrgsPage::table() const
{
    return m_list->table();
}

int OrgsPage::shownRows() const
{
    return int(m_list->rows().size());
}

// Brings the whole page up to date from the providers, and can be called as often as needed: it
// replaces m_orgs, and applyStats() keeps its cards when their figures are the same.
void OrgsPage::apply()
{
    if (!m_list || !m_stats || !m_edit)
        return;
    (void)m_watcher.watch(state::tProvider);
    // Dropped first, so that signing out, or a user whose list has not been answered, leaves no
    // organisations of the previous state behind for the cards or the editor.
    m_orgs.reset();
    if (const auto user = signedInPlatformUser(m_watcher)) {
        const auto answer = m_watcher.watch(platformOrgsProvider(*user));
        if (answer.value())
            m_orgs = *answer.value();
    }
    // The cards ask the list whether it is still awaiting, and the panel's callbacks look in
    // m_orgs, so both come after the list and the rows are up to date.
    m_list->apply();
    applyStats();
    m_edit->sync();
}

pages::ListExport *OrgsPage::exporter() const
{
    return m_list->exporter();
}

kit::DashOverlayRoute *OrgsPage::editor() const
{
    return m_edit->route();
}

// Row taps, the pencil and the New button all come through here and set the panel's value instead
// of showing a dialog themselves, so the panel's open callback is the one place that chooses
// between wizard and editor.
void OrgsPage::openEditor(const std::optional<QString> &value)
{
    m_edit->set(value);
}

// Searches m_orgs and returns a copy, which stays valid when apply() replaces the list. None means
// either an unknown id or no answer yet; the two cannot be told apart here, which is why the panel
// is told Loading.
std::optional<api::Org> OrgsPage::listed(const QString &id) const
{
    for (const api::Org &org : m_orgs.value_or(QList<api::Org>())) {
        if (org.id == id)
            return org;
    }
    return std::nullopt;
}

// What a dialog needs loads while the pointer rests on a way into it.
void OrgsPage::warm(bool wizard)
{
    state::DashPrefetcher prefetch(m_container);
    // The timezones are warmed for the editor and the wizard alike, the templates only for the
    // wizard. Resting on a row or its pencil passes false, resting on New passes true.
    prefetch.warm(branchTimezonesProvider);
    if (wizard)
        prefetch.warm(orgTemplatesProvider);
}

void OrgsPage::applyStats()
{
    const state::Translator t = m_container.read(state::tProvider);
    const QList<api::Org> orgs = m_orgs.value_or(QList<api::Org>());
    const bool loading = m_list->awaiting();
    int active = 0;
    for (const api::Org &org : orgs)
        active += org.isActive ? 1 : 0;
    const std::optional<double> tax = averageTax(orgs);
    // Everything the cards depend on, joined into one text: 12 organisations, 9 of them active, an
    // average of 0.14 and no loading give "en0|12|9|0.14" in English. The bars keep 1 and 12 apart
    // from 11 and 2, and -1 keeps a missing average apart from an average of 0. A new figure on a
    // card has to be added here too, or its change alone would not redraw the cards.
    const QString shown = t.language() + QString::number(loading) + QLatin1Char('|')
                          + QString::number(orgs.size()) + QLatin1Char('|')
                          + QString::number(active) + QLatin1Char('|')
                          + QString::number(tax.value_or(-1));
    // apply() also runs for changes that leave the figures alone, such as a new address; the cards
    // are then kept, not rebuilt.
    if (shown == m_statsShown)
        return;
    m_statsShown = shown;
    std::vector<QWidget *> cells;
    const auto card = [&](const char *label, const char *key, std::optional<double> value,
                          kit::DashStatFormat format) {
        kit::DashStatCardSpec spec;
        spec.label = t(QString::fromLatin1(label));
        spec.value = value;
        spec.format = format;
        // No value is not zero: a missing average shows a dash, while an average of 0 goes through
        // the card's format.
        if (!value)
            spec.valueText = QStringLiteral("—");
        spec.loading = loading;
        auto *made = new kit::DashStatCard(std::move(spec));
        made->setObjectName(QString::fromLatin1(key));
        cells.push_back(made);
    };
    card("common.total", "orgs-stat-total", double(orgs.size()), kit::DashStatFormat::Number);
    card("common.active", "orgs-stat-active", double(active), kit::DashStatFormat::Number);
    // Counted as the rest, so 12 in total with 9 active gives 3, and the two cards always add up
    // to the total.
    card("common.inactive", "orgs-stat-inactive", double(orgs.size() - active),
         kit::DashStatFormat::Number);
    // The percent format takes the fraction itself.
    card("orgs.avgTax", "orgs-stat-avg-tax", tax, kit::DashStatFormat::Percent);
    // The member is declared as a plain QWidget so that the header need not know the row's type;
    // the constructor assigns it an OpsEqualRow, which makes the cast valid.
    static_cast<kit::OpsEqualRow *>(m_stats)->setCells(std::move(cells));
}

// Only asks and sends the deletion. The row is not taken out here: m_orgs changes when apply()
// next reads the provider's answer.
void OrgsPage::remove(const api::Org &org)
{
    const state::Translator t = m_container.read(state::tProvider);
    state::TranslateOptions options;
    options.args["name"] = org.name.toStdString();
    pages::confirmThen(this, t(QStringLiteral("orgs.deleteTitle"), options),
                       t(QStringLiteral("orgs.deleteDescription")),
                       t(QStringLiteral("common.delete")), t(QStringLiteral("common.cancel")), true,
                       [this, id = org.id] {
                           // The deletion is not awaited, so the page may close while it runs: it
                           // gets the page as a QPointer, which turns null then. The container is
                           // passed as a plain pointer and has to outlive the task.
                           platform::runDetached(runAdminDelete(
                                                     QPointer<QWidget>(this), &m_container,
                                                     [container = &m_container, id] {
                                                         return deleteOrg(*container, id);
                                                     },
                                                     QStringLiteral("orgs.deletedToast")),
                                                 "delete");
                       });
}

} // namespace velto::admin
