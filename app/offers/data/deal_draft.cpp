#include "offers/data/deal_draft.h"

#include "offers/data/offers_format.h"

#include <algorithm>
#include <cmath>

namespace velto::offers {

namespace json = boost::json;

namespace {

std::optional<QString> poolError(const PoolEntryDraft &entry)
{
    return entry.targetId().isEmpty() ? std::optional(QStringLiteral("deals.errors.poolTarget"))
                                      : std::nullopt;
}

bool within(const std::optional<qint64> &value, qint64 low, qint64 high)
{
    return value && *value >= low && *value <= high;
}

} // namespace

BranchState branchStateOf(const BranchStates &states, const QString &branchId)
{
    for (const auto &[id, state] : states) {
        if (id == branchId)
            return state;
    }
    return BranchState::Inherit;
}

BranchStates withBranchState(BranchStates states, const QString &branchId, BranchState state)
{
    const auto held = std::find_if(states.begin(), states.end(),
                                   [&](const auto &entry) { return entry.first == branchId; });
    if (state == BranchState::Inherit) {
        if (held != states.end())
            states.erase(held);
    } else if (held != states.end()) {
        held->second = state;
    } else {
        states.push_back({branchId, state});
    }
    return states;
}

std::optional<qint64> wholeNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const double value = offersNumber(trimmed);
    if (!isWhole(value) || std::fabs(value) >= 9.0e15)
        return std::nullopt;
    return static_cast<qint64>(value);
}

PoolEntryDraft PoolEntryDraft::empty(PoolTarget target)
{
    PoolEntryDraft entry;
    entry.key = newOffersKey(QStringLiteral("p"));
    entry.target = target;
    return entry;
}

PoolEntryDraft PoolEntryDraft::fromWire(const api::DealPoolEntry &entry)
{
    PoolEntryDraft draft = empty();
    draft.target = entry.categoryId && !entry.categoryId->isEmpty() ? PoolTarget::Category
                                                                    : PoolTarget::Item;
    draft.menuItemId = entry.menuItemId.value_or(QString());
    draft.categoryId = entry.categoryId.value_or(QString());
    draft.sizeLabel = entry.sizeLabel.value_or(QString());
    return draft;
}

api::DealPoolEntry PoolEntryDraft::toWire() const
{
    api::DealPoolEntry out;
    if (target == PoolTarget::Item)
        out.menuItemId = menuItemId;
    else
        out.categoryId = categoryId;
    if (!sizeLabel.isEmpty())
        out.sizeLabel = sizeLabel;
    out.explicitNulls = {QStringLiteral("menu_item_id"), QStringLiteral("category_id"),
                         QStringLiteral("size_label")};
    return out;
}

DealDraft DealDraft::empty()
{
    DealDraft draft;
    draft.pool = {PoolEntryDraft::empty()};
    return draft;
}

DealDraft DealDraft::fromWire(const api::DealRule &rule)
{
    DealDraft draft;
    const bool buyGet = rule.kind == QLatin1String("buy_get");
    draft.kind = buyGet ? QStringLiteral("buy_get") : QStringLiteral("n_for_price");
    draft.name = rule.name;
    const json::value translations(rule.nameTranslations);
    draft.nameAr = arabicOf(&translations).value_or(QString());
    draft.qty = QString::number(rule.qty);
    draft.price = buyGet ? QString() : moneyOut(rule.price);
    draft.getQty = rule.getQty ? QString::number(*rule.getQty) : QStringLiteral("1");
    draft.getPercent = rule.getPercent ? QString::number(*rule.getPercent) : QStringLiteral("100");
    draft.maxPerOrder = rule.maxPerOrder && *rule.maxPerOrder != 0
                            ? QString::number(*rule.maxPerOrder)
                            : QString();
    draft.isActive = rule.isActive;
    for (const api::DealPoolEntry &entry : rule.pool)
        draft.pool.push_back(PoolEntryDraft::fromWire(entry));
    draft.useRewardPool = buyGet && !rule.rewardPool.isEmpty();
    for (const api::DealPoolEntry &entry : rule.rewardPool)
        draft.rewardPool.push_back(PoolEntryDraft::fromWire(entry));
    for (const api::SaleWindow &window : rule.windows)
        draft.windows.push_back(WindowDraft::fromWire(window));
    for (const api::DealBranchOverride &entry : rule.branchOverrides)
        draft.branches = withBranchState(draft.branches, entry.branchId,
                                         entry.isActive ? BranchState::On : BranchState::Off);
    return draft;
}

api::DealWrite DealDraft::toWire(qint64 sort) const
{
    api::DealWrite out;
    out.name = name.trimmed();
    out.nameTranslations = arabicTranslations(nameAr);
    out.kind = kind;
    out.qty = wholeNumber(qty).value_or(0);
    if (isNForPrice()) {
        out.price = moneyIn(price).piastres.value_or(0);
    } else {
        out.getQty = wholeNumber(getQty);
        out.getPercent = wholeNumber(getPercent);
    }
    if (!maxPerOrder.trimmed().isEmpty())
        out.maxPerOrder = wholeNumber(maxPerOrder);
    out.isActive = isActive;
    for (const PoolEntryDraft &entry : pool)
        out.pool.push_back(entry.toWire());
    if (!isNForPrice() && useRewardPool) {
        for (const PoolEntryDraft &entry : rewardPool)
            out.rewardPool.push_back(entry.toWire());
    }
    out.sort = sort;
    for (const WindowDraft &window : windows)
        out.windows.push_back(window.toWire());
    out.explicitNulls = {QStringLiteral("price"), QStringLiteral("get_qty"),
                         QStringLiteral("get_percent"), QStringLiteral("max_per_order")};
    return out;
}

bool DealErrors::isEmpty() const
{
    const auto none = [](const std::optional<QString> &error) { return !error; };
    return !name && !qty && !price && !getQty && !getPercent && !maxPerOrder && !poolEmpty
           && !rewardEmpty && std::all_of(pool.begin(), pool.end(), none)
           && std::all_of(rewardPool.begin(), rewardPool.end(), none)
           && std::all_of(windows.begin(), windows.end(),
                          [](const std::optional<WindowErrors> &e) { return !e || e->isEmpty(); });
}

DealErrors validateDeal(const DealDraft &draft)
{
    DealErrors errors;
    if (draft.name.trimmed().isEmpty())
        errors.name = QStringLiteral("deals.errors.required");
    const std::optional<qint64> qty = wholeNumber(draft.qty);
    if (draft.isNForPrice()) {
        if (!within(qty, 2, 20))
            errors.qty = QStringLiteral("deals.errors.qtyN");
        const TypedMoney price = moneyIn(draft.price);
        if (!price.isNumber() || *price.piastres < 0)
            errors.price = QStringLiteral("deals.errors.price");
    } else {
        if (!within(qty, 1, 20))
            errors.qty = QStringLiteral("deals.errors.qtyBuy");
        if (!within(wholeNumber(draft.getQty), 1, 20))
            errors.getQty = QStringLiteral("deals.errors.getQty");
        if (!within(wholeNumber(draft.getPercent), 1, 100))
            errors.getPercent = QStringLiteral("deals.errors.percent");
    }
    if (!draft.maxPerOrder.trimmed().isEmpty()) {
        const std::optional<qint64> limit = wholeNumber(draft.maxPerOrder);
        if (!limit || *limit < 1)
            errors.maxPerOrder = QStringLiteral("deals.errors.maxPerOrder");
    }
    if (draft.pool.isEmpty())
        errors.poolEmpty = QStringLiteral("deals.errors.poolEmpty");
    for (const PoolEntryDraft &entry : draft.pool)
        errors.pool.push_back(poolError(entry));
    if (!draft.isNForPrice() && draft.useRewardPool) {
        if (draft.rewardPool.isEmpty())
            errors.rewardEmpty = QStringLiteral("deals.errors.rewardEmpty");
        for (const PoolEntryDraft &entry : draft.rewardPool)
            errors.rewardPool.push_back(poolError(entry));
    }
    for (const WindowDraft &window : draft.windows) {
        const WindowErrors windowErrors = validateWindow(window);
        errors.windows.push_back(windowErrors.isEmpty() ? std::nullopt
                                                        : std::optional(windowErrors));
    }
    return errors;
}

QList<BranchChange> branchChanges(const BranchStates &initial, const BranchStates &current)
{
    QStringList ids;
    for (const auto &entry : initial)
        ids.push_back(entry.first);
    for (const auto &entry : current) {
        if (!ids.contains(entry.first))
            ids.push_back(entry.first);
    }
    QList<BranchChange> sets;
    QList<BranchChange> removals;
    for (const QString &id : ids) {
        const BranchState before = branchStateOf(initial, id);
        const BranchState after = branchStateOf(current, id);
        if (before == after)
            continue;
        if (after == BranchState::Inherit)
            removals.push_back({id, std::nullopt});
        else
            sets.push_back({id, after == BranchState::On});
    }
    return sets + removals;
}

} // namespace velto::offers
