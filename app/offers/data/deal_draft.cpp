#include "offers/data/deal_draft.h"

#include "offers/data/offers_format.h"

#include "api/client/model.h"
#include "state/forms/form_body.h"

#include <boost/json/serialize.hpp>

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

bool buyGetRecord(const json::object &record)
{
    const json::value *kind = record.if_contains("kind");
    return kind && kind->is_string() && kind->get_string() == "buy_get";
}

// A whole-number check of a count the form holds; none while the kind does not use it.
state::FieldCheckFunction countCheck(std::optional<bool> forNForPrice, qint64 low, qint64 high,
                                     const char *key)
{
    return [=](const QVariant &value, const state::FormDraft &draft) -> std::optional<QString> {
        if (forNForPrice && *forNForPrice != isNForPrice(draft))
            return std::nullopt;
        if (!within(wholeNumber(value.toString()), low, high))
            return QString::fromLatin1(key);
        return std::nullopt;
    };
}

// The record's count as typed text; the fallback when it has none (or 0, where 0 is none).
state::FieldRead countRead(const char *member, const char *fallback, bool zeroIsNone = false)
{
    return [=](const json::object &record) -> QVariant {
        const json::value *value = record.if_contains(member);
        if (value && value->is_int64() && !(zeroIsNone && value->get_int64() == 0))
            return QString::number(value->get_int64());
        return QString::fromLatin1(fallback);
    };
}

} // namespace

state::FormSpec dealForm()
{
    using Record = json::object;
    state::FormSpec spec;
    spec.fields = {
        state::textField(QStringLiteral("name"), QStringLiteral("deals.fields.name"))
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                if (value.toString().trimmed().isEmpty())
                    return QStringLiteral("deals.errors.required");
                return std::nullopt;
            }),
        state::textField(QStringLiteral("name-ar"), QStringLiteral("deals.fields.name"))
            .wireName(QStringLiteral("name_translations"))
            .readWith([](const Record &record) -> QVariant {
                return arabicOf(record.if_contains("name_translations")).value_or(QString());
            })
            .writeWith([](Record &body, const QVariant &value) {
                body["name_translations"] = arabicTranslations(value.toString());
            }),
        // Unknown kinds read as n for price.
        state::selectField(
            QStringLiteral("kind"), QStringLiteral("deals.fields.kind"),
            {state::fieldOption(QStringLiteral("n_for_price"),
                                QStringLiteral("deals.kind.nForPrice")),
             state::fieldOption(QStringLiteral("buy_get"), QStringLiteral("deals.kind.buyGet"))})
            .startingAt(QStringLiteral("n_for_price"))
            .readWith([](const Record &record) -> QVariant {
                return buyGetRecord(record) ? QStringLiteral("buy_get")
                                            : QStringLiteral("n_for_price");
            }),
        // The numbers go by the kind (DealDraft::toWire).
        state::numberField(QStringLiteral("qty"), QString())
            .notSent()
            .startingAt(QStringLiteral("2"))
            .readWith(countRead("qty", "0"))
            .check([](const QVariant &value, const state::FormDraft &draft) {
                return isNForPrice(draft)
                           ? countCheck(true, 2, 20, "deals.errors.qtyN")(value, draft)
                           : countCheck(false, 1, 20, "deals.errors.qtyBuy")(value, draft);
            }),
        state::moneyField(QStringLiteral("price"), QStringLiteral("deals.fields.price"))
            .notSent()
            .readWith([](const Record &record) -> QVariant {
                if (buyGetRecord(record))
                    return QString();
                const json::value *price = record.if_contains("price");
                return moneyOut(price && price->is_int64() ? std::optional(price->get_int64())
                                                           : std::nullopt);
            })
            .check(
                [](const QVariant &value, const state::FormDraft &draft) -> std::optional<QString> {
                    if (isNForPrice(draft) && !state::readAmount(value.toString()).ok())
                        return QStringLiteral("deals.errors.price");
                    return std::nullopt;
                }),
        state::numberField(QStringLiteral("get"), QStringLiteral("deals.fields.get"))
            .notSent()
            .startingAt(QStringLiteral("1"))
            .readWith(countRead("get_qty", "1"))
            .check(countCheck(false, 1, 20, "deals.errors.getQty")),
        state::numberField(QStringLiteral("percent"), QStringLiteral("deals.fields.getPercent"))
            .notSent()
            .startingAt(QStringLiteral("100"))
            .hint(QStringLiteral("deals.fields.percentHint"))
            .readWith(countRead("get_percent", "100"))
            .check(countCheck(false, 1, 100, "deals.errors.percent")),
        // Blank is no limit.
        state::numberField(QStringLiteral("max"), QStringLiteral("deals.fields.maxPerOrder"))
            .notSent()
            .hint(QStringLiteral("deals.fields.maxHint"))
            .readWith(countRead("max_per_order", "", true))
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                if (value.toString().trimmed().isEmpty())
                    return std::nullopt;
                const std::optional<qint64> limit = wholeNumber(value.toString());
                if (!limit || *limit < 1)
                    return QStringLiteral("deals.errors.maxPerOrder");
                return std::nullopt;
            }),
        state::switchField(QStringLiteral("use-reward"), QStringLiteral("deals.fields.rewardPool"))
            .notSent()
            .hint(QStringLiteral("deals.reward.hint"))
            .readWith([](const Record &record) -> QVariant {
                const json::value *reward = record.if_contains("reward_pool");
                return buyGetRecord(record) && reward && reward->is_array()
                       && !reward->get_array().empty();
            }),
        state::switchField(QStringLiteral("active"), QStringLiteral("deals.fields.active"))
            .wireName(QStringLiteral("is_active"))
            .startingAt(true),
        saleWindowsField(),
    };
    return spec;
}

bool isNForPrice(const state::FormDraft &general)
{
    return general.text(QStringLiteral("kind")) != QLatin1String("buy_get");
}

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
    for (const api::DealPoolEntry &entry : rule.pool)
        draft.pool.push_back(PoolEntryDraft::fromWire(entry));
    for (const api::DealPoolEntry &entry : rule.rewardPool)
        draft.rewardPool.push_back(PoolEntryDraft::fromWire(entry));
    for (const api::DealBranchOverride &entry : rule.branchOverrides)
        draft.branches = withBranchState(draft.branches, entry.branchId,
                                         entry.isActive ? BranchState::On : BranchState::Off);
    return draft;
}

api::DealWrite DealDraft::toWire(const state::FormDraft &general, qint64 sort) const
{
    // The counts by the kind, beside the members the form sends itself.
    json::object body = general.body();
    body["qty"] = wholeNumber(general.text(QStringLiteral("qty"))).value_or(0);
    body["sort"] = sort;
    const bool nForPrice = isNForPrice(general);
    const auto put = [&body](const char *member, std::optional<qint64> value) {
        if (value)
            body[member] = *value;
    };
    if (nForPrice) {
        put("price", general.piastres(QStringLiteral("price")).value_or(0));
    } else {
        put("get_qty", wholeNumber(general.text(QStringLiteral("get"))));
        put("get_percent", wholeNumber(general.text(QStringLiteral("percent"))));
    }
    const QString limit = general.text(QStringLiteral("max"));
    if (!limit.trimmed().isEmpty())
        put("max_per_order", wholeNumber(limit));
    api::DealWrite out = state::requestOf<api::DealWrite>(body);
    for (const PoolEntryDraft &entry : pool)
        out.pool.push_back(entry.toWire());
    if (!nForPrice && general.flag(QStringLiteral("use-reward"))) {
        for (const PoolEntryDraft &entry : rewardPool)
            out.rewardPool.push_back(entry.toWire());
    }
    // Each window's empty members go as null, which the body's own reading drops.
    out.windows = saleWindowsOf(general.value(QStringLiteral("windows")));
    out.explicitNulls = {QStringLiteral("price"), QStringLiteral("get_qty"),
                         QStringLiteral("get_percent"), QStringLiteral("max_per_order")};
    return out;
}

QString DealDraft::fingerprint() const
{
    const auto entries = [](const QList<PoolEntryDraft> &list) {
        json::array out;
        for (const PoolEntryDraft &entry : list)
            out.push_back(api::writeModel(entry.toWire()));
        return out;
    };
    json::array branchList;
    for (const auto &[id, state] : branches)
        branchList.push_back(json::array{json::string(id.toStdString()), int(state)});
    const json::object print{{"pool", entries(pool)},
                             {"reward_pool", entries(rewardPool)},
                             {"branches", std::move(branchList)}};
    return QString::fromStdString(json::serialize(print));
}

bool DealErrors::isEmpty() const
{
    const auto none = [](const std::optional<QString> &error) { return !error; };
    return !poolEmpty && !rewardEmpty && std::all_of(pool.begin(), pool.end(), none)
           && std::all_of(rewardPool.begin(), rewardPool.end(), none);
}

DealErrors validateDeal(const DealDraft &draft, const state::FormDraft &general)
{
    DealErrors errors;
    if (draft.pool.isEmpty())
        errors.poolEmpty = QStringLiteral("deals.errors.poolEmpty");
    for (const PoolEntryDraft &entry : draft.pool)
        errors.pool.push_back(poolError(entry));
    if (!isNForPrice(general) && general.flag(QStringLiteral("use-reward"))) {
        if (draft.rewardPool.isEmpty())
            errors.rewardEmpty = QStringLiteral("deals.errors.rewardEmpty");
        for (const PoolEntryDraft &entry : draft.rewardPool)
            errors.rewardPool.push_back(poolError(entry));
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
