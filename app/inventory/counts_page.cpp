/*
 * Shows a branch's open count in an editor and its closed counts in a list, or, with no branch
 * chosen, a list of counts and a request to pick one. The constructor builds the widgets once,
 * apart from the editor; apply() then reads the scope and the counts through m_watcher, decides
 * what is visible and creates or deletes the editor. The list's callbacks read m_branchId when
 * they are called, so it has to be current before the list starts or applies. Taps, report buttons
 * and the editor all open a report through report().
 */
#include "inventory/counts_page.h"

#include "inventory/count_dialogs.h"
#include "inventory/count_editor.h"
#include "inventory/data/count_export.h"
#include "inventory/data/count_queries.h"
#include "inventory/data/count_rules.h"
#include "inventory/data/counts_data.h"

#include "pages/list_export.h"
#include "pages/list_page.h"
#include "shell/services.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/page.h"
#include "kit/table.h"
#include "kit/table_cells.h"
#include "platform/future.h"
#include "state/catalog/ingredients.h"
#include "state/data/query_cache.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto::inventory {

namespace {

// Works on the raw status and not on its translated label. A status not named here gets the
// Neutral tone, so a new one still shows a pill.
design::DashTone stocktakeTone(const QString &status)
{
    if (status == u"in_progress")
        return design::DashTone::Accent;
    if (status == u"finalized")
        return design::DashTone::Success;
    if (status == u"cancelled")
        return design::DashTone::Danger;
    return design::DashTone::Neutral;
}

QString stampText(const state::DashFormat &format, const std::optional<api::ApiDateTime> &at)
{
    return at ? format.fmtDateTime(state::Instant(*at)) : state::kMissingText;
}

// Makes the empty cell that the bindCell functions below fill. They cast its layout to QBoxLayout
// to add a stretch, so it has to stay a box layout.
QWidget *countCell(QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return cell;
}

// The counted and total lines after the scope, "12/26", kept left to right.
QString progressText(const api::Stocktake &stocktake)
{
    // Without a total there is nothing to show, and the callers then leave out the separating dot
    // as well. A missing counted number is written as 0, as in "0/26".
    if (!stocktake.totalItems)
        return QString();
    return state::ltr(QString::number(stocktake.countedItems.value_or(0)) + QLatin1Char('/')
                      + QString::number(*stocktake.totalItems));
}

std::vector<pages::ListColumn<api::Stocktake>>
countsColumns(platform::ProviderContainer &container, std::function<bool()> showBranch,
              std::function<void(const QString &)> onReport,
              std::function<void(const QString &)> warm)
{
    // The headings are translated once, here, while tr and format read the container at each call,
    // so cell texts use the language and format of the moment. Both hold the container by
    // reference, so it has to outlive the columns.
    const state::Translator t = container.read(state::tProvider);
    const auto tr = [&container] { return container.read(state::tProvider); };
    const auto format = [&container] { return container.read(state::formatProvider); };
    std::vector<pages::ListColumn<api::Stocktake>> columns;

    pages::ListColumn<api::Stocktake> started;
    started.key = QStringLiteral("started_at");
    started.label = t(QStringLiteral("inventory.stocktakes.started"));
    started.text
        = [format](const api::Stocktake &row) { return stampText(format(), row.startedAt); };
    started.minWidth = 144;
    started.phoneRole = kit::DashPhoneRole::Title;
    columns.push_back(started);

    pages::ListColumn<api::Stocktake> branch;
    branch.key = QStringLiteral("branch_name");
    // This area's own word: `tills.*` strings are the tills area's bundle.
    branch.label = t(QStringLiteral("inventory.stocktakes.branch"));
    branch.text = [](const api::Stocktake &row) {
        // A missing name and an empty one both give the missing text, so the optional is
        // dereferenced only when it holds a value.
        return row.branchName.value_or(QString()).isEmpty() ? state::kMissingText : *row.branchName;
    };
    branch.minWidth = 112;
    branch.shownWhen = std::move(showBranch);
    columns.push_back(branch);

    pages::ListColumn<api::Stocktake> scope;
    scope.key = QStringLiteral("scope");
    scope.label = t(QStringLiteral("inventory.stocktakes.scope"));
    // The same content as the cell below in one string: the scope's label, followed by " · 12/26"
    // when there is a total.
    scope.text = [tr](const api::Stocktake &row) {
        const QString progress = progressText(row);
        const QString label = stocktakeScopeLabel(tr(), row);
        return progress.isEmpty() ? label : label + QStringLiteral(" · ") + progress;
    };
    scope.flex = 2;
    scope.minWidth = 152;
    scope.createCell = countCell;
    scope.bindCell = [tr](QWidget *cell, const api::Stocktake &row,
                          const kit::DashCellContext &context) {
        // Each binding adds new widgets, so what an earlier binding left in the cell has to go
        // first, or two rows' contents would stand side by side.
        kit::dashClearCell(cell);
        auto *label = new design::VeltoClippedText(stocktakeScopeLabel(tr(), row), cell);
        label->setTextStyle(design::DashType::body());
        cell->layout()->addWidget(label);
        const QString progress = progressText(row);
        if (!progress.isEmpty()) {
            // The dot and the figures are widgets of their own so that they can be muted and the
            // figures set in the mono style. The context may come without colours; the cell's
            // theme then supplies them.
            auto *dot
                = kit::styledLabel(QStringLiteral("·"), design::DashType::body(),
                                   context.colors ? context.colors->textMuted
                                                  : design::VeltoTheme::of(cell).colors().textMuted,
                                   cell);
            dot->setObjectName(QStringLiteral("counts-scope-dot"));
            cell->layout()->addWidget(dot);
            auto *figures = new design::VeltoClippedText(progress, cell);
            figures->setTextStyle(design::DashType::mono());
            figures->setTextDirection(Qt::LeftToRight);
            figures->setColor(context.colors ? context.colors->textMuted
                                             : design::VeltoTheme::of(cell).colors().textMuted);
            cell->layout()->addWidget(figures);
        }
        // The stretch takes the spare width, which keeps the label, dot and figures together at
        // the cell's leading side.
        static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
    };
    columns.push_back(scope);

    pages::ListColumn<api::Stocktake> by;
    by.key = QStringLiteral("started_by_name");
    by.label = t(QStringLiteral("inventory.transfers.by"));
    by.text = [](const api::Stocktake &row) {
        return row.startedByName.value_or(QString()).isEmpty() ? state::kMissingText
                                                               : *row.startedByName;
    };
    by.minWidth = 112;
    by.giveWay = 2;
    columns.push_back(by);

    pages::ListColumn<api::Stocktake> status;
    status.key = QStringLiteral("status");
    status.label = t(QStringLiteral("inventory.stocktakes.status"));
    status.text
        = [tr](const api::Stocktake &row) { return stocktakeStatusLabel(tr(), row.status); };
    status.minWidth = 128;
    status.flex = 0;
    status.searchable = false;
    status.createCell = countCell;
    status.bindCell = [tr](QWidget *cell, const api::Stocktake &row, const kit::DashCellContext &) {
        kit::dashClearCell(cell);
        auto *pill = new kit::DashStatusPill(stocktakeStatusLabel(tr(), row.status),
                                             stocktakeTone(row.status), cell);
        pill->setObjectName(QStringLiteral("count-status-") + row.id);
        cell->layout()->addWidget(pill);
        static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
    };
    columns.push_back(status);

    pages::ListColumn<api::Stocktake> finalized;
    finalized.key = QStringLiteral("finalized_at");
    finalized.label = t(QStringLiteral("inventory.stocktakes.finalized"));
    finalized.text
        = [format](const api::Stocktake &row) { return stampText(format(), row.finalizedAt); };
    // The columns fit a 1280 window beside the sidebar; narrower, the finish and the starter
    // give way before the list scrolls sideways.
    finalized.minWidth = 144;
    // An Arabic finish ("13 سبتمبر، 12:00 ص") is wider than the English one it was sized for.
    finalized.fitContentUpTo = 176;
    finalized.giveWay = 1;
    finalized.searchable = false;
    columns.push_back(finalized);

    pages::ListColumn<api::Stocktake> report;
    report.key = QStringLiteral("report");
    report.label = QString();
    report.text = [](const api::Stocktake &) { return QString(); };
    report.minWidth = 128;
    report.flex = 0;
    report.searchable = false;
    report.createCell = countCell;
    report.bindCell = [tr, onReport, warm](QWidget *cell, const api::Stocktake &row,
                                           const kit::DashCellContext &) {
        kit::dashClearCell(cell);
        // Checked after the cell is cleared, so a cell that held a finalized count's button is
        // left empty when it is bound to another count.
        if (row.status != u"finalized")
            return;
        auto *button
            = new kit::DashButton(tr()(QStringLiteral("inventory.stocktakes.viewReport")), cell);
        button->setObjectName(QStringLiteral("counts-report-") + row.id);
        button->setVariant(kit::DashButtonVariant::Outline);
        button->setButtonSize(kit::DashButtonSize::Compact);
        // The id is copied into both closures, because the row is only a reference passed for this
        // binding while the button can be pressed much later.
        button->setAction([onReport, id = row.id] { onReport(id); });
        button->setOnIntent([warm, id = row.id] { warm(id); });
        cell->layout()->addWidget(button);
    };
    columns.push_back(report);
    return columns;
}

// From this width the first-run card's words and its button share a row.
constexpr int kFirstRunRowWidth = 640;

// A branch that never finished a count: what a count is for, and the button that starts one,
// beside the words on a wide card and under them on a narrow one.
class FirstRunCard : public QWidget
{
public:
    // Adding the button to the layout makes it a child of this card. The words get the stretch and
    // the button keeps its own width, and the layout starts as a row until the first resize picks
    // the direction for the real width.
    FirstRunCard(const state::Translator &t, kit::DashButton *start)
    {
        const design::VeltoColors &colours = design::VeltoTheme::of(this).colors();
        auto *words = new QWidget(this);
        auto *column = new QVBoxLayout(words);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        auto *title = new QLabel(t(QStringLiteral("inventory.stocktakes.firstRunTitle")), words);
        title->setFont(design::DashType::bodyStrong().font());
        title->setWordWrap(true);
        column->addWidget(title);
        auto *hint = new QLabel(t(QStringLiteral("inventory.stocktakes.firstRunHint")), words);
        hint->setFont(design::DashType::body().font());
        hint->setWordWrap(true);
        hint->setMaximumWidth(kFirstRunRowWidth);
        QPalette muted = hint->palette();
        muted.setColor(QPalette::WindowText, colours.textMuted);
        hint->setPalette(muted);
        column->addWidget(hint);
        m_line = new QBoxLayout(QBoxLayout::LeftToRight, this);
        m_line->setContentsMargins(0, 0, 0, 0);
        m_line->setSpacing(16);
        m_line->addWidget(words, 1);
        m_line->addWidget(start, 0, Qt::AlignLeading | Qt::AlignVCenter);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // At 640 the button stands beside the words, at 639 it goes under them. Qt mirrors
        // LeftToRight itself in a right-to-left layout, so the direction needs no case here.
        const auto direction
            = width() >= kFirstRunRowWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (m_line->direction() != direction)
            m_line->setDirection(direction);
    }

private:
    QBoxLayout *m_line = nullptr;
};

} // namespace

// The lambdas given to the list, the buttons and the export capture this and read the members when
// called, so they see the branch and counts of that moment and not those of construction.
CountsPage::CountsPage(platform::ProviderContainer &container,
                       std::shared_ptr<platform::widgets::PageNavigator> navigator, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("counts-page"));
    const state::Translator t = container.read(state::tProvider);
    List::Spec spec;
    spec.name = QStringLiteral("counts");
    spec.memoryKey = QStringLiteral("inventory.counts");
    spec.columns = countsColumns(
        container, [this] { return !m_branchId.has_value(); },
        [this](const QString &id) { report(id); },
        [this](const QString &id) {
            state::DashPrefetcher(m_container).warm(varianceReportProvider(id));
        });
    spec.provider = &stocktakesProvider;
    // Filters and the number beside them are left out of the key, so changing them asks for no
    // other data; only another branch does. Without a branch the key is kNoBranchId, the same one
    // apply() watches.
    spec.key = [this](const pages::ListFilters &, int) -> std::optional<QString> {
        return m_branchId.value_or(QString::fromLatin1(kNoBranchId));
    };
    // A branch's open count is its editor's; without a branch every count is listed.
    spec.rows = [this](const QList<api::Stocktake> &answer) {
        const QList<api::Stocktake> rows = m_branchId ? closedStocktakes(&answer) : answer;
        return std::vector<api::Stocktake>(rows.begin(), rows.end());
    };
    spec.onRowTap = [this](const api::Stocktake &row) {
        if (row.status == u"finalized")
            report(row.id);
    };
    // Has the same condition as the tap above, so no report is loaded ahead for a row that would
    // not open one.
    spec.onRowIntent = [this](const api::Stocktake &row) {
        if (row.status == u"finalized")
            state::DashPrefetcher(m_container).warm(varianceReportProvider(row.id));
    };
    spec.rowKey = [](const api::Stocktake &row) { return QVariant(row.id); };
    spec.rowLabel = [this](const api::Stocktake &row) {
        return stocktakeScopeLabel(m_container.read(state::tProvider), row);
    };
    spec.emptyTitle = t(QStringLiteral("inventory.stocktakes.noStocktakes"));
    spec.emptyBody = t(QStringLiteral("inventory.stocktakes.startHint"));
    spec.emptyIcon = QStringLiteral("clipboard-list");
    spec.emptyName = QStringLiteral("counts-empty");
    spec.pageSize = 10;
    // The list shares the page's watcher and is given apply() as its callback, so a change it
    // reports updates the whole page and comes back to the list at the end of apply().
    m_list = std::make_unique<List>(container, m_watcher, std::move(navigator), std::move(spec),
                                    [this] { apply(); });

    m_pickBranch = new QLabel(t(QStringLiteral("inventory.stocktakes.pickBranchToCount")));
    m_pickBranch->setObjectName(QStringLiteral("counts-pick-branch"));
    m_pickBranch->setWordWrap(true);
    m_pickBranch->setFont(design::DashType::body().font());
    QPalette muted = m_pickBranch->palette();
    muted.setColor(QPalette::WindowText, design::VeltoTheme::of(this).colors().textMuted);
    m_pickBranch->setPalette(muted);
    auto *startFirst = new kit::DashButton(t(QStringLiteral("inventory.stocktakes.startFirst")));
    startFirst->setObjectName(QStringLiteral("counts-first-run"));
    startFirst->setIcon(QStringLiteral("clipboard-list"));
    startFirst->setVariant(kit::DashButtonVariant::Primary);
    startFirst->setAction([this] { start(); });
    startFirst->setOnIntent([this] { warmStart(); });
    m_firstRun = new kit::DashCard(new FirstRunCard(t, startFirst));
    m_firstRun->setObjectName(QStringLiteral("counts-first-run-card"));

    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(m_pickBranch);
    layout->addWidget(m_firstRun);
    m_editorHolder = new QWidget(body);
    auto *holder = new QVBoxLayout(m_editorHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    // With a count open, the editor gets two parts of the spare height to the list's one. Without
    // one the holder is hidden and takes no room, which leaves that height to the list.
    layout->addWidget(m_editorHolder, 2);
    layout->addWidget(m_list->table(), 1);
    // The workbook is built from m_closed at the time of the export, so it holds the counts that
    // the last apply() stored. The export has to exist before the header below, which takes its
    // button.
    m_export = new pages::ListExport(
        this, {QStringLiteral("counts-export"),
               pages::workbookExport(
                   this, &m_container,
                   [this] { return countsWorkbook(m_container.read(state::tProvider), m_closed); }),
               {}});
    m_start = new kit::DashButton(t(QStringLiteral("inventory.stocktakes.start")));
    m_start->setObjectName(QStringLiteral("counts-start"));
    m_start->setIcon(QStringLiteral("plus-circle"));
    // The page's one main action.
    m_start->setVariant(kit::DashButtonVariant::Primary);
    m_start->setAction([this] { start(); });
    m_start->setOnIntent([this] { warmStart(); });
    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("inventory.stocktakes.title"));
    header.subtitle = t(QStringLiteral("inventory.stocktakes.subtitle"));
    header.actions = {m_export->button(), m_start};
    auto *scaffold = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);
    // Set before the list starts, because its key, its row filter and the branch column read this
    // member. Left empty, they would behave as if no branch were chosen.
    m_branchId = container.read(state::currentScopeProvider).branchId;
    m_list->start();
    apply();
}

CountsPage::~CountsPage() = default;

kit::DashDataTable *CountsPage::table() const
{
    return m_list->table();
}

// Brings the page in line with the watched state and can run any number of times. The first two
// watches drop their values: they are there so that a change of language or format runs this
// again, while the texts are read from the container where they are needed.
void CountsPage::apply()
{
    (void)m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    m_branchId = m_watcher.watch(state::currentScopeProvider).branchId;
    const auto counts = m_watcher.watch(
        stocktakesProvider(m_branchId.value_or(QString::fromLatin1(kNoBranchId))));
    m_pickBranch->setVisible(!m_branchId);
    // An unloaded list never shows the card.
    std::optional<QStringList> statuses;
    if (const auto *list = counts.value()) {
        // An empty list means the counts have loaded and there are none, while no list means they
        // have not loaded; needsFirstCount is given that difference.
        statuses = QStringList();
        for (const api::Stocktake &stocktake : *list)
            statuses->append(stocktake.status);
    }
    const std::optional<api::Stocktake> open = openStocktake(counts.value());
    m_firstRun->setVisible(m_branchId && !open && needsFirstCount(statuses));
    // Starting needs a branch and no open count in it. The first-run card asks for the same and
    // more, so when the card shows, this button shows too.
    m_start->setVisible(m_branchId && !open);
    // Kept for the export, which is offered only while there is at least one closed count.
    m_closed = closedStocktakes(counts.value());
    m_export->setAvailable(!m_closed.isEmpty());
    // Another open count gets an editor of its own.
    const std::optional<QString> openId
        = m_branchId && open ? std::optional<QString>(open->id) : std::nullopt;
    // Compares ids, so a refreshed list with the same open count keeps the editor and its state.
    // When that count is closed, openId becomes empty: the editor is deleted, its holder is hidden
    // below and the start button is back. When another count is open instead, the old editor goes
    // before the new one is made.
    if (openId != m_editorId) {
        delete m_editor;
        m_editor = nullptr;
        m_editorId = openId;
        if (openId) {
            // The editor's callback holds a guarded pointer, so a report asked for after the page
            // is gone does nothing.
            QPointer<CountsPage> self(this);
            m_editor = new CountEditor(
                m_container, *openId,
                [self](const QString &id) {
                    if (self)
                        self->report(id);
                },
                m_editorHolder);
            m_editor->setObjectName(QStringLiteral("count-editor-") + *openId);
            m_editorHolder->layout()->addWidget(m_editor);
        }
    }
    m_editorHolder->setVisible(m_editor != nullptr);
    // Comes last, when m_branchId already holds the new scope that the list's callbacks read.
    m_list->apply();
}

// Serves both start buttons. They are hidden without a branch, and a call that comes anyway does
// nothing.
void CountsPage::start()
{
    if (m_branchId)
        showStartCount(this, m_container, *m_branchId);
}

// Without an organization there is no key to load the lists by, so nothing is loaded ahead.
void CountsPage::warmStart()
{
    // The start dialog's lists, so it opens with them.
    if (const std::optional<QString> orgId = m_container.read(state::orgIdProvider)) {
        state::DashPrefetcher prefetch(m_container);
        prefetch.warm(state::ingredientCategoriesProvider(*orgId));
        prefetch.warm(state::inventoryCatalogProvider(*orgId));
    }
}

// Does not check the status itself: the list's callers ask for finalized counts only, and the
// editor passes the id it wants shown.
void CountsPage::report(const QString &stocktakeId)
{
    showVarianceReport(this, m_container, stocktakeId);
}

kit::DashExportButton *CountsPage::exportButton() const
{
    return m_export->button();
}

} // namespace velto::inventory
