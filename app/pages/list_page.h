// A list page declared once: its fields give the filter bar, the parsed filters, the query key
// and the warm-up on intent; its columns give the table and the workbook; its row menu, the
// actions cell. Loading, error and empty states are the table's. The page keeps its header and
// any sections of its own and calls apply() from its watcher's update.
#pragma once

#include "pages/list_columns.h"
#include "pages/list_export.h"
#include "pages/list_filter_bar.h"
#include "pages/list_filters.h"
#include "pages/read_mark.h"
#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/foundation/popover.h"
#include "kit/table.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/exports/excel.h"
#include "state/i18n/providers.h"
#include "state/memory/remembered_state.h"
#include "state/offline/saved_reads.h"
#include "state/scope/state.h"

#include <QHBoxLayout>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace velto::pages {

// The empty state's button, for a list whose first record the user may make there: the scaffold
// makes it ("<name>") under the empty state and shows it while `shownWhen` holds (always when
// unset), never under the empty state of a filtered list.
struct ListEmptyAction
{
    QString label;
    QString icon;
    QString name;
    std::function<void()> onPress;
    std::function<void()> onIntent;
    std::function<bool()> shownWhen;
};

template<typename Row, typename Key, typename Answer> struct ListSpec
{
    // Names the parts: "<name>-filters", "<name>-table".
    QString name;
    std::vector<ListField> fields;
    // The fields live in the address's query when set, else in the list memory under this key.
    bool inAddress = false;
    QString memoryKey;
    std::vector<ListColumn<Row>> columns;

    const platform::Family<platform::FutureProvider<Answer>, Key> *provider = nullptr;
    // What else a warm-up of a key starts beside the list (a summary read over the same filters).
    std::function<void(state::DashPrefetcher &, const Key &)> warmAlso;
    // The query of the filters at a page (from 1); none while the list cannot run.
    std::function<std::optional<Key>(const ListFilters &filters, int page)> key;
    std::function<std::vector<Row>(const Answer &)> rows;
    // When set the service pages the list and the page number is the list's; else the table
    // pages the rows it has.
    std::function<int(const Answer &)> pageCount;
    // What else the list shows depends on (the scope); a change of it or of the filters returns
    // to the first page.
    std::function<QStringList()> context;
    // Keeps the last answer on screen while the next one loads.
    bool keepShownWhileLoading = false;
    // Shows a failure even when an earlier answer is at hand.
    bool errorOverRows = false;
    // The rows come from the answer alone (`rows` reads nothing else): an update of the page that
    // brings the list the same answer, filters, page and columns leaves the table as it is, where
    // laying it out again cost the page's other sections' updates a frame's share.
    bool rowsFromAnswerAlone = false;
    std::function<QString(const std::exception_ptr &, const state::Translator &)> errorText
        = state::requestErrorText;

    std::function<QVariant(const Row &)> rowKey;
    std::function<QString(const Row &)> rowLabel;
    std::function<void(const Row &)> onRowTap;
    std::function<void(const Row &)> onRowIntent;
    // The row menu behind the actions button; names the cell "<rowName>-actions-<key>".
    std::function<std::vector<kit::DashMenuItem>(const Row &)> rowMenu;
    QString rowName;

    // The list's export ("<name>-export"): the rows at hand under the columns' workbook columns in
    // one sheet titled `exportTitle`, the file named from `exportFilePrefix`; or `exportRun`, for
    // a list read whole first. No export when neither is given.
    QString exportTitle;
    QString exportFilePrefix;
    // What the workbook says it covers (the organisation, every organisation) where that is not
    // the scope's branch and the day.
    std::function<state::ExportCover()> exportCover;
    std::function<QCoro::Task<>()> exportRun;
    std::function<void()> exportCsv;

    QString emptyTitle;
    QString emptyBody;
    QString emptyIcon;
    QString emptyName;
    // The empty state while a filter is set (a search that finds nothing); the one above when
    // unset.
    QString emptyFilteredTitle;
    QString emptyFilteredBody;
    std::optional<ListEmptyAction> emptyAction;
    int pageSize = 20;
    bool hideColumnMenu = false;
};

template<typename Row, typename Key, typename Answer> class ListPage
{
public:
    using Spec = ListSpec<Row, Key, Answer>;

    // `update` is the page's own apply, which calls apply() here.
    ListPage(platform::ProviderContainer &container, platform::widgets::ProviderWatcher &watcher,
             std::shared_ptr<platform::widgets::PageNavigator> navigator, Spec spec,
             std::function<void()> update)
        : m_container(container)
        , m_watcher(watcher)
        , m_navigator(std::move(navigator))
        , m_spec(std::move(spec))
        , m_update(std::move(update))
    {
        m_bar = new ListFilterBar(m_spec.fields);
        m_bar->setObjectName(m_spec.name + QStringLiteral("-filters"));
        m_bar->setOnChange(
            [this](const QString &key, const std::optional<QString> &value) { set(key, value); });
        m_bar->setOnIntent([this](const QString &key, const std::optional<QString> &value) {
            warm(with(key, value), 1);
        });
        m_table = new kit::DashDataTable;
        m_table->setObjectName(m_spec.name + QStringLiteral("-table"));
        m_table->setPageSize(m_spec.pageSize);
        m_table->setHideColumnMenu(m_spec.hideColumnMenu);
        if (m_spec.inAddress) {
            m_path = m_navigator->location().path();
            m_filters = filtersFromQuery(m_spec.fields, m_navigator->location().query());
        }
        applyEmpty();
        if (m_spec.rowLabel)
            m_table->setRowLabel(
                [this](int row) { return m_spec.rowLabel(m_rows[std::size_t(row)]); });
        if (m_spec.onRowTap)
            m_table->setOnRowTap([this](int row) { m_spec.onRowTap(m_rows[std::size_t(row)]); });
        if (m_spec.onRowIntent)
            m_table->setOnRowIntent(
                [this](int row) { m_spec.onRowIntent(m_rows[std::size_t(row)]); });
        if (m_spec.rowMenu)
            setRowMenu();
        if (m_spec.exportRun || !m_spec.exportTitle.isEmpty()) {
            ListExportSpec exporting;
            exporting.name = m_spec.name + QStringLiteral("-export");
            exporting.csv = m_spec.exportCsv;
            exporting.excel = m_spec.exportRun;
            if (!exporting.excel)
                exporting.excel = workbookExport(m_table, &m_container, [this] {
                    state::ExcelConfig workbook
                        = listWorkbook(m_spec.exportTitle, m_spec.exportFilePrefix, exportColumns(),
                                       QList<Row>(m_rows.begin(), m_rows.end()));
                    if (m_spec.exportCover)
                        workbook.cover = m_spec.exportCover();
                    return workbook;
                });
            m_export = new ListExport(m_table, std::move(exporting));
        }
    }

    ~ListPage()
    {
        // A page without filters never places its bar: nothing else would delete it, and each
        // open of the page left one more window behind.
        if (m_bar && !m_bar->parentWidget())
            delete m_bar.data();
    }
    ListPage(const ListPage &) = delete;
    ListPage &operator=(const ListPage &) = delete;

    // Starts the list memory (restoring the remembered filters and page) once the page can
    // make its keys.
    void start()
    {
        if (!m_spec.inAddress && !m_memory)
            m_memory = std::make_unique<state::DashRememberedState>(
                m_container, state::DashRememberedState::Page{
                                 m_spec.memoryKey, [this] { return remembered(); },
                                 [this](const state::DashMemo &memo) { restore(memo); }});
        m_started = true;
    }

    [[nodiscard]] ListFilterBar *filterBar() const { return m_bar; }
    [[nodiscard]] kit::DashDataTable *table() const { return m_table; }
    // The list's export, null for a list without one: the page places its button.
    [[nodiscard]] ListExport *exporter() const { return m_export; }
    [[nodiscard]] kit::DashExportButton *exportButton() const
    {
        return m_export ? m_export->button() : nullptr;
    }
    [[nodiscard]] const ListFilters &filters() const { return m_filters; }
    [[nodiscard]] int page() const { return m_page0; }
    [[nodiscard]] const std::vector<Row> &rows() const { return m_rows; }
    [[nodiscard]] const Row *row(int index) const
    {
        return index >= 0 && std::size_t(index) < m_rows.size() ? &m_rows[std::size_t(index)]
                                                                : nullptr;
    }
    // The answer on screen, or none.
    [[nodiscard]] const std::optional<Answer> &shown() const { return m_shown; }
    // Nothing to show yet and the first answer on its way.
    [[nodiscard]] bool awaiting() const { return m_awaiting; }
    [[nodiscard]] std::optional<Key> key(int page) const { return m_spec.key(m_filters, page); }
    [[nodiscard]] std::optional<Key> key(const ListFilters &filters, int page) const
    {
        return m_spec.key(filters, page);
    }
    [[nodiscard]] QList<state::ExcelColumn<Row>> exportColumns() const
    {
        return listExportColumns(m_spec.columns);
    }

    // The filters with one field changed, as the change would leave them.
    [[nodiscard]] ListFilters with(const QString &key, const std::optional<QString> &value) const
    {
        ListFilters next = m_filters;
        next.set(key, value);
        return normalisedFilters(m_spec.fields, next);
    }

    void set(const QString &key, const std::optional<QString> &value)
    {
        const ListFilters next = with(key, value);
        if (m_spec.inAddress) {
            const platform::Location location = m_navigator->location();
            // A late change after the user has left the list changes nothing.
            if (location.path() != m_path)
                return;
            const ListFilters shown = filtersFromQuery(m_spec.fields, location.query());
            m_navigator->go(
                location.withQuery(queryWithFilters(m_spec.fields, location.query(), shown, next))
                    .toString());
            return;
        }
        change([&] { m_filters = next; });
    }

    void setPage(int page)
    {
        change([&] { m_page0 = std::max(0, page); });
    }

    // Reads the filters of an address list again (the page calls it when the address changes).
    void readAddress()
    {
        if (m_spec.inAddress) {
            m_path = m_navigator->location().path();
            m_filters = filtersFromQuery(m_spec.fields, m_navigator->location().query());
        }
    }

    void warm(const ListFilters &filters, int page)
    {
        if (const auto key = m_spec.key(filters, page)) {
            state::DashPrefetcher prefetcher(m_container);
            prefetcher.warm((*m_spec.provider)(*key));
            if (m_spec.warmAlso)
                m_spec.warmAlso(prefetcher, *key);
        }
    }

    // Watches the list's query through the page's watcher and shows its state.
    void apply()
    {
        const state::Translator t = m_container.read(state::tProvider);
        applyEmpty();
        if (m_spec.rowsFromAnswerAlone && unchangedSinceApplied(t))
            return;
        // The columns, rows, loading state, failure and pages lay the table out once.
        const kit::DashTableBatch batch(m_table);
        rebuildColumns();
        if (m_spec.pageCount) {
            QStringList signature = m_spec.context ? m_spec.context() : QStringList();
            signature << filtersSignature(m_spec.fields, m_filters);
            const QString joined = signature.join(QLatin1Char('|'));
            if (m_pageSignature != joined) {
                m_pageSignature = joined;
                m_page0 = 0;
                if (m_memory)
                    m_memory->rememberNow();
            }
        }
        std::optional<Answer> shown;
        bool awaiting = false;
        bool showError = false;
        bool loading = false;
        std::exception_ptr error;
        std::optional<state::ReadMark> mark;
        const std::optional<Key> key = m_spec.key(m_filters, m_page0 + 1);
        if (key) {
            mark = state::readMarkOf(m_watcher.watch(state::savedReadsProvider),
                                     (*m_spec.provider)(*key));
            const auto answer = m_watcher.watch((*m_spec.provider)(*key));
            if (answer.hasValue()) {
                m_last = *answer.value();
                shown = *answer.value();
            } else if (answer.isLoading() && m_spec.keepShownWhileLoading) {
                shown = m_last;
            }
            awaiting = !shown && state::awaitingFirst(answer);
            showError = answer.hasError() && !answer.isRetrying()
                        && (m_spec.errorOverRows || !answer.hasValue());
            loading = answer.isLoading();
            if (answer.hasError())
                error = answer.error();
            if (!answer.hasValue() && answer.hasError() && m_last && !showError
                && m_spec.keepShownWhileLoading)
                shown = m_last;
        }
        m_shown = shown;
        m_awaiting = awaiting;
        m_rows = shown ? m_spec.rows(*shown) : std::vector<Row>();
        m_table->setRows(int(m_rows.size()), [this](int row) {
            return m_spec.rowKey ? m_spec.rowKey(m_rows[std::size_t(row)]) : QVariant(row);
        });
        m_table->setLoading(awaiting);
        if (showError) {
            m_table->setError(
                m_spec.errorText(error, t),
                [this, key] { m_container.invalidate((*m_spec.provider)(*key)); }, loading);
        } else {
            m_table->setError(std::nullopt);
        }
        // Rows from an answer older than the list's last read say so, with its time and Retry.
        m_table->setNote(shown && !showError
                             ? readMarkText(mark, t, m_container.read(state::formatProvider))
                             : std::nullopt,
                         t(QStringLiteral("common.retry")), [this, key] {
                             if (key)
                                 m_container.invalidate((*m_spec.provider)(*key));
                         });
        // After the rows: choices made from them follow what is listed, and so does the export.
        m_bar->apply(m_filters);
        if (m_export)
            m_export->setAvailable(!showError && !m_rows.empty());
        if (m_spec.pageCount) {
            const int pageCount = showError || !shown ? 0 : m_spec.pageCount(*shown);
            m_table->setCallerPaging(m_page0, pageCount, [this](int page) { setPage(page); });
            m_table->setOnPageIntent([this](int page) { warm(m_filters, page + 1); });
        }
    }

    // The list memory's entries: the filters, the page and what the page belongs to.
    [[nodiscard]] QVariantMap remembered() const
    {
        QVariantMap values = memoOfFilters(m_spec.fields, m_filters);
        if (m_spec.pageCount) {
            values.insert(QStringLiteral("page"), m_page0);
            values.insert(QStringLiteral("pageSig"),
                          m_pageSignature ? QVariant(*m_pageSignature) : QVariant());
        }
        return values;
    }

    void restore(const state::DashMemo &memo)
    {
        m_filters = filtersFromMemo(m_spec.fields, memo);
        m_page0 = std::max(0, memo.get<int>(QStringLiteral("page")).value_or(0));
        m_pageSignature = memo.get<QString>(QStringLiteral("pageSig"));
        m_bar->restoreSearches(m_filters);
        if (m_started && m_update)
            m_update();
    }

private:
    // What the table was last made from: the same again shows the same.
    struct Applied
    {
        QString language;
        std::vector<bool> columns;
        std::optional<QString> pageSignature;
        int page0 = 0;
        QStringList filters;
        std::optional<Key> key;
        const Answer *value = nullptr;
        std::exception_ptr error;
        bool loading = false;
        bool retrying = false;
        std::optional<state::ReadMark> mark;
        bool operator==(const Applied &) const = default;
    };

    [[nodiscard]] Applied applied(const state::Translator &t) const
    {
        Applied now;
        now.language = t.language();
        now.columns = shownColumns();
        now.pageSignature = m_pageSignature;
        now.page0 = m_page0;
        now.filters = filtersSignature(m_spec.fields, m_filters);
        now.key = m_spec.key(m_filters, m_page0 + 1);
        if (now.key) {
            // Watched on every update, skipped or not: the page's watcher keeps only what the
            // last update watched.
            now.mark = state::readMarkOf(m_watcher.watch(state::savedReadsProvider),
                                         (*m_spec.provider)(*now.key));
            const auto answer = m_watcher.watch((*m_spec.provider)(*now.key));
            now.value = answer.value();
            now.error = answer.error();
            now.loading = answer.isLoading();
            now.retrying = answer.isRetrying();
        }
        return now;
    }

    // Whether nothing the table shows changed since the last apply; remembers what it sees.
    bool unchangedSinceApplied(const state::Translator &t)
    {
        // The context moves the list to its first page: left to the full apply.
        if (m_spec.pageCount) {
            QStringList signature = m_spec.context ? m_spec.context() : QStringList();
            signature << filtersSignature(m_spec.fields, m_filters);
            if (m_pageSignature != signature.join(QLatin1Char('|')))
                return false;
        }
        Applied now = applied(t);
        if (m_applied && *m_applied == now)
            return true;
        m_applied = std::move(now);
        return false;
    }

    // The empty state for the filters and the action's right, made again only when either moved.
    void applyEmpty()
    {
        const bool filtered
            = !m_spec.emptyFilteredTitle.isEmpty()
              && std::any_of(m_spec.fields.begin(), m_spec.fields.end(),
                             [this](const ListField &field) { return m_filters.on(field.key); });
        const bool withAction
            = !filtered && m_spec.emptyAction
              && (!m_spec.emptyAction->shownWhen || m_spec.emptyAction->shownWhen());
        const std::pair<bool, bool> shown{filtered, withAction};
        if (m_emptyShown == shown)
            return;
        m_emptyShown = shown;
        kit::DashButton *action = nullptr;
        if (withAction) {
            const ListEmptyAction &spec = *m_spec.emptyAction;
            action = new kit::DashButton(spec.label);
            action->setObjectName(spec.name);
            action->setIcon(spec.icon);
            action->setVariant(kit::DashButtonVariant::Primary);
            action->setAction(spec.onPress);
            if (spec.onIntent)
                action->setOnIntent(spec.onIntent);
        }
        auto *empty = new kit::DashEmptyState(
            filtered ? m_spec.emptyFilteredTitle : m_spec.emptyTitle,
            filtered ? m_spec.emptyFilteredBody : m_spec.emptyBody, m_spec.emptyIcon, action);
        if (!m_spec.emptyName.isEmpty())
            empty->setObjectName(m_spec.emptyName);
        m_table->setEmpty(empty);
    }

    [[nodiscard]] std::vector<bool> shownColumns() const
    {
        std::vector<bool> shown;
        for (const ListColumn<Row> &column : m_spec.columns)
            shown.push_back(column.inTable && (!column.shownWhen || column.shownWhen()));
        return shown;
    }

    // Runs a change of the filters or the page, shows it, then saves it to the list memory.
    void change(const std::function<void()> &edit)
    {
        edit();
        if (m_update)
            m_update();
        if (m_memory)
            m_memory->rememberNow();
    }

    void rebuildColumns()
    {
        std::vector<bool> shown = shownColumns();
        if (m_columnsShown == shown)
            return;
        m_columnsShown = shown;
        std::vector<kit::DashColumn> columns;
        for (std::size_t i = 0; i < m_spec.columns.size(); ++i) {
            if (!shown[i])
                continue;
            const ListColumn<Row> &spec = m_spec.columns[i];
            kit::DashColumn column;
            column.key = spec.key;
            column.label = spec.label;
            if (spec.text)
                column.value
                    = [this, text = spec.text](int row) { return text(m_rows[std::size_t(row)]); };
            if (spec.sortKey)
                column.sortKey
                    = [this, key = spec.sortKey](int row) { return key(m_rows[std::size_t(row)]); };
            if (spec.paint)
                column.paint
                    = [this, paint = spec.paint](QPainter &painter, const QRectF &cell, int row,
                                                 const kit::DashCellContext &context) {
                          paint(painter, cell, m_rows[std::size_t(row)], context);
                      };
            if (spec.pieces)
                column.pieces = [this, pieces = spec.pieces](int row) {
                    return pieces(m_rows[std::size_t(row)]);
                };
            if (spec.paintedWidth)
                column.paintedWidth = [this, width = spec.paintedWidth](int row) {
                    return width(m_rows[std::size_t(row)]);
                };
            if (spec.paintedHeight)
                column.paintedHeight = [this, height = spec.paintedHeight](int row) {
                    return height(m_rows[std::size_t(row)]);
                };
            if (spec.pressArea && spec.onPress) {
                column.pressArea
                    = [this, area = spec.pressArea](int row, const QRectF &cell, bool rtl) {
                          return area(m_rows[std::size_t(row)], cell, rtl);
                      };
                column.onPress
                    = [this, press = spec.onPress](int row) { press(m_rows[std::size_t(row)]); };
            }
            if (spec.hint)
                column.hint = [this, hint = spec.hint](int row, const QRectF &cell,
                                                       const QPointF &point, bool rtl) {
                    return hint(m_rows[std::size_t(row)], cell, point, rtl);
                };
            column.createCell = spec.createCell;
            if (spec.bindCell)
                column.bindCell = [this, bind = spec.bindCell](
                                      QWidget *cell, int row, const kit::DashCellContext &context) {
                    bind(cell, m_rows[std::size_t(row)], context);
                };
            if (spec.cellWidth)
                column.cellWidth = [this, width = spec.cellWidth](int row, QWidget *parent) {
                    return width(m_rows[std::size_t(row)], parent);
                };
            column.numeric = spec.numeric;
            column.align = spec.align;
            column.flex = spec.flex;
            if (spec.minWidth)
                column.minWidth = *spec.minWidth;
            column.giveWay = spec.giveWay;
            column.fitContentUpTo = spec.fitContentUpTo;
            column.phoneRole = spec.phoneRole;
            column.searchable = spec.searchable;
            column.toggleable = spec.toggleable;
            columns.push_back(std::move(column));
        }
        m_table->setColumns(std::move(columns));
    }

    void setRowMenu()
    {
        const QString name = m_spec.rowName + QStringLiteral("-actions");
        m_table->setActionsCell(
            [name](QWidget *parent) {
                auto *cell = new QWidget(parent);
                auto *layout = new QHBoxLayout(cell);
                layout->setContentsMargins(0, 0, 0, 0);
                auto *more
                    = new kit::DashIconButton(QStringLiteral("more-horizontal"), QString(), cell);
                more->setObjectName(name);
                more->setVariant(kit::DashButtonVariant::Ghost);
                more->setIconSizePx(16);
                auto *menu = new kit::DashMenu(more, {});
                menu->setObjectName(name + QStringLiteral("-menu"));
                menu->setWidth(224);
                menu->setAlign(kit::DashPopoverAlign::End);
                more->setAction([menu] { menu->controller()->toggle(); });
                layout->addWidget(more, 0, Qt::AlignCenter);
                return cell;
            },
            [this, name](QWidget *cell, int row, const kit::DashCellContext &) {
                const Row &shown = m_rows[std::size_t(row)];
                const state::Translator t = m_container.read(state::tProvider);
                auto *more = cell->findChild<kit::DashIconButton *>(name);
                more->setAccessibleName(t(QStringLiteral("common.actions")));
                auto *menu = more->findChild<kit::DashMenu *>(name + QStringLiteral("-menu"));
                if (m_spec.rowKey) {
                    const QString cellName
                        = name + QLatin1Char('-') + m_spec.rowKey(shown).toString();
                    // A menu left open over another row would act on the row it was opened for.
                    if (cell->objectName() != cellName && menu->controller()->isOpen())
                        menu->controller()->close();
                    cell->setObjectName(cellName);
                }
                // Made when the menu opens, for the row the cell shows then.
                menu->setItemsSource([this, row] {
                    const Row *at = this->row(row);
                    return at ? m_spec.rowMenu(*at) : std::vector<kit::DashMenuItem>();
                });
            },
            60);
    }

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher &m_watcher;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    Spec m_spec;
    std::function<void()> m_update;
    QPointer<ListFilterBar> m_bar;
    kit::DashDataTable *m_table = nullptr;
    ListExport *m_export = nullptr;
    QString m_path;
    ListFilters m_filters;
    int m_page0 = 0;
    std::optional<QString> m_pageSignature;
    std::optional<Answer> m_last;
    std::optional<Answer> m_shown;
    bool m_awaiting = false;
    std::vector<Row> m_rows;
    std::vector<bool> m_columnsShown;
    std::optional<Applied> m_applied;
    // Filtered, and with the action: what the empty state was made for.
    std::optional<std::pair<bool, bool>> m_emptyShown;
    std::unique_ptr<state::DashRememberedState> m_memory;
    bool m_started = false;
};

} // namespace velto::pages
