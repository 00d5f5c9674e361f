/*
 * Shows one ingredient in a side panel: its category and cost, and for a chosen branch the stock
 * on hand, the reorder levels and the stock history. The constructor builds the widgets once, and
 * apply() then fills them from the watched providers, at the end of construction and on each
 * change. Without a branch the stock parts are never built, so apply() returns before it reaches
 * them. Buttons that leave the panel go through leaveThen(), which asks first when levels are
 * typed and not saved. Starting a count runs outside the widget and reports back to countEnded()
 * if the drawer still exists.
 */
#include "inventory/ingredient_drawer.h"

#include "inventory/data/count_rules.h"
#include "inventory/data/ingredient_forms.h"
#include "inventory/data/ingredient_writes.h"
#include "inventory/data/ingredients_data.h"
#include "inventory/data/inventory_queries.h"
#include "inventory/data/stock_labels.h"
#include "inventory/ingredient_dialog.h"

#include "pages/confirm.h"
#include "pages/form_page.h"
#include "pages/form_view.h"
#include "pages/read_mark.h"

#include "api/client/facade.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/l10n.h"
#include "kit/more_row.h"
#include "kit/on_hand_figure.h"
#include "kit/overlays.h"
#include "kit/save_bar.h"
#include "kit/toast.h"
#include "platform/future.h"
#include "shell/services.h"
#include "state/catalog/ingredients.h"
#include "state/errors/request_error.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::inventory {

namespace {

constexpr int kDrawerWidth = 448;
// The movement rows the history's loading state stands for.
constexpr int kHistorySkeletonRows = 4;

// A missing colour leaves the label with the palette it already has, as the section headings do.
QLabel *drawerText(const QString &text, const design::VeltoTextStyle &style,
                   std::optional<QColor> colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(style.font());
    // Plain text is set because names and notes come from stored data: a note with angle brackets
    // is shown as typed instead of being read as rich text.
    label->setTextFormat(Qt::PlainText);
    if (colour) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, *colour);
        label->setPalette(palette);
    }
    return label;
}

// Returns the box and hands its layout back through `column`, which the caller fills. The object
// name doubles as the style sheet's selector, so the border goes round the box and not its
// children; a name used here must therefore be fit for a selector.
QWidget *drawerBox(const QString &name, QVBoxLayout *&column, int spacing, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(name);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#%1 { border: 1px solid %2; border-radius: 10px; }")
                           .arg(name, design::VeltoTheme::of(parent).colors().border.name()));
    column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(spacing);
    return box;
}

// Takes its strings and body by value, so they live in the coroutine's frame until the answer
// arrives, even if the form that started it has gone.
QCoro::Task<pages::FormSaved> sendParLevels(std::shared_ptr<api::DashboardApi> api,
                                            QString branchId, QString ingredientId,
                                            boost::json::object body)
{
    // The answer's row is read back by the stock list the save marks stale.
    (void)co_await putParLevels(std::move(api), branchId, ingredientId, std::move(body));
    co_return pages::FormSaved{};
}

// The branch's reorder levels of the ingredient, saved in place under the form page's bar.
pages::FormPage *parLevelsForm(platform::ProviderContainer &container, const QString &branchId,
                               const api::OrgIngredient &item)
{
    const state::Translator t = container.read(state::tProvider);
    pages::FormHostSpec host;
    host.name = QStringLiteral("ingredient-drawer-par-form");
    host.fieldPrefix = QStringLiteral("ingredient-drawer");
    host.stale = stale::stock();
    host.successText = t(QStringLiteral("common.savedChanges"));
    // Captures the two ids rather than the drawer or the item, so a save under way needs neither
    // of them.
    host.save = [branchId, ingredientId = item.id](std::shared_ptr<api::DashboardApi> api,
                                                   boost::json::object body) {
        return sendParLevels(std::move(api), branchId, ingredientId, std::move(body));
    };
    pages::FormPageSpec page;
    page.texts.unsaved = t(QStringLiteral("inventory.catalog.parsUnsaved"));
    page.texts.allSaved = t(QStringLiteral("inventory.catalog.parsSaved"));
    // The bar floats over the drawer's viewport; the drawer's column keeps its room at its end,
    // under the history, not inside the levels' box.
    page.keepsRoom = false;
    auto *form = new pages::FormPage(container, parForm(), std::move(host), std::move(page));
    // Starts both levels as blank, which gives the form its two fields before the stock has been
    // read. apply() loads the branch's real levels over these.
    form->load(boost::json::object{{"par_min", nullptr}, {"par_max", nullptr}});
    pages::FormView *view = form->form();
    view->placeSideBySide({QStringLiteral("par_min"), QStringLiteral("par_max")}, 200);
    for (const char *key : {"par_min", "par_max"}) {
        view->setPlaceholder(QString::fromLatin1(key), state::kMissingText);
        if (auto *field = view->textField(QString::fromLatin1(key)))
            field->input()->setTextDirection(Qt::LeftToRight);
    }
    // Only the first field carries the unit, for example "(kg)" beside min; max stands next to it
    // and is in the same unit.
    if (auto *min = view->textField(ingredientKeys::par_min))
        min->setLabelNote(QStringLiteral("(") + unitLabel(t, item.unit) + QStringLiteral(")"));
    form->saveBar()->setObjectName(QStringLiteral("ingredient-drawer-par-save"));
    return form;
}

// Starts the count and reports the outcome to the drawer. The drawer is held by a QPointer because
// the panel can be closed during the wait; the container is a bare pointer and has to outlive it.
QCoro::Task<> runItemCount(QPointer<IngredientDrawer> drawer,
                           platform::ProviderContainer *container, QString branchId,
                           QString ingredientId, bool openCount)
{
    std::exception_ptr failure;
    bool started = false;
    try {
        auto starting = startItemCount(container, branchId, ingredientId, openCount);
        started = co_await starting;
    } catch (...) {
        // The exception is kept and handed over after the try block, so success and failure both
        // reach the drawer through one call. Nothing is thrown out of this detached task by a
        // failed start.
        failure = std::current_exception();
    }
    if (drawer)
        drawer->countEnded(failure, started);
}

} // namespace

// Builds the parts in the order they stand on the panel and calls apply() last, because apply()
// writes to the badge, the surface and the branch's widgets without testing them. m_branchId is
// fixed here: it decides which of them exist.
IngredientDrawer::IngredientDrawer(platform::ProviderContainer &container, QString orgId,
                                   std::optional<QString> branchId, api::OrgIngredient ingredient,
                                   std::function<void(const QString &)> navigate,
                                   kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_orgId(std::move(orgId))
    , m_branchId(std::move(branchId))
    , m_item(std::move(ingredient))
    , m_navigate(std::move(navigate))
    , m_route(route)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("ingredient-drawer-host"));
    const state::Translator t = container.read(state::tProvider);
    const design::VeltoColors &colours = design::VeltoTheme::of(this).colors();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // The line gets a function instead of a list, so each call names the reads for the ingredient
    // and branch as they are then.
    column->addWidget(new pages::ReadMarkLine(container, [this] { return shownReads(); }));
    // The category stands under the titles; its holder lets it hide while the surface is
    // unbuilt.
    auto *under = new QWidget;
    auto *underLine = new QHBoxLayout(under);
    underLine->setContentsMargins(0, 0, 0, 0);
    m_badge = new kit::DashBadge(m_item.categoryName, design::DashTone::Neutral, under);
    m_badge->setObjectName(QStringLiteral("ingredient-drawer-category"));
    underLine->addWidget(m_badge, 0, Qt::AlignLeading);
    underLine->addStretch(1);

    // Without a branch there is no stock to show, so a single box asks for one. m_pars and the
    // other stock widgets stay unset, which leaveThen() and the code below rely on.
    if (!m_branchId) {
        QVBoxLayout *inner = nullptr;
        QWidget *pick = drawerBox(QStringLiteral("ingredient-drawer-pick-branch"), inner, 4, body);
        inner->addWidget(drawerText(t(QStringLiteral("inventory.pickBranch")),
                                    design::DashType::body(), colours.textMuted, pick));
        column->addWidget(pick);
    } else {
        QVBoxLayout *hand = nullptr;
        QWidget *handBox = drawerBox(QStringLiteral("ingredient-drawer-on-hand"), hand, 4, body);
        hand->addWidget(drawerText(t(QStringLiteral("inventory.catalog.onHand")),
                                   design::DashType::smallMedium(), colours.textMuted, handBox));
        m_onHand = new kit::OnHandFigure(handBox);
        m_onHand->setTextStyle(design::VeltoType::numLg().withWeight(600));
        m_onHand->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        hand->addWidget(m_onHand);
        m_counted = drawerText(QString(), design::DashType::small(), colours.textMuted, handBox);
        hand->addWidget(m_counted);
        hand->addSpacing(8);
        m_count = new kit::DashButton(t(QStringLiteral("inventory.catalog.countThisItem")));
        m_count->setObjectName(QStringLiteral("ingredient-drawer-count"));
        m_count->setIcon(QStringLiteral("clipboard-list"));
        m_count->setVariant(kit::DashButtonVariant::Primary);
        m_count->setButtonSize(kit::DashButtonSize::Compact);
        // The count ends by leaving the drawer, so unsaved levels are asked about before it
        // starts, not after.
        m_count->setAction([this] { leaveThen([this] { countThisItem(); }); });
        hand->addWidget(m_count, 0, Qt::AlignLeading);
        column->addWidget(handBox);

        QVBoxLayout *parColumn = nullptr;
        QWidget *parBox = drawerBox(QStringLiteral("ingredient-drawer-pars"), parColumn, 8, body);
        parColumn->addWidget(drawerText(t(QStringLiteral("inventory.catalog.reorderLevels")),
                                        design::DashType::bodyMedium(), std::nullopt, parBox));
        // Built for this branch and ingredient id for the drawer's whole life; apply() changes the
        // levels it holds, not what it saves to.
        m_pars = parLevelsForm(container, *m_branchId, m_item);
        parColumn->addWidget(m_pars);
        column->addWidget(parBox);

        column->addWidget(drawerText(t(QStringLiteral("inventory.stockHistory")),
                                     design::DashType::bodyMedium(), std::nullopt, body));
        m_history = new QWidget(body);
        m_history->setObjectName(QStringLiteral("ingredient-history"));
        // showHistory() empties and refills this layout, so nothing else should be added to it.
        m_historyLayout = new QVBoxLayout(m_history);
        m_historyLayout->setContentsMargins(0, 0, 0, 0);
        m_historyLayout->setSpacing(0);
        column->addWidget(m_history);
    }
    column->addStretch(1);
    // The levels' bar floats over the drawer's end: the history's last line clears it.
    if (m_pars)
        column->addSpacing(kit::DashSaveBar::reservedHeight());

    auto *edit = new kit::DashButton(t(QStringLiteral("common.edit")));
    edit->setObjectName(QStringLiteral("ingredient-drawer-edit"));
    edit->setIcon(QStringLiteral("pencil"));
    edit->setVariant(kit::DashButtonVariant::Outline);
    edit->setButtonSize(kit::DashButtonSize::Compact);
    edit->setAction([this] {
        leaveThen([this] {
            // The drawer does not open the edit dialog itself. It closes with kDrawerEdit as the
            // route's result, and whoever opened the drawer acts on that.
            if (m_route)
                m_route->pop(QVariant(QString::fromLatin1(kDrawerEdit)));
        });
    });
    // Warms the dialog's lists when the user seems about to press, so its selects can be filled
    // sooner.
    edit->setOnIntent([this] { warmIngredientDialog(m_container, m_orgId); });
    auto *recipes = new kit::DashButton(t(QStringLiteral("inventory.viewRecipes")));
    recipes->setObjectName(QStringLiteral("ingredient-drawer-recipes"));
    recipes->setIcon(QStringLiteral("chef-hat"));
    recipes->setVariant(kit::DashButtonVariant::Outline);
    recipes->setButtonSize(kit::DashButtonSize::Compact);
    recipes->setOnIntent(
        [this] { shell::prefetchRoute(m_container, QStringLiteral("/menu/recipes")); });
    recipes->setAction([this] {
        leaveThen([this] {
            // Copied before the pop, so the call after it does not need the drawer, which closing
            // the route may destroy. The order matters: the panel closes first, then the page
            // changes.
            const auto navigate = m_navigate;
            if (m_route)
                m_route->pop();
            if (navigate)
                navigate(QStringLiteral("/menu/recipes"));
        });
    });

    kit::DashSurfaceSpec spec;
    spec.title = m_item.name;
    // No stock row has been read yet, so this starts from the catalogue's cost. apply() sets the
    // titles again, with the branch's row if there is one.
    spec.subtitle = costLine(nullptr);
    spec.body = body;
    spec.underTitles = under;
    spec.actions = {edit, recipes};
    if (m_branchId) {
        m_waste = new kit::DashButton(t(QStringLiteral("inventory.waste.record")));
        m_waste->setObjectName(QStringLiteral("ingredient-drawer-waste"));
        m_waste->setIcon(QStringLiteral("trash-2"));
        m_waste->setVariant(kit::DashButtonVariant::Outline);
        m_waste->setButtonSize(kit::DashButtonSize::Compact);
        // Held off until apply() has seen stock on hand, so it cannot be pressed for an ingredient
        // with nothing to waste.
        m_waste->setPressEnabled(false);
        m_waste->setAction([this] {
            leaveThen([this] {
                if (m_route)
                    m_route->pop(QVariant(QString::fromLatin1(kDrawerRecordWaste)));
            });
        });
        // Replaces the two actions set above to put waste between them. It has to happen before
        // the surface is made, as the spec is moved into it.
        spec.actions = {edit, m_waste, recipes};
    }
    m_surface = new kit::DashSurface(std::move(spec), route, this);
    // Closing the drawer or leaving its page with levels typed and not saved asks first.
    if (m_pars)
        pages::guardLeavingWhile(
            route, this,
            [pars = QPointer<pages::FormPage>(m_pars)] { return pars && pars->unsaved(); }, t,
            [pars = QPointer<pages::FormPage>(m_pars)] { return pars && pars->busy(); });
    m_surface->setObjectName(QStringLiteral("ingredient-drawer"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_surface);
    apply();
}

IngredientDrawer::~IngredientDrawer() = default;

// What the line over the figures marks when kept from an earlier answer once read again in vain.
std::vector<pages::ShownRead> IngredientDrawer::shownReads() const
{
    // The catalogue is listed in every case, the stock and the movements only with a branch. The
    // stocktakes that apply() also watches are left out: they feed the count button's flag, not a
    // figure on the panel.
    std::vector<pages::ShownRead> reads{state::inventoryCatalogProvider(m_orgId)};
    if (m_branchId) {
        reads.emplace_back(branchStockProvider(*m_branchId));
        reads.emplace_back(ingredientMovementsProvider(MovementsKey{*m_branchId, m_item.id}));
    }
    return reads;
}

// Runs `leave` at once when there is no levels form or nothing unsaved in it; otherwise hands it
// to a question with leave and keep editing as its answers. With 5 typed as min and not saved,
// pressing Edit asks first. Since `leave` may run later, the actions passed in test m_route when
// they run, not before.
void IngredientDrawer::leaveThen(std::function<void()> leave)
{
    if (!m_pars || !m_pars->unsaved()) {
        leave();
        return;
    }
    const state::Translator t = m_container.read(state::tProvider);
    pages::confirmThen(this, t(QStringLiteral("common.forms.leaveTitle")),
                       t(QStringLiteral("common.forms.leaveBody")),
                       t(QStringLiteral("common.forms.leave")),
                       t(QStringLiteral("common.forms.keepEditing")), true, std::move(leave));
}

// `row` may be null, for a drawer without a branch or an ingredient with no stock row there; the
// ingredient's own cost is then used.
QString IngredientDrawer::costLine(const api::BranchStockRow *row) const
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const bool branchCost = row && row->hasActivity && row->costPerUnit;
    // The figure and its label are chosen apart. With a standard cost of 2, a row costing 3 with
    // activity shows 3 as the branch's cost, and a row with no cost shows 2 as the standard one. A
    // row costing 3 without activity shows 3, still under the standard label.
    const std::optional<double> cost
        = row && row->costPerUnit ? row->costPerUnit : m_item.costPerUnit;
    QString line = t(branchCost ? QStringLiteral("inventory.catalog.branchCost")
                                : QStringLiteral("inventory.catalog.standardCost"))
                   + QStringLiteral(": ")
                   + kit::dashFigure(format.fmtMoney(state::nearestPiastres(cost)));
    const QString supplier = m_item.supplierName.value_or(QString()).trimmed();
    // A supplier name that is missing or only spaces adds nothing, so the line does not end in a
    // lone separator.
    if (!supplier.isEmpty())
        line += QStringLiteral(" · ") + supplier;
    return line;
}

// Fills the whole panel from what the providers hold now. It is the watcher's callback as well as
// the constructor's last step, so it must give the same result when run again with nothing
// changed. Values are read through watch() so that each of them brings a later change back here.
void IngredientDrawer::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const auto catalog = m_watcher.watch(state::inventoryCatalogProvider(m_orgId));
    // While the catalogue is loading, or if it no longer lists this id, m_item stays as it was and
    // the drawer goes on showing the copy it was opened with.
    if (catalog.value()) {
        for (const api::OrgIngredient &row : *catalog.value()) {
            if (row.id == m_item.id)
                m_item = row;
        }
    }
    m_badge->setLabel(m_item.categoryName);
    // An ingredient without a category hides the badge, which would otherwise stand there empty.
    m_badge->setVisible(!m_item.categoryName.isEmpty());
    // The widgets used below were built only for a branch, so this return keeps the rest from
    // touching unset pointers. The providers further down need the branch id as well.
    if (!m_branchId) {
        m_surface->setTitles(m_item.name, costLine(nullptr));
        return;
    }
    const auto stock = m_watcher.watch(branchStockProvider(*m_branchId));
    const QHash<QString, api::BranchStockRow> rows = stockByIngredient(stock.value());
    const auto found = rows.constFind(m_item.id);
    // Points into the local `rows`, so it is good only until this method returns and must not be
    // kept. It is null while the stock loads and when the branch has no row for the ingredient.
    const api::BranchStockRow *row = found == rows.constEnd() ? nullptr : &*found;
    m_surface->setTitles(m_item.name, costLine(row));
    // A missing row counts as 0, so the figure reads zero and waste stays disabled until stock is
    // known.
    const double onHand = row ? row->onHand : 0;
    // Nothing on hand (or below zero) leaves nothing to waste.
    m_waste->setPressEnabled(onHand > 0);
    m_onHand->setValue(kit::dashFigure(format.fmtNumber(onHand)), isBelowZero(onHand),
                       t(QStringLiteral("inventory.catalog.belowZero")), unitLabel(t, m_item.unit));
    if (row && row->lastCountedAt) {
        state::TranslateOptions options;
        options.args["when"]
            = kit::dashFigure(format.fmtStamp(state::Instant(*row->lastCountedAt))).toStdString();
        m_counted->setText(t(QStringLiteral("inventory.catalog.lastCounted"), options));
    } else {
        m_counted->setText(t(QStringLiteral("inventory.catalog.neverCountedHint")));
    }
    // The levels the service holds; typing is kept until they change.
    boost::json::object pair;
    // Both keys are set on every run, with null for a level that is missing, so a level cleared on
    // the service is cleared in the form as well.
    pair["par_min"] = row && row->parMin ? boost::json::value(*row->parMin) : nullptr;
    pair["par_max"] = row && row->parMax ? boost::json::value(*row->parMax) : nullptr;
    m_pars->load(pair);
    const auto counts = m_watcher.watch(stocktakesProvider(*m_branchId));
    // Reset before the loop, so a count closed since the last run no longer sets it. One open
    // stocktake among the branch's is enough; while they are still loading the flag is false.
    // countThisItem() passes on the value from the latest run.
    m_openCount = false;
    if (counts.value()) {
        for (const api::Stocktake &count : *counts.value())
            m_openCount = m_openCount || isOpenStocktake(count.status);
    }
    showHistory(m_watcher.watch(ingredientMovementsProvider(MovementsKey{*m_branchId, m_item.id})));
}

// Draws the history as one of four things: an error with retry, a loading state, a line saying
// there is none, or the rows. It first sums up the state in a string and stops if that matches the
// last one, which spares the widgets when apply() runs for some other reason.
void IngredientDrawer::showHistory(const platform::AsyncValue<QList<api::StockMovement>> &movements)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const design::VeltoColors &colours = design::VeltoTheme::of(this).colors();
    QString shown;
    // Rows already held come first: if a later read fails, they stay in view and the error is not
    // drawn. A movement m1 of -2 leaving 8 gives "rows|m1:-2:8", while an empty list gives just
    // "rows", which still differs from "loading".
    if (movements.value()) {
        shown = QStringLiteral("rows");
        for (const api::StockMovement &movement : *movements.value())
            shown += QLatin1Char('|') + movement.id + QLatin1Char(':')
                     + QString::number(movement.quantity) + QLatin1Char(':')
                     + QString::number(movement.balanceAfter);
    } else if (movements.hasError() && !movements.isRetrying()) {
        // An error that is being retried is treated as loading, here and in the test further down.
        // The two tests have to agree, or the string would name a state other than the one drawn.
        shown = QStringLiteral("error");
    } else {
        shown = QStringLiteral("loading");
    }
    // The language is part of the string because the rows hold translated text and formatted
    // figures; a switch of language then rebuilds them.
    shown += QLatin1Char('|') + t.language();
    // Rebuilt only when what it shows changed.
    if (shown == m_historyShown)
        return;
    m_historyShown = shown;
    // takeAt() hands over the layout item but not its widget, so both are deleted. Dropping only
    // the item would leave the old row in m_history, outside any layout.
    while (QLayoutItem *item = m_historyLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!movements.value() && movements.hasError() && !movements.isRetrying()) {
        auto *error = new kit::DashErrorState(
            state::requestErrorText(movements.error(), t),
            [this] {
                // Retry drops the failed answer for this branch and ingredient. The new one comes
                // back through the watch in apply(), so nothing is redrawn here.
                m_container.invalidate(
                    ingredientMovementsProvider(MovementsKey{*m_branchId, m_item.id}));
            },
            false, true, m_history, t(QStringLiteral("inventory.movements.loadFailed")),
            t(QStringLiteral("common.retry")));
        error->setObjectName(QStringLiteral("ingredient-history-error"));
        m_historyLayout->addWidget(error);
        return;
    }
    // After this return the value is known to be there, and the code below reads it without a
    // further test.
    if (!movements.value()) {
        auto *loading = new QWidget(m_history);
        loading->setObjectName(QStringLiteral("ingredient-history-loading"));
        auto *bars = new QVBoxLayout(loading);
        bars->setContentsMargins(0, 0, 0, 0);
        bars->setSpacing(12);
        for (int i = 0; i < kHistorySkeletonRows; ++i)
            bars->addWidget(kit::dashSkeleton(std::nullopt, 40, 8, loading));
        m_historyLayout->addWidget(loading);
        return;
    }
    if (movements.value()->isEmpty()) {
        auto *empty = drawerText(t(QStringLiteral("inventory.movements.noMovements")),
                                 design::DashType::body(), colours.textMuted, m_history);
        empty->setObjectName(QStringLiteral("ingredient-history-empty"));
        m_historyLayout->addWidget(empty);
        return;
    }
    const QList<api::StockMovement> &rows = *movements.value();
    // Long histories are cut to what dashRowsShown() allows, and the rest is told as a number at
    // the end: if it allowed 50 of 60 rows, the last line would speak of 10 more.
    const qsizetype rowsShown = kit::dashRowsShown(rows.size());
    for (qsizetype i = 0; i < rowsShown; ++i) {
        const api::StockMovement &movement = rows[i];
        auto *row = new QWidget(m_history);
        row->setObjectName(QStringLiteral("movement-") + movement.id);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 8, 0, 8);
        line->setSpacing(12);
        auto *start = new QVBoxLayout;
        start->setSpacing(2);
        start->addWidget(drawerText(movementTypeLabel(t, movement.movementType),
                                    design::DashType::bodyMedium(), std::nullopt, row));
        start->addWidget(
            drawerText(kit::dashFigure(format.fmtStamp(state::Instant(movement.createdAt))),
                       design::DashType::small(), colours.textMuted, row));
        // A note of nothing but spaces counts as none. The test trims, but the text shown is the
        // note as stored.
        if (!movement.note.value_or(QString()).trimmed().isEmpty())
            start->addWidget(
                drawerText(*movement.note, design::DashType::small(), colours.textMuted, row));
        line->addLayout(start, 1);
        auto *end = new QVBoxLayout;
        end->setSpacing(2);
        state::NumberOptions signedNumber;
        // A movement of 3 is written with a plus and one of -2 with a minus, while 0 has no sign.
        // In the colour below, only a negative quantity takes the danger tone, so 0 is drawn like
        // a gain.
        signedNumber.signDisplay = state::SignDisplay::ExceptZero;
        auto *qty = new kit::OnHandFigure(row);
        qty->setObjectName(QStringLiteral("movement-qty-") + movement.id);
        qty->setColor(movement.quantity < 0 ? colours.danger : colours.success);
        qty->setValue(kit::dashFigure(format.fmtNumber(movement.quantity, signedNumber)), false,
                      QString(), unitLabel(t, movement.unit));
        end->addWidget(qty);
        auto *balance
            = drawerText(kit::dashFigure(format.fmtNumber(movement.balanceAfter)),
                         design::DashType::mono().withSize(design::DashType::small().size),
                         colours.textMuted, row);
        // Trailing rather than right, so the balance keeps to the outer edge in a right-to-left
        // language too.
        balance->setAlignment(Qt::AlignTrailing);
        end->addWidget(balance);
        line->addLayout(end);
        // Compared with all the rows, not just those shown. Of three rows the first two get a
        // rule; when the list is cut, the last row shown keeps its rule because the line about the
        // rest follows it.
        if (i + 1 < rows.size())
            row->setStyleSheet(QStringLiteral("#movement-%1 { border-bottom: 1px solid %2; }")
                                   .arg(movement.id, colours.border.name()));
        row->setAttribute(Qt::WA_StyledBackground);
        m_historyLayout->addWidget(row);
    }
    if (rowsShown < rows.size())
        m_historyLayout->addWidget(new kit::DashMoreRow(
            state::moreRowsText(format, t, rows.size() - rowsShown), m_history));
}

// m_counting stops a second press from starting another count while the first is on its way;
// countEnded() clears it. The task gets copies of the ids and the flag, so a change in the drawer
// during the wait does not alter the request.
void IngredientDrawer::countThisItem()
{
    if (m_counting || !m_branchId)
        return;
    m_counting = true;
    m_count->setLoading(true);
    platform::runDetached(runItemCount(QPointer<IngredientDrawer>(this), &m_container, *m_branchId,
                                       m_item.id, m_openCount),
                          "count the item");
}

// Called by runItemCount() if the drawer is still there. The button is freed before the failure is
// looked at, so after an error the drawer stays open and the user can try again.
void IngredientDrawer::countEnded(std::exception_ptr failure, bool started)
{
    (void)started;
    m_counting = false;
    m_count->setLoading(false);
    if (failure) {
        const state::Translator t = m_container.read(state::tProvider);
        kit::DashToast::error(this, state::requestErrorText(failure, t));
        return;
    }
    // Taken before the pop for the same reason as in the recipes action: after it, only this local
    // copy is used.
    const auto navigate = m_navigate;
    if (m_route)
        m_route->pop();
    if (navigate)
        navigate(QStringLiteral("/inventory/counts"));
}

kit::DashOverlayRoute *showIngredientDrawer(QWidget *context,
                                            platform::ProviderContainer &container, QString orgId,
                                            std::optional<QString> branchId,
                                            api::OrgIngredient ingredient,
                                            std::function<void(const QString &)> navigate)
{
    // The builder captures the container by reference, so the container must outlive the drawer,
    // which keeps using it. The other arguments are copied into the builder and copied again for
    // the drawer, so the caller's own may go.
    return kit::showDashSidePanel(
        context,
        [&container, orgId, branchId, ingredient, navigate](kit::DashOverlayRoute *route) {
            return new IngredientDrawer(container, orgId, branchId, ingredient, navigate, route);
        },
        kDrawerWidth);
}

} // namespace velto::inventory
