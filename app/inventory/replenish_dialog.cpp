/*
 * Runs a form whose draft holds the lines to send as one list value, with a tick and a typed
 * quantity in each. apply() follows the suggestions, seeds the draft from them and calls
 * rebuild(), which draws the loading, error or empty state and ends in shape(), which sets the
 * button. The read-only figures come from m_rows, shared with the line editor and joined to the
 * draft by ingredient id. Edits reach the draft, stateChanged() refreshes the button, and lines()
 * works out the result from the seeded rows and the draft. On a press, prepare() checks that
 * result and saving() packs it with the branch.
 */
#include "inventory/replenish_dialog.h"
#include "pages/declared_dialogs.h"

#include "inventory/data/ingredients_data.h"
#include "inventory/data/inventory_queries.h"
#include "inventory/data/transfers_data.h"
#include "pages/form_lines.h"
#include "pages/form_view.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/errors/request_error.h"
#include "state/format/dash_format.h"
#include "state/format/typed_number.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace velto::inventory {

namespace {

// Wide enough that every column gets its share past its heading beside the set widths, so the
// lines' columns stand level from line to line.
constexpr int kReplenishDialogWidth = 2048 / 3 + 48;
// The branch's stock with its unit beside it: the figure's room, the gap and the unit's.
constexpr int kReplenishOnHandWidth = 48 + 8 + 40;
// Below this the lines host's narrow layout (a card a line) stands in place of a 480-wide table
// in a sideways scroll: the on-hand column with its unit needs the extra room.
constexpr int kTableMinWidth = 530;

// Warming, watching, reading and invalidating all build their key here, so they name the same
// entry. Both arguments are strings, so swapping them would compile: the branch comes first.
ReplenishmentKey suggestionKey(const QString &branchId, const QString &warehouseId)
{
    ReplenishmentKey key;
    key.branchId = branchId;
    key.warehouseId = warehouseId;
    return key;
}

state::TranslateOptions lineCount(qsizetype count)
{
    state::TranslateOptions options;
    options.count = double(count);
    return options;
}

// The pointer goes into the list passed in, so it is good until that list changes. It is null for
// an unknown id, and callers have to check.
const api::ReplenishmentRow *replenishRow(const QList<api::ReplenishmentRow> &rows,
                                          const QString &ingredientId)
{
    for (const api::ReplenishmentRow &row : rows)
        if (row.orgIngredientId == ingredientId)
            return &row;
    return nullptr;
}

// One line a suggested row: ticked to send, its name, what the branch holds, what is coming and
// what the warehouse has, and the quantity to send; its par range under it. A card a line when
// the dialog is narrow.
pages::FormLinesSpec replenishLines(platform::ProviderContainer &container,
                                    std::shared_ptr<QList<api::ReplenishmentRow>> rows)
{
    const state::Translator t = container.read(state::tProvider);
    const state::DashFormat format = container.read(state::formatProvider);
    // Looks the row up again on each call through the shared list. apply() can therefore replace
    // the list's contents and the figures follow, without a new spec.
    const auto rowOf = [rows](const pages::FormLine &line) {
        return replenishRow(*rows, line.value(replenishLineKeys::ingredient));
    };
    // Turns a function of a row into one of a form line. A line whose ingredient is not among the
    // rows gets an empty text, so the functions passed in need no null check.
    const auto figure = [rowOf](std::function<QString(const api::ReplenishmentRow &)> text) {
        return [rowOf, text](const pages::FormLine &line) {
            const api::ReplenishmentRow *row = rowOf(line);
            return row ? text(*row) : QString();
        };
    };
    pages::FormLinesSpec spec;
    spec.fixed = true;
    spec.checksAsTyped = true;
    // 530 + 40 = 570, the width under which the card layout takes over.
    spec.narrowBelow = kTableMinWidth + 40;
    // These names tie the layout to its content: the ticked and quantity names are fields of the
    // draft's lines, the others are figures defined below. A renamed figure has to change here, in
    // narrowRows and in figures.
    spec.rows = {{replenishLineKeys::ticked.name(), QStringLiteral("name"),
                  QStringLiteral("onHand"), QStringLiteral("coming"), QStringLiteral("inWarehouse"),
                  replenishLineKeys::quantity.name()}};
    spec.narrowRows
        = {{QStringLiteral("onHand"), QStringLiteral("coming"), QStringLiteral("inWarehouse")},
           {replenishLineKeys::ticked.name(), replenishLineKeys::quantity.name()}};
    spec.figures = {
        {QStringLiteral("name"), QStringLiteral("inventory.transfers.ingredient"),
         figure([](const api::ReplenishmentRow &row) { return row.ingredientName; }), true},
        // At a set width, its unit a word beside it, so the columns stand level line to line.
        {QStringLiteral("onHand"), QStringLiteral("inventory.transfers.branchOnHand"),
         figure([format](const api::ReplenishmentRow &row) {
             return kit::dashFigure(format.fmtNumber(row.onHand));
         }),
         false, kReplenishOnHandWidth,
         figure([t](const api::ReplenishmentRow &row) { return state::unitLabel(t, row.unit); })},
        {QStringLiteral("coming"), QStringLiteral("inventory.transfers.coming"),
         figure([format](const api::ReplenishmentRow &row) {
             // Stock in transit and open inbound stock count together: 4 and 6 show as 10.
             return kit::dashFigure(format.fmtNumber(row.inTransit + row.openInbound));
         }),
         false, 0, nullptr, true},
        {QStringLiteral("inWarehouse"), QStringLiteral("inventory.transfers.inWarehouse"),
         figure([format](const api::ReplenishmentRow &row) {
             return kit::dashFigure(format.fmtNumber(row.available));
         })},
    };
    spec.title = figure([](const api::ReplenishmentRow &row) { return row.ingredientName; });
    spec.mark
        = [rowOf, t, format](const pages::FormLine &line) -> std::optional<pages::FormLineMark> {
        const api::ReplenishmentRow *row = rowOf(line);
        // No row means no range to show, so the line goes without a mark.
        if (!row)
            return std::nullopt;
        state::TranslateOptions range;
        range.args["min"] = kit::dashFigure(format.fmtNumber(row->parMin)).toStdString();
        // Without an upper par the lower one stands in, so a par of 5 alone reads as a range from
        // 5 to 5.
        range.args["max"]
            = kit::dashFigure(format.fmtNumber(row->parMax.value_or(row->parMin))).toStdString();
        pages::FormLineMark mark;
        mark.text = t(QStringLiteral("inventory.transfers.parRange"), range);
        return mark;
    };
    return spec;
}

pages::FormHostSpec replenishHost()
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("replenish-dialog");
    host.fieldPrefix = QStringLiteral("replenish");
    return host;
}

pages::FormDialogSpec replenishFrame(const state::Translator &t, const QString &warehouse)
{
    pages::FormDialogSpec frame;
    frame.title = t(QStringLiteral("inventory.transfers.replenishTitle"));
    state::TranslateOptions hint;
    hint.args["warehouse"] = warehouse.toStdString();
    frame.description = t(QStringLiteral("inventory.transfers.replenishHint"), hint);
    frame.saveKey = QStringLiteral("replenish-review");
    // Starts at a count of 0; shape() puts in the real count once the dialog stands.
    frame.saveLabel = t(QStringLiteral("inventory.transfers.reviewTransfer"), lineCount(0));
    frame.spacing = 12;
    return frame;
}

} // namespace

// The base class is initialised before the members, so warehouse.name is still there for the frame
// when it is read; warehouse is moved from afterwards. m_rows starts as an empty list, not as
// null, because the line editor's callbacks dereference it.
ReplenishDialog::ReplenishDialog(platform::ProviderContainer &container,
                                 kit::DashOverlayRoute *route, ReplenishLocation warehouse,
                                 std::vector<ReplenishLocation> branches, QWidget *parent)
    : pages::FormDialog(container, route, replenishForm(), replenishHost(),
                        replenishFrame(container.read(state::tProvider), warehouse.name), parent)
    , m_warehouse(std::move(warehouse))
    , m_branches(std::move(branches))
    , m_rows(std::make_shared<QList<api::ReplenishmentRow>>())
{
    // A single branch is chosen at once. With several, or none, m_branchId stays empty and the
    // select shows its placeholder.
    if (m_branches.size() == 1)
        m_branchId = m_branches.front().id;
    const state::Translator t = container.read(state::tProvider);
    if (cancelButton())
        cancelButton()->setObjectName(QStringLiteral("replenish-cancel"));
    column()->setSpacing(12);
    // Starts two reads ahead of the press: the warehouse's stock and the rights at the chosen
    // branch. The branch is taken when the intent shows, not when the dialog is built.
    saveButton()->setOnIntent([this] {
        state::DashPrefetcher warm(m_container);
        warm.warm(branchStockProvider(m_warehouse.id));
        warm.warm(state::authzAtProvider(m_branchId));
    });

    std::vector<kit::DashOption> options;
    for (const ReplenishLocation &branch : m_branches) {
        kit::DashOption option;
        option.value = branch.id;
        option.label = branch.name;
        options.push_back(std::move(option));
    }
    m_select = new kit::DashSelect(std::move(options), t(QStringLiteral("inventory.transfers.to")),
                                   this);
    m_select->setObjectName(QStringLiteral("replenish-branch"));
    m_select->setPlaceholder(t(QStringLiteral("inventory.transfers.pickBranch")));
    m_select->setValue(m_branchId);
    m_select->setOnChanged([this](const QVariant &id) { chooseBranch(id.toString()); });
    // Warms the suggestions for the option the user is turning to, under the key apply() will
    // watch if it is chosen.
    m_select->setOnIntent([this](const QVariant &id) {
        state::DashPrefetcher(m_container)
            .warm(replenishmentProvider(suggestionKey(id.toString(), m_warehouse.id)));
    });
    column()->addWidget(m_select);
    auto *area = new QWidget(this);
    m_area = new QVBoxLayout(area);
    m_area->setContentsMargins(0, 0, 0, 0);
    // Above the form: the states of a list not at hand; the form's lines below them.
    column()->insertWidget(column()->indexOf(form()), area);
    // Shares m_rows with the editor, so apply() must go on filling this same list and never point
    // m_rows at a new one.
    m_lines
        = new pages::FormLines(*form(), replenishKeys::lines, t, replenishLines(container, m_rows));
    // Last, because it needs the area, the form and the select in place.
    apply();
}

ReplenishDialog::~ReplenishDialog() = default;

ReplenishForm ReplenishDialog::choices() const
{
    return replenishFormOf(draft().value(replenishKeys::lines));
}

// Worked out afresh on each call from the seeded rows and the draft. Before the first seeding it
// gives an empty ReplenishLines. The replenishLines called here takes rows and choices; it is not
// the overload above that describes the line editor.
ReplenishLines ReplenishDialog::lines() const
{
    const QList<api::ReplenishmentRow> *rows = m_seeded.value();
    return rows ? replenishLines(*rows, choices()) : ReplenishLines{};
}

// The draft holds the lines as one value, so changing a line means copying the list, altering the
// entry and setting the whole list again. An id that matches no line leaves the contents as they
// were.
void ReplenishDialog::editLine(const QString &ingredientId, const QString &key,
                               const QVariant &value)
{
    QVariantList lines = draft().value(replenishKeys::lines);
    for (QVariant &entry : lines) {
        // toMap() returns a copy, so the changed map has to be put back into the entry below, or
        // the edit would be lost.
        QVariantMap values = entry.toMap();
        if (values.value(replenishLineKeys::ingredient.name()) != ingredientId)
            continue;
        values.insert(key, value);
        entry = values;
    }
    (void)draft().setValue(replenishKeys::lines, lines);
}

void ReplenishDialog::chooseBranch(const QString &id)
{
    // Choosing the same branch again does nothing, which keeps the user's edits. It also ends the
    // matter if the select reports back the value set below, as m_branchId is already the new one
    // by then.
    if (id == m_branchId)
        return;
    m_branchId = id;
    m_select->setValue(id);
    apply();
}

void ReplenishDialog::setTicked(const QString &ingredientId, bool ticked)
{
    editLine(ingredientId, replenishLineKeys::ticked.name(), ticked);
}

void ReplenishDialog::setQuantity(const QString &ingredientId, const QString &typed)
{
    // Keeps the text as typed; reading it as a number is left to lines().
    editLine(ingredientId, replenishLineKeys::quantity.name(), typed);
}

void ReplenishDialog::review()
{
    press();
}

bool ReplenishDialog::prepare()
{
    // The same test that enables the button in shape(), made again at the press.
    return lines().sendable();
}

// Nothing is written here: the choice is the route's answer, which the new-transfer dialog
// opens with.
std::optional<pages::FormSave> ReplenishDialog::saving()
{
    // Taken when saving() is called, so edits made after that do not reach the answer.
    const QVariant choice = QVariant::fromValue(ReplenishChoice{m_branchId, lines().lines});
    return [choice](std::shared_ptr<api::DashboardApi>,
                    boost::json::object) -> QCoro::Task<pages::FormSaved> {
        // The lambda is itself a coroutine, and its capture lives in the lambda object, not in the
        // coroutine's frame. It is read here before any suspension; a co_await put ahead of it
        // would make the capture depend on how long the lambda lives.
        pages::FormSaved saved;
        saved.result = choice;
        co_return saved;
    };
}

void ReplenishDialog::stateChanged()
{
    pages::FormDialog::stateChanged();
    // Notices that come before the constructor has made the area are passed over; the apply() at
    // its end calls shape() anyway.
    if (saveButton() && m_area)
        shape();
}

void ReplenishDialog::apply()
{
    (void)m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    if (!m_branchId.isEmpty()) {
        const auto answer
            = m_watcher.watch(replenishmentProvider(suggestionKey(m_branchId, m_warehouse.id)));
        // Null until a list has arrived. The test below compares this pointer with the seeded one,
        // so it asks whether it is the same list object, not whether the contents are equal.
        const QList<api::ReplenishmentRow> *rows = answer.value();
        // Another branch always refills the form; a fresh list of the same branch only while
        // the user has changed nothing.
        if (rows
            && (m_branchId != m_seededBranch
                || (!userSet(replenishKeys::lines) && rows != m_seeded.value()))) {
            // Another branch's suggestions are no edit of the user's.
            if (m_branchId != m_seededBranch)
                discard();
            // For example, with branch A seeded and one line unticked, a reload of A leaves the
            // form alone, while a switch to B drops the edit and seeds B's lines once they arrive.
            m_seededBranch = m_branchId;
            // The seeded answer and the shared rows are both replaced before fill(), because
            // lines() reads the one and the figures the other as soon as the draft changes.
            m_seeded = answer;
            *m_rows = *rows;
            // fill() and not setValue(): a seeding must not count as the user's edit, or userSet()
            // would hold back later lists of the same branch.
            fill(replenishKeys::lines, replenishLinesValue(*rows, replenishSeed(*rows)));
        }
    }
    // Runs without a new seeding too, since the language or the state of the read may be what
    // changed.
    rebuild();
}

void ReplenishDialog::rebuild()
{
    // Deleted later, not at once: the retry button sits inside this content, and its own press may
    // be what leads here.
    if (m_content)
        m_content->deleteLater();
    const state::Translator t = m_container.read(state::tProvider);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_content = content;
    m_area->addWidget(content);
    form()->setVisible(!m_branchId.isEmpty() && m_seeded.value() && !m_seeded.value()->isEmpty());
    if (m_branchId.isEmpty()) {
        shape();
        return;
    }
    // A plain read is enough, as apply() has just set up the watch on this key.
    const auto answer
        = m_container.read(replenishmentProvider(suggestionKey(m_branchId, m_warehouse.id)));
    if (state::awaitingFirst(answer)) {
        auto *loading = new QWidget(content);
        loading->setObjectName(QStringLiteral("replenish-loading"));
        auto *bars = new QVBoxLayout(loading);
        bars->setContentsMargins(0, 0, 0, 0);
        for (int n = 0; n < 3; ++n)
            bars->addWidget(new kit::DashSkeleton(std::nullopt, 40, design::VeltoRadius::sm));
        column->addWidget(loading);
    } else if (state::failedFirst(answer)) {
        // A copy, so the retry reads the branch whose failure is shown, whatever m_branchId holds
        // by then.
        const QString branch = m_branchId;
        auto *error = new kit::DashErrorState(
            state::requestErrorText(answer.error(), t),
            [this, branch] {
                m_container.invalidate(
                    replenishmentProvider(suggestionKey(branch, m_warehouse.id)));
            },
            // Busy while it reads again, pressed or on its own.
            answer.isLoading() || answer.isRetrying(), false, content);
        error->setObjectName(QStringLiteral("replenish-error"));
        column->addWidget(error);
    } else if (m_seeded.value() && m_seeded.value()->isEmpty()) {
        auto *empty
            = new kit::DashEmptyState(t(QStringLiteral("inventory.transfers.nothingLow")),
                                      t(QStringLiteral("inventory.transfers.nothingLowHint")),
                                      QStringLiteral("package"), nullptr, false, content);
        empty->setObjectName(QStringLiteral("replenish-empty"));
        column->addWidget(empty);
    }
    shape();
}

void ReplenishDialog::shape()
{
    const state::Translator t = m_container.read(state::tProvider);
    const ReplenishLines chosen = lines();
    saveButton()->setLabel(
        t(QStringLiteral("inventory.transfers.reviewTransfer"), lineCount(chosen.lines.size())));
    // Needs both: lines that can be sent and no save under way.
    saveButton()->setPressEnabled(chosen.sendable() && !busy());
}

// The builder copies the warehouse and the branches but refers to the container, which therefore
// has to outlive the dialog. The caller finds the ReplenishChoice in the returned route's result.
kit::DashOverlayRoute *showReplenishDialog(QWidget *context, platform::ProviderContainer &container,
                                           ReplenishLocation warehouse,
                                           std::vector<ReplenishLocation> branches)
{
    return pages::showFormDialog(
        context,
        [&container, warehouse, branches](kit::DashOverlayRoute *route) {
            return new ReplenishDialog(container, route, warehouse, branches);
        },
        kReplenishDialogWidth);
}

} // namespace velto::inventory

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kReplenishOpens("replenish-dialog", "/inventory/transfers",
                                                   "transfers-replenish", "warehouse");

} // namespace
