/*
 * Shows a paged, filterable table of combos behind an access gate. CombosPage watches the access
 * rights and shows either the list or one panel standing in for it. CombosList describes columns,
 * filters and a request key to a shared list engine, which turns the current filters and page into
 * a combosListProvider query. Watched state comes back through apply, which refreshes the rights,
 * the organisation and the category names before the engine draws, because the cells and filters
 * read those members. Row taps and buttons navigate to the editor, while a confirmed delete runs
 * detached and marks the offers data stale.
 */
#include "offers/combos_page.h"

#include "offers/data/deal_queries.h"
#include "offers/data/offers_format.h"
#include "pages/confirm.h"
#include "pages/list_page.h"
#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/foundation/l10n.h"
#include "kit/image_tile.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/table.h"
#include "kit/table_cells.h"
#include "kit/toast.h"
#include "shell/access_panels.h"
#include "shell/services.h"
#include "state/authz/authz.h"
#include "state/authz/gates.h"
#include "state/authz/state.h"
#include "state/data/stale_paths.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"
#include "state/memory/list_memory.h"
#include "state/routes/navigation.h"
#include "state/session/org_selection.h"

#include "api/client/facade.h"
#include "api/client/menu.h"
#include "platform/future.h"
#include "platform/provider_container.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::offers {

namespace {

// These three keys tie a filter field to the request key and to the setters that change it. The
// same constant has to be used in all three places, or a chosen filter would never reach the
// query.
const QString kComboSearch = QStringLiteral("q");
const QString kComboCategory = QStringLiteral("category");
const QString kComboActive = QStringLiteral("active");
// The status filter is held as text. The request key compares with this one value, so anything
// else that is set reads as inactive.
const QString kComboTrue = QStringLiteral("true");
const QString kComboFalse = QStringLiteral("false");
// Stands for a combo with no category and for a category id that has no known name.
const QString kComboNone = QStringLiteral("—");
// Governs the edit, delete and new actions. Seeing the page at all hangs on a different right,
// checked in CombosPage::apply.
const QString kComboEditRight = QStringLiteral("menu.combos.edit");
const QString kComboChannelsPath = QStringLiteral("/settings/combos");
constexpr int kComboSearchQuietMs = 300;

// The status column's wording and its colour, chosen together so that the column's text and its
// pill cannot disagree.
struct ComboStatusWord
{
    QString text;
    design::DashTone tone;
};

// The order of the checks matters: an inactive combo reads as inactive even when availableNow is
// set. Only an active one is then split into available now (Success) and not now (Accent).
ComboStatusWord comboStatusWord(const state::Translator &t, const api::ComboSummary &combo)
{
    if (!combo.isActive)
        return {t(QStringLiteral("common.inactive")), design::DashTone::Neutral};
    if (combo.availableNow)
        return {t(QStringLiteral("combos.availableNow")), design::DashTone::Success};
    return {t(QStringLiteral("combos.notNow")), design::DashTone::Accent};
}

// Used for both the margin column's text and its drawn cell, so the two show the same rate.
QString comboMarginText(const state::DashFormat &format, const api::ComboSummary &combo)
{
    return fmtRate(format, rateOf(combo.marginDefault));
}

// Gives one name in the interface's language, for the delete question. The table uses
// comboNameLines instead, which keeps both names.
QString comboShownName(const state::Translator &t, const api::ComboSummary &combo)
{
    return state::translatedName(combo.name, boost::json::value(combo.nameTranslations),
                                 t.language());
}

// The name over its other language's: the Arabic first in Arabic (the English one read first
// there), the English first otherwise.
struct ComboNameLines
{
    QString first;
    std::optional<QString> second;
};

// With an Arabic name present, "ar" or "ar-EG" gives the Arabic over the English, and "en" gives
// the English over the Arabic. Without one, the plain name stands alone in any language and second
// stays empty, so callers must test it before reading it.
ComboNameLines comboNameLines(const state::Translator &t, const api::ComboSummary &combo)
{
    const boost::json::value translations(combo.nameTranslations);
    const std::optional<QString> arabic = arabicOf(&translations);
    if (arabic && t.language().startsWith(QLatin1String("ar")))
        return {*arabic, combo.name};
    return {combo.name, arabic};
}

// The bind functions cast this cell's layout to QBoxLayout, so it has to stay a box layout. The
// spacing of 8 is also counted by hand in the name column's cellWidth; change both together.
QWidget *comboCell(QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    return cell;
}

// The direction follows the text and not the interface, since an English name can stand on an
// Arabic page and the other way round. Text with no directional letters, such as the lone dash,
// counts as left to right.
Qt::LayoutDirection comboTextDirection(const QString &text)
{
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

// Runs detached, so the list may be destroyed while the request is under way. The list is
// therefore held by QPointer and tested again after the wait, and the id is taken by value. The
// container is a plain pointer and has to outlive the request.
QCoro::Task<> runComboDelete(QPointer<CombosList> list, platform::ProviderContainer *container,
                             QString id)
{
    // Both are read before the wait, so the toast speaks the language that was set when the delete
    // began.
    const state::Translator t = container->read(state::tProvider);
    const auto api = container->read(state::apiProvider);
    try {
        co_await api->menu().deleteMenuItem(id);
    } catch (...) {
        if (list)
            kit::DashToast::error(list, state::requestErrorText(std::current_exception(), t));
        // A failed delete leaves here, so no success toast follows and the cached offers data is
        // not marked stale.
        co_return;
    }
    if (list)
        kit::DashToast::success(list, t(QStringLiteral("combos.deleted")));
    // Stands outside the list check on purpose: the combo is gone on the server even if the user
    // has left the page, so cached data must still be marked.
    state::markStale(*container, stale::offers());
}

// The combo's name with its other language's name and picture.
pages::ListColumn<api::ComboSummary> nameColumn(platform::ProviderContainer &container)
{
    const state::Translator t = container.read(state::tProvider);
    // The cell functions run long after this function has returned, so they read the translator at
    // each call and follow a change of language. They hold the container by reference, which must
    // therefore outlive the column.
    const auto tr = [&container] { return container.read(state::tProvider); };
    pages::ListColumn<api::ComboSummary> name;
    name.key = QStringLiteral("name");
    name.label = t(QStringLiteral("combos.col.name"));
    name.text = [](const api::ComboSummary &row) { return row.name; };
    name.flex = 5;
    name.minWidth = 220;
    // A name and its fixed badge show whole while the other columns can give the room.
    name.fitContentUpTo = 320;
    name.phoneRole = kit::DashPhoneRole::Title;
    // The picture's tile, then the name with its fixed badge over its other language's.
    name.cellWidth = [tr](const api::ComboSummary &row, QWidget *) {
        // This must mirror what bindCell lays out: a 40 wide tile, a gap of 8, then the wider of
        // the two text lines, where a badge adds its own width and a gap of 6. A name of 150 with
        // a badge of 50 over a second line of 120 gives 40 + 8 + max(206, 120) = 254.
        const ComboNameLines lines = comboNameLines(tr(), row);
        double first = kit::dashTextWidth(lines.first, design::DashType::bodyStrong());
        if (row.isFixed)
            first
                += 6 + kit::DashBadge::sizeFor(tr()(QStringLiteral("combos.fixed")), false).width();
        double second = 0;
        if (lines.second)
            second = kit::dashTextWidth(*lines.second, design::DashType::small());
        return 40 + 8 + std::max(first, second);
    };
    name.createCell = comboCell;
    name.bindCell
        = [tr](QWidget *cell, const api::ComboSummary &row, const kit::DashCellContext &context) {
              // A cell can be bound more than once, so the earlier widgets go first; otherwise
              // each binding would add another set beside the last.
              kit::dashClearCell(cell);
              const state::Translator words = tr();
              // The table's colours are used when the context carries them, and the cell's own
              // theme otherwise.
              const design::VeltoColors &colors
                  = context.colors ? *context.colors : design::VeltoTheme::of(cell).colors();
              auto *layout = static_cast<QBoxLayout *>(cell->layout());
              auto *thumb = new kit::DashImageTile(row.imageUrl, QStringLiteral("utensils-crossed"),
                                                   40, 16, cell);
              thumb->setObjectName(QStringLiteral("combo-thumb"));
              layout->addWidget(thumb, 0, Qt::AlignVCenter);
              auto *texts = new QWidget(cell);
              auto *column = new QVBoxLayout(texts);
              column->setContentsMargins(0, 0, 0, 0);
              column->setSpacing(2);
              auto *line = new QHBoxLayout;
              line->setSpacing(6);
              const ComboNameLines lines = comboNameLines(words, row);
              auto *title = new design::VeltoClippedText(lines.first, texts);
              title->setObjectName(QStringLiteral("combo-name"));
              title->setTextStyle(design::DashType::bodyStrong());
              title->setLayoutDirection(comboTextDirection(lines.first));
              // The title takes the stretch and the badge none, so in a narrow column the name is
              // clipped before the badge is.
              line->addWidget(title, 1);
              if (row.isFixed) {
                  auto *fixed = new kit::DashBadge(words(QStringLiteral("combos.fixed")),
                                                   design::DashTone::Neutral, texts);
                  fixed->setObjectName(QStringLiteral("combo-fixed"));
                  line->addWidget(fixed, 0);
              }
              column->addLayout(line);
              // A combo without an Arabic name gets no second line at all, which leaves the title
              // centred against the picture.
              if (lines.second) {
                  auto *second = new design::VeltoClippedText(*lines.second, texts);
                  second->setObjectName(QStringLiteral("combo-name-other"));
                  second->setTextStyle(design::DashType::small());
                  second->setColor(colors.textMuted);
                  second->setLayoutDirection(comboTextDirection(*lines.second));
                  column->addWidget(second);
              }
              layout->addWidget(texts, 1);
          };
    return name;
}

// Price, slots, margin and status.
void addFigureColumns(std::vector<pages::ListColumn<api::ComboSummary>> &columns,
                      platform::ProviderContainer &container)
{
    const state::Translator t = container.read(state::tProvider);
    const auto tr = [&container] { return container.read(state::tProvider); };
    const auto format = [&container] { return container.read(state::formatProvider); };
    pages::ListColumn<api::ComboSummary> price;
    price.key = QStringLiteral("price");
    price.label = t(QStringLiteral("combos.col.price"));
    price.text = [format](const api::ComboSummary &row) {
        return kit::dashFigure(format().fmtMoney(row.price));
    };
    price.numeric = true;
    price.flex = 2;
    price.minWidth = 110;
    price.createCell = comboCell;
    price.bindCell = [format](QWidget *cell, const api::ComboSummary &row,
                              const kit::DashCellContext &) {
        kit::dashClearCell(cell);
        auto *layout = static_cast<QBoxLayout *>(cell->layout());
        // The stretch comes before the text and pushes the price to the trailing edge, in line
        // with the column being numeric.
        layout->addStretch(1);
        auto *text
            = new design::VeltoClippedText(kit::dashFigure(format().fmtMoney(row.price)), cell);
        text->setTextStyle(design::DashType::bodyStrong());
        layout->addWidget(text);
    };
    columns.push_back(price);

    // Sets neither createCell nor bindCell, so this column relies on its text alone.
    pages::ListColumn<api::ComboSummary> slotColumn;
    slotColumn.key = QStringLiteral("slots");
    slotColumn.label = t(QStringLiteral("combos.col.slots"));
    slotColumn.text = [](const api::ComboSummary &row) { return QString::number(row.slotCount); };
    slotColumn.numeric = true;
    slotColumn.flex = 1;
    slotColumn.minWidth = 64;
    columns.push_back(slotColumn);

    pages::ListColumn<api::ComboSummary> margin;
    margin.key = QStringLiteral("margin");
    margin.label = t(QStringLiteral("combos.col.margin"));
    margin.text = [format](const api::ComboSummary &row) {
        return kit::dashFigure(comboMarginText(format(), row));
    };
    margin.numeric = true;
    margin.flex = 3;
    margin.minWidth = 130;
    // The warning pill stands over the rate rather than cut either.
    margin.createCell = [](QWidget *parent) {
        auto *cell = new QWidget(parent);
        auto *layout = new QVBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        layout->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        return cell;
    };
    // The cast needs the vertical layout made by this column's own createCell; the shared
    // comboCell would not fit here.
    margin.bindCell = [tr, format](QWidget *cell, const api::ComboSummary &row,
                                   const kit::DashCellContext &) {
        kit::dashClearCell(cell);
        auto *layout = static_cast<QVBoxLayout *>(cell->layout());
        // A combo with no warnings gets no pill, and the rate stands alone in the middle of the
        // cell.
        if (row.warningCount > 0) {
            state::TranslateOptions options;
            options.count = double(row.warningCount);
            options.args["count"] = row.warningCount;
            auto *pill
                = new kit::DashStatusPill(tr()(QStringLiteral("combos.warningCount"), options),
                                          design::DashTone::Warning, cell);
            pill->setObjectName(QStringLiteral("combo-warnings"));
            pill->setIcon(QStringLiteral("alert-triangle"));
            pill->setDense(true);
            layout->addWidget(pill, 0, Qt::AlignTrailing);
        }
        auto *text
            = new design::VeltoClippedText(kit::dashFigure(comboMarginText(format(), row)), cell);
        text->setObjectName(QStringLiteral("combo-margin"));
        layout->addWidget(text, 0, Qt::AlignTrailing);
        // Qt keeps a widget hidden when it is added to a parent that is already visible, and a
        // layout shows it only on a later turn of the event loop. Showing the pill and the rate at
        // once lets them count in the layout straight away.
        for (QWidget *child : cell->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->show();
    };
    columns.push_back(margin);

    pages::ListColumn<api::ComboSummary> status;
    status.key = QStringLiteral("status");
    status.label = t(QStringLiteral("combos.col.status"));
    status.text = [tr](const api::ComboSummary &row) { return comboStatusWord(tr(), row).text; };
    status.flex = 2;
    status.minWidth = 150;
    status.createCell = comboCell;
    status.bindCell
        = [tr](QWidget *cell, const api::ComboSummary &row, const kit::DashCellContext &) {
              kit::dashClearCell(cell);
              const ComboStatusWord word = comboStatusWord(tr(), row);
              cell->layout()->addWidget(new kit::DashStatusPill(word.text, word.tone, cell));
              // Here the stretch follows the pill, which keeps it at its natural width on the
              // leading side.
              static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
          };
    columns.push_back(status);
}

} // namespace

// The watcher is given apply as its callback, but nothing is watched until the body's end. That
// matters because apply uses m_list, m_channels and m_create without testing them for null.
CombosList::CombosList(platform::ProviderContainer &container,
                       std::shared_ptr<platform::widgets::PageNavigator> navigator, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("combos-list"));
    const state::Translator t = container.read(state::tProvider);
    const auto tr = [this] { return m_container.read(state::tProvider); };

    std::vector<pages::ListColumn<api::ComboSummary>> columns;

    columns.push_back(nameColumn(container));

    pages::ListColumn<api::ComboSummary> category;
    category.key = QStringLiteral("category");
    category.label = t(QStringLiteral("combos.col.category"));
    // Looks the name up in m_categories, which apply refills. Until the categories have arrived,
    // the column shows a dash.
    category.text = [this](const api::ComboSummary &row) { return categoryName(row.categoryId); };
    category.flex = 2;
    category.minWidth = 120;
    category.createCell = comboCell;
    category.bindCell
        = [this](QWidget *cell, const api::ComboSummary &row, const kit::DashCellContext &context) {
              kit::dashClearCell(cell);
              const design::VeltoColors &colors
                  = context.colors ? *context.colors : design::VeltoTheme::of(cell).colors();
              const QString shown = categoryName(row.categoryId);
              auto *text = new design::VeltoClippedText(shown, cell);
              text->setTextStyle(design::DashType::body());
              text->setColor(colors.textMuted);
              text->setLayoutDirection(comboTextDirection(shown));
              cell->layout()->addWidget(text);
          };
    columns.push_back(category);

    addFigureColumns(columns, container);

    pages::ListColumn<api::ComboSummary> actions;
    actions.key = QStringLiteral("actions");
    actions.text = [](const api::ComboSummary &) { return QString(); };
    actions.minWidth = 104;
    actions.searchable = false;
    // Asked when the table is drawn, so apply must set m_canEdit before it calls the list's own
    // apply.
    actions.shownWhen = [this] { return m_canEdit; };
    actions.createCell = comboCell;
    actions.bindCell = [this, tr](QWidget *cell, const api::ComboSummary &row,
                                  const kit::DashCellContext &context) {
        kit::dashClearCell(cell);
        const state::Translator words = tr();
        auto *edit = new kit::DashIconButton(QStringLiteral("pencil"),
                                             words(QStringLiteral("common.edit")), cell);
        edit->setObjectName(QStringLiteral("combo-edit-") + row.id);
        edit->setVariant(kit::DashButtonVariant::Ghost);
        // The id is copied because the row is only a reference handed in for this binding, while
        // the click comes later.
        edit->setAction([this, id = row.id] { open(id); });
        edit->setOnIntent([this, id = row.id] { warmComboEditor(m_container, id); });
        cell->layout()->addWidget(edit);
        auto *remove = new kit::DashIconButton(QStringLiteral("trash-2"),
                                               words(QStringLiteral("common.delete")), cell);
        remove->setObjectName(QStringLiteral("combo-delete-") + row.id);
        remove->setVariant(kit::DashButtonVariant::Ghost);
        const design::VeltoColors &colors
            = context.colors ? *context.colors : design::VeltoTheme::of(cell).colors();
        remove->setIconColor(colors.danger);
        // Copies the whole row, since the delete question also needs its names. The explicit
        // this-> is required: the local button is called remove too and hides the method.
        remove->setAction([this, row] { this->remove(row); });
        cell->layout()->addWidget(remove);
    };
    columns.push_back(actions);

    List::Spec spec;
    spec.name = QStringLiteral("combos");
    spec.fields = filterFields();
    spec.memoryKey = QStringLiteral("menu.combos");
    spec.columns = std::move(columns);
    spec.provider = &combosListProvider;
    // Turns the filters into a request key. With no organisation there is no key, and so nothing
    // to ask for. A filter that is not set leaves its part of the key empty, which differs from
    // choosing inactive: no status gives no isActive, "true" gives true and "false" gives false.
    spec.key = [this](const pages::ListFilters &filters, int page) -> std::optional<CombosListKey> {
        if (!m_orgId)
            return std::nullopt;
        CombosListKey key;
        key.categoryId = filters.value(kComboCategory);
        if (const std::optional<QString> active = filters.value(kComboActive))
            key.isActive = *active == kComboTrue;
        key.page = page;
        if (const QString q = filters.text(kComboSearch); !q.isEmpty())
            key.q = q;
        return key;
    };
    spec.rows = [](const api::PaginatedCombos &answer) {
        return std::vector<api::ComboSummary>(answer.data.begin(), answer.data.end());
    };
    spec.pageCount = [](const api::PaginatedCombos &answer) { return int(answer.totalPages); };
    // The request key built above does not carry the organisation, so its id is handed over here,
    // as an empty string when none is selected.
    spec.context = [this] { return QStringList{m_orgId.value_or(QString())}; };
    spec.errorText = [](const std::exception_ptr &error, const state::Translator &words) {
        return state::errorMessage(error, words);
    };
    spec.rowKey = [](const api::ComboSummary &row) { return QVariant(row.id); };
    spec.rowLabel = [](const api::ComboSummary &row) { return row.name; };
    spec.onRowTap = [this](const api::ComboSummary &row) { open(row.id); };
    spec.onRowIntent
        = [this](const api::ComboSummary &row) { warmComboEditor(m_container, row.id); };
    spec.emptyTitle = t(QStringLiteral("combos.empty"));
    spec.emptyBody = t(QStringLiteral("combos.emptyHint"));
    spec.emptyIcon = QStringLiteral("utensils-crossed");
    spec.emptyName = QStringLiteral("combos-empty");
    spec.emptyFilteredTitle = t(QStringLiteral("combos.emptyFiltered"));
    pages::ListEmptyAction first;
    first.label = t(QStringLiteral("combos.new"));
    first.icon = QStringLiteral("plus");
    first.name = QStringLiteral("combos-empty-new");
    first.onPress = [this] { open(QStringLiteral("new")); };
    first.onIntent = [this] { warmComboEditor(m_container, QStringLiteral("new")); };
    // Someone who may not edit sees the empty message without the button, matching the New button
    // in the header.
    first.shownWhen = [this] { return m_canEdit; };
    spec.emptyAction = std::move(first);
    spec.pageSize = int(kCombosPerPage);
    m_list = std::make_unique<List>(container, m_watcher, m_navigator, std::move(spec),
                                    [this] { apply(); });
    // The search box waits for a pause of 300 ms in the typing, so a quickly typed word leads to
    // one change of filter and not one for each letter.
    if (auto *box = m_list->filterBar()->control<kit::DashSearchInput>(kComboSearch))
        box->setDebounce(kComboSearchQuietMs);

    m_channels = new kit::DashButton(t(QStringLiteral("combos.channelsLink")));
    m_channels->setObjectName(QStringLiteral("combos-channels"));
    m_channels->setVariant(kit::DashButtonVariant::Ghost);
    m_channels->setButtonSize(kit::DashButtonSize::Compact);
    m_channels->setDirectionalIcon(kit::DashDirectionalIcon::arrowForward());
    m_channels->setAction([this] { m_navigator->go(kComboChannelsPath); });
    shell::prefetchOnIntent(m_channels, kComboChannelsPath);

    m_create = new kit::DashButton(t(QStringLiteral("combos.new")));
    m_create->setObjectName(QStringLiteral("combos-new"));
    m_create->setIcon(QStringLiteral("plus"));
    m_create->setVariant(kit::DashButtonVariant::Primary);
    m_create->setAction([this] { open(QStringLiteral("new")); });
    m_create->setOnIntent([this] { warmComboEditor(m_container, QStringLiteral("new")); });

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("combos.title"));
    header.subtitle = t(QStringLiteral("combos.subtitle"));
    // The buttons, the filter bar and the table are made without a parent here and get their place
    // in the widget tree through the scaffold.
    header.actions = {m_channels, m_create};
    header.filters = m_list->filterBar();
    auto *body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(m_list->table(), 1);
    auto *scaffold = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);

    // Must come last: from here on the list may call back into apply, which needs both buttons and
    // the list in place. The apply that follows sets up the watching and draws the first state.
    m_list->start();
    apply();
}

// The search, category and status filters.
std::vector<pages::ListField> CombosList::filterFields()
{
    const state::Translator t = m_container.read(state::tProvider);
    pages::ListField search;
    search.key = kComboSearch;
    search.kind = pages::ListFieldKind::Search;
    search.label = t(QStringLiteral("combos.searchPlaceholder"));
    // Full width under the phone's breakpoint, as every list's search is, rather than under 640.
    search.width = 240;
    search.objectName = QStringLiteral("combos-search");
    pages::ListField categoryField;
    categoryField.key = kComboCategory;
    categoryField.label = t(QStringLiteral("combos.col.category"));
    categoryField.allLabel = t(QStringLiteral("combos.allCategories"));
    categoryField.width = 160;
    categoryField.objectName = QStringLiteral("combos-category");
    // Asked for the choices when needed, and reads without watching, because apply already watches
    // the same provider. The labels go through categoryName, so the filter and the category column
    // show a category under the same name.
    categoryField.choicesOf = [this] {
        std::vector<pages::ListChoice> choices;
        if (!m_orgId)
            return choices;
        const auto categories = m_container.read(offersCategoriesProvider);
        if (const QList<api::Category> *list = categories.value()) {
            for (const api::Category &entry : *list)
                choices.push_back({entry.id, categoryName(entry.id)});
        }
        return choices;
    };
    pages::ListField activeField;
    activeField.key = kComboActive;
    activeField.label = t(QStringLiteral("combos.col.status"));
    activeField.allLabel = t(QStringLiteral("combos.allStatuses"));
    activeField.choices = {{kComboTrue, t(QStringLiteral("common.active"))},
                           {kComboFalse, t(QStringLiteral("common.inactive"))}};
    activeField.width = 128;
    activeField.objectName = QStringLiteral("combos-status");
    return {search, categoryField, activeField};
}

CombosList::~CombosList() = default;

kit::DashDataTable *CombosList::table() const
{
    return m_list->table();
}

pages::ListFilterBar *CombosList::filters() const
{
    return m_list->filterBar();
}

int CombosList::page() const
{
    return m_list->page();
}

// The list counts pages from 0 and the request from 1, so page 0 on screen asks for page 1. Empty
// while no organisation is selected.
std::optional<CombosListKey> CombosList::key() const
{
    return m_list->key(m_list->page() + 1);
}

int CombosList::shownRows() const
{
    return int(m_list->rows().size());
}

// Empty text removes the filter instead of storing an empty search.
void CombosList::setSearch(const QString &text)
{
    m_list->set(kComboSearch, text.isEmpty() ? std::nullopt : std::optional<QString>(text));
}

void CombosList::setCategory(const std::optional<QString> &id)
{
    m_list->set(kComboCategory, id);
}

// No value means all statuses; false is a real choice and asks for the inactive combos only.
void CombosList::setActive(std::optional<bool> active)
{
    m_list->set(kComboActive,
                active ? std::optional<QString>(*active ? kComboTrue : kComboFalse) : std::nullopt);
}

// Takes a page counted from 0, as page() returns it.
void CombosList::setPage(int page)
{
    m_list->setPage(page);
}

// A missing id and an id not in m_categories both give the dash, so a deleted category never shows
// its raw id.
QString CombosList::categoryName(const std::optional<QString> &id) const
{
    if (!id)
        return kComboNone;
    return m_categories.value(*id, kComboNone);
}

// Serves existing combos and new ones alike: the id "new" leads to /menu/combos/new.
void CombosList::open(const QString &id)
{
    const QString path = QStringLiteral("/menu/combos/") + id;
    // Recorded before navigating, because afterwards the navigator's location would no longer be
    // the list with its present filters and page.
    m_container.read(state::dashListMemoryProvider)
        ->openedFrom(path, state::DashLocation::parse(m_navigator->location().toString()));
    m_navigator->go(path);
}

// Only asks the question. The request starts when the user confirms, by which time the row may be
// gone, so the callback keeps a copy of the id.
void CombosList::remove(const api::ComboSummary &combo)
{
    const state::Translator t = m_container.read(state::tProvider);
    state::TranslateOptions options;
    options.args["name"] = comboShownName(t, combo).toStdString();
    pages::confirmThen(this, t(QStringLiteral("combos.deleteTitle"), options),
                       t(QStringLiteral("combos.deleteBody")), t(QStringLiteral("common.delete")),
                       t(QStringLiteral("common.cancel")), true, [this, id = combo.id] {
                           platform::runDetached(
                               runComboDelete(QPointer<CombosList>(this), &m_container, id),
                               "delete the combo");
                       });
}

// Runs on each watched change and again whenever the list calls back. The order is fixed: rights,
// organisation and category names first, then the list, whose cells, filters and request key read
// them, and last the check for a page beyond the end.
void CombosList::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    m_orgId = m_watcher.watch(state::orgIdProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    m_canEdit = authz.can(kComboEditRight);
    // Either right is enough: someone with only org.settings.read sees the channels link but not
    // the New button.
    m_canChannels = authz.canAny({QStringLiteral("org.settings.read"), kComboEditRight});
    m_channels->setVisible(m_canChannels);
    m_create->setVisible(m_canEdit);

    // Emptied first, so after a change of organisation no names of the previous one remain while
    // the new ones load.
    m_categories.clear();
    if (m_orgId) {
        const auto categories = m_watcher.watch(offersCategoriesProvider);
        // No value means the categories are not known yet. The whole block is then skipped, so a
        // remembered category filter is not thrown away merely because the answer is still on its
        // way.
        if (const QList<api::Category> *list = categories.value()) {
            const bool arabic = t.language().startsWith(QLatin1String("ar"));
            for (const api::Category &entry : *list) {
                QString shown = entry.name;
                if (arabic) {
                    const boost::json::value translations(entry.nameTranslations);
                    if (const std::optional<QString> ar = arabicOf(&translations))
                        shown = *ar;
                }
                m_categories.insert(entry.id, shown);
            }
            // A remembered category that is gone: back to all categories, on the first page.
            const std::optional<QString> chosen = m_list->filters().value(kComboCategory);
            if (chosen && !m_categories.contains(*chosen)) {
                m_list->set(kComboCategory, std::nullopt);
                m_list->setPage(0);
                // The pass stops here, because the filters have just changed under it; it counts
                // on the list's callback to run apply afresh with the corrected ones.
                return;
            }
        }
    }

    m_list->apply();

    const std::optional<CombosListKey> key = m_list->key(m_list->page() + 1);
    if (!key)
        return;
    // Watched as well as drawn by the list, so that this check runs again when the answer for the
    // current page arrives.
    const auto answer = m_watcher.watch(combosListProvider(*key));
    const api::PaginatedCombos *value = answer.value();
    // True when the page lies beyond the last one, for instance after its only row was deleted.
    // With 10 to a page and 21 combos, page index 2 holds one row; delete it and the answer has no
    // rows but a total of 20. A total of 0 does not count, as the empty message is right then, and
    // an answer still loading or failed proves nothing.
    const bool pastTheEnd = value && !answer.isLoading() && !answer.hasError()
                            && value->data.isEmpty() && value->total >= 1 && m_list->page() >= 1;
    if (!pastTheEnd)
        return;
    // The table is shown as loading during the correction, so the user does not see an empty
    // message for a list that does have rows.
    m_list->table()->setLoading(true);
    m_list->table()->setCallerPaging(m_list->page(), 0, [this](int page) { setPage(page); });
    // apply can run several times before the timer fires; the flag keeps it to one pending
    // correction.
    if (m_correcting)
        return;
    m_correcting = true;
    // Put off to the next turn of the event loop, because moving the page here would change the
    // list in the middle of its own pass. Passing this as the context drops the timer if the list
    // is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_correcting = false;
        // Everything is read anew, since the filters, page or organisation may have changed since
        // the timer was set.
        const std::optional<CombosListKey> now = m_list->key(m_list->page() + 1);
        const api::PaginatedCombos *shown
            = now ? m_container.read(combosListProvider(*now)).value() : nullptr;
        // Continuing the example, 2 total pages give a last index of 1, which is below 2, so the
        // list moves to page 1. The floor of 0 covers an answer with no pages. With no answer to
        // go by, the current page is kept.
        const int last = shown ? std::max<int>(int(shown->totalPages) - 1, 0) : m_list->page();
        if (last < m_list->page())
            m_list->setPage(last);
        else
            apply();
    });
}

// Builds no list here: apply makes it once the rights allow, so a user without access never starts
// the combos query from this page.
CombosPage::CombosPage(platform::ProviderContainer &container,
                       std::shared_ptr<platform::widgets::PageNavigator> navigator, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("combos-page"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    apply();
}

// Keeps at most one panel beside the list. The list is created once and afterwards only hidden, so
// its filters and page survive a spell in which the rights are reloading or withdrawn.
void CombosPage::apply()
{
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::GateView view
        = state::gateView(authz, authz.canAny({QStringLiteral("menu.items.read")}));
    if (view == state::GateView::Content) {
        if (m_panel) {
            delete m_panel;
            m_panel = nullptr;
            // Cleared with the panel, so the signature never describes a panel that no longer
            // exists.
            m_panelSignature.clear();
        }
        if (!m_list) {
            m_list = new CombosList(m_container, m_navigator, this);
            layout()->addWidget(m_list);
        }
        m_list->show();
        return;
    }
    if (m_list)
        m_list->hide();
    // The view's number and the language, such as "<number>|ar". Changes in the rights that alter
    // neither keep the present panel, which avoids rebuilding it on every notification.
    const QString signature = QString::number(int(view)) + QLatin1Char('|') + t.language();
    if (m_panel && signature == m_panelSignature)
        return;
    // Leaves m_panel dangling for a moment, so each branch of the switch must assign a new panel
    // before the shared lines below use it. Deleting null on the first run does nothing.
    delete m_panel;
    m_panelSignature = signature;
    switch (view) {
    case state::GateView::LoadError:
        // The retry captures the container's address and not the page, so it does not depend on
        // the page still being there. The refreshed rights return through the watch at the top of
        // apply.
        m_panel = shell::createAuthzLoadError(
            authz, t,
            [container = &m_container] {
                platform::runDetached(container->notifier(state::authzProvider).refresh(),
                                      "refresh the access rights");
            },
            this);
        m_panel->setObjectName(QStringLiteral("combos-access-error"));
        break;
    case state::GateView::Restricted:
        m_panel = shell::createRestricted(t(QStringLiteral("combos.title")),
                                          t(QStringLiteral("combos.noAccess")), t, this);
        m_panel->setObjectName(QStringLiteral("combos-restricted"));
        break;
    default: {
        // While the rights load: the page frame over an empty table that is loading.
        auto *table = new kit::DashDataTable;
        std::vector<kit::DashColumn> columns;
        for (const char *key : {"name", "category", "price", "slotColumn", "margin", "status"}) {
            kit::DashColumn column;
            column.key = QString::fromLatin1(key);
            column.label = t(QStringLiteral("combos.col.") + column.key);
            columns.push_back(std::move(column));
        }
        table->setColumns(std::move(columns));
        table->setPageSize(10);
        // No rows yet; the columns and the loading state alone give the page its shape until the
        // rights are known.
        table->setRows(0, [](int row) { return QVariant(row); });
        table->setLoading(true);
        kit::DashPageHeaderSpec header;
        header.title = t(QStringLiteral("combos.title"));
        header.subtitle = t(QStringLiteral("combos.subtitle"));
        m_panel = new kit::DashPageScaffold(std::move(header), table, kit::DashPageWidth::Full,
                                            false, this);
        m_panel->setObjectName(QStringLiteral("combos-loading"));
        break;
    }
    }
    layout()->addWidget(m_panel);
    m_panel->show();
}

} // namespace velto::offers
