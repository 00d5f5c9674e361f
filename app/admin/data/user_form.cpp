/*
 * Builds the form for creating or editing a user: its fields, labels, checks and a last addition
 * to the request body. The chosen role steers most of it, because till roles sign in with a PIN
 * and others with email and password, so labels and checks read the role from the draft each time
 * they run. The creating and chooseOrg flags are fixed when the form is built and decide which
 * fields exist. An organisation or branch already known to the caller skips the fields and is
 * written into the body at the end.
 */
#include "admin/data/user_form.h"

#include "admin/data/users_queries.h"

#include "state/format/email_text.h"
#include "state/format/menu_text.h"
#include "state/forms/form_draft.h"

#include <QRegularExpression>

#include <boost/json/array.hpp>
#include <boost/json/string.hpp>

namespace velto::admin {

state::FormSpec userForm(bool creating, bool chooseOrg, const std::optional<QString> &org,
                         const std::optional<QString> &branch)
{
    // The role is read when the lambda is called, so rules follow a change of role while the form
    // is open. It is captured by value below, because the spec outlives this function.
    const auto till
        = [](const state::FormDraft &draft) { return isTillRole(draft.value(userKeys::role)); };
    state::FormSpec spec;
    // Order matters: the organisation field is inserted at index 2, right after name and role, and
    // stands beside the role there. Without it, phone holds that place.
    spec.fields = {
        state::textField(userKeys::name, QStringLiteral("users.fullName")).required(),
        state::providerSelectField(userKeys::role, QStringLiteral("users.role"))
            .startingAt(QStringLiteral("teller")),
        state::textField(userKeys::phone, QStringLiteral("users.phone"))
            .untrimmed()
            .emptyAs(state::EmptyAs::Null)
            .leftToRight(),
        state::textField(userKeys::pin, QStringLiteral("users.pin6"))
            .untrimmed()
            .leftToRight()
            .mono()
            .placeholderAsIs(creating ? QString() : QStringLiteral("••••••"))
            .trailingAction(QStringLiteral("generate-pin"), QStringLiteral("users.generatePin"))
            .labelFollows([till](const state::FormDraft &draft) {
                return till(draft) ? QStringLiteral("users.pin6")
                                   : QStringLiteral("users.pinOptional");
            })
            // An Arabic keyboard types Arabic-Indic digits: they are the PIN's digits too.
            .typingAs([](const QString &typed) -> std::optional<QString> {
                // Conversion comes before the digit test, so Arabic-Indic ١٢٣ is kept as 123.
                const QString pin = state::latinDigits(typed);
                const bool digits = std::all_of(pin.begin(), pin.end(), [](QChar c) {
                    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
                });
                // Empty text passes, as all_of is true for an empty range, so the field can be
                // cleared. "12a" or a seventh digit gives no value.
                return digits && pin.size() <= 6 ? std::optional(pin) : std::nullopt;
            })
            .check([creating, till](const QVariant &value,
                                    const state::FormDraft &draft) -> std::optional<QString> {
                const QString pin = value.toString();
                // Typing lets a shorter PIN through, such as 123, so the full length is checked
                // here. The expression is static to be compiled once.
                static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
                if (!pin.isEmpty() && !sixDigits.match(pin).hasMatch())
                    return QStringLiteral("users.pinError6");
                // When editing, an empty PIN is accepted for every role; when creating, only till
                // roles need one.
                if (pin.isEmpty() && creating && till(draft))
                    return QStringLiteral("users.pinRequired");
                return std::nullopt;
            }),
        state::textField(userKeys::email, QStringLiteral("auth.email"))
            .untrimmed()
            .emptyAs(state::EmptyAs::Null)
            .leftToRight()
            .labelFollows([till](const state::FormDraft &draft) {
                return till(draft) ? QStringLiteral("users.emailOptional")
                                   : QStringLiteral("auth.email");
            })
            .check([till](const QVariant &value,
                          const state::FormDraft &draft) -> std::optional<QString> {
                const QString email = value.toString();
                // The core file's one word for it, as sign-in and the supplier form say it.
                if (!email.isEmpty() && !state::isEmailAddress(email))
                    return QStringLiteral("auth.errors.invalidEmail");
                // A till user may do without an email until a password is typed, since the
                // password needs an email to go with it. A teller with neither passes; a teller
                // with only a password gets this message. Other roles need an email when editing
                // too.
                if (email.isEmpty() && (!till(draft) || !draft.value(userKeys::password).isEmpty()))
                    return QStringLiteral("users.emailRequired");
                return std::nullopt;
            }),
        state::textField(userKeys::password, QStringLiteral("auth.password"))
            .untrimmed()
            .obscured()
            .placeholder(creating ? QString() : QStringLiteral("users.leaveBlank"))
            .labelFollows([till](const state::FormDraft &draft) {
                return till(draft) ? QStringLiteral("users.passwordOptional")
                                   : QStringLiteral("auth.password");
            })
            .hintFollows([till](const state::FormDraft &draft) {
                return till(draft) ? QStringLiteral("users.posCredHint2")
                                   : QStringLiteral("users.dashCredHint2");
            })
            .check([creating, till](const QVariant &value,
                                    const state::FormDraft &draft) -> std::optional<QString> {
                // A blank password is accepted when editing, and for till roles also when
                // creating.
                if (value.toString().isEmpty() && creating && !till(draft))
                    return QStringLiteral("users.passwordRequired");
                return std::nullopt;
            }),
    };
    // A platform user creating an account says which organisation it belongs to.
    if (chooseOrg)
        spec.fields.insert(
            spec.fields.begin() + 2,
            state::providerSelectField(userKeys::org_id, QStringLiteral("users.org")));
    // The switch exists only when editing; a new account has no such field.
    if (!creating)
        spec.fields.push_back(
            state::switchField(userKeys::is_active, QStringLiteral("users.activeAccount"))
                .startingAt(true)
                .hint(QStringLiteral("users.activeHint"))
                .onPanel());
    // Pairs stand side by side in a window of 640 or more, whatever the dialog's own width.
    spec.sideBySide = {
        {{QStringLiteral("role"), chooseOrg ? QStringLiteral("org_id") : QStringLiteral("phone")},
         640,
         true},
        {{QStringLiteral("email"), QStringLiteral("password")}, 640, true},
    };
    // The view points into the local byte array, which is fine because the JSON string makes its
    // own copy before the array goes. The length is given in UTF-8 bytes, not characters.
    const auto jsonText = [](const QString &text) {
        const QByteArray utf8 = text.toUtf8();
        return boost::json::string(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    };
    // With chooseOrg the organisation comes from its field, so the captured one is emptied and
    // cannot overwrite the choice; a branch is still added. The values are captured by copy, as
    // the references may be gone when the body is finished.
    if (creating && ((!chooseOrg && org) || branch))
        spec.finishBody = [org = chooseOrg ? std::nullopt : org, branch,
                           jsonText](boost::json::object &body, const state::FormDraft &) {
            if (org)
                body["org_id"] = jsonText(*org);
            if (branch)
                body["branch_ids"] = boost::json::array{jsonText(*branch)};
        };
    return spec;
}

} // namespace velto::admin
