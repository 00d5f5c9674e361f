/*
 * Declares the deal dialog's fields with their reading, checks and wire names, and turns the
 * filled form into what a save sends. A record enters through the fields' readers, is held as
 * typed text and lists, and leaves as a body to which writeCounts adds the numbers of the chosen
 * kind; dealWrite makes the request from that body. Branch switches take a path of their own:
 * withBranchLines or branchLines lays out one line a branch, and branchChanges compares such lines
 * with the held overrides. Check the form before dealWrite, since writeCounts reports no error of
 * its own.
 */
#include "offers/data/deal_draft.h"

#include "offers/data/offers_format.h"

#include "api/client/model.h"
#include "state/format/number_kinds.h"
#include "state/forms/form_body.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace velto::offers {

namespace json = boost::json;

namespace {

// Both ends belong to the range, and a missing value is outside it, so text that did not read
// fails a count check without a test of its own.
bool within(const std::optional<qint64> &value, qint64 low, qint64 high)
{
    return value && *value >= low && *value <= high;
}

bool buyGetRecord(const json::object &record)
{
    // A missing kind, or one that is no string, is not buy-and-get, so such a record falls to n
    // for price, as isNForPrice decides for the form.
    const json::value *kind = record.if_contains("kind");
    return kind && kind->is_string() && kind->get_string() == "buy_get";
}

// A whole-number check of a count the form holds; none while the kind does not use it.
state::FieldCheckFunction countCheck(std::optional<bool> forNForPrice, qint64 low, qint64 high,
                                     const char *key)
{
    // The captures are copies because the check outlives this call inside the form's spec; key is
    // copied as a pointer only, so pass a string literal.
    return [=](const QVariant &value, const state::FormDraft &draft) -> std::optional<QString> {
        // A count of the other kind may hold any text without blocking the save, since writeCounts
        // does not send it. With no kind given, the check applies to both.
        if (forNForPrice && *forNForPrice != isNForPrice(draft))
            return std::nullopt;
        // The grammar's reason comes first, as it tells more than the range message. A percent of
        // 150 reads well, passes this step and is then refused by the range 1 to 100 with the key
        // handed in.
        if (auto why
            = grammarRefusal(state::NumberKind::Whole, state::readWhole(value.toString()).refusal))
            return why;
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
        // With zeroIsNone a stored 0 takes the fallback too: max_per_order 0 becomes blank text,
        // while 5 becomes "5". A member that is not a signed integer also takes the fallback.
        if (value && value->is_int64() && !(zeroIsNone && value->get_int64() == 0))
            return QString::number(value->get_int64());
        return QString::fromLatin1(fallback);
    };
}

// One pool entry's members: its target and the id it names (the other id empty), the size.
std::shared_ptr<const state::FormSpec> poolEntryForm()
{
    using Record = json::object;
    // Built on first use and then shared by the pool and the reward pool, so both lists read and
    // check their entries alike. It is const because both fields point at the same object.
    static const std::shared_ptr<const state::FormSpec> spec = [] {
        // A filled category_id decides the target, since the target itself is not sent. A record
        // with both ids therefore reads as a category entry, and the item's reader leaves its id
        // blank to match.
        const auto categoryRecord = [](const Record &record) {
            const json::value *id = record.if_contains("category_id");
            return id && id->is_string() && !id->get_string().empty();
        };
        const auto stringOf = [](const Record &record, const char *member) {
            const json::value *value = record.if_contains(member);
            return value && value->is_string() ? QString::fromUtf8(
                       value->get_string().data(), qsizetype(value->get_string().size()))
                                               : QString();
        };
        // A target left unpicked: the entry names nothing.
        const auto picked = [](const char *target) {
            // The check is made for one target and is silent while the entry has the other, so an
            // entry with nothing picked gets one error, under the select that its target uses.
            return [target](const QVariant &value,
                            const state::FormDraft &entry) -> std::optional<QString> {
                if (entry.text(QStringLiteral("target")) == QLatin1String(target)
                    && value.toString().isEmpty())
                    return QStringLiteral("deals.errors.poolTarget");
                return std::nullopt;
            };
        };
        auto out = std::make_shared<state::FormSpec>();
        out->fields = {
            state::textField(dealKeys::key, QString())
                .notSent()
                .readWith(
                    [](const Record &) -> QVariant { return newOffersKey(QStringLiteral("p")); }),
            state::selectField(
                dealKeys::target, QStringLiteral("deals.pool.target"),
                {state::fieldOption(QStringLiteral("item"), QStringLiteral("combos.choice.item")),
                 state::fieldOption(QStringLiteral("category"),
                                    QStringLiteral("combos.choice.category"))})
                .notSent()
                .segmented()
                .startingAt(QStringLiteral("item"))
                .readWith([categoryRecord](const Record &record) -> QVariant {
                    return categoryRecord(record) ? QStringLiteral("category")
                                                  : QStringLiteral("item");
                }),
            // A category entry's leftover item id is not its target: it goes as null.
            state::providerSelectField(dealKeys::item, QStringLiteral("combos.choice.item"))
                .placeholder(QStringLiteral("combos.choice.pickItem"))
                .wireName(QStringLiteral("menu_item_id"))
                .emptyAs(state::EmptyAs::Null)
                .readWith([categoryRecord, stringOf](const Record &record) -> QVariant {
                    return categoryRecord(record) ? QString() : stringOf(record, "menu_item_id");
                })
                .check(picked("item")),
            state::providerSelectField(dealKeys::category, QStringLiteral("combos.choice.category"))
                .placeholder(QStringLiteral("combos.choice.pickCategory"))
                .wireName(QStringLiteral("category_id"))
                .emptyAs(state::EmptyAs::Null)
                .check(picked("category")),
            // Empty: any size.
            state::providerSelectField(dealKeys::size, QStringLiteral("deals.pool.size"))
                .placeholder(QStringLiteral("deals.pool.anySize"))
                .wireName(QStringLiteral("size_label"))
                .emptyAs(state::EmptyAs::Null),
        };
        return std::shared_ptr<const state::FormSpec>(std::move(out));
    }();
    return spec;
}

std::optional<QString> listCheck(const QVariant &value, const char *key)
{
    // A value that is no list converts to an empty one and is refused as well.
    return value.toList().isEmpty() ? std::optional(QString::fromLatin1(key)) : std::nullopt;
}

bool rewardInUse(const state::FormDraft &form)
{
    // The switch alone is not enough: it may still be on after the kind was changed to n for
    // price, and the reward pool must not count then.
    return !isNForPrice(form) && form.flag(QStringLiteral("use-reward"));
}

// The counts by the kind, beside the members the fields send themselves.
void writeCounts(json::object &body, const state::FormDraft &form)
{
    // qty belongs to both kinds, so it is always written. The fallback of 0 is not reached after
    // the checks, which refuse a qty that does not read.
    body["qty"] = wholeNumber(form.value(dealKeys::qty)).value_or(0);
    // An empty value leaves its member out of the body instead of writing a zero. dealWrite names
    // the members that can be missing this way in its explicit nulls, so keep the two in step.
    const auto put = [&body](const char *member, std::optional<qint64> value) {
        if (value)
            body[member] = *value;
    };
    // Text typed for one kind stays in the form when the kind changes, so the kind picks what
    // goes. A buy-and-get deal with "50" still in its price field sends get_qty and get_percent
    // but no price.
    if (isNForPrice(form)) {
        put("price", form.piastres(dealKeys::price).value_or(0));
    } else {
        put("get_qty", wholeNumber(form.value(dealKeys::get)));
        put("get_percent", wholeNumber(form.value(dealKeys::percent)));
    }
    const QString limit = form.value(dealKeys::max);
    // Blank means no limit, so nothing is written for it.
    if (!limit.trimmed().isEmpty())
        put("max_per_order", wholeNumber(limit));
}

// A list of the body's entries as the service's models; an entry's empty members go as null,
// which the entry's own reading drops.
template<class Entry> QList<Entry> entriesOf(const json::object &body, const char *member)
{
    // A missing member, or one that is no array, gives an empty list, and entries that are not
    // objects are skipped. The reward pool relies on this when it is not in use.
    QList<Entry> out;
    if (const json::value *entries = body.if_contains(member); entries && entries->is_array())
        for (const json::value &entry : entries->get_array())
            if (entry.is_object())
                out.push_back(state::requestOf<Entry>(entry.get_object()));
    return out;
}

// A branch's line: the branch, and whether the deal runs there (on, off, or as its own switch).
std::shared_ptr<const state::FormSpec> branchForm()
{
    static const std::shared_ptr<const state::FormSpec> spec = [] {
        auto out = std::make_shared<state::FormSpec>();
        out->fields = {
            state::textField(dealKeys::branch, QStringLiteral("combos.settings.branch"))
                .wireName(QStringLiteral("branch_id")),
            state::selectField(
                dealKeys::branchState, QStringLiteral("combos.col.status"),
                {state::fieldOption(QStringLiteral("inherit"),
                                    QStringLiteral("deals.branch.follow")),
                 state::fieldOption(QStringLiteral("on"), QStringLiteral("combos.settings.on")),
                 state::fieldOption(QStringLiteral("off"), QStringLiteral("combos.settings.off"))})
                .startingAt(QStringLiteral("inherit"))
                .readWith([](const json::object &record) -> QVariant {
                    // Null is how withBranchLines marks a branch without an override, so anything
                    // but a true or false reads as following the deal.
                    const json::value *active = record.if_contains("is_active");
                    if (!active || !active->is_bool())
                        return QStringLiteral("inherit");
                    return active->get_bool() ? QStringLiteral("on") : QStringLiteral("off");
                }),
        };
        return std::shared_ptr<const state::FormSpec>(std::move(out));
    }();
    return spec;
}

} // namespace

state::FormSpec dealForm()
{
    using Record = json::object;
    // Each call builds a new spec, but the entry and branch forms inside it are shared ones.
    state::FormSpec spec;
    spec.fields = {
        state::textField(dealKeys::name, QStringLiteral("deals.fields.name"))
            .placeholder(QStringLiteral("deals.namePlaceholder"))
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                if (value.toString().trimmed().isEmpty())
                    return QStringLiteral("deals.errors.required");
                return std::nullopt;
            }),
        state::textField(QStringLiteral("name-ar"), QStringLiteral("deals.fields.nameAr"))
            .wireName(QStringLiteral("name_translations"))
            .rightToLeft()
            .readWith([](const Record &record) -> QVariant {
                return arabicOf(record.if_contains("name_translations")).value_or(QString());
            })
            .writeWith([](Record &body, const QVariant &value) {
                body["name_translations"] = arabicTranslations(value.toString());
            }),
        // Unknown kinds read as n for price.
        state::selectField(
            dealKeys::kind, QStringLiteral("deals.fields.kind"),
            {state::fieldOption(QStringLiteral("n_for_price"),
                                QStringLiteral("deals.kind.nForPrice")),
             state::fieldOption(QStringLiteral("buy_get"), QStringLiteral("deals.kind.buyGet"))})
            .segmented()
            .startingAt(QStringLiteral("n_for_price"))
            .readWith([](const Record &record) -> QVariant {
                return buyGetRecord(record) ? QStringLiteral("buy_get")
                                            : QStringLiteral("n_for_price");
            }),
        // The numbers go by the kind (writeCounts).
        state::numberField(dealKeys::qty, QString())
            .notSent()
            .startingAt(QStringLiteral("2"))
            .mono()
            .labelFollows([](const state::FormDraft &draft) {
                return isNForPrice(draft) ? QStringLiteral("deals.fields.qtyN")
                                          : QStringLiteral("deals.fields.qtyBuy");
            })
            .readWith(countRead("qty", "0"))
            .check([](const QVariant &value, const state::FormDraft &draft) {
                // The kinds differ in the lowest count and in the message: a qty of 1 is fine for
                // buy-and-get but refused for n for price. The flag passed matches the kind just
                // tested, so countCheck does not skip here. A record without a qty reads as 0,
                // which both ranges refuse.
                return isNForPrice(draft)
                           ? countCheck(true, 2, 20, "deals.errors.qtyN")(value, draft)
                           : countCheck(false, 1, 20, "deals.errors.qtyBuy")(value, draft);
            }),
        state::moneyField(dealKeys::price, QStringLiteral("deals.fields.price"))
            .notSent()
            .mono()
            .readWith([](const Record &record) -> QVariant {
                // A price on a buy-and-get record is not shown, so switching the kind to n for
                // price starts from a blank price.
                if (buyGetRecord(record))
                    return QString();
                const json::value *price = record.if_contains("price");
                return moneyOut(price && price->is_int64()
                                    ? std::optional(api::Piastres(price->get_int64()))
                                    : std::nullopt);
            })
            .check(
                [](const QVariant &value, const state::FormDraft &draft) -> std::optional<QString> {
                    if (!isNForPrice(draft))
                        return std::nullopt;
                    const state::TypedAmount price = state::readAmount(value.toString());
                    // The grammar's reason is given when there is one; an amount that fails to
                    // read without one gets the general price message.
                    if (auto why = grammarRefusal(state::NumberKind::Money, price.refusal))
                        return why;
                    if (!price.ok())
                        return QStringLiteral("deals.errors.price");
                    return std::nullopt;
                }),
        state::numberField(dealKeys::get, QStringLiteral("deals.fields.get"))
            .notSent()
            .startingAt(QStringLiteral("1"))
            .mono()
            .readWith(countRead("get_qty", "1"))
            .check(countCheck(false, 1, 20, "deals.errors.getQty")),
        state::numberField(dealKeys::percent, QStringLiteral("deals.fields.getPercent"))
            .notSent()
            .startingAt(QStringLiteral("100"))
            .mono()
            .hint(QStringLiteral("deals.fields.percentHint"))
            .readWith(countRead("get_percent", "100"))
            .check(countCheck(false, 1, 100, "deals.errors.percent")),
        // Blank is no limit.
        state::numberField(dealKeys::max, QStringLiteral("deals.fields.maxPerOrder"))
            .notSent()
            .mono()
            .hint(QStringLiteral("deals.fields.maxHint"))
            .readWith(countRead("max_per_order", "", true))
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                // Blank must be let through before the number is read, because it is the valid way
                // to say no limit.
                if (value.toString().trimmed().isEmpty())
                    return std::nullopt;
                if (auto why = grammarRefusal(state::NumberKind::Whole,
                                              state::readWhole(value.toString()).refusal))
                    return why;
                const std::optional<qint64> limit = wholeNumber(value.toString());
                // A typed 0 is refused, not taken as no limit. A stored 0 does not end up here,
                // since the field's reader turns it into blank text.
                if (!limit || *limit < 1)
                    return QStringLiteral("deals.errors.maxPerOrder");
                return std::nullopt;
            }),
        state::switchField(QStringLiteral("use-reward"), QStringLiteral("deals.fields.rewardPool"))
            .notSent()
            .hint(QStringLiteral("deals.reward.hint"))
            .readWith([](const Record &record) -> QVariant {
                const json::value *reward = record.if_contains("reward_pool");
                // The record has no such switch, so it is worked out: on only for a buy-and-get
                // deal whose reward pool has at least one entry.
                return buyGetRecord(record) && reward && reward->is_array()
                       && !reward->get_array().empty();
            }),
        state::subFormsField(dealKeys::pool, QStringLiteral("deals.fields.pool"), poolEntryForm())
            .startingAt(QVariantList{PoolEntryDraft::empty().toEntry()})
            .check([](const QVariant &value, const state::FormDraft &) {
                // This asks only for an entry to be there. The blank entry the field starts with
                // is enough for it; whether that entry names an item or a category is checked by
                // the entry's own form.
                return listCheck(value, "deals.errors.poolEmpty");
            }),
        state::subFormsField(dealKeys::reward, QStringLiteral("deals.fields.rewardPool"),
                             poolEntryForm())
            .wireName(QStringLiteral("reward_pool"))
            .countingWhile(rewardInUse)
            .check([](const QVariant &value, const state::FormDraft &) {
                return listCheck(value, "deals.errors.rewardEmpty");
            }),
        // Each changed switch is a request of its own after the deal's.
        state::subFormsField(dealKeys::branches, QStringLiteral("deals.fields.branches"),
                             branchForm())
            .wireName(QStringLiteral("branch_overrides"))
            .notSent(),
        state::switchField(dealKeys::active, QStringLiteral("deals.fields.active"))
            .wireName(QStringLiteral("is_active"))
            .startingAt(true),
        saleWindowsField(),
    };
    spec.sideBySide = {{{QStringLiteral("name"), QStringLiteral("name-ar")}, 0},
                       {{QStringLiteral("qty"), QStringLiteral("price"), QStringLiteral("get"),
                         QStringLiteral("percent")},
                        0}};
    // The number fields are marked as not sent, so without this step the body would have neither
    // counts nor price.
    spec.finishBody = writeCounts;
    return spec;
}

bool isNForPrice(const state::FormDraft &form)
{
    // Anything but buy_get counts as n for price, an unset kind included, so the checks and
    // writeCounts have a kind to follow in every case.
    return form.value(dealKeys::kind) != QLatin1String("buy_get");
}

QString branchStateOf(const QList<api::DealBranchOverride> &overrides, const QString &branchId)
{
    // The first override of the branch decides; none at all means it follows the deal.
    for (const api::DealBranchOverride &entry : overrides)
        if (entry.branchId == branchId)
            return entry.isActive ? QStringLiteral("on") : QStringLiteral("off");
    return QStringLiteral("inherit");
}

json::object withBranchLines(json::object record, const QStringList &branchIds)
{
    // The overrides are indexed by branch first, then the lines are built from branchIds, which
    // sets their order and number. With branches A and B and one override, B false, the lines are
    // A null and B false, which the branch form reads as inherit and off. An override without
    // is_active is held as null.
    QHash<QString, json::value> held;
    if (const json::value *overrides = record.if_contains("branch_overrides");
        overrides && overrides->is_array())
        for (const json::value &entry : overrides->get_array())
            if (const json::object *values = entry.if_object())
                if (const json::value *id = values->if_contains("branch_id"); id && id->is_string())
                    held.insert(QString::fromUtf8(id->get_string().data(),
                                                  qsizetype(id->get_string().size())),
                                values->contains("is_active") ? values->at("is_active")
                                                              : json::value());
    json::array lines;
    for (const QString &id : branchIds)
        lines.push_back(json::object{{"branch_id", id.toStdString()},
                                     {"is_active", held.value(id, json::value())}});
    record["branch_overrides"] = std::move(lines);
    return record;
}

QVariantList branchLines(const QStringList &branchIds, const QVariant &chosen,
                         const QList<api::DealBranchOverride> &overrides)
{
    QHash<QString, QString> states;
    // A chosen state wins over the held one, so switches already changed survive when the list of
    // branches is laid out again. A chosen line for a branch not in branchIds is dropped, because
    // the result is built from branchIds alone.
    for (const QVariant &line : chosen.toList()) {
        const QVariantMap values = line.toMap();
        states.insert(values.value(dealKeys::branch.name()).toString(),
                      values.value(dealKeys::branchState.name()).toString());
    }
    QVariantList out;
    for (const QString &id : branchIds)
        out.push_back(QVariantMap{
            {dealKeys::branch.name(), id},
            {dealKeys::branchState.name(), states.value(id, branchStateOf(overrides, id))}});
    return out;
}

std::optional<qint64> wholeNumber(const QString &text)
{
    // Counts are whole numbers of the one grammar: Arabic-Indic digits and grouped thousands
    // read, a point, a sign or a decimal comma do not.
    const state::TypedValue<std::int64_t> read = state::readWhole(text);
    // Every refusal becomes nullopt here and its reason is lost; the checks that must show a
    // reason ask readWhole and grammarRefusal themselves.
    return read.ok() ? std::optional<qint64>(*read.value) : std::nullopt;
}

PoolEntryDraft PoolEntryDraft::empty(PoolTarget target)
{
    PoolEntryDraft entry;
    // Each entry gets a key of its own, even a blank one, so two blank rows can be told apart.
    // Both ids and the size stay empty.
    entry.key = newOffersKey(QStringLiteral("p"));
    entry.target = target;
    return entry;
}

PoolEntryDraft PoolEntryDraft::fromEntry(const QVariant &entry)
{
    // The names here must match those in dealKeys, which the entry form uses. A missing member
    // reads as empty text, and a target other than "category" as an item.
    const QVariantMap values = entry.toMap();
    PoolEntryDraft out;
    out.key = values.value(QStringLiteral("key")).toString();
    out.target = values.value(QStringLiteral("target")).toString() == QLatin1String("category")
                     ? PoolTarget::Category
                     : PoolTarget::Item;
    out.menuItemId = values.value(QStringLiteral("item")).toString();
    out.categoryId = values.value(QStringLiteral("category")).toString();
    out.sizeLabel = values.value(QStringLiteral("size")).toString();
    return out;
}

QVariantMap PoolEntryDraft::toEntry() const
{
    // Only the id of the current target is written. An entry switched to Category that still holds
    // item m1 along with category c1 gives a blank item and c1, so m1 is gone once the entry is
    // read back.
    return {{QStringLiteral("key"), key},
            {QStringLiteral("target"),
             target == PoolTarget::Category ? QStringLiteral("category") : QStringLiteral("item")},
            {QStringLiteral("item"), target == PoolTarget::Item ? menuItemId : QString()},
            {QStringLiteral("category"), target == PoolTarget::Category ? categoryId : QString()},
            {QStringLiteral("size"), sizeLabel}};
}

QString PoolEntryDraft::targetKey() const
{
    return target == PoolTarget::Category ? QStringLiteral("category") : QStringLiteral("item");
}

QList<PoolEntryDraft> poolEntriesOf(const QVariant &entries)
{
    QList<PoolEntryDraft> out;
    for (const QVariant &entry : entries.toList())
        out.push_back(PoolEntryDraft::fromEntry(entry));
    return out;
}

QVariantList poolValue(const QList<PoolEntryDraft> &entries)
{
    // Undoes poolEntriesOf, except that toEntry blanks the id the target does not use.
    QVariantList out;
    for (const PoolEntryDraft &entry : entries)
        out.push_back(entry.toEntry());
    return out;
}

api::DealWrite dealWrite(json::object body, qint64 sort)
{
    // The form has no field for the place in the list, so it is added to this call's own copy of
    // the body.
    body["sort"] = sort;
    api::DealWrite out = state::requestOf<api::DealWrite>(body);
    // The three lists are read from the body entry by entry, so that each goes through its own
    // model. Without a reward_pool member the list comes out empty.
    out.pool = entriesOf<api::DealPoolEntry>(body, "pool");
    out.rewardPool = entriesOf<api::DealPoolEntry>(body, "reward_pool");
    out.windows = entriesOf<api::SaleWindow>(body, "windows");
    // These are the four members writeCounts can leave out, by the kind or for a blank limit. qty
    // is not among them because it is always written.
    out.explicitNulls = {QStringLiteral("price"), QStringLiteral("get_qty"),
                         QStringLiteral("get_percent"), QStringLiteral("max_per_order")};
    return out;
}

api::DealWrite dealWrite(const state::FormDraft &form, qint64 sort)
{
    return dealWrite(form.body(), sort);
}

QString setBranchMember(const QString &branchId)
{
    return QStringLiteral("set_branch:") + branchId;
}

QString clearBranchMember(const QString &branchId)
{
    return QStringLiteral("clear_branch:") + branchId;
}

json::object branchChanges(const QVariant &lines, const QList<api::DealBranchOverride> &held)
{
    json::object out;
    for (const QVariant &line : lines.toList()) {
        const QVariantMap values = line.toMap();
        const QString id = values.value(dealKeys::branch.name()).toString();
        const QString state = values.value(dealKeys::branchState.name()).toString();
        // An untouched line makes no request, and a line without a branch id has nothing to
        // address. The loop goes over the lines, so a held override with no line is left alone.
        if (id.isEmpty() || state == branchStateOf(held, id))
            continue;
        // Inherit means removing the override, and the true is only there to give the member a
        // value. If A is held as on and the lines say A inherit, B off and C inherit, the result
        // is clear_branch:A true and set_branch:B false, with nothing for C.
        if (state == u"inherit")
            out[clearBranchMember(id).toStdString()] = true;
        else
            out[setBranchMember(id).toStdString()] = state == u"on";
    }
    return out;
}

} // namespace velto::offers
