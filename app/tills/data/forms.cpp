/*
 * Builds the specs of three forms: opening a till, moving cash in or out, and closing a till.
 * Money fields share one builder, so they get the same upper limit and wording for an amount over
 * it. What the fields can't express goes through finishBody, which edits the JSON body: it adds
 * the till's id, turns the amount negative, or hands the body to the caller's row writer.
 */
#include "tills/data/forms.h"

#include "state/format/amount_text.h"
#include "state/forms/form_draft.h"

#include <QByteArray>

namespace velto::tills {

namespace {

// Too large is the tills' own words; every other refusal is the money kind's.
state::FormField tillAmountField(const state::FormKey<QString> &key, const QString &labelKey,
                                 bool allowZero, const QString &blankKey = {})
{
    // The same rules go to the money field and to the extra check below, so both judge an amount
    // against one limit.
    const state::AmountRules rules{false, allowZero, std::nullopt, state::kMaxPiastres};
    return state::moneyField(key, labelKey)
        .required()
        .amountRules(rules)
        .check([rules, blankKey](const QVariant &value, const state::FormDraft &) {
            // Tested before the amount is read, so spaces alone get the caller's own wording. With
            // no blankKey, blank text goes on to the reading below.
            if (!blankKey.isEmpty() && value.toString().trimmed().isEmpty())
                return std::optional(blankKey);
            return state::readAmount(value.toString(), rules).tooLarge()
                       ? std::optional(QStringLiteral("tills.amountTooLarge"))
                       : std::nullopt;
        })
        .leftToRight()
        .mono();
}

void putText(boost::json::object &body, std::string_view wire, const QString &text)
{
    // The view below points into this buffer, so the buffer must live until the assignment has
    // copied the characters.
    const QByteArray utf8 = text.toUtf8();
    body[wire] = std::string_view(utf8.constData(), std::size_t(utf8.size()));
}

} // namespace

state::FormSpec openTillForm(const QString &tillId)
{
    state::FormSpec spec;
    spec.fields = {
        tillAmountField(tillKeys::cash, QStringLiteral("tills.openingCash"), true)
            .wireName(QStringLiteral("opening_cash")),
    };
    spec.finishBody = [tillId](boost::json::object &body, const state::FormDraft &) {
        putText(body, "id", tillId);
    };
    return spec;
}

state::FormSpec cashMovementForm()
{
    state::FormSpec spec;
    spec.fields = {
        state::selectField(
            tillKeys::direction, QStringLiteral("tills.cashDialog.direction"),
            {state::fieldOption(QStringLiteral("in"), QStringLiteral("tills.cashIn")),
             state::fieldOption(QStringLiteral("out"), QStringLiteral("tills.cashOut"))})
            .startingAt(QStringLiteral("in"))
            .notSent(),
        tillAmountField(tillKeys::amount, QStringLiteral("common.amount"), false),
        state::textField(tillKeys::note, QStringLiteral("common.notes"))
            .required()
            .placeholder(QStringLiteral("tills.cashNotePlaceholder")),
    };
    // The direction isn't sent, so the sign alone carries it: 5000 with "out" becomes -5000, with
    // "in" it stays 5000. A body whose amount is absent or not an integer is left as it is.
    spec.finishBody = [](boost::json::object &body, const state::FormDraft &draft) {
        if (draft.value(tillKeys::direction) == QStringLiteral("out"))
            if (auto *amount = body.if_contains("amount"); amount && amount->is_int64())
                *amount = -amount->as_int64();
    };
    return spec;
}

// Both callbacks are moved into the spec and called without a test for emptiness, so pass real
// functions whose captures live as long as the spec. The rows check ignores the field's value and
// asks rowsRefusal, which therefore has to read the current rows.
state::FormSpec closeTillForm(std::function<std::optional<QString>()> rowsRefusal,
                              std::function<void(boost::json::object &body)> writeRows)
{
    state::FormSpec spec;
    spec.fields = {
        tillAmountField(tillKeys::cash, QStringLiteral("tills.closingCash"), true,
                        QStringLiteral("tills.cashRequired"))
            .wireName(QStringLiteral("closing_cash_declared"))
            .placeholder(QStringLiteral("tills.closingCash")),
        state::textField(tillKeys::note, QStringLiteral("common.notes"))
            .wireName(QStringLiteral("cash_note"))
            .emptyAs(state::EmptyAs::Null)
            .lines(2, 4),
        state::textField(tillKeys::rows, QStringLiteral("tills.reconciliation.title"))
            .untrimmed()
            .notSent()
            .check([rowsRefusal = std::move(rowsRefusal)](
                       const QVariant &, const state::FormDraft &) { return rowsRefusal(); }),
    };
    spec.finishBody = [writeRows = std::move(writeRows)](
                          boost::json::object &body, const state::FormDraft &) { writeRows(body); };
    return spec;
}

} // namespace velto::tills
