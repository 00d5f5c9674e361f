#include "admin/builder/inspector_fields.h"

#include "state/branch_plan/model.h"
#include "state/format/number_kinds.h"
#include "state/forms/form_draft.h"

#include <QRegularExpression>

namespace velto::admin {

namespace {

constexpr int kPieceNameMax = 80;

std::optional<QString> nameCheck(const QVariant &value, const state::FormDraft &)
{
    if (value.toString().size() > kPieceNameMax)
        return QStringLiteral("builder.field.nameTooLong");
    return std::nullopt;
}

// On purpose, beyond the plan's own check: an address the save would refuse is said under its
// field as it is left, rather than only among the summary's findings.
std::optional<QString> ipv4Refusal(const QVariant &value, const state::FormDraft &)
{
    const QString text = value.toString().trimmed();
    if (text.isEmpty() || state::isIpv4Address(text))
        return std::nullopt;
    return QStringLiteral("builder.field.ipInvalid");
}

// A port is typed whole, 1 to 65535; anything else is refused at the field. On purpose: taking
// "8080abc" as 8080 or "0" as 9100 would change what was typed without a word.
std::optional<QString> portCheck(const QVariant &value, const state::FormDraft &)
{
    const state::TypedValue<std::int64_t> port = state::readWhole(value.toString());
    if (port.ok() && *port.value >= 1 && *port.value <= 65535)
        return std::nullopt;
    return QStringLiteral("builder.field.portInvalid");
}

} // namespace

const state::FormSpec &inspectorFieldsForm()
{
    static const state::FormSpec spec = [] {
        state::FormSpec made;
        made.fields = {
            state::textField(QStringLiteral("name"), QStringLiteral("builder.name"))
                .optional()
                .untrimmed()
                .maxLength(kPieceNameMax)
                .check(nameCheck),
            state::textField(QStringLiteral("ip"), QStringLiteral("builder.ip"))
                .optional()
                .check(ipv4Refusal)
                .leftToRight(),
            state::textField(QStringLiteral("port"), QStringLiteral("builder.port"))
                .optional()
                .check(portCheck)
                .leftToRight(),
        };
        return made;
    }();
    return spec;
}

std::optional<QString> inspectorFieldMessage(const QString &key, const QString &text,
                                             const state::Translator &t)
{
    state::FormDraft draft(inspectorFieldsForm(), t);
    draft.loadNew();
    draft.setValue(key, text);
    return draft.checkMessage(key);
}

qint64 parsePort(const QString &text)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*[+-]?\\d+"));
    const QRegularExpressionMatch match = leading.match(text);
    if (!match.hasMatch())
        return kDefaultPrinterPort;
    QString digits = match.captured().trimmed();
    if (digits.startsWith(QLatin1Char('+')))
        digits.remove(0, 1);
    const state::TypedValue<std::int64_t> port = state::readWhole(digits);
    return port.ok() && *port.value >= 1 && *port.value <= 65535 ? qint64(*port.value)
                                                                 : kDefaultPrinterPort;
}

std::optional<QString> committedAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace velto::admin
