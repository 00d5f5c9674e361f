/*
 * Builds the count editor's controls and keeps them in step with the answer, the typed counts and
 * the remembered view. A new answer takes the long way: applyAnswer() to refreshRows(), which
 * rebuilds the rows and totals, then refreshToolbar() and refreshVisible(), which has the table
 * bind its rows through bindRow(). An edit takes a short one: lineEdited() corrects the totals for
 * one line and rebinds that line. Both end in refreshFooter() and refreshStatus(). m_facts runs
 * parallel to m_rows, and m_rowOf and m_visible hold indices into it, so they are rebuilt whenever
 * m_rows is.
 */
#include "inventory/count_editor.h"

#include "inventory/count_editor_parts.h"
#include "inventory/count_table.h"
#include "inventory/data/count_queries.h"
#include "inventory/data/count_rules.h"
#include "inventory/data/ingredients_data.h"
#include "kit/kept_scroll_bar.h"

#include "kit/breakpoints.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/foundation/l10n.h"
#include "kit/icon.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "pages/confirm.h"
#include "pages/page_route.h"
#include "shell/services.h"
#include "state/catalog/ingredients.h"
#include "state/data/stale_paths.h"
#include "state/errors/request_error.h"
#include "state/format/dash_format.h"
#include "state/format/number_kinds.h"
#include "state/i18n/providers.h"
#include "state/ports/catalog.h"
#include "state/session/org_selection.h"

#include "design/clipped_text.h"
#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <array>

namespace velto::inventory {

// The widgets and state cellsOf() attaches to one row widget, reused for whichever line the row
// shows. The input's and the select's callbacks read `id` when they fire, so it has to name the
// line on show at that moment.
struct CountCells
{
    QString id;
    // The rows' generation the line's own texts were bound in; a keystroke leaves them be.
    int generation = -1;
    kit::DashStatusPill *newPill = nullptr;
    kit::DashStatusPill *flagPill = nullptr;
    kit::DashTextInput *input = nullptr;
    kit::DashSelect *reason = nullptr;
};

namespace {

design::VeltoClippedText *clippedLine(const design::VeltoTextStyle &style, QWidget *parent)
{
    auto *label = new design::VeltoClippedText(QString(), parent);
    label->setTextStyle(style);
    return label;
}

design::VeltoClippedText *mutedLine(const design::VeltoTextStyle &style, QWidget *parent)
{
    auto *label = clippedLine(style, parent);
    label->setColor(design::VeltoColors::of(parent).textMuted);
    return label;
}

// Qt gives a widget's layout the style's margins unless told otherwise, hence the zeros. Callers
// that want margins set them afterwards, as the hint and the footer do.
QHBoxLayout *tightRow(QWidget *parent, int spacing = 8)
{
    auto *layout = new QHBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// 5 gives the success colour and -5 the danger colour; zero gives none, so the label goes back to
// its ordinary ink.
std::optional<QColor> differenceColor(const design::VeltoColors &colors, double value)
{
    if (value > 0)
        return colors.success;
    if (value < 0)
        return colors.danger;
    return std::nullopt;
}

// Turns pairs such as {"count", "3"} into the named arguments a translated text fills in; the
// numbers are already formatted as text by the caller.
state::TranslateOptions namedArgs(std::initializer_list<std::pair<const char *, QString>> values)
{
    state::TranslateOptions options;
    for (const auto &[key, value] : values)
        options.args[key] = value.toStdString();
    return options;
}

// Passes the code itself as the text to fall back on, the same rule the variance report follows
// for a code with no translation.
QString varianceReasonLabel(const state::Translator &t, const QString &code)
{
    const QString key = QStringLiteral("inventory.varianceReasons.") + code;
    return state::textOr(t, key, code);
}

} // namespace

void CountEditor::buildHead(QVBoxLayout *column, const state::Translator &t)
{
    // A line of the column, not a widget of its own: the form's view is one more already.
    auto *headLine = new QHBoxLayout;
    headLine->setContentsMargins(0, 0, 0, 0);
    headLine->setSpacing(8);
    // Made without a parent, since headLine does not belong to a widget yet. Qt parents the
    // widgets of this line when the layout joins a column that is installed on one.
    auto *title = clippedLine(design::DashType::bodyStrong(), nullptr);
    title->setText(t(QStringLiteral("inventory.stocktakes.openCount")));
    headLine->addWidget(title);
    headLine->addWidget(new kit::DashStatusPill(
        t(QStringLiteral("inventory.stocktakes.inProgress")), design::DashTone::Accent, nullptr));
    m_started = mutedLine(design::DashType::small(), nullptr);
    headLine->addWidget(m_started);
    // refreshStatus() shows this label while a request runs, and takes it being null as the sign
    // that the controls are not built yet.
    m_saving = mutedLine(design::DashType::small(), nullptr);
    m_saving->setObjectName(QStringLiteral("count-saving"));
    m_saving->setText(t(QStringLiteral("common.saving")));
    headLine->addWidget(m_saving);
    headLine->addStretch(1);
    m_progress = mutedLine(design::DashType::mono(), nullptr);
    m_progress->setObjectName(QStringLiteral("count-progress"));
    // A progress made of figures keeps its order in a right-to-left language as well.
    m_progress->setTextDirection(Qt::LeftToRight);
    headLine->addWidget(m_progress);
    column->addLayout(headLine);

    // Built once and filled later: refreshToolbar() sets its text and shows it while at least one
    // row is new.
    m_newHint = new CountTintBox([](const design::VeltoColors &colors) { return colors.infoSoft; });
    m_newHint->setObjectName(QStringLiteral("count-new-here"));
    auto *hintLine = tightRow(m_newHint);
    hintLine->setContentsMargins(12, 8, 12, 8);
    auto *sparkles = new kit::DashIcon(QStringLiteral("sparkles"), 14, m_newHint);
    sparkles->setColor(design::VeltoColors::of(m_newHint).info);
    hintLine->addWidget(sparkles, 0, Qt::AlignTop);
    m_newHintText = clippedLine(design::DashType::small(), m_newHint);
    m_newHintText->setMaxLines(2);
    hintLine->addWidget(m_newHintText, 1);
    column->addWidget(m_newHint);
}

void CountEditor::buildToolbar(QVBoxLayout *column, const state::Translator &t)
{
    auto *toolbar = new QWidget;
    toolbar->setObjectName(QStringLiteral("count-toolbar"));
    auto *tools = tightRow(toolbar);
    m_tools = tools;
    m_search = new kit::DashTextInput(QString(), toolbar);
    m_search->setObjectName(QStringLiteral("count-search"));
    m_search->setPlaceholder(t(QStringLiteral("common.search")));
    m_search->setIcon(QStringLiteral("search"));
    m_search->setFixedWidth(256);
    // This callback and the two like it below copy the remembered view, change one field and hand
    // the whole to setView(), so a new search keeps the category and the filter. Trimming makes a
    // search of spaces the same as no search.
    m_search->setOnChanged([this](const QString &typed) {
        CountMemo memo = m_memo;
        memo.search = typed.trimmed();
        setView(std::move(memo));
    });
    tools->addWidget(m_search);
    m_category = new kit::DashSelect({}, t(QStringLiteral("inventory.catalog.category")), toolbar);
    m_category->setObjectName(QStringLiteral("count-category"));
    m_category->setTriggerWidth(176);
    m_category->setOnChanged([this](const QVariant &value) {
        CountMemo memo = m_memo;
        // The "all categories" option that refreshToolbar() puts first has an empty id, which is
        // stored as no category at all.
        const QString id = value.toString();
        memo.category = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
        setView(std::move(memo));
    });
    tools->addWidget(m_category);
    // The option ids are stored in the memo and read back by countFilterNamed(), so an id changed
    // here must be changed there too.
    m_filter = new kit::DashSegmentedControl(
        {kit::dashOption(QStringLiteral("all"), t(QStringLiteral("common.all"))),
         kit::dashOption(QStringLiteral("uncounted"),
                         t(QStringLiteral("inventory.stocktakes.filterUncounted"))),
         kit::dashOption(QStringLiteral("counted"),
                         t(QStringLiteral("inventory.stocktakes.filterCounted"))),
         kit::dashOption(QStringLiteral("flagged"),
                         t(QStringLiteral("inventory.stocktakes.filterFlagged")))},
        toolbar);
    m_filter->setObjectName(QStringLiteral("count-filter"));
    m_filter->setOnChanged([this](const QVariant &value) {
        CountMemo memo = m_memo;
        memo.filter = value.toString();
        setView(std::move(memo));
    });
    tools->addWidget(m_filter);
    m_add = new kit::DashSelect({}, t(QStringLiteral("inventory.stocktakes.addItem")), toolbar);
    m_add->setObjectName(QStringLiteral("count-add"));
    m_add->setPlaceholder(t(QStringLiteral("inventory.stocktakes.addItem")));
    m_add->setSearchable(true);
    m_add->setTriggerWidth(224);
    // The select works as a button with a list: the picked ingredient joins m_added and the choice
    // is cleared for the next pick. An ingredient that already has a row is passed over, so a line
    // cannot be added twice; refreshRows() then takes the new one out of the options.
    m_add->setOnChanged([this](const QVariant &value) {
        for (const api::OrgIngredient &ingredient : m_catalog) {
            if (ingredient.id == value.toString() && !m_rowOf.contains(ingredient.id)) {
                m_added.append(CountRow::found(ingredient));
                break;
            }
        }
        m_add->setValue(QVariant());
        refreshRows();
    });
    tools->addWidget(m_add);
    tools->addStretch(1);
    column->addWidget(toolbar);
}

// Stacks four pages: skeleton, error, empty and table. QStackedWidget shows the first one added,
// so the editor opens on the skeleton until applyAnswer() or refreshRows() picks another.
void CountEditor::buildBody(const state::Translator &t)
{
    m_body = new QStackedWidget;
    m_body->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_loading = new CountSkeleton;
    m_loading->setObjectName(QStringLiteral("count-loading"));
    m_body->addWidget(m_loading);
    // An empty holder with a layout: applyAnswer() makes the error box inside it afresh, because
    // the box is built with its retrying state.
    m_error = new QWidget;
    m_error->setObjectName(QStringLiteral("count-error"));
    (void)new QVBoxLayout(m_error);
    m_body->addWidget(m_error);
    auto *newItem = new kit::DashButton(t(QStringLiteral("inventory.catalog.newItem")));
    newItem->setObjectName(QStringLiteral("count-empty-new-ingredient"));
    newItem->setVariant(kit::DashButtonVariant::Outline);
    newItem->setButtonSize(kit::DashButtonSize::Compact);
    newItem->setIcon(QStringLiteral("plus"));
    // A count with nothing to count needs ingredients first: their page, warmed on intent.
    shell::prefetchOnIntent(newItem, QStringLiteral("/inventory/ingredients"));
    newItem->setAction([this] {
        pages::routeNavigator(m_container)->go(QStringLiteral("/inventory/ingredients"));
    });
    m_empty = new kit::DashEmptyState(t(QStringLiteral("inventory.stocktakes.nothingToCount")),
                                      t(QStringLiteral("inventory.stocktakes.nothingToCountHint")),
                                      QStringLiteral("clipboard-list"), newItem, true);
    m_empty->setObjectName(QStringLiteral("count-empty"));
    m_body->addWidget(m_empty);
    // Positions count here: cellsOf() puts the input in column 2 and the reason in column 5, and
    // bindRow() writes texts by the same numbers.
    std::vector<CountColumn> columns{
        {t(QStringLiteral("inventory.stocktakes.ingredient")), std::nullopt, false},
        // Narrow enough that the lines fit beside the sidebar at 1280, each still holding its
        // widest text ("Not counted", a five-figure value, "Supplier short").
        {t(QStringLiteral("inventory.stocktakes.bookStock")), 128, true},
        {t(QStringLiteral("inventory.stocktakes.counted")), 112, true},
        {t(QStringLiteral("inventory.stocktakes.difference")), 112, true},
        {t(QStringLiteral("inventory.stocktakes.value")), 128, true},
        {t(QStringLiteral("inventory.stocktakes.reason")), 168, false},
    };
    m_table = new CountTable(std::move(columns),
                             [this](CountRowWidget *row, int index) { bindRow(row, index); });
    m_table->setObjectName(QStringLiteral("count-table"));
    m_table->setVerticalScrollBar(new kit::DashKeptScrollBar(Qt::Vertical));
    m_table->setHorizontalScrollBar(new kit::DashKeptScrollBar(Qt::Horizontal));
    auto *noResults = mutedLine(design::DashType::body(), nullptr);
    noResults->setText(t(QStringLiteral("common.noResults")));
    noResults->setObjectName(QStringLiteral("count-no-results"));
    noResults->setAlignment(Qt::AlignCenter);
    m_table->setFooter(noResults);
    m_body->addWidget(m_table);
}

void CountEditor::buildFooter(QVBoxLayout *column, const state::Translator &t)
{
    auto *warningLine = new QHBoxLayout;
    warningLine->setContentsMargins(0, 0, 0, 0);
    warningLine->setSpacing(8);
    warningLine->addWidget(new kit::DashIcon(QStringLiteral("alert-triangle"), 14), 0,
                           Qt::AlignTop);
    auto *warning = mutedLine(design::DashType::small(), nullptr);
    warning->setText(t(QStringLiteral("inventory.stocktakes.salesWarning")));
    warning->setMaxLines(3);
    warningLine->addWidget(warning, 1);
    column->addLayout(warningLine);
    auto *footer = new CountFooterBox;
    footer->setObjectName(QStringLiteral("count-footer"));
    m_footLine = tightRow(footer, 12);
    m_footLine->setContentsMargins(16, 12, 16, 12);
    // The footer line holds two inner lines, the net with its note first and the buttons second.
    // fitFooter() measures them as items 0 and 1, so their order must stay.
    auto *foot = new QHBoxLayout;
    foot->setSpacing(12);
    m_footLine->addLayout(foot);
    auto *netTitle = clippedLine(design::DashType::bodyMedium(), footer);
    netTitle->setText(t(QStringLiteral("inventory.stocktakes.netDifference")));
    foot->addWidget(netTitle);
    m_net = clippedLine(design::DashType::monoStrong(), footer);
    m_net->setObjectName(QStringLiteral("count-net"));
    m_net->setTextDirection(Qt::LeftToRight);
    foot->addWidget(m_net);
    // Stays in the line even when there is nothing to say; refreshFooter() empties its text and
    // does not hide it.
    m_needReason = clippedLine(design::DashType::small(), footer);
    foot->addWidget(m_needReason);
    foot->addStretch(1);
    foot = new QHBoxLayout;
    foot->setSpacing(12);
    m_footLine->addLayout(foot);
    foot->addStretch(1);
    m_cancel = new kit::DashButton(t(QStringLiteral("inventory.stocktakes.cancel")), footer);
    m_cancel->setObjectName(QStringLiteral("count-cancel"));
    m_cancel->setVariant(kit::DashButtonVariant::Outline);
    m_cancel->setAction([this] { cancelCount(); });
    foot->addWidget(m_cancel);
    m_finalize
        = new kit::DashButton(t(QStringLiteral("inventory.stocktakes.reviewFinalize")), footer);
    m_finalize->setObjectName(QStringLiteral("count-finalize"));
    m_finalize->setVariant(kit::DashButtonVariant::Primary);
    m_finalize->setAction([this] { finalizeCount(); });
    foot->addWidget(m_finalize);
    // Kept at the bottom of the page's visible area while its place under the lines is below it.
    m_stickyFooter = new CountStickyFooter(footer, m_body);
    column->addWidget(m_stickyFooter);
}

// Adapts margins, toolbar and footer to the new width. The toolbar's limit includes the margins:
// with 16 on each side it stacks below 672 pixels, with a phone's 12 below 664.
void CountEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Closer to the window's edges on a phone.
    const int margin = kit::DashBreakpoints::isPhone(this) ? 12 : 16;
    // Setting margins invalidates the layout, so it is done on a change only. The left margin can
    // stand for the others because they all derive from the same value.
    if (column()->contentsMargins().left() != margin)
        column()->setContentsMargins(margin, margin, margin,
                                     margin + kit::DashSaveBar::reservedHeight());
    // A narrow toolbar stacks its controls.
    const bool narrow = width() < 640 + 2 * margin;
    // Comes after the margins are set, since it reads them to work out the room.
    fitFooter();
    // One line beside the wide toolbar; two once it wraps.
    m_newHintText->setMaxLines(narrow ? 2 : 1);
    const auto direction = narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    // The layout's direction doubles as the record of the current mode, so the block runs when the
    // width crosses the limit and not on each resize.
    if (m_tools->direction() != direction) {
        m_tools->setDirection(direction);
        // setFixedWidth() sets the minimum as well as the maximum. Stacked, the maximum is lifted
        // this way and the minimum has to go back to 0, or the field would demand an enormous
        // width.
        m_search->setFixedWidth(narrow ? QWIDGETSIZE_MAX : 256);
        if (narrow)
            m_search->setMinimumWidth(0);
        // Stacked, the category keeps its width at the line's start; the add select (224
        // wide) takes the full width.
        m_tools->setAlignment(m_category, narrow ? Qt::AlignLeading : Qt::Alignment());
        m_add->setExpand(narrow);
        // Back on one line the select gets the 224 that buildToolbar() gave it; no width at all
        // lets it expand while stacked.
        m_add->setTriggerWidth(narrow ? std::nullopt : std::optional<double>(224));
    }
}

// Called on a resize and again from refreshFooter(), because a longer net or reason note can use
// up the room while the window stays the same.
void CountEditor::fitFooter()
{
    // The footer's buttons go under the net line once the two do not fit side by side.
    const QMargins margins = column()->contentsMargins();
    // The 32 is the footer's own 16 pixel margin on both sides. An editor 800 wide with margins of
    // 16 and a spacing of 12 leaves 800 - 32 - 32 - 12 = 724, so parts of 500 and 250 go under
    // each other.
    const int room = width() - margins.left() - margins.right() - 32 - m_footLine->spacing();
    const int needs
        = m_footLine->itemAt(0)->sizeHint().width() + m_footLine->itemAt(1)->sizeHint().width();
    const auto direction = needs > room ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    if (m_footLine->direction() != direction)
        m_footLine->setDirection(direction);
}

// Every change of search, category or filter made in the toolbar comes through here. The rows and
// totals do not depend on the view, so filtering again is enough and refreshRows() is not needed.
void CountEditor::setView(CountMemo memo)
{
    // The controls are told back what they picked: a segment does not select itself.
    m_filter->setValue(memo.filter);
    m_category->setValue(memo.category.value_or(QString()));
    // Moved last, as the two controls above still read from memo; it is stored before remember()
    // and refreshVisible(), which work from m_memo.
    m_memo = std::move(memo);
    remember();
    refreshVisible();
}

// Brings the editor in line with m_answer, which may be empty; the two flags matter only in that
// case. With an answer at hand, a failed reload leaves the lines on show.
void CountEditor::applyAnswer(bool failed, bool retrying)
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    // Words or formats may have changed: every text is made again.
    m_footerShown.reset();
    m_said = {-1, QString()};
    // Without an answer the scope counts as full, which also keeps the add select hidden.
    m_scopeKind = m_answer ? stocktakeScopeKind(m_answer->scope) : QStringLiteral("full");
    // Emptied first, so that without an organisation or a loaded catalogue no costs or addable
    // ingredients remain from an earlier pass.
    m_catalog.clear();
    m_costs.clear();
    const std::optional<QString> org = m_watcher.watch(state::orgIdProvider);
    // The catalogue gives every count its ingredients' costs, and a partial one what it may add.
    if (org && m_answer) {
        const auto catalog = m_watcher.watch(state::inventoryCatalogProvider(*org));
        if (const auto *list = catalog.value()) {
            m_costs = countCosts(*list);
            if (m_scopeKind != u"full")
                m_catalog = *list;
        }
    }
    if (m_answer)
        m_started->setText(format.fmtTime(state::Instant(m_answer->startedAt)));
    if (!m_answer) {
        // A retry started from the error page stays there, with the box told that it is retrying.
        // A first load is neither failed nor on that page, so it gets the skeleton.
        if (failed || (retrying && m_body->currentWidget() == m_error)) {
            auto *layout = m_error->layout();
            // Each layout item and its widget are deleted separately, as takeAt() passes on the
            // item alone; otherwise the old error box would remain above the new one.
            while (QLayoutItem *item = layout->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            layout->addWidget(new kit::DashErrorState(
                t(QStringLiteral("inventory.stocktakes.loadFailed")),
                [this] { m_container.invalidate(stocktakeProvider(m_id)); }, retrying, true));
            m_body->setCurrentWidget(m_error);
        } else {
            m_body->setCurrentWidget(m_loading);
        }
    }
    // Runs without an answer too: the rows are then made from no items, and the page chosen above
    // stays, since refreshRows() switches pages only when there is an answer.
    refreshRows();
}

// Rebuilds everything derived from the rows: the index by id, the facts, the totals and the
// categories. The order matters: facts need the new rows, and the remembered category is put right
// before refreshVisible() filters by it.
void CountEditor::refreshRows()
{
    m_rows = countEditorRows(m_answer ? &m_answer->items : nullptr, m_added, m_costs);
    // Tells bindRow() that names, units and book figures may differ, so each row writes them again
    // even if it still shows the same ingredient.
    ++m_generation;
    m_rowOf.clear();
    QStringList ids;
    ids.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i) {
        m_rowOf.insert(m_rows[i].orgIngredientId, i);
        ids.append(m_rows[i].orgIngredientId);
    }
    m_ledger->rowIds = std::move(ids);
    m_facts.clear();
    m_facts.reserve(m_rows.size());
    // The totals start from zero and are summed over all rows here; between rebuilds lineEdited()
    // adjusts them one line at a time.
    m_counted = 0;
    m_missing = 0;
    m_netValue = 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        // Appended in row order, so m_facts[i] belongs to m_rows[i]; bindRow() and lineEdited()
        // rely on that.
        m_facts.append(factsOf(i));
        tally(m_facts.back(), 1);
    }
    m_categories = countRowCategories(m_rows);
    // A remembered category that the count no longer holds is let go, and so remembered.
    const CountMemo &memo = m_memo;
    // Waits for an answer: while the count is loading there are no categories yet, and the
    // remembered one would be lost on each opening.
    if (m_answer && memo.category
        && std::none_of(m_categories.begin(), m_categories.end(),
                        [&memo](const auto &pair) { return pair.first == *memo.category; })) {
        m_memo.category.reset();
        remember();
    }
    if (m_answer)
        m_body->setCurrentWidget(m_rows.isEmpty() ? m_empty : static_cast<QWidget *>(m_table));
    refreshToolbar();
    refreshVisible();
}

// Sets the options and the visibility of the toolbar's selects from the rows and the catalogue.
// Options are replaced only when their list differs from the one last set, so adding a line does
// not rebuild a category list that stayed the same.
void CountEditor::refreshToolbar()
{
    const state::Translator t = m_container.read(state::tProvider);
    QString shown;
    std::vector<kit::DashOption> options{
        kit::dashOption(QString(), t(QStringLiteral("inventory.stocktakes.allCategories")))};
    for (const auto &[id, name] : m_categories) {
        options.push_back(kit::dashOption(id, name));
        // The list as one string to compare. The two control characters keep the parts apart:
        // without them id "a" with name "bc" would equal id "ab" with name "c".
        shown += id + QChar(0x1f) + name + QChar(0x1e);
    }
    if (shown != m_shownCategories) {
        m_shownCategories = shown;
        m_category->setOptions(std::move(options));
    }
    m_category->setValue(m_memo.category.value_or(QString()));
    // With one category or none, choosing one would not narrow the list.
    m_category->setVisible(m_categories.size() >= 2);
    std::vector<kit::DashOption> addable;
    QString addableShown;
    // Offers what has no row yet, so an ingredient leaves the list once it is added. On a full
    // count m_catalog is empty and so is the list.
    for (const api::OrgIngredient &ingredient : m_catalog) {
        if (m_rowOf.contains(ingredient.id))
            continue;
        kit::DashOption option = kit::dashOption(ingredient.id, ingredient.name);
        option.detail = ingredient.categoryName;
        addable.push_back(std::move(option));
        addableShown += ingredient.id + QChar(0x1e);
    }
    if (addableShown != m_shownAddable) {
        m_shownAddable = addableShown;
        m_add->setOptions(std::move(addable));
    }
    m_add->setVisible(m_answer && m_scopeKind != u"full");
    int fresh = 0;
    for (const CountRow &row : m_rows)
        fresh += row.isNew ? 1 : 0;
    m_newHint->setVisible(fresh > 0);
    m_newHintText->setText(t(QStringLiteral("inventory.stocktakes.newHereHint"),
                             namedArgs({{"count", QString::number(fresh)}})));
}

// Works out which rows pass the category, filter and search, and gives them to the table.
// m_visible holds indices into m_rows: with [1, 3] the table's second line shows m_rows[3].
void CountEditor::refreshVisible()
{
    const CountMemo &memo = m_memo;
    CountView view;
    view.category = memo.category;
    view.filter = countFilterNamed(memo.filter);
    view.search = memo.search;
    view.thresholdPct = threshold();
    const QList<int> visible
        = visibleCountRows(m_rows, m_counts, view, *m_container.read(state::catalogPortProvider));
    // A different set of lines needs a new row count. With the same set, the lines keep their
    // places and are bound again, as their contents may have changed. The count is compared as
    // well because m_visible and the table can disagree, for example before the first fill.
    if (visible != m_visible || m_table->rowCount() != visible.size()) {
        m_visible = visible;
        m_table->setRowCount(static_cast<int>(m_visible.size()));
    } else {
        m_table->rebindAll();
    }
    refreshFooter();
}

// A line with no typed count or reason is passed as empty text. The result depends on the
// threshold too, so the stored facts hold only as long as that does.
CountLineFacts CountEditor::factsOf(int row) const
{
    const CountRow &line = m_rows.at(row);
    return countLineFacts(line, m_counts.value(line.orgIngredientId),
                          m_reasons.value(line.orgIngredientId), threshold(),
                          *m_container.read(state::catalogPortProvider));
}

// The short way for one edited line: its facts are replaced and the totals corrected without going
// through the other rows. An id with no row leaves the totals alone.
void CountEditor::lineEdited(const QString &id)
{
    const int at = m_rowOf.value(id, -1);
    if (at >= 0 && at < m_facts.size()) {
        // The old facts go out before they are overwritten, so exactly what was added is taken
        // away. A line going from -40 to -25 moves the net by +40 and then -25.
        tally(m_facts.at(at), -1);
        m_facts[at] = factsOf(at);
        tally(m_facts.at(at), 1);
    }
    // Only a filter that reads counts can move lines in or out of view.
    if (countFilterNamed(m_memo.filter) != CountFilter::All) {
        refreshVisible();
        return;
    }
    // An unknown id gives -1, which m_visible does not hold, so nothing is bound; the same goes
    // for a line that the search or category keeps out of view.
    const int row = m_rowOf.value(id, -1);
    const int shown = static_cast<int>(m_visible.indexOf(row));
    if (shown >= 0)
        m_table->rebind(shown);
    refreshFooter();
}

// Adds a line's share with sign 1 and removes it with -1. The calls have to be paired on the same
// facts, or the totals drift from the rows.
void CountEditor::tally(const CountLineFacts &facts, int sign)
{
    m_counted += facts.entry.kind == CountEntry::Kind::Count ? sign : 0;
    m_missing += facts.needsReason ? sign : 0;
    // A line without a value leaves the net as it is but still counts as counted when its entry is
    // a count.
    if (facts.value)
        m_netValue += sign * *facts.value;
    // Nothing counted holds no value: no rounding crumbs left over from lines taken out.
    if (m_counted == 0)
        m_netValue = 0;
}

void CountEditor::refreshFooter()
{
    const int counted = m_counted;
    const int missing = m_missing;
    // Rounded to a whole amount, so changes too small to show do not touch the label.
    // std::round(-0.3) gives -0.0, and adding 0.0 turns that into plain 0.0.
    const double net = std::round(m_netValue) + 0.0; // never a minus zero
    const FooterShown shown{counted, int(m_rows.size()), missing, net};
    // Each label set only when its own figure moved: a key that changes the net alone formats
    // the net alone, and the reason note keeps its place in the line (showing it again would lay
    // the whole editor out on the key).
    const std::optional<FooterShown> before = m_footerShown;
    if (!before || *before != shown) {
        m_footerShown = shown;
        const state::Translator t = m_container.read(state::tProvider);
        if (!before || before->counted != counted || before->total != shown.total)
            m_progress->setText(t(QStringLiteral("inventory.stocktakes.progress"),
                                  namedArgs({{"done", QString::number(counted)},
                                             {"total", QString::number(m_rows.size())}})));
        if (!before || before->net != net) {
            const state::DashFormat format = m_container.read(state::formatProvider);
            m_net->setText(format.fmtMoneySigned(state::Piastres::nearest(net)));
            m_net->setColor(differenceColor(design::VeltoColors::of(this), net));
        }
        if (!before || before->missing != missing) {
            m_needReason->setText(missing > 0 ? t(QStringLiteral("inventory.stocktakes.needReason"),
                                                  namedArgs({{"count", QString::number(missing)}}))
                                              : QString());
            m_needReason->setColor(design::VeltoColors::of(this).warning);
        }
        // The new texts may be wider or narrower, so whether the two halves fit side by side is
        // decided again.
        fitFooter();
    }
    // Outside the test, because the running request and the closed state are not part of
    // FooterShown and can change while the figures stay the same.
    refreshStatus();
}

// Sets the saving note and the finalize button from the state of the requests. Called before the
// head is built, it does nothing.
void CountEditor::refreshStatus()
{
    if (!m_saving)
        return;
    m_saving->setVisible(busy());
    // Finalizing covers a request that is running and one still held in m_owed, so the button
    // shows as loading and cannot be pressed again in either case.
    const bool finalizing = (busy() && m_running == Action::Finalize) || m_owed == Action::Finalize;
    m_finalize->setLoading(finalizing);
    // Pressing needs at least one row, a reason on every line that requires one, and a count that
    // is neither closed nor being finalized. Lines left uncounted do not block it.
    m_finalize->setPressEnabled(m_missing == 0 && !m_rows.isEmpty() && !finalizing && !m_closed);
}

// Returns the row's own widgets, making them on the first call. The callbacks keep a pointer to
// the CountCells, which is allocated on its own, so its address holds while m_cells grows. The
// widgets are children of the row and go with it.
CountCells &CountEditor::cellsOf(CountRowWidget *row)
{
    auto &slot = m_cells[row];
    if (slot)
        return *slot;
    slot = std::make_unique<CountCells>();
    CountCells *cells = slot.get();
    const state::Translator t = m_container.read(state::tProvider);
    cells->newPill = new kit::DashStatusPill(t(QStringLiteral("inventory.stocktakes.newHere")),
                                             design::DashTone::Info, row);
    cells->newPill->setDense(true);
    cells->newPill->setIcon(QStringLiteral("sparkles"));
    cells->flagPill = new kit::DashStatusPill(t(QStringLiteral("inventory.flagged")),
                                              design::DashTone::Warning, row);
    cells->flagPill->setDense(true);
    row->setLineEnd(0, {cells->newPill, cells->flagPill});

    cells->input = new kit::DashTextInput(QString(), row);
    cells->input->setTextDirection(Qt::LeftToRight);
    // Every key stays: a count that does not read ("1e3", "12,50") is refused under its line.
    cells->input->setOnChanged([this, cells](const QString &typed) { setCount(cells->id, typed); });
    // Shown with the row, so the row places it before it is first shown.
    cells->input->show();
    row->setCellWidget(2, cells->input);

    // The list of reasons is the same for each line, so it is set once here; bindRow() only
    // changes the chosen value.
    std::vector<kit::DashOption> reasons;
    for (const QString &code : varianceReasonCodes())
        reasons.push_back(kit::dashOption(code, varianceReasonLabel(t, code)));
    cells->reason = new kit::DashSelect(std::move(reasons),
                                        t(QStringLiteral("inventory.stocktakes.reason")), row);
    cells->reason->setPlaceholder(t(QStringLiteral("inventory.stocktakes.reason")));
    cells->reason->setExpand(true);
    cells->reason->setOnChanged(
        [this, cells](const QVariant &value) { setReason(cells->id, value.toString()); });
    // All three start hidden, and bindRow() shows those its line needs. It compares their state
    // before and after to tell whether the row must be laid out again.
    cells->newPill->hide();
    cells->flagPill->hide();
    cells->reason->hide();
    row->setCellWidget(5, cells->reason);
    return *cells;
}

// Shows one visible line in a row widget that may have shown another. Fixed texts are written when
// the line or the generation changed; whatever depends on the typed count is written on each call.
// An index past the end, as after lines were filtered out, is ignored.
void CountEditor::bindRow(CountRowWidget *row, int visibleIndex)
{
    if (visibleIndex < 0 || visibleIndex >= m_visible.size())
        return;
    const int at = m_visible.at(visibleIndex);
    const CountRow &line = m_rows.at(at);
    const CountLineFacts facts = at < m_facts.size() ? m_facts.at(at) : factsOf(at);
    CountCells &cells = cellsOf(row);
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    const QString typed = m_counts.value(line.orgIngredientId);
    const CountEntry &entry = facts.entry;
    const bool counted = entry.kind == CountEntry::Kind::Count;
    const bool flagged = facts.flagged;
    const QString reason = m_reasons.value(line.orgIngredientId);
    const QString key = line.orgIngredientId;
    // Asks isHidden() and not isVisible(), since the latter is also false while a parent is hidden
    // and would report changes that did not happen.
    const auto shown = [&cells] {
        return std::array<bool, 3>{!cells.newPill->isHidden(), !cells.flagPill->isHidden(),
                                   !cells.reason->isHidden()};
    };
    const std::array<bool, 3> before = shown();
    // Passing no colour clears the tint a flagged line may have left on this row.
    row->setTint(flagged ? std::optional<QColor>(colors.warningSoft) : std::nullopt);
    cells.newPill->setVisible(line.isNew);
    cells.flagPill->setVisible(flagged);
    if (cells.id != key || cells.generation != m_generation) {
        // Set before the value goes into the input below, as the callback files what it receives
        // under this id; a late change would put one line's count on another.
        cells.id = key;
        cells.generation = m_generation;
        row->setObjectName(QStringLiteral("count-row-") + key);
        row->setText(0, 0, {line.name, &design::DashType::bodyMedium(), CountInk::Text, false});
        // The quantity and its unit form one text. It is set left-to-right unless the words in it
        // make it a right-to-left paragraph.
        const QString book = quantityText(format, t, line.bookQty, line.unit);
        row->setText(1, 0,
                     {book, &design::DashType::mono(), CountInk::Text,
                      kit::dashParagraphDirectionOf(book) != Qt::RightToLeft});
        const bool moved = movedSinceStart(line.bookQty, line.openingQty);
        row->setText(1, 1,
                     {moved ? t(QStringLiteral("inventory.stocktakes.atStart"),
                                namedArgs({{"qty", state::ltr(format.fmtNumber(line.openingQty))}}))
                            : QString(),
                      &design::DashType::small(), CountInk::Muted, false});
        cells.input->setObjectName(QStringLiteral("count-input-") + key);
        cells.input->setLabel(t(QStringLiteral("inventory.stocktakes.counted")) + QLatin1Char(' ')
                              + line.name);
        cells.reason->setObjectName(QStringLiteral("count-reason-") + key);
    }
    // While someone types, the field already holds this text, and writing it back could disturb
    // the cursor. A row that takes over another line does differ and is set.
    if (cells.input->text() != typed)
        cells.input->setValue(typed);
    // A line the service refused says why under its name until it is typed again; a count that
    // does not read (kept as typed) says the grammar's reason there.
    std::optional<QString> refused = refusal(key);
    // The service's refusal comes first; the reading rule's own message is used only when there is
    // none.
    if (!refused && entry.kind == CountEntry::Kind::Invalid)
        refused = t(QString::fromLatin1(state::numberRefusalKey(
            state::NumberKind::Quantity, state::readQuantity(typed).refusal)));
    row->setText(
        0, 1,
        refused ? CountText{*refused, &design::DashType::small(), CountInk::Danger, false}
                : CountText{line.categoryName, &design::DashType::small(), CountInk::Muted, false});
    cells.input->setInvalid(entry.kind == CountEntry::Kind::Invalid || refused.has_value());
    if (counted) {
        // Counted minus book: 8 counted against a book stock of 10 gives -2, a shortage. Zero is
        // shown without a sign.
        const double difference = entry.count - line.bookQty;
        state::NumberOptions signedNumber;
        signedNumber.signDisplay = state::SignDisplay::ExceptZero;
        row->setText(3, 0,
                     {format.fmtNumber(difference, signedNumber), &design::DashType::mono(),
                      countSignInk(difference), true});
        // A counted line can still lack a value; it then shows the missing text, while its
        // difference is shown all the same.
        row->setText(4, 0,
                     {facts.value ? format.fmtMoney(state::Piastres::nearest(*facts.value))
                                  : state::kMissingText,
                      &design::DashType::mono(), CountInk::Text, true});
    } else {
        // Reached for an empty field and for one that does not read as a number, so a count being
        // mistyped shows neither a difference nor a value.
        row->setText(3, 0,
                     {t(QStringLiteral("inventory.stocktakes.notCounted")),
                      &design::DashType::body(), CountInk::Muted, false});
        row->setText(4, 0, {state::kMissingText, &design::DashType::mono(), CountInk::Text, true});
    }
    cells.reason->setVisible(flagged);
    // On a flagged line the select fills this cell, so the text under it is emptied; other lines
    // show the missing mark in its place.
    row->setText(5, 0,
                 {flagged ? QString() : state::kMissingText, &design::DashType::body(),
                  CountInk::Muted, false});
    cells.reason->setValue(reason.isEmpty() ? QVariant() : QVariant(reason));
    // Marks the select until a reason is chosen. Only flagged lines ask for one, so a reason kept
    // from before does no harm once the line is no longer flagged.
    cells.reason->setInvalid(flagged && reason.isEmpty());
    // Widgets shown or hidden move the others and the cut of the name.
    if (shown() != before)
        row->placeWidgets();
}

void CountEditor::finalizeCount()
{
    run(Action::Finalize);
}

// Returns as soon as the question is asked; the cancelling runs from the callback when the user
// confirms. The editor may be gone by then, for example after leaving the page, so the callback
// holds a QPointer and does nothing if it is null.
void CountEditor::cancelCount()
{
    const state::Translator t = m_container.read(state::tProvider);
    QPointer<CountEditor> self(this);
    pages::confirmThen(this, t(QStringLiteral("inventory.stocktakes.cancelTitle")),
                       t(QStringLiteral("inventory.stocktakes.cancelConsequence")),
                       t(QStringLiteral("inventory.stocktakes.cancel")),
                       t(QStringLiteral("common.back")), true, [self] {
                           if (self)
                               self->run(Action::Cancel);
                       });
}

} // namespace velto::inventory
