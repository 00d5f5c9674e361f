/*
 * Builds the form that edits a loyalty programme and completes the JSON body that saves it.
 * loyaltyProgramForm declares the fields with their checks and conditions, lays them out in cards
 * and sets finishProgramBody as the step that completes the body. Counts are shown as text, and
 * both their checks and their writers go through loyaltyCount, so what a check accepts is what is
 * sent. For what is switched off or not edited, finishProgramBody mostly falls back on the scope's
 * loaded record, which is read at save time and so must be the record the draft was filled from.
 */
#include "settings/data/loyalty_program.h"

#include "selling/data/labels.h"
#include "state/format/number_kinds.h"
#include "state/forms/form_draft.h"
#include "state/i18n/strings.h"

#include <boost/json/value.hpp>

namespace velto::settings {

namespace {

namespace json = boost::json;

// The mode option, the test in countsPoints and the unit label share this constant.
// finishProgramBody writes the same word as a literal, so the two must change together.
const QString kVisits = QStringLiteral("visits");

// Any mode other than "visits" counts as points, an empty one included. The unit in the labels,
// the condition on the earn rate and the mode that is sent all ask this one test, so they cannot
// disagree.
bool countsPoints(const state::FormDraft &draft)
{
    return draft.value(loyaltyProgramKeys::mode) != kVisits;
}

// Blank passes: the count is optional.
std::optional<QString> optionalCountRefusal(const QVariant &value, const state::FormDraft &)
{
    const QString text = value.toString().trimmed();
    // Blank is tested first because loyaltyCount gives none for it, just as for a bad count: "  "
    // and "12" pass, "0" is refused.
    if (text.isEmpty() || loyaltyCount(text))
        return std::nullopt;
    return QStringLiteral("settings.loyalty.errors.optionalCount");
}

// For a count that must be given. loyaltyCount has no result for blank text, so "" is refused here
// with the same message as "0", where optionalCountRefusal would let it pass.
std::optional<QString> requiredCountRefusal(const QVariant &value, const state::FormDraft &)
{
    if (loyaltyCount(value.toString()))
        return std::nullopt;
    return QStringLiteral("settings.loyalty.errors.count");
}

// A stored count of 0 or less is none (a stored cap of 0, which the checks would refuse, too).
state::FieldRead storedCountRead(const char *wire)
{
    // The pointer is captured, not a copy of its text, so the name must outlive the returned
    // function. The string literals passed in from the field list do; a temporary string's data
    // would not. countWrite has the same need.
    return [wire](const json::object &record) -> QVariant {
        const json::value *value = record.if_contains(wire);
        // A missing key, a null or a text in the record gives a blank field instead of an error.
        if (!value || !value->is_number())
            return QString();
        // A count stored as a double loses its fraction: 12.9 shows as "12", and 0.5 becomes 0,
        // which then shows as blank.
        const qint64 count
            = value->is_int64() ? value->get_int64() : qint64(value->to_number<double>());
        return count >= 1 ? QString::number(count) : QString();
    };
}

// The counterpart of storedCountRead: "25" is sent as the number 25, and a blank field as an
// explicit null, so the key is in the body either way. Text that loyaltyCount turns down would
// also become null without a word, which is why these fields carry a check as well.
state::FieldWrite countWrite(const char *wire)
{
    return [wire](json::object &body, const QVariant &value) {
        if (const auto count = loyaltyCount(value.toString()))
            body[wire] = *count;
        else
            body[wire] = nullptr;
    };
}

// A field the form does not send keeps what the record had.
void keepLoadedKey(json::object &body, const json::object &loaded, const char *wire)
{
    // A key the record lacks is sent as null, not left out. The assignment replaces whatever the
    // body already holds under that name, so it has to come after the field's own value is
    // written.
    const json::value *value = loaded.if_contains(wire);
    body[wire] = value ? *value : json::value(nullptr);
}

// The key is the field's name in the form and also the name read from the record and written to
// the body, so it must be spelled as the service spells it. Reading and writing do not mirror each
// other for a stored 0: it is read as blank, and a blank is written as null.
state::FormField countField(const char *key, const char *label)
{
    return state::numberField(QString::fromLatin1(key), QString::fromLatin1(label))
        .optional()
        .check(optionalCountRefusal)
        .readWith(storedCountRead(key))
        .writeWith(countWrite(key))
        .leftToRight()
        // Whole, up to the largest count the programme stores (its own check's limit).
        .readsAs(state::NumberKind::Whole, state::NumberRules{false, true, 0, 2147483647.0});
}

// "<label> (<unit>)": the count is of the programme's unit, named for the number typed.
std::function<QString(const state::FormDraft &, const state::Translator &)>
countedLabel(const char *key, const char *label)
{
    // Both names are copied into strings because the returned function is kept and called long
    // after this call ends. It works from the draft it is given, so the unit follows the mode and
    // the number as they stand at that moment.
    return [key = QString::fromLatin1(key), label = QString::fromLatin1(label)](
               const state::FormDraft &draft, const state::Translator &t) {
        // Blank or refused text picks the unit's wording as for 0: "3" asks for the unit of 3, ""
        // for the unit of 0.
        const std::optional<qint64> typed = loyaltyCount(draft.text(key));
        return t(label) + QStringLiteral(" (")
               + selling::loyaltyUnitLabel(
                   t, countsPoints(draft) ? QStringLiteral("points") : kVisits, typed.value_or(0))
               + QLatin1Char(')');
    };
}

// A gift is a plain text field, as the programme's screen asks; what is typed is still read by
// the whole-number grammar when sent and checked (`loyaltyCount`), so "٥" and "5" send the same.
state::FormField giftField(const char *key, const char *label)
{
    // Same check, reader and writer as countField, but without its number rules and direction, so
    // the check alone turns away text that is not a count.
    return state::textField(QString::fromLatin1(key), QString::fromLatin1(label))
        .optional()
        .check(optionalCountRefusal)
        .readWith(storedCountRead(key))
        .writeWith(countWrite(key));
}

// An emptied field is meant to go as null, not as "". Being untrimmed, the text keeps the spaces
// typed at its ends, so anything that must be trimmed has to be trimmed later, as
// finishProgramBody does for the Arabic name.
state::FormField nullableTextField(const char *key, const char *label)
{
    return state::textField(QString::fromLatin1(key), QString::fromLatin1(label))
        .optional()
        .untrimmed()
        .emptyAs(state::EmptyAs::Null);
}

// What is assigned here wins over what the body already holds. The switches and the mode come from
// the draft, the kept values from the scope's loaded record; neither is changed.
void finishProgramBody(const LoyaltyProgramScope &scope, json::object &body,
                       const state::FormDraft &draft)
{
    // The ids are those of the scope, not of the loaded record. A branch that was shown the
    // organisation's settings therefore saves them under its own id, and a save with no branch
    // sends a null branch_id.
    body["org_id"] = scope.orgId.toStdString();
    if (scope.branchId)
        body["branch_id"] = scope.branchId->toStdString();
    else
        body["branch_id"] = nullptr;
    // What the form does not edit goes back as it was loaded, so the save never clears it.
    for (const char *kept :
         {"allow_negative_balance", "terms_ar", "effective_balance_cap", "geofenced_branches"})
        keepLoadedKey(body, scope.loaded, kept);
    // Only these two words are sent; a draft mode that is neither goes as "points", in line with
    // countsPoints.
    body["mode"] = countsPoints(draft) ? "points" : "visits";
    // A name of spaces alone becomes null, and " X " is sent as "X".
    const QString nameAr = draft.text(QStringLiteral("program_name_ar")).trimmed();
    if (nameAr.isEmpty())
        body["program_name_ar"] = nullptr;
    else
        body["program_name_ar"] = nameAr.toStdString();
    // The earn rate of a stamps programme is not shown: the stored one stays, even a valid rate
    // typed before the switch to visits (which the screen no longer shows).
    if (!countsPoints(draft))
        keepLoadedKey(body, scope.loaded, "earn_piastres_per_point");
    // Unlike the gifts below, a cap that is switched off is cleared: a stored 500 is sent as null,
    // not kept.
    if (!draft.value(loyaltyProgramKeys::balance_cap_enabled))
        body["balance_cap"] = nullptr;
    // On purpose, a switched-off gift and its messages keep the stored values rather than being
    // cleared: switching off and on again must not lose a typed greeting, and the switch alone
    // stops the sending.
    if (!draft.value(loyaltyProgramKeys::birthday_enabled))
        for (const char *kept :
             {"birthday_reward_amount", "birthday_message", "birthday_message_ar"})
            keepLoadedKey(body, scope.loaded, kept);
    // Each gift is settled by its own switch. With birthdays on and this one off, the birthday
    // fields go as edited while these two go as loaded, whatever the draft holds for them.
    if (!draft.value(loyaltyProgramKeys::winback_enabled))
        for (const char *kept : {"winback_reward_amount", "winback_message"})
            keepLoadedKey(body, scope.loaded, kept);
}

// Each field of loyaltyProgramForm stands in one of these cards, so a new field needs its key here
// too. The keys are the form's own names, not those of the body: the earn rate is listed as
// earn_egp_per_point although its wire name is earn_piastres_per_point. Keys in a block are also
// in their card's list, while the switch above the block is only in the list.
std::vector<state::FieldCard> programCards()
{
    // The programme's parts, each a card: who it is, what guests collect and its limits, how
    // they join and what they are sent, and the pass.
    const auto card = [](const char *name, QStringList keys, const char *title, const char *hint,
                         std::vector<state::FieldCard::Block> blocks = {}) {
        state::FieldCard made;
        made.blocks = std::move(blocks);
        made.name = QString::fromLatin1(name);
        made.keys = std::move(keys);
        // A null title or hint leaves the key empty, as on the identity card, which has neither.
        made.titleKey = title ? QString::fromLatin1(title) : QString();
        made.hintKey = hint ? QString::fromLatin1(hint) : QString();
        made.spacing = 20;
        return made;
    };
    return {
        card("loyalty-identity",
             {QStringLiteral("enabled"), QStringLiteral("program_name"),
              QStringLiteral("program_name_ar")},
             nullptr, nullptr),
        card("loyalty-collecting",
             {QStringLiteral("mode"), QStringLiteral("earn_egp_per_point"),
              QStringLiteral("earn_on_discounted"), QStringLiteral("earn_include_tax"),
              QStringLiteral("stamp_per_line_item"), QStringLiteral("default_reward_cost"),
              QStringLiteral("reward_any_item"), QStringLiteral("balance_cap_enabled"),
              QStringLiteral("balance_cap"), QStringLiteral("max_rewards_per_order")},
             "settings.loyalty.whatTheyCollect", "settings.loyalty.whatTheyCollectHint"),
        card("loyalty-signup",
             {QStringLiteral("require_otp"), QStringLiteral("birthday_enabled"),
              QStringLiteral("birthday_reward_amount"), QStringLiteral("birthday_message"),
              QStringLiteral("birthday_message_ar"), QStringLiteral("winback_enabled"),
              QStringLiteral("winback_reward_amount"), QStringLiteral("winback_message")},
             "settings.loyalty.signUp", "settings.loyalty.signUpHint",
             // What each switch turns on stands in a bordered block under it.
             {{QStringLiteral("loyalty-birthday-block"),
               {QStringLiteral("birthday_reward_amount"), QStringLiteral("birthday_message"),
                QStringLiteral("birthday_message_ar")}},
              {QStringLiteral("loyalty-winback-block"),
               {QStringLiteral("winback_reward_amount"), QStringLiteral("winback_message")}}}),
        card("loyalty-passes", {QStringLiteral("terms")}, "settings.loyalty.passes",
             "settings.loyalty.passesHint"),
    };
}

} // namespace

// The one reading of a count for checks, labels and the body. Surrounding spaces are dropped here,
// so callers need not trim.
std::optional<qint64> loyaltyCount(const QString &text)
{
    state::NumberRules rules = state::wholeRules();
    rules.allowZero = false;
    rules.limit = double(kLoyaltyCountLimit);
    const state::TypedValue<std::int64_t> value = state::readWhole(text.trimmed(), rules);
    // ok() comes first because the value may be read only when there is one. The range is then
    // tested on the whole number itself: "1" and "2147483647" pass, "0" and "2147483648" give
    // none.
    if (!value.ok() || *value.value < 1 || *value.value > kLoyaltyCountLimit)
        return std::nullopt;
    return qint64(*value.value);
}

// With no branch asked for, nothing can be inherited and the answer is false. For a branch "b1", a
// record naming "b1" is its own, and a record naming another or no branch is inherited.
bool loyaltySettingsInherited(const api::LoyaltySettings &settings,
                              const std::optional<QString> &branchId)
{
    return branchId && settings.branchId != branchId;
}

// The scope must not be null: it is read without a test on each save. The caller keeps its own
// share and may put a newer record in it without building the form again.
state::FormSpec loyaltyProgramForm(std::shared_ptr<const LoyaltyProgramScope> scope)
{
    const auto points = [](const state::FormDraft &draft) { return countsPoints(draft); };
    // Makes a condition on one switch, with the key copied because the condition outlives this
    // call. A field's condition here and the matching test in finishProgramBody must name the same
    // switch.
    const auto flagOn = [](const char *key) {
        return [key = QString::fromLatin1(key)](const state::FormDraft &draft) {
            return draft.flag(key);
        };
    };
    // A rate of 0 is refused; with the range set on the field, the least is 0.01.
    state::AmountRules rate;
    rate.allowZero = false;
    state::FormSpec spec;
    spec.fields = {
        state::switchField(loyaltyProgramKeys::enabled, QStringLiteral("settings.loyalty.enabled"))
            .hint(QStringLiteral("settings.loyalty.enabledHint")),
        state::textField(loyaltyProgramKeys::program_name,
                         QStringLiteral("settings.loyalty.programName"))
            .required()
            .maxLength(80),
        nullableTextField("program_name_ar", "settings.loyalty.programNameAr")
            .rightToLeft()
            .maxLength(80),
        state::selectField(
            loyaltyProgramKeys::mode, QStringLiteral("settings.loyalty.mode"),
            {state::fieldOption(QStringLiteral("points"),
                                QStringLiteral("settings.loyalty.modePoints")),
             state::fieldOption(kVisits, QStringLiteral("settings.loyalty.modeVisits"))})
            .startingAt(QStringLiteral("points"))
            .segmented(),
        state::moneyField(loyaltyProgramKeys::earn_egp_per_point,
                          QStringLiteral("settings.loyalty.earnRate"))
            .wireName(QStringLiteral("earn_piastres_per_point"))
            .amountRules(rate)
            .range(0.01, 1000000)
            .required()
            .countingWhile(points)
            .leftToRight(),
        state::switchField(loyaltyProgramKeys::earn_on_discounted,
                           QStringLiteral("settings.loyalty.earnOnDiscounted")),
        state::switchField(loyaltyProgramKeys::earn_include_tax,
                           QStringLiteral("settings.loyalty.earnIncludeTax")),
        // What the switch does in either position.
        state::switchField(loyaltyProgramKeys::stamp_per_line_item,
                           QStringLiteral("settings.loyalty.stampPerLine"))
            .hintFollows([](const state::FormDraft &draft) {
                return draft.value(loyaltyProgramKeys::stamp_per_line_item)
                           ? QStringLiteral("settings.loyalty.stampPerItemOn")
                           : QStringLiteral("settings.loyalty.stampPerItemOff");
            }),
        countField("default_reward_cost", "settings.loyalty.defaultRewardCost")
            .required()
            .check(requiredCountRefusal)
            .labelMade(countedLabel("default_reward_cost", "settings.loyalty.defaultRewardCost"))
            .hint(QStringLiteral("settings.loyalty.defaultCostHint")),
        state::switchField(loyaltyProgramKeys::reward_any_item,
                           QStringLiteral("settings.loyalty.rewardAnyItem"))
            .hint(QStringLiteral("settings.loyalty.anyItemHint")),
        state::switchField(loyaltyProgramKeys::balance_cap_enabled,
                           QStringLiteral("settings.loyalty.balanceCapEnabled"))
            .hint(QStringLiteral("settings.loyalty.capBalanceHint")),
        countField("balance_cap", "settings.loyalty.balanceCap")
            .countingWhile(flagOn("balance_cap_enabled"))
            .labelMade(countedLabel("balance_cap", "settings.loyalty.balanceCap"))
            .hint(QStringLiteral("settings.loyalty.capBalanceMaxHint")),
        countField("max_rewards_per_order", "settings.loyalty.maxRewardsPerOrder")
            .placeholder(QStringLiteral("settings.loyalty.maxRewardsPerOrderNone"))
            .hint(QStringLiteral("settings.loyalty.maxRewardsPerOrderHint")),
        state::switchField(loyaltyProgramKeys::require_otp,
                           QStringLiteral("settings.loyalty.requireOtp"))
            .hint(QStringLiteral("settings.loyalty.requireOtpHint")),
        state::switchField(loyaltyProgramKeys::birthday_enabled,
                           QStringLiteral("settings.loyalty.birthdayEnabled"))
            .hint(QStringLiteral("settings.loyalty.birthdaysHint")),
        giftField("birthday_reward_amount", "settings.loyalty.birthdayAmount")
            .countingWhile(flagOn("birthday_enabled"))
            .placeholder(QStringLiteral("settings.loyalty.birthdayGiftNone"))
            .hint(QStringLiteral("settings.loyalty.birthdayGiftHint")),
        // The messages take two to four lines, not one: a greeting is a sentence or two, read
        // whole.
        nullableTextField("birthday_message", "settings.loyalty.birthdayMessage")
            .lines(2, 4)
            .maxLength(500)
            .countingWhile(flagOn("birthday_enabled"))
            .placeholder(QStringLiteral("settings.loyalty.birthdayMessagePlaceholder")),
        nullableTextField("birthday_message_ar", "settings.loyalty.birthdayMessageAr")
            .lines(2, 4)
            .maxLength(500)
            .rightToLeft()
            .countingWhile(flagOn("birthday_enabled"))
            .placeholder(QStringLiteral("settings.loyalty.birthdayMessageArPlaceholder")),
        state::switchField(loyaltyProgramKeys::winback_enabled,
                           QStringLiteral("settings.loyalty.winbackEnabled"))
            .hint(QStringLiteral("settings.loyalty.winbackHint")),
        giftField("winback_reward_amount", "settings.loyalty.winbackAmount")
            .countingWhile(flagOn("winback_enabled"))
            .placeholder(QStringLiteral("settings.loyalty.winbackGiftNone"))
            .hint(QStringLiteral("settings.loyalty.winbackGiftHint")),
        nullableTextField("winback_message", "settings.loyalty.winbackMessage")
            .lines(2, 4)
            .maxLength(500)
            .countingWhile(flagOn("winback_enabled"))
            .placeholder(QStringLiteral("settings.loyalty.winbackMessagePlaceholder"))
            .hint(QStringLiteral("settings.loyalty.winbackMessageHint")),
        nullableTextField("terms", "settings.loyalty.terms").lines(2, 6).maxLength(2000),
    };
    spec.cards = programCards();
    spec.sideBySide = {{{QStringLiteral("program_name"), QStringLiteral("program_name_ar")}, 480}};
    // The function takes over this share of the scope, which keeps the scope alive as long as the
    // spec holds the function. The record is looked up through the pointer when a body is made,
    // not copied now, so the latest load is the one that counts.
    spec.finishBody
        = [scope = std::move(scope)](json::object &body, const state::FormDraft &draft) {
              finishProgramBody(*scope, body, draft);
          };
    return spec;
}

} // namespace velto::settings
