/*
 * Shows an organisation's discounts as a searched, paged table with counters, an export, and
 * buttons to create, edit, switch and delete. Everything converges on apply(), which runs when a
 * watched provider, the address or the list changes: it reads the organisation and rights, then
 * refreshes the page count, table, counters and dialog in that order. Dialogs are not opened
 * directly: openEdit() changes the address's "edit" parameter, and the address panel then asks
 * whether the record may open and calls openDialog(). Switching and deleting run as detached
 * coroutines that hold the page weakly, since it may be gone when the answer comes.
 */
#include "offers/discounts_page.h"

#include "offers/data/discount_model.h"
#include "offers/data/discount_queries.h"
#include "offers/data/fingerprint.h"
#include "offers/discount_dialog.h"
#include "pages/address_panel.h"
#include "pages/confirm.h"
#include "pages/list_export.h"
#include "pages/list_page.h"
#include "state/errors/request_error.h"

#include "api/client/model.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/press.h"
#include "kit/icon.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "kit/table_cells.h"
#include "kit/toast.h"
#include "platform/future.h"
#include "shell/services.h"
#include "state/authz/state.h"
#include "state/data/query_cache.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"
#include "state/providers/export_cover.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

#include <boost/json/serialize.hpp>

namespace velto::offers {

namespace {

// The one key for the search text: the search field, setSearch(), filtered() and the count in
// apply() must agree on it.
const QString kQuery = QStringLiteral("query");
constexpr int kPageRows = 10;

bool isPercentage(const api::Discount &discount)
{
    return discount.dtype == QLatin1String("percentage");
}

// Any kind other than "percentage" is labelled as fixed, and the name column's tile follows the
// same split.
QString kindLabel(const state::Translator &t, const api::Discount &discount)
{
    return t(isPercentage(discount) ? QStringLiteral("discounts.percentage")
                                    : QStringLiteral("discounts.fixed"));
}

QString activeLabel(const state::Translator &t, bool active)
{
    return t(active ? QStringLiteral("common.active") : QStringLiteral("common.inactive"));
}

// The table's name column, the row label and the delete question all take the name from here, so
// they agree in each language.
QString nameIn(const state::Translator &t, const api::Discount &discount)
{
    return state::translatedName(discount.name, boost::json::value(discount.nameTranslations),
                                 t.language());
}

// The bind functions add to cell->layout() without a check, so a cell for widgets has to come from
// here with its layout already set.
QWidget *rowCell(QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    return cell;
}

// Runs done after success and failure alike, so a refused switch does not leave its row pending.
// If the page is destroyed during the wait, neither the toast nor done runs; done relies on this,
// as it uses the page without checking again.
QCoro::Task<> runToggle(QPointer<DiscountsPage> page, platform::ProviderContainer *container,
                        QString id, bool active, std::function<void()> done)
{
    try {
        co_await setDiscountActive(*container, id, active);
    } catch (...) {
        if (page)
            kit::DashToast::error(page, state::requestErrorText(std::current_exception(),
                                                                container->read(state::tProvider)));
    }
    if (page)
        done();
}

QCoro::Task<> runDelete(QPointer<DiscountsPage> page, platform::ProviderContainer *container,
                        QString id)
{
    // The translator is taken before the wait, so both toasts use the language in which the
    // deletion was started.
    const state::Translator t = container->read(state::tProvider);
    try {
        co_await deleteDiscount(*container, id);
        if (page)
            kit::DashToast::success(page, t(QStringLiteral("discounts.deletedToast")));
    } catch (...) {
        if (page)
            kit::DashToast::error(page, state::requestErrorText(std::current_exception(), t));
    }
}

// The columns saying what a discount is: name, kind and value.
std::vector<pages::ListColumn<api::Discount>>
discountColumns(platform::ProviderContainer &container)
{
    const state::Translator t = container.read(state::tProvider);
    // The cell functions read the translator and the number format at each call instead of keeping
    // a copy, so cells drawn after a change of language use the new one. They hold the container
    // by reference, so it must outlive the columns.
    const auto tr = [&container] { return container.read(state::tProvider); };
    const auto format = [&container] { return container.read(state::formatProvider); };
    std::vector<pages::ListColumn<api::Discount>> columns;
    using T = state::ExcelColumnType;
    using state::ExportValue;

    pages::ListColumn<api::Discount> name;
    name.key = QStringLiteral("name");
    name.label = t(QStringLiteral("discounts.discountName"));
    name.text = [tr](const api::Discount &row) { return nameIn(tr(), row); };
    name.flex = 3;
    name.minWidth = 220;
    name.phoneRole = kit::DashPhoneRole::Title;
    // The kind's tile is decoration; the kind column names it.
    name.pieces = [tr](const api::Discount &row) {
        // A cell drawn from pieces instead of widgets: the tile leads and the name follows as a
        // line of text.
        kit::DashCellPieces cell;
        cell.lead = kit::DashCellPiece::tile(
            isPercentage(row) ? QStringLiteral("percent") : QStringLiteral("banknote"), 18, 32);
        cell.leadGap = 8;
        cell.pieces = {kit::DashCellPiece::line(nameIn(tr(), row))};
        return cell;
    };
    name.exportType = T::Text;
    name.exportWidth = 28;
    columns.push_back(name);

    pages::ListColumn<api::Discount> kind;
    kind.key = QStringLiteral("dtype");
    kind.label = t(QStringLiteral("common.type"));
    kind.text = [tr](const api::Discount &row) { return kindLabel(tr(), row); };
    kind.flex = 2;
    kind.minWidth = 140;
    kind.pieces = [tr](const api::Discount &row) {
        return kit::DashCellPieces{
            false,
            {kit::DashCellPiece::badge(kindLabel(tr(), row), design::DashTone::Neutral, false)}};
    };
    kind.exportType = T::Text;
    kind.exportWidth = 16;
    columns.push_back(kind);

    pages::ListColumn<api::Discount> value;
    value.key = QStringLiteral("value");
    value.label = t(QStringLiteral("discounts.value"));
    value.text = [format](const api::Discount &row) { return discountValueLabel(row, format()); };
    value.numeric = true;
    value.flex = 2;
    value.minWidth = 120;
    value.exportType = T::Number;
    value.exportWidth = 14;
    // The column is exported as a number, so the workbook gets the value itself and not the label
    // shown in the table.
    value.exportValue
        = [](const api::Discount &row) { return ExportValue(discountExportValue(row)); };
    columns.push_back(value);
    return columns;
}

} // namespace

// The order of the steps matters. The list is made before buildFrame(), which places its table and
// filter bar; the address panel is made before start() and apply(), because apply() ends by
// syncing it.
DiscountsPage::DiscountsPage(platform::ProviderContainer &container,
                             std::shared_ptr<platform::widgets::PageNavigator> navigator,
                             QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("discounts-page"));
    const state::Translator t = container.read(state::tProvider);
    // Reads through the member and not the translator above, so the cells' words follow a later
    // change of language.
    const auto tr = [this] { return m_container.read(state::tProvider); };

    std::vector<pages::ListColumn<api::Discount>> columns = discountColumns(container);
    using T = state::ExcelColumnType;

    pages::ListColumn<api::Discount> status;
    status.key = QStringLiteral("status");
    status.label = t(QStringLiteral("common.status"));
    status.text = [tr](const api::Discount &row) { return activeLabel(tr(), row.isActive); };
    status.flex = 2;
    status.minWidth = 120;
    status.createCell = rowCell;
    status.bindCell
        = [this, tr](QWidget *cell, const api::Discount &row, const kit::DashCellContext &) {
              // Binding adds a fresh button each time, so whatever an earlier binding left in the
              // cell has to go first.
              kit::dashClearCell(cell);
              const state::Translator words = tr();
              auto *press = new kit::DashPressable(cell);
              press->setObjectName(QStringLiteral("discount-status-") + row.id);
              press->setMinimumSize(44, 44);
              auto *layout = new QHBoxLayout(press);
              layout->setContentsMargins(0, 0, 0, 0);
              layout->addWidget(new kit::DashStatusPill(
                  activeLabel(words, row.isActive),
                  row.isActive ? design::DashTone::Success : design::DashTone::Neutral, press));
              // The pill shows the state, while the spoken label names what a press does: an
              // active discount shows "common.active" and is announced with
              // "discounts.deactivate".
              press->setSemanticLabel(words(row.isActive ? QStringLiteral("discounts.deactivate")
                                                         : QStringLiteral("discounts.activate")));
              // While a switch is under way the button is disabled and dimmed to half. The row
              // shows this because toggle() calls apply() right after marking the id.
              const bool busy = m_pending.contains(row.id);
              press->setPressEnabled(!busy);
              if (busy) {
                  auto *dim = new QGraphicsOpacityEffect(press);
                  dim->setOpacity(0.5);
                  press->setGraphicsEffect(dim);
              }
              // The row is copied, so a press asks for the opposite of the state this cell was
              // drawn with.
              press->setOnTap([this, row] { toggle(row); });
              cell->layout()->addWidget(press);
              // The stretch takes the spare width and keeps the pill at the start of the cell. The
              // cast holds because rowCell() gives the cell a QHBoxLayout.
              static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
          };
    status.exportType = T::Text;
    status.exportWidth = 12;
    columns.push_back(status);

    columns.push_back(actionsColumn());

    List::Spec spec;
    spec.name = QStringLiteral("discounts");
    pages::ListField search;
    search.key = kQuery;
    search.kind = pages::ListFieldKind::Search;
    search.label = t(QStringLiteral("common.search"));
    search.width = 288;
    search.objectName = QStringLiteral("discounts-search");
    spec.fields = {search};
    spec.memoryKey = QStringLiteral("offers.discounts");
    spec.columns = std::move(columns);
    spec.provider = &discountsProvider;
    // The query depends on the organisation alone. Filters and page are ignored here because
    // searching and paging are done on the full list in memory.
    spec.key = [this](const pages::ListFilters &, int) { return m_orgId; };
    // Cuts the current page out of the matching discounts. With 23 matches there are 3 pages, so
    // page index 2 gives rows 20 to 22; a remembered index of 5 is first lowered to 2. The check
    // on m_list covers a call made while the list is still being constructed.
    spec.rows = [this](const QList<api::Discount> &) {
        const QList<api::Discount> matching = filtered();
        const int last = std::max(1, m_pageCount) - 1;
        const int page = std::min(m_list ? m_list->page() : 0, last);
        std::vector<api::Discount> rows;
        for (qsizetype i = qsizetype(page) * kPageRows;
             i < matching.size() && i < qsizetype(page + 1) * kPageRows; ++i)
            rows.push_back(matching[i]);
        return rows;
    };
    // Hands back the count worked out in apply(), so apply() must set it before it refreshes the
    // list.
    spec.pageCount = [this](const QList<api::Discount> &) { return m_pageCount; };
    // Any change of what is listed returns to the first page.
    spec.context = [this] {
        const auto *shown = m_list && m_list->shown() ? &*m_list->shown() : nullptr;
        // The fingerprint is taken from the whole list before the search is applied; until a list
        // is shown the context is an empty string.
        return QStringList{shown ? listFingerprint(*shown) : QString()};
    };
    spec.rowKey = [](const api::Discount &row) { return QVariant(row.id); };
    spec.rowLabel = [tr](const api::Discount &row) { return nameIn(tr(), row); };
    // The right is checked at the tap, so a change of rights takes effect without rebuilding the
    // list.
    spec.onRowTap = [this](const api::Discount &row) {
        if (m_canEdit)
            openEdit(row.id);
    };
    // Showing interest in a row warms the whole discount list, which is also what the dialog
    // follows while editing.
    spec.onRowIntent = [this](const api::Discount &) {
        if (m_orgId)
            state::DashPrefetcher(m_container).warm(discountsProvider(*m_orgId));
    };
    spec.emptyTitle = t(QStringLiteral("discounts.empty"));
    spec.emptyBody = t(QStringLiteral("discounts.emptyHint"));
    spec.emptyIcon = QStringLiteral("tag");
    spec.emptyName = QStringLiteral("discounts-empty");
    spec.pageSize = kPageRows;
    spec.hideColumnMenu = true;
    // The list shares the page's watcher, and its own changes, such as a new search, come back
    // through apply() so that the page count is worked out again.
    m_list = std::make_unique<List>(container, m_watcher, m_navigator, std::move(spec),
                                    [this] { apply(); });

    buildFrame();

    pages::AddressPanelSpec edit;
    edit.parameter = QStringLiteral("edit");
    edit.record = [this](const QString &value) {
        // Without an organisation the record cannot be judged yet, so the answer is Loading and
        // not Absent. This also keeps openDialog(), which dereferences m_orgId, from being reached
        // without one.
        if (!m_orgId)
            return pages::AddressRecord::Loading;
        // An id opens only for a user who may edit; "new" only for one who may create.
        if (!m_canEdit && value != QLatin1String("new"))
            return pages::AddressRecord::Absent;
        // Passing m_listed as an optional keeps "no list yet" apart from "listed, but this id is
        // not in it".
        return pages::listedRecordOf(value, m_listed, m_canCreate);
    };
    edit.open = [this](const QString &value) { return openDialog(value); };
    m_edit = std::make_unique<pages::AddressPanel>(this, m_navigator, std::move(edit));
    // A changed address runs the whole of apply(), whose last step brings the dialog in line with
    // the "edit" parameter.
    m_navigator->onChangedHere(this, [this] { apply(); });
    m_list->start();
    apply();
}

// Edit and delete, as far as the user's rights go: the service refuses the rest.
pages::ListColumn<api::Discount> DiscountsPage::actionsColumn()
{
    // As in the other columns, the words are read when a cell is bound, not when the column is
    // made.
    const auto tr = [this] { return m_container.read(state::tProvider); };
    pages::ListColumn<api::Discount> actions;
    actions.key = QStringLiteral("actions");
    actions.label = QString();
    actions.text = [](const api::Discount &) { return QString(); };
    actions.minWidth = 120;
    actions.searchable = false;
    actions.createCell = rowCell;
    // Evaluated on the rights last read by apply(), which sets them before it refreshes the list.
    // With neither right the whole column is left out.
    actions.shownWhen = [this] { return m_canEdit || m_canDelete; };
    actions.bindCell
        = [this, tr](QWidget *cell, const api::Discount &row, const kit::DashCellContext &context) {
              kit::dashClearCell(cell);
              const state::Translator words = tr();
              if (m_canEdit) {
                  auto *edit = new kit::DashIconButton(QStringLiteral("pencil"),
                                                       words(QStringLiteral("common.edit")), cell);
                  edit->setObjectName(QStringLiteral("discount-edit-") + row.id);
                  // The id is copied, since row is only a reference for the length of this call.
                  edit->setAction([this, id = row.id] { openEdit(id); });
                  edit->setOnIntent([this] {
                      if (m_orgId)
                          state::DashPrefetcher(m_container).warm(discountsProvider(*m_orgId));
                  });
                  cell->layout()->addWidget(edit);
              }
              // The edit button may already be in the cell by now; the two rights are independent,
              // so a row can have either button, both or none.
              if (!m_canDelete)
                  return;
              auto *remove = new kit::DashIconButton(QStringLiteral("trash-2"),
                                                     words(QStringLiteral("common.delete")), cell);
              remove->setObjectName(QStringLiteral("discount-delete-") + row.id);
              // The table's own colours are preferred when the context carries them; otherwise the
              // theme in force at the cell is used.
              const design::VeltoColors &colors
                  = context.colors ? *context.colors : design::VeltoTheme::of(cell).colors();
              remove->setIconColor(colors.danger);
              // The local button hides the method of the same name, hence the explicit this->. The
              // row is copied for the later press.
              remove->setAction([this, row] { this->remove(row); });
              cell->layout()->addWidget(remove);
          };
    return actions;
}

// The header with its export and new buttons, the counters' place, the table, and the note shown
// while no organisation is picked.
void DiscountsPage::buildFrame()
{
    const state::Translator t = m_container.read(state::tProvider);
    // The workbook is passed as a function, so it is built from the state at the time of the
    // export, not from what was there when the frame was made.
    m_export = new pages::ListExport(
        this, {QStringLiteral("discounts-export"),
               pages::workbookExport(this, &m_container, [this] { return workbook(); }),
               {}});
    // Resting on the export warms the brand whose logo the workbook carries.
    m_export->button()->button()->setOnIntent(
        [this] { state::DashPrefetcher(m_container).warm(shell::publicBrandProvider); });
    auto *create = new kit::DashButton(t(QStringLiteral("discounts.new")));
    create->setObjectName(QStringLiteral("discounts-new"));
    create->setIcon(QStringLiteral("plus"));
    create->setVariant(kit::DashButtonVariant::Primary);
    // Goes through the address like editing does; "new" stands in the place of an id.
    create->setAction([this] { openEdit(QStringLiteral("new")); });
    // Kept so that apply() can show or hide the button with the right to create.
    m_create = create;

    // The page scrolls inside the frame like the other list pages.
    m_content = new QWidget;
    auto *body = new QVBoxLayout(m_content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(24);
    // A holder of its own keeps the counters above the table: rebuildCounters() deletes and
    // replaces the strip, and the new one lands in the same place.
    auto *countersHost = new QWidget;
    m_countersHost = new QVBoxLayout(countersHost);
    m_countersHost->setContentsMargins(0, 0, 0, 0);
    body->addWidget(countersHost);
    // Only the table has a stretch factor, so it takes the height the counters leave.
    body->addWidget(m_list->table(), 1);

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("discounts.title"));
    header.subtitle = t(QStringLiteral("discounts.subtitle"));
    header.actions = {m_export->button(), create};
    header.filters = m_list->filterBar();
    // No member keeps the scaffold; apply() finds it by type among the page's children, so the
    // page must contain just this one.
    auto *scaffold
        = new kit::DashPageScaffold(std::move(header), m_content, kit::DashPageWidth::Full);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);

    // Shares the outer layout with the scaffold. apply() shows one and hides the other, depending
    // on whether an organisation is picked.
    m_noOrg
        = new kit::DashEmptyState(t(QStringLiteral("discounts.title")),
                                  t(QStringLiteral("discounts.pickOrg")), QStringLiteral("tag"));
    m_noOrg->setObjectName(QStringLiteral("discounts-pick-org"));
    outer->addWidget(m_noOrg);
}

DiscountsPage::~DiscountsPage() = default;

kit::DashDataTable *DiscountsPage::table() const
{
    return m_list->table();
}

pages::ListFilterBar *DiscountsPage::filters() const
{
    return m_list->filterBar();
}

int DiscountsPage::shownRows() const
{
    return int(m_list->rows().size());
}

DiscountDialog *DiscountsPage::dialog() const
{
    // Null when no dialog has been opened, and again once the last one has been destroyed.
    return m_dialog.data();
}

QList<api::Discount> DiscountsPage::filtered() const
{
    // Searches the list the table currently shows and keeps its order. Before the first list
    // arrives the result is empty.
    QList<api::Discount> out;
    if (!m_list || !m_list->shown())
        return out;
    const QString query = m_list->filters().text(kQuery);
    for (const api::Discount &discount : *m_list->shown()) {
        if (discountMatches(discount, query))
            out.push_back(discount);
    }
    return out;
}

void DiscountsPage::setSearch(const QString &text)
{
    // Empty text removes the filter instead of storing an empty value.
    m_list->set(kQuery, text.isEmpty() ? std::nullopt : std::optional<QString>(text));
}

void DiscountsPage::openEdit(const std::optional<QString> &id)
{
    // Checks no rights and opens nothing itself: the address panel's record function decides when
    // the panel is next synced.
    m_edit->set(id);
}

void DiscountsPage::apply()
{
    // Watched and not just read, so a new language runs apply() again. The format on the next line
    // is watched for the same reason; its value is dropped because the cells read it themselves.
    const state::Translator t = m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    // Organisation and rights are stored in members because the list's and the address panel's
    // functions read them later, outside this call.
    m_orgId = m_watcher.watch(state::orgIdProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    m_canCreate = authz.can(QStringLiteral("discounts.create"));
    m_canEdit = authz.can(QStringLiteral("discounts.edit"));
    m_canDelete = authz.can(QStringLiteral("discounts.delete"));
    if (m_create)
        m_create->setVisible(m_canCreate);
    // Returning here is what allows m_orgId to be dereferenced below; the discounts are never
    // requested without an organisation.
    if (!m_orgId) {
        findChild<kit::DashPageScaffold *>()->hide();
        m_noOrg->show();
        return;
    }
    m_noOrg->hide();
    findChild<kit::DashPageScaffold *>()->show();

    const auto answer = m_watcher.watch(discountsProvider(*m_orgId));
    // Points into answer, which has to live to the end of this method. It is null while there is
    // no list, which the steps below treat differently from an empty one.
    const QList<api::Discount> *list = answer.value();
    // The page count follows the search over the list now on screen.
    const qsizetype matching = list ? [&] {
        qsizetype count = 0;
        const QString query = m_list->filters().text(kQuery);
        for (const api::Discount &discount : *list)
            count += discountMatches(discount, query) ? 1 : 0;
        return count;
    }()
                                    : 0;
    // Rounds up, with at least one page: 0 matches give 1 page, 10 give (10 + 9) / 10 = 1, and 11
    // give 20 / 10 = 2.
    m_pageCount = std::max<int>(1, int((matching + kPageRows - 1) / kPageRows));
    // Has to come after m_pageCount is set, since the list's row and page functions read it.
    m_list->apply();
    rebuildCounters(list, state::awaitingFirst(answer));
    // Depends on the full list and not on the search: a search without matches leaves the export
    // available.
    m_export->setAvailable(list && !list->isEmpty());
    syncDialog(list ? std::optional(*list) : std::nullopt);
}

void DiscountsPage::rebuildCounters(const QList<api::Discount> *discounts, bool loading)
{
    const state::Translator t = m_container.read(state::tProvider);
    // Counts the whole list, whatever the search says. Each kind is matched exactly, so a discount
    // of some other kind would add to the total only.
    qint64 total = 0, active = 0, percentage = 0, fixed = 0;
    if (discounts) {
        for (const api::Discount &discount : *discounts) {
            ++total;
            active += discount.isActive ? 1 : 0;
            percentage += isPercentage(discount) ? 1 : 0;
            fixed += discount.dtype == QLatin1String("fixed") ? 1 : 0;
        }
    }
    // Everything the strip displays goes into one string. Two active percentage discounts and one
    // inactive fixed one, fully loaded, give "3|2|2|1|0|" followed by the language.
    const QString signature = QStringList{QString::number(total),
                                          QString::number(active),
                                          QString::number(percentage),
                                          QString::number(fixed),
                                          loading ? QStringLiteral("1") : QStringLiteral("0"),
                                          t.language()}
                                  .join(QLatin1Char('|'));
    // apply() runs often, for instance at each change of the search; with the same signature the
    // strip on screen is kept and not built anew.
    if (signature == m_countersSignature && m_counters)
        return;
    m_countersSignature = signature;
    const auto item = [&](const char *id, const char *label, qint64 value, const char *icon) {
        kit::DashLedgerItem entry;
        entry.id = QString::fromLatin1(id);
        entry.label = t(QString::fromLatin1(label));
        entry.value = double(value);
        entry.icon = QString::fromLatin1(icon);
        entry.loading = loading;
        return entry;
    };
    // Deleting the widget also takes it out of its layout. On the first run the pointer is null
    // and the delete does nothing.
    delete m_counters;
    m_counters = new kit::DashLedgerStrip(
        {item("total", "common.total", total, "tag"),
         item("active", "common.active", active, "circle-check"),
         item("percentage", "discounts.percentage", percentage, "percent"),
         item("fixed", "discounts.fixed", fixed, "banknote")});
    m_counters->setObjectName(QStringLiteral("discounts-counters"));
    m_countersHost->addWidget(m_counters);
    // Added to a page already on screen: shown explicitly, or it stays blank.
    m_counters->show();
}

void DiscountsPage::syncDialog(const std::optional<QList<api::Discount>> &discounts)
{
    // Stored before the sync, because the sync can call the record function and openDialog(), and
    // both read m_listed.
    m_listed = discounts;
    m_edit->sync();
}

kit::DashOverlayRoute *DiscountsPage::openDialog(const QString &value)
{
    // "new" matches no listed id, so the record stays empty and the dialog opens for creating. A
    // matching id passes a copy of its record.
    std::optional<api::Discount> discount;
    for (const api::Discount &listed : m_listed.value_or(QList<api::Discount>())) {
        if (listed.id == value)
            discount = listed;
    }
    // The dialog writes itself into m_dialog when it is built, which is how dialog() finds it.
    return showDiscountDialog(this, m_container, *m_orgId, discount, &m_dialog);
}

void DiscountsPage::toggle(const api::Discount &discount)
{
    // A second call for the same discount is dropped until the first has been answered, even if it
    // does not come from the disabled button.
    if (m_pending.contains(discount.id))
        return;
    // Marked before apply(), so that this refresh already finds the discount pending.
    m_pending.insert(discount.id);
    apply();
    QPointer<DiscountsPage> self(this);
    // Sends the opposite of the state in the given record: an active discount is sent as inactive.
    // The record on screen is not altered here; the closing function only lifts the mark and
    // refreshes.
    platform::runDetached(runToggle(self, &m_container, discount.id, !discount.isActive,
                                    [self, id = discount.id] {
                                        self->m_pending.remove(id);
                                        self->apply();
                                    }),
                          "toggle the discount");
}

void DiscountsPage::remove(const api::Discount &discount)
{
    const state::Translator t = m_container.read(state::tProvider);
    state::TranslateOptions options;
    options.args["name"] = nameIn(t, discount).toStdString();
    // Nothing is deleted until the question is confirmed. The function keeps just the id, as the
    // record is not needed after its name has gone into the question.
    pages::confirmThen(
        this, t(QStringLiteral("common.confirmDelete"), options),
        t(QStringLiteral("discounts.deleteConsequence")), t(QStringLiteral("common.delete")),
        t(QStringLiteral("common.cancel")), true, [this, id = discount.id] {
            // The weak pointer is made before the request starts, so the coroutine can tell
            // afterwards whether the page still exists to show a toast.
            platform::runDetached(runDelete(QPointer<DiscountsPage>(this), &m_container, id),
                                  "delete");
        });
}

state::ExcelConfig DiscountsPage::workbook() const
{
    const state::Translator t = m_container.read(state::tProvider);
    // Takes the organisation's full list, not the page or the search matches: with 23 discounts
    // and 4 found, all 23 are exported. Without an organisation or a list the rows stay empty.
    QList<api::Discount> rows;
    if (m_orgId)
        if (const QList<api::Discount> *list
            = m_container.read(discountsProvider(*m_orgId)).value())
            rows = *list;
    // The rows are moved into the workbook and are not to be used after this; the columns come
    // from the list, so they match its export settings.
    state::ExcelConfig config = pages::listWorkbook(t(QStringLiteral("discounts.title")),
                                                    QStringLiteral("Velto-Discounts"),
                                                    m_list->exportColumns(), std::move(rows));
    config.cover = state::organisationCover(m_container);
    return config;
}

kit::DashExportButton *DiscountsPage::exportButton() const
{
    return m_export->button();
}

} // namespace velto::offers
