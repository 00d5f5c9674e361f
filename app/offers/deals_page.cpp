/*
 * Shows an organisation's deals as a table of ten rows a page, and creates, edits and deletes
 * them. Control runs through apply(): a change in a watched provider, in the list or in the
 * address calls it, and it refreshes the edit right, the organisation and the page count before
 * the list and the dialog, whose callbacks read those members. Opening a deal goes through the
 * address's edit parameter rather than straight to the dialog. Deleting asks first, then runs
 * detached from the page.
 */
#include "offers/deals_page.h"

#include "offers/data/deal_queries.h"
#include "offers/data/deal_texts.h"
#include "offers/data/fingerprint.h"
#include "offers/data/offers_format.h"
#include "pages/address_panel.h"
#include "pages/confirm.h"
#include "pages/list_page.h"

#include "api/client/model.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/table.h"
#include "kit/table_cells.h"
#include "kit/toast.h"
#include "platform/future.h"
#include "state/authz/authz.h"
#include "state/authz/gates.h"
#include "state/authz/state.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

#include <boost/json/serialize.hpp>

namespace velto::offers {

namespace {

// The slice in spec.rows, the page count in apply() and spec.pageSize all use this number; if they
// differed, deals would be skipped or pages left empty.
constexpr int kDealRows = 10;
// Wider than any two lines of a rule or a sale window needs.
constexpr double kDealTextRoom = 400;

// The name in the language of t, for the row's label and the delete question. The name column
// doesn't use it, as it shows the base name and the Arabic one together.
QString dealName(const state::Translator &t, const api::DealRule &deal)
{
    return state::translatedName(deal.name, boost::json::value(deal.nameTranslations),
                                 t.language());
}

// Makes an empty column without margins; the bind functions clear it and fill it again for each
// deal, so no text of an earlier deal stays in a reused cell.
QWidget *dealCell(QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    return cell;
}

// Adds the text to a cell that already has a layout, as dealCell gives it. The object name lets a
// cell's text be found from outside.
void twoLines(QWidget *cell, const QString &name, const QString &text, std::optional<QColor> color)
{
    auto *shown = new kit::DashCellLines(text, design::DashType::body(), cell);
    shown->setObjectName(name);
    shown->setColor(color);
    cell->layout()->addWidget(shown);
}

QString ruleOf(const state::Translator &t, const state::DashFormat &format,
               const api::DealRule &deal)
{
    // Keeps a missing number missing rather than turning it into 0, so dealRuleText can tell the
    // two apart.
    const auto number = [](const std::optional<qint64> &value) {
        return value ? std::optional<double>(double(*value)) : std::nullopt;
    };
    return dealRuleText(t, format, number(deal.getPercent), number(deal.getQty), deal.kind,
                        deal.price.value_or(state::Piastres()), double(deal.qty));
}

QString poolOf(const state::Translator &t, const api::DealRule &deal, const MenuOptions &options)
{
    QString text = poolText(t, deal.pool, options);
    // A deal without a reward pool reads as its pool alone, with no arrow after it.
    if (!deal.rewardPool.isEmpty())
        text += QStringLiteral(" → ") + poolText(t, deal.rewardPool, options);
    return text;
}

// Says the sale times in one of three ways: no window reads as always on sale, a single window is
// spelled out, and two or more are given as a count, since their details wouldn't fit in a cell.
QString windowsOf(const state::Translator &t, const state::DashFormat &format,
                  const api::DealRule &deal, const MenuOptions &options)
{
    if (deal.windows.isEmpty())
        return t(QStringLiteral("combos.windows.always"));
    if (deal.windows.size() == 1)
        return windowSummary(t, format, deal.windows.front(), [&options](const QString &id) {
            // A branch the menu options don't know gets an empty name rather than its raw id.
            return options.branchName(id).value_or(QString());
        });
    state::TranslateOptions count;
    count.count = double(deal.windows.size());
    count.args["count"] = deal.windows.size();
    return t(QStringLiteral("deals.windowsCount"), count);
}

// Parameters are taken by value because the coroutine outlives the call that starts it, and
// references could dangle after the first suspension. The page may be closed meanwhile, so it
// comes as a QPointer; the container is a plain pointer and has to live until the request ends.
QCoro::Task<> runDealDelete(QPointer<DealsPage> page, platform::ProviderContainer *container,
                            QString id)
{
    // Read before the wait, so the toast can be worded afterwards without going back to the
    // container.
    const state::Translator t = container->read(state::tProvider);
    try {
        co_await deleteDeal(*container, id);
        // The pointer is null once the page is gone; the deletion still stands, there is just
        // nowhere to show the toast.
        if (page)
            kit::DashToast::success(page, t(QStringLiteral("deals.deleted")));
    } catch (...) {
        // A failure ends here as a toast, so a refused deletion doesn't leave the coroutine as an
        // exception.
        if (page)
            kit::DashToast::error(page, dealErrorText(std::current_exception(), t));
    }
}

// A deal's status, with its branch exceptions under it.
pages::ListColumn<api::DealRule> statusColumn(platform::ProviderContainer &container)
{
    const state::Translator t = container.read(state::tProvider);
    // Reads the translator at each call instead of keeping one, so cells bound after a language
    // change use the new words. The container is held by reference and must outlive the columns.
    const auto tr = [&container] { return container.read(state::tProvider); };
    pages::ListColumn<api::DealRule> status;
    status.key = QStringLiteral("status");
    status.label = t(QStringLiteral("combos.col.status"));
    status.text = [tr](const api::DealRule &deal) {
        return tr()(deal.isActive ? QStringLiteral("common.active")
                                  : QStringLiteral("common.inactive"));
    };
    status.flex = 1;
    status.minWidth = 140;
    // Wide enough for its widest pill ("2 branch exceptions"), taken from the other columns.
    status.fitContentUpTo = 200;
    // Measures the same pills that bindCell makes, with the same words and count, so the two have
    // to change together. The pills are stacked, so the wider one decides: a status of 60 and
    // exceptions of 150 ask for 150, not 210.
    status.cellWidth = [tr](const api::DealRule &deal, QWidget *) {
        const state::Translator words = tr();
        double width
            = kit::DashStatusPill::sizeFor(words(deal.isActive ? QStringLiteral("common.active")
                                                               : QStringLiteral("common.inactive")),
                                           false)
                  .width();
        if (!deal.branchOverrides.isEmpty()) {
            state::TranslateOptions count;
            count.count = double(deal.branchOverrides.size());
            count.args["count"] = deal.branchOverrides.size();
            width = std::max(
                width, double(kit::DashStatusPill::sizeFor(
                                  words(QStringLiteral("deals.branchExceptions"), count), false)
                                  .width()));
        }
        return width;
    };
    // The pills stack: an exceptions pill beside the status would cut both.
    status.createCell = [](QWidget *parent) {
        auto *cell = new QWidget(parent);
        auto *layout = new QVBoxLayout(cell);
        layout->setContentsMargins(0, 4, 0, 4);
        layout->setSpacing(4);
        return cell;
    };
    status.bindCell = [tr](QWidget *cell, const api::DealRule &deal, const kit::DashCellContext &) {
        kit::dashClearCell(cell);
        const state::Translator words = tr();
        // The cast holds because createCell gave the cell a QVBoxLayout; the plain QLayout type
        // has no addWidget that takes an alignment.
        auto *column = static_cast<QVBoxLayout *>(cell->layout());
        // Aligned to the leading edge, a pill keeps its own width instead of stretching across the
        // column, and it changes sides in a right-to-left layout.
        column->addWidget(new kit::DashStatusPill(
                              words(deal.isActive ? QStringLiteral("common.active")
                                                  : QStringLiteral("common.inactive")),
                              deal.isActive ? design::DashTone::Success : design::DashTone::Neutral,
                              cell),
                          0, Qt::AlignLeading);
        // The second pill appears just for a deal with branch overrides; other rows keep the
        // status alone.
        if (!deal.branchOverrides.isEmpty()) {
            state::TranslateOptions count;
            count.count = double(deal.branchOverrides.size());
            count.args["count"] = deal.branchOverrides.size();
            column->addWidget(
                new kit::DashStatusPill(words(QStringLiteral("deals.branchExceptions"), count),
                                        design::DashTone::Info, cell),
                0, Qt::AlignLeading);
        }
    };
    return status;
}

// The columns saying what a deal is: name, rule, pool, sale windows and status.
std::vector<pages::ListColumn<api::DealRule>> dealColumns(platform::ProviderContainer &container)
{
    const state::Translator t = container.read(state::tProvider);
    // These three read their provider when a cell is measured or bound, so language, number format
    // and menu names are those of that moment, not of the time the columns were built.
    const auto tr = [&container] { return container.read(state::tProvider); };
    const auto format = [&container] { return container.read(state::formatProvider); };
    const auto options = [&container] { return container.read(menuOptionsProvider); };
    std::vector<pages::ListColumn<api::DealRule>> columns;
    pages::ListColumn<api::DealRule> name;
    name.key = QStringLiteral("name");
    name.label = t(QStringLiteral("deals.col.name"));
    name.text = [](const api::DealRule &deal) { return deal.name; };
    name.flex = 1;
    name.minWidth = 150;
    // A deal's name shows whole while the other columns can give the room.
    name.fitContentUpTo = 230;
    name.phoneRole = kit::DashPhoneRole::Title;
    // The name and its Arabic translation stand on two lines, so the wider one counts, each
    // measured in the style bindCell draws it in. A name of 120 over an Arabic one of 160 asks for
    // 160.
    name.cellWidth = [](const api::DealRule &deal, QWidget *) {
        double width = kit::dashTextWidth(deal.name, design::DashType::bodyStrong());
        // Kept in a variable of its own because arabicOf takes a pointer to it.
        const boost::json::value translations(deal.nameTranslations);
        if (const std::optional<QString> arabic = arabicOf(&translations))
            width = std::max(width, kit::dashTextWidth(*arabic, design::DashType::small()));
        return width;
    };
    name.createCell = dealCell;
    name.bindCell = [](QWidget *cell, const api::DealRule &deal,
                       const kit::DashCellContext &context) {
        kit::dashClearCell(cell);
        auto *text = new design::VeltoClippedText(deal.name, cell);
        text->setObjectName(QStringLiteral("deal-name"));
        // The direction follows the name's own script rather than the interface, so a Latin name
        // keeps its order and punctuation on an Arabic screen.
        text->setLayoutDirection(deal.name.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        text->setTextStyle(design::DashType::bodyStrong());
        cell->layout()->addWidget(text);
        const boost::json::value translations(deal.nameTranslations);
        if (const std::optional<QString> arabic = arabicOf(&translations)) {
            auto *second = new design::VeltoClippedText(*arabic, cell);
            second->setLayoutDirection(Qt::RightToLeft);
            second->setTextStyle(design::DashType::small());
            // Uses the colours the table passes in, or the theme's own when the context has none.
            const design::VeltoColors &colors
                = context.colors ? *context.colors : design::VeltoTheme::of(cell).colors();
            second->setColor(colors.textMuted);
            cell->layout()->addWidget(second);
        }
    };
    columns.push_back(name);

    // Rule, items and times wrap to a second line rather than cut a word (longer in Arabic), the
    // free room going to them by weight; at one line once they are wide enough.
    static const QFont body = design::DashType::body().font();
    // Builds a column whose cell is a single text on up to two lines. The helper captures by
    // reference, which is fine as it is called just within this function; the bind lambda it
    // stores outlives the call and so keeps its own copies of the text function and the object
    // name. The weight sets the column's share of the free room, and muted picks the softer
    // colour.
    const auto twoLineColumn = [&](const char *key, const char *label, const char *name,
                                   std::function<QString(const api::DealRule &)> text, int weight,
                                   bool muted) {
        pages::ListColumn<api::DealRule> column;
        column.key = QString::fromLatin1(key);
        column.label = t(QString::fromLatin1(label));
        column.text = text;
        column.flex = weight;
        // At its narrowest the column still has room for its own heading.
        column.minWidth = kit::dashHeadingRoom(column.label);
        column.createCell = dealCell;
        column.bindCell
            = [text, muted, name = QString::fromLatin1(name)](
                  QWidget *cell, const api::DealRule &deal, const kit::DashCellContext &context) {
                  kit::dashClearCell(cell);
                  const design::VeltoColors &colors
                      = context.colors ? *context.colors : design::VeltoTheme::of(cell).colors();
                  twoLines(cell, name, text(deal),
                           muted ? std::optional<QColor>(colors.textMuted) : std::nullopt);
              };
        return column;
    };
    // A rule's figures are never cut: the column asks for its longest rule on two lines.
    auto rule = twoLineColumn(
        "rule", "deals.col.rule", "deal-rule",
        [tr, format](const api::DealRule &deal) { return ruleOf(tr(), format(), deal); }, 2, false);
    rule.fitContentUpTo = kDealTextRoom;
    // Measures through a copy of the column's text function, so the width is worked out from the
    // very words the cell shows. The font is static, so the lambda can use it after this function
    // has returned without capturing it.
    rule.cellWidth = [text = rule.text](const api::DealRule &deal, QWidget *) {
        return kit::dashTwoLineWidth(text(deal), body);
    };
    columns.push_back(rule);
    // A pool with its reward ("All Hot Coffee → All Bakery") shares the room left with the sale
    // windows: on two lines, the second cut with the whole text as its hint where even they are
    // short.
    auto pool = twoLineColumn(
        "pool", "deals.col.pool", "deal-pool",
        [tr, options](const api::DealRule &deal) { return poolOf(tr(), deal, options()); }, 4,
        true);
    // The value is set by twoLineColumn, so it can be read directly. A heading that needs 80 still
    // gives 120, while one that needs 140 keeps 140.
    pool.minWidth = std::max(120.0, *pool.minWidth);
    columns.push_back(pool);
    // A sale window's days, hours and dates are never cut: the column asks for them on two lines,
    // and short of more room the branch it holds in, last, is the part cut.
    auto when = twoLineColumn(
        "when", "deals.col.when", "deal-when",
        [tr, format, options](const api::DealRule &deal) {
            return windowsOf(tr(), format(), deal, options());
        },
        4, false);
    when.fitContentUpTo = kDealTextRoom;
    // Leaves the last part of the text out of the measure. With parts A, B and C it measures A,
    // gap, B, gap and an ellipsis, so a long C doesn't widen the column. A text without the gap,
    // where lastIndexOf gives -1, is measured whole.
    when.cellWidth = [text = when.text](const api::DealRule &deal, QWidget *) {
        const QString shown = text(deal);
        const qsizetype scope = shown.lastIndexOf(kWindowPartGap);
        // Cut, the second line still shows the gap and an ellipsis after the figures.
        return kit::dashTwoLineWidth(
            scope < 0 ? shown : shown.left(scope + kWindowPartGap.size()) + QChar(0x2026), body);
    };
    columns.push_back(when);

    columns.push_back(statusColumn(container));
    return columns;
}

} // namespace

// The order of building matters, because apply() uses the list, the create button and the address
// panel. All three are made before the closing calls that start the list and run apply() for the
// first time.
DealsPage::DealsPage(platform::ProviderContainer &container,
                     std::shared_ptr<platform::widgets::PageNavigator> navigator, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("deals-page"));
    const state::Translator t = container.read(state::tProvider);
    const auto tr = [this] { return m_container.read(state::tProvider); };

    std::vector<pages::ListColumn<api::DealRule>> columns = dealColumns(container);

    pages::ListColumn<api::DealRule> actions;
    actions.key = QStringLiteral("actions");
    actions.text = [](const api::DealRule &) { return QString(); };
    actions.minWidth = 120;
    actions.searchable = false;
    // Asked again whenever the list needs it, so it follows the m_canEdit that apply() last
    // stored.
    actions.shownWhen = [this] { return m_canEdit; };
    actions.createCell = [](QWidget *parent) {
        auto *cell = new QWidget(parent);
        auto *layout = new QHBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        return cell;
    };
    actions.bindCell = [this, tr](QWidget *cell, const api::DealRule &deal,
                                  const kit::DashCellContext &context) {
        kit::dashClearCell(cell);
        const state::Translator words = tr();
        auto *editButton = new kit::DashIconButton(QStringLiteral("pencil"),
                                                   words(QStringLiteral("common.edit")), cell);
        editButton->setObjectName(QStringLiteral("deal-edit-") + deal.id);
        // Takes just the id, and openDialog looks the deal up again in the current list, so the
        // dialog starts from the latest record rather than the one this row was bound to.
        editButton->setAction([this, id = deal.id] { openEdit(id); });
        cell->layout()->addWidget(editButton);
        auto *removeButton = new kit::DashIconButton(QStringLiteral("trash-2"),
                                                     words(QStringLiteral("common.delete")), cell);
        removeButton->setObjectName(QStringLiteral("deal-delete-") + deal.id);
        const design::VeltoColors &colors
            = context.colors ? *context.colors : design::VeltoTheme::of(cell).colors();
        removeButton->setIconColor(colors.danger);
        // Takes a copy of the deal, since the question names it and the row's reference doesn't
        // last until the press.
        removeButton->setAction([this, deal] { remove(deal); });
        cell->layout()->addWidget(removeButton);
    };
    columns.push_back(actions);

    List::Spec spec;
    spec.name = QStringLiteral("deals");
    spec.memoryKey = QStringLiteral("menu.deals");
    spec.columns = std::move(columns);
    spec.provider = &dealsProvider;
    // The key holds the organisation and not the page, so one answer carries all its deals and
    // turning a page is a matter of slicing in spec.rows.
    spec.key = [this](const pages::ListFilters &, int) { return m_orgId; };
    spec.rows = [this](const QList<api::DealRule> &answer) {
        const QList<api::DealRule> sorted = sortedDeals(answer);
        // Holds the page within the current count. With 21 deals the third page (index 2) shows
        // the last one; once it is deleted the count falls to 2, and index 2 becomes 1, showing
        // deals 11 to 20. The list can be null here while it is still being constructed.
        const int page = std::min(m_list ? m_list->page() : 0, std::max(1, m_pageCount) - 1);
        std::vector<api::DealRule> rows;
        // Page 1 of 23 deals takes indexes 10 to 19, and page 2 takes 20 to 22, where the size
        // check stops it.
        for (qsizetype i = qsizetype(page) * kDealRows;
             i < sorted.size() && i < qsizetype(page + 1) * kDealRows; ++i)
            rows.push_back(sorted[i]);
        return rows;
    };
    // Ignores the answer it is given, because apply() has already counted the deals before it
    // calls the list.
    spec.pageCount = [this](const QList<api::DealRule> &) { return m_pageCount; };
    // Any change of the listed deals shows the first page again.
    spec.context = [this] {
        // The fingerprint is taken of the sorted deals, so it follows the order on screen rather
        // than the order of the answer. Before there is an answer it is an empty string.
        const auto *shown = m_list && m_list->shown() ? &*m_list->shown() : nullptr;
        return QStringList{shown ? listFingerprint(sortedDeals(*shown)) : QString()};
    };
    spec.errorText = [](const std::exception_ptr &error, const state::Translator &words) {
        return state::errorMessage(error, words);
    };
    spec.rowKey = [](const api::DealRule &deal) { return QVariant(deal.id); };
    spec.rowLabel = [tr](const api::DealRule &deal) { return dealName(tr(), deal); };
    // A tap opens the deal without the right to edit as well; openDialog passes the right on, and
    // the dialog then shows it read-only.
    spec.onRowTap = [this](const api::DealRule &deal) { openEdit(deal.id); };
    spec.emptyTitle = t(QStringLiteral("deals.empty"));
    spec.emptyBody = t(QStringLiteral("deals.emptyHint"));
    spec.emptyIcon = QStringLiteral("badge-percent");
    spec.emptyName = QStringLiteral("deals-empty");
    pages::ListEmptyAction first;
    first.label = t(QStringLiteral("deals.new"));
    first.icon = QStringLiteral("plus");
    first.name = QStringLiteral("deals-empty-new");
    // The word "new" takes the place of an id in the address. It matches no listed deal, so
    // openDialog hands the dialog no deal and it creates one.
    first.onPress = [this] { openEdit(QStringLiteral("new")); };
    first.shownWhen = [this] { return m_canEdit; };
    spec.emptyAction = std::move(first);
    spec.pageSize = kDealRows;
    m_list = std::make_unique<List>(container, m_watcher, m_navigator, std::move(spec),
                                    [this] { apply(); });

    auto *create = new kit::DashButton(t(QStringLiteral("deals.new")));
    create->setObjectName(QStringLiteral("deals-new"));
    create->setIcon(QStringLiteral("plus"));
    create->setVariant(kit::DashButtonVariant::Primary);
    create->setAction([this] { openEdit(QStringLiteral("new")); });
    // Kept so that apply() can show or hide the button as the right to edit changes.
    m_create = create;

    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list->table(), 1);
    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("deals.title"));
    header.subtitle = t(QStringLiteral("deals.subtitle"));
    header.actions = {create};
    auto *scaffold = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);

    pages::AddressPanelSpec edit;
    edit.parameter = QStringLiteral("edit");
    // Says whether the address's value can be opened yet. Without an organisation it is still
    // loading, as openDialog needs one; after that the answer depends on the listed deals and the
    // right to edit.
    edit.record = [this](const QString &value) {
        if (!m_orgId)
            return pages::AddressRecord::Loading;
        return pages::listedRecordOf(value, m_listed, m_canEdit);
    };
    edit.open = [this](const QString &value) { return openDialog(value); };
    m_edit = std::make_unique<pages::AddressPanel>(this, m_navigator, std::move(edit));
    // Going back, forward or to a link within the page runs apply(), which ends by syncing the
    // dialog with the address.
    m_navigator->onChangedHere(this, [this] { apply(); });
    m_list->start();
    apply();
}

DealsPage::~DealsPage() = default;

kit::DashDataTable *DealsPage::table() const
{
    return m_list->table();
}

// Counts the rows of the current page, so at most ten, not all the deals.
int DealsPage::shownRows() const
{
    return int(m_list->rows().size());
}

// Sets the address panel's value instead of showing the dialog itself, so a button, a row tap and
// a link all come through the same path to openDialog.
void DealsPage::openEdit(const std::optional<QString> &id)
{
    m_edit->set(id);
}

// Brings the page in line with its providers, and can be run again at any time. The first three
// watches drop their values: they are there so that a change of language, format or menu runs this
// again, while the cells read the values for themselves.
void DealsPage::apply()
{
    (void)m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    (void)m_watcher.watch(menuOptionsProvider);
    // Stored before the list is applied, since the actions column, the empty state's button and
    // the dialog all read it.
    m_canEdit = m_watcher.watch(state::authzProvider).can(QStringLiteral("menu.deals.edit"));
    m_create->setVisible(m_canEdit);
    m_orgId = m_watcher.watch(state::orgIdProvider);
    // Stays without a value until there is an organisation and an answer, which keeps deals not
    // yet known apart from an organisation that has none.
    std::optional<QList<api::DealRule>> deals;
    if (m_orgId) {
        const auto answer = m_watcher.watch(dealsProvider(*m_orgId));
        if (answer.value())
            deals = sortedDeals(*answer.value());
    }
    const qsizetype count = deals ? deals->size() : 0;
    // Rounds up, with one page at the least: 0 deals give 1 page, 10 give 1, and 11 give 2.
    m_pageCount = std::max<int>(1, int((count + kDealRows - 1) / kDealRows));
    // Comes after the page count and the organisation are stored, because the list's callbacks
    // read both.
    m_list->apply();
    syncDialog(deals);
}

void DealsPage::syncDialog(const std::optional<QList<api::DealRule>> &deals)
{
    // Stored before the sync, which can call the record and open callbacks, and both look in this
    // list.
    m_listed = deals;
    m_edit->sync();
}

// Finds the deal by the address's value in the listed deals; with no match the dialog gets none
// and starts a new deal. An organisation must be set by now, which edit.record watches over by
// answering that it is loading until then.
kit::DashOverlayRoute *DealsPage::openDialog(const QString &value)
{
    std::optional<api::DealRule> deal;
    for (const api::DealRule &listed : m_listed.value_or(QList<api::DealRule>())) {
        if (listed.id == value)
            deal = listed;
    }
    return showDealDialog(this, m_container, *m_orgId, m_canEdit, deal, &m_dialog);
}

// Asks before deleting, naming the deal in the reader's language. The lambda keeps a copy of the
// id, because the deal passed in may be gone by the time the question is answered.
void DealsPage::remove(const api::DealRule &deal)
{
    const state::Translator t = m_container.read(state::tProvider);
    state::TranslateOptions options;
    options.args["name"] = dealName(t, deal).toStdString();
    pages::confirmThen(this, t(QStringLiteral("deals.deleteTitle"), options),
                       t(QStringLiteral("deals.deleteBody")), t(QStringLiteral("common.delete")),
                       t(QStringLiteral("common.cancel")), true, [this, id = deal.id] {
                           // Runs on without being awaited, so the page stays usable while the
                           // request is under way and may even be closed.
                           platform::runDetached(
                               runDealDelete(QPointer<DealsPage>(this), &m_container, id),
                               "delete the deal");
                       });
}

} // namespace velto::offers
