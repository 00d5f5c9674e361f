// The count editor's form: the lines typed here as its one field, saved once the typing pauses,
// the finalise after them and the cancel, all through the host; the service's newer answers
// taken line by line; the toolbar's remembered view.
#include "inventory/count_editor.h"

#include "inventory/count_table.h"
#include "inventory/data/count_queries.h"
#include "inventory/data/count_rules.h"
#include "inventory/data/inventory_queries.h"

#include "api/client/facade.h"
#include "api/exception.h"
#include "kit/buttons.h"
#include "kit/toast.h"
#include "pages/read_mark.h"
#include "state/catalog/ingredients.h"
#include "state/data/stale_paths.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/memory/list_memory.h"
#include "state/ports/catalog.h"

#include "design/clipped_text.h"

#include <QCoroTask>
#include <QTimer>

namespace velto::inventory {

namespace {

// Kept apart from keptKey: this one holds the toolbar's view, so id "42" gives
// "inventory.count.42".
QString memoryKey(const QString &stocktakeId)
{
    return QStringLiteral("inventory.count.") + stocktakeId;
}

// countPage hands this key to the host for the unsaved lines and closedCount empties the same key,
// so both must build it here.
QString keptKey(const QString &stocktakeId)
{
    return QStringLiteral("inventory.count.draft.") + stocktakeId;
}

// The empty record the form is loaded and refilled with. Measured against no lines, whatever is
// typed counts as unsaved.
boost::json::object noLines()
{
    return {{countKeys::lines.name().toStdString(), boost::json::array()}};
}

// The entries are marked as not sent, so finishBody alone puts lines in the request. The ledger is
// shared with the editor: what the service takes between two saves changes what the next body
// holds.
state::FormSpec countForm(std::shared_ptr<CountLedger> ledger)
{
    auto line = std::make_shared<state::FormSpec>();
    line->fields = {
        state::textField(countLineKeys::line, QString()),
        state::textField(countLineKeys::count, QString()).untrimmed(),
        state::textField(countLineKeys::reason, QString()),
    };
    state::FormSpec spec;
    spec.fields = {state::subFormsField(countKeys::lines, QString(), line).notSent()};
    // Only the count's lines go, each as the service should now hold it.
    spec.finishBody = [ledger](boost::json::object &body, const state::FormDraft &draft) {
        const QList<api::ItemCountInput> lines
            = countLinesToSend(draft.value(countKeys::lines), ledger->rowIds, ledger->held);
        if (!lines.isEmpty())
            body["items"] = countLinesBody(lines).at("items");
    };
    return spec;
}

pages::FormHostSpec countHost(const QString &stocktakeId)
{
    pages::FormHostSpec spec;
    spec.name = QStringLiteral("count-editor");
    spec.stale = stale::countLines(stocktakeId);
    spec.savePause = std::chrono::milliseconds(CountEditor::kPauseMs);
    return spec;
}

pages::FormPageSpec countPage(const state::Translator &t, const QString &stocktakeId)
{
    pages::FormPageSpec page;
    page.texts = {t(QStringLiteral("inventory.stocktakes.notSaved")),
                  t(QStringLiteral("inventory.stocktakes.notSaved")), QString(),
                  t(QStringLiteral("inventory.stocktakes.discardUnsaved")),
                  t(QStringLiteral("inventory.stocktakes.saveNow"))};
    page.barAfterFailure = true;
    page.keptUnder = keptKey(stocktakeId);
    page.leaveTitleKey = QStringLiteral("inventory.stocktakes.leaveTitle");
    page.leaveBodyKey = QStringLiteral("inventory.stocktakes.leaveBody");
    page.leaveLabelKey = QStringLiteral("inventory.stocktakes.leaveKeeping");
    return page;
}

// Can outlive the editor, so the arguments are taken by value and the editor is watched through a
// QPointer. The editor hears of a failure before it is thrown on, so the refused line is known by
// the time the failure is told.
QCoro::Task<pages::FormSaved> sendLines(std::shared_ptr<api::DashboardApi> api,
                                        boost::json::object body, QString stocktakeId,
                                        QPointer<CountEditor> editor)
{
    const api::UpsertItemsRequest request = countRequestOf(body);
    std::exception_ptr failure;
    try {
        (void)co_await api->stocktakes().upsertItems(request, stocktakeId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (editor)
            editor->linesRefused(request, failure);
        std::rethrow_exception(failure);
    }
    if (editor)
        editor->linesTaken(request);
    co_return pages::FormSaved{};
}

// Closed, the count's memories go; what follows runs even when the editor has gone.
std::function<void()> closedCount(platform::ProviderContainer *container, QString stocktakeId,
                                  std::function<void(const QString &)> onDone)
{
    // Captures no editor, just the container by address, which must outlive the request. Both
    // memories are overwritten with empty values before onDone runs; a cancelled count brings an
    // empty onDone and stops there.
    return [container, stocktakeId = std::move(stocktakeId), onDone = std::move(onDone)] {
        const auto memory = container->read(state::dashListMemoryProvider);
        memory->remember(memoryKey(stocktakeId), {});
        memory->remember(keptKey(stocktakeId), {});
        if (onDone)
            onDone(stocktakeId);
    };
}

// The follow-up is attached once the service has accepted. If the call throws, no result is
// returned, so the kept lines stay in memory and no report opens.
QCoro::Task<pages::FormSaved> sendFinalize(std::shared_ptr<api::DashboardApi> api,
                                           QString stocktakeId, std::function<void()> after)
{
    (void)co_await api->stocktakes().finalizeStocktake(stocktakeId);
    pages::FormSaved saved;
    saved.after = std::move(after);
    co_return saved;
}

QCoro::Task<pages::FormSaved> sendCancel(std::shared_ptr<api::DashboardApi> api,
                                         QString stocktakeId, std::function<void()> after)
{
    (void)co_await api->stocktakes().cancelStocktake(stocktakeId);
    pages::FormSaved saved;
    saved.after = std::move(after);
    co_return saved;
}

// The service's refusal of a save, not a failure to reach it.
bool isRefusal(const std::exception_ptr &failure)
{
    // A failure that carries no answer gives status 0 and so is no refusal. 422 is one, 503 is
    // not; 408 and 429 are left out because they speak of timing, not of the lines sent.
    const api::ApiException *answer = api::apiExceptionOf(failure);
    const int status = answer ? answer->status() : 0;
    return status >= 400 && status < 500 && status != 408 && status != 429;
}

} // namespace

CountEditor::CountEditor(platform::ProviderContainer &container, QString stocktakeId,
                         std::function<void(const QString &)> onDone, QWidget *parent)
    : CountEditor(container, std::move(stocktakeId), std::move(onDone),
                  std::make_shared<CountLedger>(), parent)
{}

// The base is initialised before the members, so countHost and countPage still read stocktakeId
// before it is moved into m_id. The form's spec and m_ledger end up sharing one ledger.
CountEditor::CountEditor(platform::ProviderContainer &container, QString stocktakeId,
                         std::function<void(const QString &)> onDone,
                         std::shared_ptr<CountLedger> ledger, QWidget *parent)
    : FormPage(container, countForm(ledger), countHost(stocktakeId),
               countPage(container.read(state::tProvider), stocktakeId), parent)
    , m_id(std::move(stocktakeId))
    , m_onDone(std::move(onDone))
    , m_ledger(std::move(ledger))
{
    setObjectName(QStringLiteral("count-editor"));
    const state::Translator t = container.read(state::tProvider);
    QVBoxLayout *layout = column();
    layout->setContentsMargins(16, 16, 16, 16 + kit::DashSaveBar::reservedHeight());
    layout->setSpacing(12);
    auto *top = new QVBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(12);
    buildHead(top, t);
    buildToolbar(top, t);
    // Over the lines: their stock and costs kept from an earlier answer once read again in vain.
    top->addWidget(new pages::ReadMarkLine(container, [this] {
        std::vector<pages::ShownRead> reads{stocktakeProvider(m_id)};
        if (const std::optional<QString> org = m_container.read(state::orgIdProvider))
            reads.emplace_back(state::inventoryCatalogProvider(*org));
        return reads;
    }));
    layout->insertLayout(0, top);
    buildBody(t);
    // Both callbacks are empty: values reach the lines through changed(), and errors are looked up
    // by refusal().
    form()->setEditor(countKeys::lines,
                      {m_body, [](const QVariant &) {}, [](const std::optional<QString> &) {}});
    layout->setStretchFactor(form(), 1);
    // Done while the stretch is still the last item; the footer is then inserted in front of it.
    // With the stretch at 0, the form takes the spare height.
    layout->setStretch(layout->count() - 1, 0); // the column's closing stretch
    auto *bottom = new QVBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(12);
    buildFooter(bottom, t);
    layout->insertLayout(layout->count() - 1, bottom);

    m_refresh = new QTimer(this);
    m_refresh->setInterval(kRefreshMs);
    // Marks the answer stale rather than fetching here; follow() watches the same stocktake.
    // finished() stops the timer once the count is closed.
    connect(m_refresh, &QTimer::timeout, this,
            [this] { state::markStale(m_container, {paths::stocktake(m_id)}); });
    m_refresh->start();
    restore();
    m_search->setValue(m_memo.search);
    m_filter->setValue(m_memo.filter);
    follow();
}

CountEditor::~CountEditor() = default;

double CountEditor::threshold() const
{
    return m_answer ? m_answer->varianceThresholdPct : kDefaultCountThresholdPct;
}

// Copies the service's figures into the held maps and the shared ledger, then lays the typing over
// them. With 5 held and 7 typed for an ingredient, m_heldCounts says "5" and m_counts "7".
// Ingredients the answer does not list keep what was held before.
void CountEditor::take(const api::StocktakeFull &stocktake)
{
    for (const api::StocktakeItem &item : stocktake.items) {
        const QString &id = item.orgIngredientId;
        // An absent quantity means not counted and clears the line; a counted 0 is a value and is
        // held as "0".
        if (item.countedQty) {
            m_heldCounts.insert(id, state::jsNumberString(*item.countedQty));
            m_ledger->held.insert(id);
        } else {
            m_heldCounts.remove(id);
            m_ledger->held.remove(id);
        }
        if (item.varianceReason && !item.varianceReason->isEmpty())
            m_heldReasons.insert(id, *item.varianceReason);
        else
            m_heldReasons.remove(id);
    }
    // The typing here stands over the newer figures, line by line: the first keystroke does not
    // stop the service's answers, so another counter's lines keep arriving beside it.
    m_counts = m_heldCounts;
    m_reasons = m_heldReasons;
    for (auto it = m_edits.typed.cbegin(); it != m_edits.typed.cend(); ++it) {
        m_counts.insert(it.key(), it->count);
        m_reasons.insert(it.key(), it->reason);
    }
}

// Starts again from the held figures, so a line no longer among the edits falls back to the
// service's value instead of keeping its old typing.
void CountEditor::showEdits()
{
    m_counts = m_heldCounts;
    m_reasons = m_heldReasons;
    for (auto it = m_edits.typed.cbegin(); it != m_edits.typed.cend(); ++it) {
        m_counts.insert(it.key(), it->count);
        m_reasons.insert(it.key(), it->reason);
    }
    refreshRows();
}

void CountEditor::follow()
{
    const auto answer = m_watcher.watch(stocktakeProvider(m_id));
    const api::StocktakeFull *stocktake = answer.value();
    // Worked out before m_answer is set below; afterwards the first answer could not be told from
    // a later one.
    const bool first = !m_answer && stocktake;
    // Compared by address, so the same answer seen again is not taken twice. m_answer holds a copy
    // and does not depend on the watched one.
    if (stocktake && stocktake != m_taken) {
        m_taken = stocktake;
        m_answer = std::make_shared<const api::StocktakeFull>(*stocktake);
        take(*stocktake);
    }
    applyAnswer(answer.hasError() && !answer.isLoading(), answer.isLoading());
    // The lines left unsaved here earlier come back once the count is known. The first answer
    // itself sends nothing back: the lines it holds are the service's own already.
    if (first)
        load(noLines());
}

// edit() stores m_entries before it writes the draft, so its own write compares equal and ends
// here; a list set from elsewhere is parsed and drawn again.
void CountEditor::changed(const QString &key)
{
    (void)key;
    const QVariantList entries = draft().value(countKeys::lines);
    // The editor's own edit was read already.
    if (entries == m_entries)
        return;
    m_entries = entries;
    m_edits = countEditsOf(entries);
    showEdits();
}

// m_entries and m_edits are brought up to date before the draft is written, because changed()
// compares against m_entries. Once the count is closed, typing is dropped.
void CountEditor::edit(const QString &id, const CountTyped &typed)
{
    if (m_closed)
        return;
    m_entries = withCountEntry(m_entries, m_edits, id, typed);
    // withCountEntry was given the edits as they were, and a new ingredient goes at the end: the
    // third entry gets index 2.
    if (!m_edits.index.contains(id))
        m_edits.index.insert(id, int(m_entries.size()) - 1);
    m_edits.typed.insert(id, typed);
    m_counts.insert(id, typed.count);
    m_reasons.insert(id, typed.reason);
    (void)draft().setValue(countKeys::lines, m_entries);
}

// An entry holds count and reason together, so the reason shown goes along with the new count.
// Text equal to what is shown makes no entry; an uncounted line reads as empty, so clearing it
// changes nothing.
void CountEditor::setCount(const QString &id, const QString &typed)
{
    if (m_counts.value(id) == typed)
        return;
    edit(id, {typed, m_reasons.value(id)});
    lineEdited(id);
}

void CountEditor::setReason(const QString &id, const QString &code)
{
    if (m_reasons.value(id) == code)
        return;
    edit(id, {m_counts.value(id), code});
    lineEdited(id);
}

// Errors are kept by position in the entries, not by ingredient. A line without an entry has no
// position and so no error.
std::optional<QString> CountEditor::refusal(const QString &id) const
{
    const int at = m_edits.index.value(id, -1);
    if (at < 0)
        return std::nullopt;
    return draft().entryError(countKeys::lines.name(), at, countLineKeys::count.name());
}

void CountEditor::discarded()
{
    // Read again: what the service holds now fills the lines dropped.
    state::markStale(m_container, {paths::stocktake(m_id)});
}

// Says whether the action in m_next may go; nothing goes before the first answer or after closing.
// Finalise checks m_rows, not just the typed lines, and stops with a toast if a reason is missing.
bool CountEditor::prepare()
{
    if (m_closed || !m_answer)
        return false;
    if (m_next == Action::Finalize) {
        const QStringList missing = missingReasons(m_rows, m_counts, m_reasons, threshold(),
                                                   *m_container.read(state::catalogPortProvider));
        if (!missing.isEmpty()) {
            const state::Translator t = m_container.read(state::tProvider);
            kit::DashToast::error(this, t(QStringLiteral("inventory.stocktakes.finalizeBlocked")));
            return false;
        }
        return true;
    }
    // A pause with nothing to send (a line that reads as no count) sends nothing.
    return m_next == Action::Cancel
           || !countLinesToSend(m_entries, m_ledger->rowIds, m_ledger->held).isEmpty();
}

// Builds the write for the action in m_next. For finalise the lines come first and the closing
// call second, so the last typing is in the count when it closes.
std::optional<pages::FormSave> CountEditor::saving()
{
    // Noted here because run() sets m_next back to Lines as soon as save() returns, while the
    // request may still be under way; finished() needs to know what was sent.
    m_running = m_next;
    m_sending = countLinesToSend(m_entries, m_ledger->rowIds, m_ledger->held);
    m_refusedLine.clear();
    const QPointer<CountEditor> self(this);
    const pages::FormSave lines
        = [id = m_id, self](std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
              return sendLines(std::move(api), std::move(body), id, self);
          };
    if (m_running == Action::Lines) {
        m_spec.stale = stale::countLines(m_id);
        return lines;
    }
    m_spec.stale = stale::stock();
    // Finalise passes on m_onDone, cancel passes none, so a cancelled count opens no report.
    const std::function<void()> after
        = closedCount(&m_container, m_id, m_running == Action::Finalize ? m_onDone : nullptr);
    if (m_running == Action::Cancel)
        return pages::FormSave(
            [id = m_id, after](std::shared_ptr<api::DashboardApi> api, boost::json::object) {
                return sendCancel(std::move(api), id, after);
            });
    // Kept across presses: a retry sends only what did not go through.
    if (!m_finalizeSave) {
        pages::FormWrite save{{QStringLiteral("items")}, lines};
        pages::FormWrite finalize{
            {}, [id = m_id, after](std::shared_ptr<api::DashboardApi> api, boost::json::object) {
                return sendFinalize(std::move(api), id, after);
            }};
        m_finalizeSave = pages::severalWrites({std::move(save), std::move(finalize)});
    }
    return m_finalizeSave;
}

void CountEditor::run(Action action)
{
    // One save at a time: pressed while the typing's save runs, it goes once that one has ended.
    if (busy()) {
        // A later press replaces an earlier one; stateChanged() runs the one left.
        m_owed = action;
        refreshStatus();
        return;
    }
    m_owed.reset();
    // The lines a refusal holds back do not hold back leaving the count.
    if (action == Action::Cancel)
        editedBeside();
    // Set just for this call: prepare() and saving() read it, and a save started by a typing pause
    // must find Lines.
    m_next = action;
    save();
    m_next = Action::Lines;
    refreshStatus();
}

// Updates the ledger when the lines are accepted, without waiting for finished(), so it is right
// even if the finalise after them fails. A line sent without a quantity was a clearing and leaves
// the set.
void CountEditor::linesTaken(const api::UpsertItemsRequest &sent)
{
    for (const api::ItemCountInput &line : sent.items) {
        if (line.countedQty)
            m_ledger->held.insert(line.orgIngredientId);
        else
            m_ledger->held.remove(line.orgIngredientId);
    }
}

// Picks the line an error belongs under. A single line refused without being named is that line;
// with three sent and none named, m_refusedLine stays empty and the message goes to the page.
void CountEditor::linesRefused(const api::UpsertItemsRequest &sent,
                               const std::exception_ptr &failure)
{
    m_refusedLine.clear();
    if (!isRefusal(failure))
        return;
    // The line the refusal names, else the one line sent.
    if (const api::ApiException *answer = api::apiExceptionOf(failure); answer && answer->details())
        if (const auto *vars = answer->details()->if_contains("vars"); vars && vars->is_object())
            if (const auto *id = vars->as_object().if_contains("org_ingredient_id");
                id && id->is_string())
                m_refusedLine = QString::fromUtf8(id->as_string().c_str());
    if (m_refusedLine.isEmpty() && sent.items.size() == 1)
        m_refusedLine = sent.items.front().orgIngredientId;
}

// An empty m_refusedLine, or one no longer among the edits, finds no index, and the text goes
// where the page puts it.
void CountEditor::failureTold(const QString &text)
{
    const int at = m_edits.index.value(m_refusedLine, -1);
    if (at < 0) {
        FormPage::failureTold(text);
        return;
    }
    // Under its line, as the host puts a field's.
    draft().refuse(countKeys::lines.name(), text, at, countLineKeys::count.name());
    lineEdited(m_refusedLine);
}

// After finalise or cancel the editor is closed and emptied. After a line save the taken figures
// become the held ones and the draft is rebuilt. Say line A was sent and B typed meanwhile: the
// refill empties the draft, then B alone is set back as unsaved.
void CountEditor::finished(const QString &toast)
{
    FormPage::finished(toast);
    if (m_running != Action::Lines) {
        m_closed = true;
        m_refresh->stop();
        refill(noLines());
        return;
    }
    // Taken lines show as typed; what was typed since, or not sent, is still to save.
    const CountEdits edits = countEditsOf(m_entries);
    for (const api::ItemCountInput &line : m_sending) {
        const CountTyped typed = edits.typed.value(line.orgIngredientId);
        if (line.countedQty) {
            m_heldCounts.insert(line.orgIngredientId, typed.count);
            m_heldReasons.insert(line.orgIngredientId, typed.reason);
        } else {
            m_heldCounts.remove(line.orgIngredientId);
            m_heldReasons.remove(line.orgIngredientId);
        }
    }
    // Has to come before m_sending is cleared and the draft is refilled with no lines.
    const QVariantList kept = countEntriesAfterSave(m_entries, m_sending, m_ledger->held);
    m_sending.clear();
    refill(noLines());
    if (!kept.isEmpty())
        (void)draft().setValue(countKeys::lines, kept);
}

// The translated message is kept in m_said with the number it was made for, and made again when
// the number of typed lines changes. With nothing unsaved it is not needed.
pages::FormPage::BarState CountEditor::barState() const
{
    BarState state = FormPage::barState();
    state.isNew = false;
    if (!state.dirty)
        return state;
    if (const int count = int(m_edits.typed.size()); count != m_said.first) {
        state::TranslateOptions options;
        options.args["count"] = std::to_string(count);
        m_said = {count, m_container.read(state::tProvider)(
                             QStringLiteral("inventory.stocktakes.unsavedCounts"), options)};
    }
    state.message = m_said.second;
    return state;
}

void CountEditor::stateChanged()
{
    FormPage::stateChanged();
    refreshStatus();
    // An action pressed while a save ran goes once it has ended, after the host is done with it.
    if (m_owed && !busy())
        QTimer::singleShot(0, this, [this] {
            // Asked again because several of these calls can be waiting: the first run() clears
            // m_owed, and the next then finds nothing to do.
            if (m_owed && !busy())
                run(*m_owed);
        });
}

void CountEditor::remember() const
{
    QVariantMap values;
    values.insert(QStringLiteral("search"), m_memo.search);
    values.insert(QStringLiteral("category"), m_memo.category.value_or(QString()));
    values.insert(QStringLiteral("filter"), m_memo.filter);
    m_container.read(state::dashListMemoryProvider)->remember(memoryKey(m_id), values);
}

// With nothing remembered, as after closedCount, the search is empty and the filter is "all".
void CountEditor::restore()
{
    const state::DashMemo memo
        = m_container.read(state::dashListMemoryProvider)->recall(memoryKey(m_id));
    m_memo.search = memo.getOr<QString>(QStringLiteral("search"), QString());
    m_memo.category = memo.string(QStringLiteral("category"));
    m_memo.filter = memo.getOr<QString>(QStringLiteral("filter"), QStringLiteral("all"));
}

} // namespace velto::inventory
