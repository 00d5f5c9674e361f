/*
 * Shows an organisation's ingredient catalogue as a list, with a chosen branch's stock beside it,
 * and opens the drawer and dialogs for one ingredient. Changes in the watched providers, the
 * address and the list lead to apply(), which refreshes the organisation, catalogue, branch and
 * stock held in members before the list and the two address panels read them. The stock cells look
 * their figures up by ingredient id through stockOf(), since a catalogue row carries none. The
 * rows left by the filter are kept in m_visible, which the export writes out. The drawer and the
 * edit dialog are opened through their address panels, whose callbacks look the id up in the
 * catalogue.
 */
#include "inventory/ingredients_page.h"

#include "inventory/data/count_rules.h"
#include "inventory/data/ingredients_data.h"
#include "inventory/ingredient_dialog.h"
#include "inventory/ingredient_drawer.h"
#include "inventory/no_org_page.h"
#include "inventory/waste_dialog.h"

#include "pages/address_panel.h"
#include "pages/first_frame.h"
#include "pages/list_export.h"
#include "pages/list_page.h"

#include "kit/buttons.h"
#include "kit/on_hand_figure.h"
#include "kit/overlays.h"
#include "state/authz/state.h"

#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/page.h"
#include "kit/table.h"
#include "kit/table_cells.h"
#include "platform/future.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velto::inventory {

namespace {

const QString kFilter = QStringLiteral("filter");

// Makes the empty row that the binders fill. Its layout must stay a QBoxLayout, because the
// category and status binders cast to that type to add a stretch.
QWidget *ingredientCell(QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return cell;
}

// Adds a label to whatever the cell already holds, so a binder has to clear the cell first or a
// reused cell would gather one label per bind. The cell must already have a layout.
void setCellText(QWidget *cell, const QString &text, const design::VeltoTextStyle &style,
                 std::optional<QColor> colour = std::nullopt, bool figure = false)
{
    auto *label = new design::VeltoClippedText(text, cell);
    label->setTextStyle(style);
    label->setColor(colour);
    // The direction comes from the text and not from the page's language: "Tomato" is laid left to
    // right on an Arabic page, and an Arabic name right to left on an English one. A figure is
    // forced left to right whatever its characters.
    label->setTextDirection(figure || !text.isRightToLeft() ? Qt::LeftToRight : Qt::RightToLeft);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    cell->layout()->addWidget(label);
}

// The colours passed with the cell's context come first; the theme found from the cell is the
// fallback when the context has none.
const design::VeltoColors &cellColours(QWidget *cell, const kit::DashCellContext &context)
{
    return context.colors ? *context.colors : design::VeltoTheme::of(cell).colors();
}

using StockOf = std::function<const api::BranchStockRow *(const QString &)>;

// The catalogue's own columns: name, category, standard cost and supplier.
std::vector<pages::ListColumn<api::OrgIngredient>>
catalogColumns(platform::ProviderContainer &container)
{
    const state::Translator t = container.read(state::tProvider);
    // Reads the provider at each call, so a figure drawn after the format changes uses the new
    // one. It holds a reference to the container, which must therefore outlive the columns.
    const auto format = [&container] { return container.read(state::formatProvider); };
    std::vector<pages::ListColumn<api::OrgIngredient>> columns;

    pages::ListColumn<api::OrgIngredient> name;
    name.key = QStringLiteral("name");
    name.label = t(QStringLiteral("inventory.catalog.name"));
    name.text = [](const api::OrgIngredient &row) { return row.name; };
    name.minWidth = 160;
    name.phoneRole = kit::DashPhoneRole::Title;
    name.createCell = ingredientCell;
    name.bindCell = [](QWidget *cell, const api::OrgIngredient &row, const kit::DashCellContext &) {
        kit::dashClearCell(cell);
        setCellText(cell, row.name, design::DashType::bodyMedium());
    };
    columns.push_back(name);

    pages::ListColumn<api::OrgIngredient> category;
    category.key = QStringLiteral("category_name");
    category.label = t(QStringLiteral("inventory.catalog.category"));
    category.text = [](const api::OrgIngredient &row) { return row.categoryName; };
    // 140, not 160: with a branch's three stock columns all seven fit beside the sidebar at 1280.
    category.minWidth = 140;
    category.createCell = ingredientCell;
    category.bindCell
        = [](QWidget *cell, const api::OrgIngredient &row, const kit::DashCellContext &) {
              kit::dashClearCell(cell);
              if (!row.categoryName.isEmpty())
                  cell->layout()->addWidget(
                      new kit::DashBadge(row.categoryName, design::DashTone::Neutral, cell));
              // The stretch takes up the spare width, so the badge keeps its own size at the
              // cell's start.
              static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
          };
    columns.push_back(category);

    pages::ListColumn<api::OrgIngredient> cost;
    cost.key = QStringLiteral("cost_per_unit");
    cost.label = t(QStringLiteral("inventory.catalog.standardCost"));
    // Searched and sorted as shown, in pounds: a search types what it sees, not the piastres.
    cost.text = [format](const api::OrgIngredient &row) {
        // A missing cost and a cost of zero differ: with no value the placeholder is shown, while
        // 0 is formatted as money like any other amount.
        return row.costPerUnit
                   ? kit::dashFigure(format().fmtMoney(state::Piastres::nearest(*row.costPerUnit)))
                   : state::kMissingText;
    };
    cost.numeric = true;
    cost.minWidth = 120;
    columns.push_back(cost);

    pages::ListColumn<api::OrgIngredient> supplier;
    supplier.key = QStringLiteral("supplier_name");
    supplier.label = t(QStringLiteral("inventory.catalog.supplier"));
    // With no supplier the text is empty, although the cell draws a placeholder, so the
    // placeholder is not part of the column's text.
    supplier.text
        = [](const api::OrgIngredient &row) { return row.supplierName.value_or(QString()); };
    supplier.minWidth = 140; // as the category's
    supplier.createCell = ingredientCell;
    supplier.bindCell
        = [](QWidget *cell, const api::OrgIngredient &row, const kit::DashCellContext &context) {
              kit::dashClearCell(cell);
              // Trimmed before the test, so a name made only of spaces gets the muted placeholder
              // and not a cell that looks blank.
              const QString shown = row.supplierName.value_or(QString()).trimmed();
              if (shown.isEmpty())
                  setCellText(cell, state::kMissingText, design::DashType::body(),
                              cellColours(cell, context).textMuted);
              else
                  setCellText(cell, shown, design::DashType::body());
          };
    columns.push_back(supplier);

    return columns;
}

// A quantity's cell: its figure and unit at the cell's end.
QWidget *quantityCell(QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    return cell;
}

// The shared look of a quantity that is not known, used by the on-hand and reorder point cells
// alike. Call it on a cleared cell.
void setMissingQuantity(QWidget *cell, const kit::DashCellContext &context)
{
    setCellText(cell, state::kMissingText, design::DashType::body(),
                cellColours(cell, context).textMuted);
    // Item 0 is the label just added, as long as the callers have cleared the cell. It is aligned
    // to the end to line up with the figures in the other rows.
    cell->layout()->itemAt(0)->setAlignment(Qt::AlignTrailing);
}

// The branch's stock columns, shown with a branch: on hand, reorder point and status.
void addStockColumns(std::vector<pages::ListColumn<api::OrgIngredient>> &columns,
                     platform::ProviderContainer &container, const StockOf &stockOf,
                     const std::function<bool()> &branchShown)
{
    const state::Translator t = container.read(state::tProvider);
    // The binders run long after this function has returned, so they keep their own copies of
    // these lookups and of stockOf. Words and formats are read at each bind, while the column
    // labels are taken once from t.
    const auto tr = [&container] { return container.read(state::tProvider); };
    const auto format = [&container] { return container.read(state::formatProvider); };
    pages::ListColumn<api::OrgIngredient> onHand;
    onHand.key = QStringLiteral("on_hand");
    onHand.label = t(QStringLiteral("inventory.catalog.onHand"));
    onHand.searchable = false;
    // At its least as the others are, so a branch's seven columns fit beside the sidebar at 1280.
    onHand.minWidth = 120;
    onHand.shownWhen = branchShown;
    // The figure over its pill, both at the cell's end, so neither is cut when space is short.
    onHand.numeric = true;
    onHand.createCell = quantityCell;
    onHand.bindCell = [stockOf, tr, format](QWidget *cell, const api::OrgIngredient &row,
                                            const kit::DashCellContext &context) {
        kit::dashClearCell(cell);
        // No stock row means the branch has no figure for this ingredient, which is not the same
        // as having none left: a row with 0 on hand goes on to draw the figure 0.
        const api::BranchStockRow *stock = stockOf(row.id);
        if (!stock) {
            setMissingQuantity(cell, context);
            return;
        }
        auto *figure = new kit::OnHandFigure(cell);
        figure->setValue(
            kit::dashFigure(format().fmtNumber(stock->onHand)), isBelowZero(stock->onHand),
            tr()(QStringLiteral("inventory.catalog.belowZero")), unitLabel(tr(), stock->unit));
        // Asked for after setValue() and tested, since a figure may have no pill. The row's id in
        // the name tells one row's pill from another's.
        if (figure->pill())
            figure->pill()->setObjectName(QStringLiteral("ingredient-below-zero-") + row.id);
        cell->layout()->addWidget(figure);
    };
    columns.push_back(onHand);

    pages::ListColumn<api::OrgIngredient> par;
    par.key = QStringLiteral("par");
    par.label = t(QStringLiteral("inventory.catalog.reorderPoint"));
    // The figure and its unit as one string, for uses of the column's text; bindCell draws the
    // same two values as separate parts. Both treat a missing stock row and a row without a
    // minimum level alike, as missing.
    par.text = [stockOf, format, tr](const api::OrgIngredient &row) {
        const api::BranchStockRow *stock = stockOf(row.id);
        if (!stock || !stock->parMin)
            return state::kMissingText;
        return kit::dashFigure(quantityText(format(), tr(), *stock->parMin, stock->unit));
    };
    par.createCell = quantityCell;
    par.bindCell = [stockOf, tr, format](QWidget *cell, const api::OrgIngredient &row,
                                         const kit::DashCellContext &context) {
        kit::dashClearCell(cell);
        const api::BranchStockRow *stock = stockOf(row.id);
        if (!stock || !stock->parMin) {
            setMissingQuantity(cell, context);
            return;
        }
        auto *figure = new kit::OnHandFigure(cell);
        // A reorder point is given no below-zero mark, hence the false flag and the empty words
        // for it.
        figure->setValue(kit::dashFigure(format().fmtNumber(*stock->parMin)), false, QString(),
                         unitLabel(tr(), stock->unit));
        cell->layout()->addWidget(figure);
    };
    par.searchable = false;
    par.numeric = true;
    par.minWidth = 120;
    par.shownWhen = branchShown;
    columns.push_back(par);

    pages::ListColumn<api::OrgIngredient> status;
    status.key = QStringLiteral("status");
    status.label = t(QStringLiteral("inventory.stock.status"));
    status.searchable = false;
    status.minWidth = 120;
    status.shownWhen = branchShown;
    status.createCell = ingredientCell;
    status.bindCell = [stockOf, tr](QWidget *cell, const api::OrgIngredient &row,
                                    const kit::DashCellContext &) {
        kit::dashClearCell(cell);
        // An ingredient with no stock row at the branch keeps an empty status cell; "never
        // counted" is shown only for a row that exists and has that status.
        const api::BranchStockRow *stock = stockOf(row.id);
        if (!stock)
            return;
        const StockStatus shown = exportStatus(stock);
        // The key and tone are chosen together, so that a status cannot get another one's colour:
        // Low gives "inventory.stock.low" with the warning tone. Ok leaves the switch for the
        // return below it, which also means that every path returns a pair.
        const auto [key, tone] = [&]() -> std::pair<const char *, design::DashTone> {
            switch (shown) {
            case StockStatus::NeverCounted:
                return {"inventory.stock.neverCounted", design::DashTone::Neutral};
            case StockStatus::Low:
                return {"inventory.stock.low", design::DashTone::Warning};
            case StockStatus::Ok:
                break;
            }
            return {"inventory.stock.ok", design::DashTone::Success};
        }();
        auto *pill = new kit::DashStatusPill(tr()(QString::fromLatin1(key)), tone, cell);
        if (shown == StockStatus::NeverCounted)
            pill->setIcon(QStringLiteral("circle-dashed"));
        cell->layout()->addWidget(pill);
        static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
    };
    columns.push_back(status);
}

} // namespace

// Builds the list, the header, the page for no organisation and the two address panels, then
// starts the list and applies the state. The call to apply() has to stay last: it uses the list,
// the buttons, both pages and both panels without testing that they exist.
IngredientsPage::IngredientsPage(platform::ProviderContainer &container,
                                 std::shared_ptr<platform::widgets::PageNavigator> navigator,
                                 QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(navigator)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("ingredients-page"));
    // The rows are measured and their cells made in the run after the page's first frame, apart
    // from its build: with the catalogue already read they would otherwise come in the same run.
    m_frame = new pages::FirstFrame(this, [this] { apply(); });
    const state::Translator t = container.read(state::tProvider);
    // A function and not a value, so the stock columns can come and go as m_branchId changes while
    // the column list stays as built.
    const auto branchShown = [this] { return m_branchId.has_value(); };
    std::vector<pages::ListColumn<api::OrgIngredient>> columns = catalogColumns(container);
    addStockColumns(
        columns, container, [this](const QString &id) { return stockOf(id); }, branchShown);

    pages::ListField filter;
    filter.key = kFilter;
    filter.label = t(QStringLiteral("inventory.stock.show"));
    filter.allLabel = t(QStringLiteral("common.all"));
    filter.choices
        = {{QStringLiteral("low"), t(QStringLiteral("inventory.reports.lowStock"))},
           {QStringLiteral("uncounted"), t(QStringLiteral("inventory.stock.neverCounted"))}};
    filter.asSegments = true;
    filter.objectName = QStringLiteral("ingredients-filter");
    // Low and never counted are judged against a branch's stock, so the filter is hidden on the
    // same condition as the stock columns.
    filter.shownWhen = [this](const pages::ListFilters &) { return m_branchId.has_value(); };

    List::Spec spec;
    spec.name = QStringLiteral("ingredients");
    spec.fields = {filter};
    spec.memoryKey = QStringLiteral("inventory.ingredients");
    spec.columns = std::move(columns);
    spec.provider = &state::inventoryCatalogProvider;
    // Neither the filters nor the number is part of the key: one catalogue is read per
    // organisation and narrowed in spec.rows, so changing the filter needs no new read.
    spec.key = [this](const pages::ListFilters &, int) { return m_orgId; };
    // Besides returning the rows it stores them in m_visible, which workbook() and the export
    // button's state depend on. It reads m_stock and m_branchId, so apply() must have set both
    // before the list asks for rows.
    spec.rows = [this](const QList<api::OrgIngredient> &answer) {
        m_visible = filterIngredients(answer, m_stock,
                                      ingredientFilterOf(m_list->filters().text(kFilter)),
                                      m_branchId.has_value());
        return std::vector<api::OrgIngredient>(m_visible.begin(), m_visible.end());
    };
    spec.rowKey = [](const api::OrgIngredient &row) { return QVariant(row.id); };
    spec.rowLabel = [](const api::OrgIngredient &row) { return row.name; };
    spec.onRowTap = [this](const api::OrgIngredient &row) { openDrawer(row.id); };
    // Starts reading the movements that the drawer will show, before the row is opened. They
    // belong to a branch and an ingredient together, so without a branch there is nothing to read.
    spec.onRowIntent = [this](const api::OrgIngredient &row) {
        if (m_branchId)
            state::DashPrefetcher(m_container)
                .warm(ingredientMovementsProvider(MovementsKey{*m_branchId, row.id}));
    };
    spec.emptyTitle = t(QStringLiteral("inventory.catalog.noItems"));
    spec.emptyIcon = QStringLiteral("boxes");
    spec.emptyName = QStringLiteral("ingredients-empty");
    spec.pageSize = 10;
    // The navigator parameter and spec are moved from here and must not be used below this line;
    // later code uses m_navigator, which was copied in the initialiser list.
    m_list = std::make_unique<List>(container, m_watcher, std::move(navigator), std::move(spec),
                                    [this] { apply(); });
    m_list->table()->setSearchHint(t(QStringLiteral("inventory.catalog.search")));

    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list->table(), 1);
    m_create = new kit::DashButton(t(QStringLiteral("inventory.catalog.newItem")));
    m_create->setObjectName(QStringLiteral("ingredients-new"));
    m_create->setIcon(QStringLiteral("package-plus"));
    m_create->setVariant(kit::DashButtonVariant::Primary);
    // "new" stands in for an id: showDialog() takes it as a request for an empty form, so creating
    // and editing share one panel and one address parameter.
    m_create->setAction([this] { openEdit(QStringLiteral("new")); });
    m_create->setOnIntent([this] {
        if (m_orgId)
            warmIngredientDialog(m_container, *m_orgId);
    });
    // The workbook is handed over as a function, so it is built from the rows and stock held when
    // that function is called and not from those of this moment.
    m_export = new pages::ListExport(
        this, {QStringLiteral("ingredients-export"),
               pages::workbookExport(this, &m_container, [this] { return workbook(); }),
               {}});
    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("inventory.catalog.title"));
    header.subtitle = t(QStringLiteral("inventory.catalog.subtitle"));
    header.actions = {m_export->button(), m_create};
    header.filters = m_list->filterBar();
    m_scaffold = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full);
    m_noOrg
        = inventoryNoOrgPage(t(QStringLiteral("inventory.catalog.title")), QStringLiteral("boxes"),
                             kit::DashPageWidth::Full, t(QStringLiteral("inventory.pickOrg")));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The scaffold and the page for no organisation share this layout, and apply() shows exactly
    // one of them.
    outer->addWidget(m_scaffold);
    outer->addWidget(m_noOrg);
    pages::AddressPanelSpec drawer;
    drawer.parameter = QStringLiteral("ingredient");
    // Without an organisation the answer is Loading, because there is no catalogue yet to look the
    // id up in and the address cannot be judged.
    drawer.record = [this](const QString &value) {
        return m_orgId ? pages::listedRecordOf(value, m_catalog, false)
                       : pages::AddressRecord::Loading;
    };
    drawer.open = [this](const QString &id) { return showDrawer(id); };
    m_drawer = std::make_unique<pages::AddressPanel>(this, m_navigator, std::move(drawer));
    pages::AddressPanelSpec edit;
    edit.parameter = QStringLiteral("edit");
    // Passes m_canCreate where the drawer's panel passes false, since a new ingredient is made in
    // the dialog and has nothing for the drawer to show.
    edit.record = [this](const QString &value) {
        return m_orgId ? pages::listedRecordOf(value, m_catalog, m_canCreate)
                       : pages::AddressRecord::Loading;
    };
    edit.open = [this](const QString &value) { return showDialog(value); };
    m_edit = std::make_unique<pages::AddressPanel>(this, m_navigator, std::move(edit));
    // An address change runs the whole of apply(), which ends by syncing both panels with the
    // address.
    m_navigator->onChangedHere(this, [this] { apply(); });
    // The remembered filter is read back only while its field shows: with a branch.
    m_orgId = container.read(state::orgIdProvider);
    m_branchId = container.read(state::currentScopeProvider).branchId;
    // Must follow the two reads above. The filter field's shownWhen tests m_branchId, so starting
    // earlier would lose a remembered "low" even with a branch chosen.
    m_list->start();
    apply();
}

IngredientsPage::~IngredientsPage() = default;

kit::DashDataTable *IngredientsPage::table() const
{
    return m_list->table();
}

pages::ListFilterBar *IngredientsPage::filters() const
{
    return m_list->filterBar();
}

// All removes the stored value and does not store a third one. The two strings must match the keys
// in the field's choices.
void IngredientsPage::setFilter(IngredientFilter filter)
{
    switch (filter) {
    case IngredientFilter::All:
        m_list->set(kFilter, std::nullopt);
        return;
    case IngredientFilter::Low:
        m_list->set(kFilter, QStringLiteral("low"));
        return;
    case IngredientFilter::Uncounted:
        m_list->set(kFilter, QStringLiteral("uncounted"));
        return;
    }
}

// Does not build the drawer itself: it hands the id to the panel, and showDrawer() runs when the
// panel calls its open callback.
void IngredientsPage::openDrawer(const std::optional<QString> &id)
{
    m_drawer->set(id);
}

void IngredientsPage::openEdit(const std::optional<QString> &id)
{
    m_edit->set(id);
}

kit::DashOverlayRoute *IngredientsPage::drawerRoute() const
{
    return m_drawer->route();
}

kit::DashOverlayRoute *IngredientsPage::dialogRoute() const
{
    return m_edit->route();
}

// Searches the whole catalogue and not m_visible, so an ingredient hidden by the filter can still
// be opened by its id. Finds nothing while the catalogue is unread. The match is returned as a
// copy, so it stays valid when apply() replaces m_catalog.
std::optional<api::OrgIngredient> IngredientsPage::listedIngredient(const QString &id) const
{
    for (const api::OrgIngredient &row : m_catalog.value_or(QList<api::OrgIngredient>())) {
        if (row.id == id)
            return row;
    }
    return std::nullopt;
}

// Opens the drawer with the branch of this moment and acts on the result its route finishes with.
// Returns null when there is no organisation or the id is not in the catalogue.
kit::DashOverlayRoute *IngredientsPage::showDrawer(const QString &id)
{
    const std::optional<api::OrgIngredient> ingredient = listedIngredient(id);
    if (!ingredient || !m_orgId)
        return nullptr;
    // A shared copy, so the callbacks below can navigate without reaching through the page, which
    // may be gone by then.
    const auto navigator = m_navigator;
    kit::DashOverlayRoute *route
        = showIngredientDrawer(this, m_container, *m_orgId, m_branchId, *ingredient,
                               [navigator](const QString &path) { navigator->go(path); });
    // The route can finish after the page is destroyed; this pointer then reads as null, where a
    // captured this would dangle.
    QPointer<IngredientsPage> self(this);
    route->onFinished([self, id, navigator](const std::optional<QVariant> &result) {
        if (result && result->toString() == QLatin1String(kDrawerRecordWaste) && self
            && self->m_branchId)
            QMetaObject::invokeMethod(
                self,
                [self, id, navigator] {
                    // Tested a second time because this runs on a later turn of the event loop. If
                    // the branch was cleared in between, m_branchId is empty and no waste dialog
                    // opens.
                    if (self && self->m_branchId)
                        (void)showRecordWasteDialog(
                            self, self->m_container, *self->m_branchId, id,
                            [navigator](const QString &path) { navigator->go(path); });
                },
                Qt::QueuedConnection);
        // Editing opens the dialog once the drawer has left the address. The answer is read
        // first: a page being destroyed pops the drawer with none, and its guarded pointer must
        // not be read then.
        if (result && result->toString() == QLatin1String(kDrawerEdit) && self)
            QMetaObject::invokeMethod(
                self,
                [self, id] {
                    if (self)
                        self->openEdit(id);
                },
                Qt::QueuedConnection);
    });
    return route;
}

// Opens the form empty for "new" and filled for an id in the catalogue. Any other value gives
// null, so an unknown id does not turn into a form for a new ingredient.
kit::DashOverlayRoute *IngredientsPage::showDialog(const QString &value)
{
    if (!m_orgId)
        return nullptr;
    std::optional<api::OrgIngredient> ingredient;
    if (value != u"new") {
        ingredient = listedIngredient(value);
        if (!ingredient)
            return nullptr;
    }
    QList<api::Branch> branches;
    // The branch list may not be there yet; the dialog is then opened with an empty list and does
    // not wait for it.
    if (const state::BranchList listed = m_container.read(state::activeBranchesProvider))
        branches = *listed;
    return showIngredientDialog(this, m_container, *m_orgId, branches, ingredient);
}

state::ExcelConfig IngredientsPage::workbook() const
{
    const state::Translator t = m_container.read(state::tProvider);
    // The workbook keeps its own copy of the stock its cells read.
    const auto stock = std::make_shared<QHash<QString, api::BranchStockRow>>(m_stock);
    // apply() clears and refills m_stock, so a lookup into the member could change under the
    // workbook. The lambda shares ownership of the copy, which keeps the pointers it returns valid
    // for as long as the lambda lives.
    return ingredientWorkbook(
        t, m_visible,
        [stock](const QString &id) -> const api::BranchStockRow * {
            const auto found = stock->constFind(id);
            return found == stock->constEnd() ? nullptr : &*found;
        },
        m_branchId.has_value());
}

// The pointer leads into m_stock and is good only until the next apply() clears it, so use it at
// once and do not store it. Null means no row for that id, which is the case for every id when no
// branch is chosen.
const api::BranchStockRow *IngredientsPage::stockOf(const QString &ingredientId) const
{
    const auto found = m_stock.constFind(ingredientId);
    return found == m_stock.constEnd() ? nullptr : &*found;
}

// Runs again on each change, so it must stay repeatable. The order carries the meaning: stock and
// branch are set before the list builds its rows, and the catalogue and the right to create before
// the panels judge the address. A watch whose result is dropped is there so that a change in that
// provider runs this again.
void IngredientsPage::apply()
{
    (void)m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    m_orgId = m_watcher.watch(state::orgIdProvider);
    m_scaffold->setVisible(m_orgId.has_value());
    m_noOrg->setVisible(!m_orgId);
    // Shown only to those the service lets create an ingredient, so no one meets a sure refusal.
    m_canCreate
        = m_watcher.watch(state::authzProvider).can(QStringLiteral("inventory.items.create"));
    m_create->setVisible(m_canCreate);
    // The reads below need an organisation to key them, so without one the list, the export and
    // the panels are not updated in this run.
    if (!m_orgId)
        return;
    // An unread catalogue is kept as no value and a read one without ingredients as an empty list,
    // so the panels can tell waiting for an id from not finding it.
    const auto catalog = m_watcher.watch(state::inventoryCatalogProvider(*m_orgId));
    m_catalog = catalog.value() ? std::optional<QList<api::OrgIngredient>>(*catalog.value())
                                : std::nullopt;
    m_branchId = m_watcher.watch(state::currentScopeProvider).branchId;
    (void)m_watcher.watch(state::branchesProvider);
    // Cleared before the branch is tested, so that going from a branch to none leaves no figures
    // of the old branch behind.
    m_stock.clear();
    if (m_branchId) {
        const auto stock = m_watcher.watch(branchStockProvider(*m_branchId));
        m_stock = stockByIngredient(stock.value());
        (void)m_watcher.watch(stocktakesProvider(*m_branchId));
    }
    if (m_frame->passed()) {
        m_list->apply();
    } else {
        // The filters show from the first frame; the rows wait under the table's loading state.
        m_list->filterBar()->apply(m_list->filters());
        m_list->table()->setLoading(true);
    }
    // Has to come after the list's apply(), which refreshes m_visible. With 40 ingredients and
    // none of them low, the low filter leaves no rows and the export is off.
    m_export->setAvailable(m_frame->passed() && !m_visible.isEmpty());
    // The panels come last because their record callbacks read m_orgId, m_catalog and m_canCreate
    // as set above; synced earlier, they would judge the address by the previous state.
    m_drawer->sync();
    m_edit->sync();
}

kit::DashExportButton *IngredientsPage::exportButton() const
{
    return m_export->button();
}

} // namespace velto::inventory
