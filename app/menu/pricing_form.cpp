#include "menu/pricing_form.h"

#include "menu/data/menu_queries.h"

#include "api/client/menu.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include <QPointer>
#include <QVBoxLayout>

#include <boost/json/array.hpp>

#include <QCoroTask>

#include <memory>
#include <vector>

namespace velto::menu {

namespace {

boost::json::object cellMember(const PricingDraft &draft, bool cleared)
{
    return {
        {"available", draft.available}, {"price", draft.price.toStdString()}, {"cleared", cleared}};
}

state::FormSpec pricingForm()
{
    auto cell = std::make_shared<state::FormSpec>();
    cell->fields = {
        state::textField(pricingCellKeys::cell, QString()),
        state::switchField(pricingCellKeys::available, QString()),
        state::textField(pricingCellKeys::price, QString()),
        state::switchField(pricingCellKeys::cleared, QString()),
    };
    state::FormSpec spec;
    // Each cell is a member of its own, so that a write is sent only while its cell changed.
    spec.fields = {state::subFormsField(pricingKeys::cells, QString(), cell).notSent()};
    spec.finishBody = [](boost::json::object &body, const state::FormDraft &draft) {
        const PricingEdits edits(draft.value(pricingKeys::cells));
        for (auto it = edits.drafts().begin(); it != edits.drafts().end(); ++it)
            body[it.key().toStdString()] = cellMember(*it, edits.clearedKeys().contains(it.key()));
    };
    return spec;
}

QString unsavedText(const state::Translator &t, int count)
{
    state::TranslateOptions options;
    options.count = count;
    options.args["count"] = count;
    return t(QStringLiteral("menu.pricing.unsavedN"), options);
}

QCoro::Task<pages::FormSaved> sendCell(std::shared_ptr<api::DashboardApi> api, PendingCell cell,
                                       QString branchId, QPointer<PricingForm> form)
{
    // A cell that needs no request is stored as it is.
    if (const std::optional<CellPlan> plan = planCell(cell, branchId)) {
        if (plan->put)
            (void)co_await api->menu().putPriceOverride(plan->request);
        else
            co_await api->menu().deletePriceOverride(plan->request);
    }
    // Stored, whatever the other cells of the save do.
    if (form)
        form->wentThrough(cell.key, cell.draft);
    co_return pages::FormSaved{};
}

pages::FormHostSpec pricingHost(const state::Translator &t)
{
    pages::FormHostSpec spec;
    spec.name = QStringLiteral("menu-pricing-form");
    spec.stale = stale::pricingOverrides();
    spec.writesFailedTitle = [t](std::size_t saved, std::size_t failed) {
        state::TranslateOptions counts;
        counts.args["ok"] = saved;
        counts.args["failed"] = failed;
        return t(QStringLiteral("menu.pricing.savedPartial"), counts);
    };
    return spec;
}

boost::json::object noCells()
{
    return {{pricingKeys::cells.name().toStdString(), boost::json::array()}};
}

} // namespace

PricingForm::PricingForm(platform::ProviderContainer &container, PricingFormHooks hooks,
                         QWidget *parent)
    : FormPage(
        container, pricingForm(), pricingHost(container.read(state::tProvider)),
        [&container] {
            const state::Translator t = container.read(state::tProvider);
            pages::FormPageSpec page;
            page.texts.discard = t(QStringLiteral("menu.pricing.discard"));
            return page;
        }(),
        parent)
    , m_hooks(std::move(hooks))
{
    column()->setSpacing(0);
    load(noCells());
}

pages::FormPage::BarState PricingForm::barState() const
{
    BarState state = FormPage::barState();
    if (!state.dirty)
        return state;
    // Worded again only when the count changes: most keys keep it.
    if (const int count = unsavedCount(); count != m_said.first)
        m_said = {count, unsavedText(m_container.read(state::tProvider), count)};
    state.message = m_said.second;
    return state;
}

void PricingForm::placeFrame(QWidget *frame)
{
    // Before the column's closing stretch.
    column()->insertWidget(column()->count() - 1, frame);
}

void PricingForm::edit(const PricingEdits &edits)
{
    m_edits = edits;
    m_told = edits.entries();
    draft().setValue(pricingKeys::cells, m_told);
}

void PricingForm::trim(const PricingEdits &edits)
{
    m_edits = edits;
    draft().assign(pricingKeys::cells, edits.entries());
}

int PricingForm::unsavedCount() const
{
    int count = m_edits.count();
    for (auto it = m_through.begin(); it != m_through.end(); ++it) {
        const auto now = m_edits.drafts().constFind(it.key());
        if (now != m_edits.drafts().constEnd() && *now == *it)
            --count;
    }
    return count;
}

bool PricingForm::unsaved(const QString &key) const
{
    const auto now = m_edits.drafts().constFind(key);
    if (now == m_edits.drafts().constEnd())
        return false;
    const auto sent = m_through.constFind(key);
    return sent == m_through.constEnd() || !(*sent == *now);
}

std::optional<QString> PricingForm::refusal(const QString &key) const
{
    const int index = m_edits.indexOf(key);
    if (index < 0)
        return std::nullopt;
    return draft().entryError(pricingKeys::cells, index, pricingCellKeys::price);
}

void PricingForm::refuse(const QString &key, const QString &reason)
{
    if (const int index = m_edits.indexOf(key); index >= 0)
        draft().refuse(pricingKeys::cells.name(), reason, index, pricingCellKeys::price.name());
}

void PricingForm::wentThrough(const QString &key, const PricingDraft &sent)
{
    m_through.insert(key, sent);
}

QVariantList PricingForm::keptAfterSave() const
{
    // What changed while the save ran stays an edit once the sent ones are settled.
    const boost::json::object &body = m_sentBody;
    PricingEdits kept;
    for (const QVariant &entry : m_edits.entries()) {
        const QString key = entry.toMap().value(pricingCellKeys::cell.name()).toString();
        const PricingDraft draft = m_edits.drafts().value(key);
        const bool cleared = m_edits.clearedKeys().contains(key);
        const boost::json::value *sent = body.if_contains(key.toStdString());
        if (!sent || *sent != boost::json::value(cellMember(draft, cleared)))
            kept.put(key, draft, cleared);
    }
    return kept.entries();
}

bool PricingForm::readCells()
{
    const QVariant held = draft().value(pricingKeys::cells.name());
    if (held.toList() == m_edits.entries())
        return false;
    m_edits = PricingEdits(held.toList());
    return true;
}

void PricingForm::stateChanged()
{
    // Told before `changed`: the bar counts the cells as the draft holds them now.
    readCells();
    FormPage::stateChanged();
}

void PricingForm::changed(const QString &)
{
    readCells();
    // A discard or a save replaced the cells the page edited itself or was last told of.
    const bool replaced = m_edits.entries() != m_told;
    m_told = m_edits.entries();
    if (m_edits.count() == 0)
        m_through.clear();
    if (m_hooks.changed)
        m_hooks.changed(replaced);
}

bool PricingForm::prepare()
{
    // The page's own check refused these very cells: as after the host's own refusal, the
    // reasons stand where they are and the refused cell takes the keyboard again.
    if (m_checkRefused && *m_checkRefused == m_edits.entries()) {
        if (m_hooks.reveal)
            m_hooks.reveal();
        return false;
    }
    m_checkRefused.reset();
    std::optional<std::pair<QList<PendingCell>, QString>> next
        = m_hooks.prepare ? m_hooks.prepare() : std::nullopt;
    if (!next) {
        if (draft().firstEntryError(pricingKeys::cells))
            m_checkRefused = m_edits.entries();
        return false;
    }
    m_pending = std::move(next->first);
    if (m_branchId != next->second)
        m_writes.reset();
    m_branchId = std::move(next->second);
    return true;
}

std::optional<pages::FormSave> PricingForm::saving()
{
    // The cells in the order sent, then in the order of the entries their refusals stand under.
    QStringList cells;
    for (const PendingCell &cell : m_pending)
        cells << cell.key;
    for (const QVariant &entry : m_edits.entries())
        cells << entry.toMap().value(pricingCellKeys::cell.name()).toString();
    // The same cells again: the writes that went through are not sent again.
    if (!m_writes || m_writesFor != cells) {
        std::vector<pages::FormWrite> writes;
        for (const PendingCell &cell : m_pending) {
            pages::FormWrite write;
            write.members = {cell.key};
            write.label = cell.label;
            write.send = [cell, branchId = m_branchId, form = QPointer<PricingForm>(this)](
                             std::shared_ptr<api::DashboardApi> api, boost::json::object) {
                return sendCell(std::move(api), cell, branchId, form);
            };
            write.field = pricingKeys::cells.name();
            write.entry = m_edits.indexOf(cell.key);
            write.entryField = pricingCellKeys::price.name();
            writes.push_back(std::move(write));
        }
        m_writes = pages::severalWrites(std::move(writes), pages::FormWritesMode::EachOnItsOwn);
        m_writesFor = cells;
    }
    state::TranslateOptions count;
    count.count = int(m_pending.size());
    count.args["count"] = int(m_pending.size());
    m_spec.successText
        = m_container.read(state::tProvider)(QStringLiteral("menu.pricing.savedN"), count);
    // The body the host sends next: what the cells held then, for the edits made meanwhile.
    m_sentBody = draft().body();
    return m_writes;
}

void PricingForm::reveal(const QString &key)
{
    (void)key;
    if (m_hooks.reveal)
        m_hooks.reveal();
}

void PricingForm::failureTold(const QString &text)
{
    // Cells refused one by one say why under themselves; the host's field names none of them.
    if (!draft().firstEntryError(pricingKeys::cells))
        FormPage::failureTold(text);
}

void PricingForm::finished(const QString &toast)
{
    FormPage::finished(toast);
    const QVariantList kept = keptAfterSave();
    m_writes.reset();
    m_through.clear();
    // The stored cells are no edits any more; those changed meanwhile still are.
    refill(noCells());
    if (!kept.isEmpty())
        draft().setValue(pricingKeys::cells, kept);
}

} // namespace velto::menu
