/*
 * Connects the kit's widgets to the app's translator, formatter and rule ports. A kit text lookup
 * turns its variables into JSON arguments, adds a plural count when there is a numeric one, and
 * calls the translator it was built with. The string and format providers watch the translator and
 * the locale, so a language change yields new objects rather than altering those already handed
 * out. installAppLanguage reads no provider: its caller passes in the current values and must call
 * it again for a tree to follow a later change.
 */
#include "shell/kit_localization.h"

#include "shell/translator_scope.h"
#include "state/authz/gates.h"
#include "state/i18n/providers.h"
#include "state/ports/catalog.h"
#include "state/ports/sulvane.h"
#include "state/ports/time.h"
#include "state/session/state.h"

#include <QWidget>

namespace velto::shell {

namespace {

// Shares ownership of the three ports, so they live as long as any widget tree holding the rules.
// Calls go straight through the pointers, so none of them may be null.
class PortsKitRules final : public kit::DashRulesPort
{
public:
    PortsKitRules(std::shared_ptr<state::TimePort> time, std::shared_ptr<state::SulvanePort> pay,
                  std::shared_ptr<state::CatalogPort> catalog)
        : m_time(std::move(time))
        , m_pay(std::move(pay))
        , m_catalog(std::move(catalog))
    {}
    std::optional<QString> weekStart(const QString &day) override
    {
        // The time port works in std::string and the kit in QString, hence the conversion both
        // ways; a day without an answer stays nullopt.
        const auto start = m_time->weekStart(day.toStdString());
        if (!start)
            return std::nullopt;
        return QString::fromStdString(*start);
    }
    std::optional<kit::DashPayPeriod> payPeriod(const QString &day, qint64 anchorDay) override
    {
        const auto period = m_pay->payPeriod(day, anchorDay);
        if (!period)
            return std::nullopt;
        return kit::DashPayPeriod{period->start, period->end};
    }
    std::optional<QString> foodCostBand(qint64 cost, qint64 price) override
    {
        return m_catalog->foodCostBand(cost, price);
    }

private:
    std::shared_ptr<state::TimePort> m_time;
    std::shared_ptr<state::SulvanePort> m_pay;
    std::shared_ptr<state::CatalogPort> m_catalog;
};

} // namespace

// Keeps each variable's kind, so that a count of 3 reaches the translator as the integer 3, not as
// 3.0 or the text "3".
boost::json::object translatorArgs(const QVariantMap &variables)
{
    boost::json::object args;
    for (auto it = variables.cbegin(); it != variables.cend(); ++it) {
        const std::string key = it.key().toStdString();
        const QVariant &value = it.value();
        switch (value.typeId()) {
        case QMetaType::Bool:
            args[key] = value.toBool();
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            args[key] = value.toLongLong();
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            args[key] = value.toDouble();
            break;
        default:
            // An unset variant becomes JSON null. Other types go in as their text, which is empty
            // for a type QVariant cannot turn into a string.
            if (value.isNull())
                args[key] = nullptr;
            else
                args[key] = value.toString().toStdString();
        }
    }
    return args;
}

kit::DashKitStrings dashKitStringsFrom(state::Translator translator)
{
    return kit::DashKitStrings(
        [translator = std::move(translator)](const QString &key, const QVariantMap &variables) {
            state::TranslateOptions options;
            options.args = translatorArgs(variables);
            // A missing key gives an invalid variant, which falls to default and leaves
            // options.count untouched. The int 3 sets it to 3.0 and also stays in args; the text
            // "3" is only interpolated.
            const QVariant count = variables.value(QStringLiteral("count"));
            switch (count.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
            case QMetaType::Double:
            case QMetaType::Float:
                options.count = count.toDouble();
                break;
            default:
                break;
            }
            return translator(key, options);
        });
}

const platform::Provider<std::shared_ptr<const kit::DashKitStrings>> dashKitStringsProvider{
    "dashKitStringsProvider", [](const platform::Ref &ref) {
        return std::make_shared<const kit::DashKitStrings>(
            dashKitStringsFrom(ref.watch(state::tProvider)));
    }};

const platform::Provider<std::shared_ptr<kit::DashRulesPort>> dashKitRulesProvider{
    "dashKitRulesProvider",
    [](const platform::Ref &) { return std::shared_ptr<kit::DashRulesPort>(); }};

std::shared_ptr<kit::DashRulesPort> dashKitRules(std::shared_ptr<state::TimePort> time,
                                                 std::shared_ptr<state::SulvanePort> pay,
                                                 std::shared_ptr<state::CatalogPort> catalog)
{
    return std::make_shared<PortsKitRules>(std::move(time), std::move(pay), std::move(catalog));
}

const platform::Provider<state::DashFormat> dashKitFormatProvider{
    "dashKitFormatProvider",
    [](const platform::Ref &ref) { return kit::dashFormatIn(ref.watch(state::localeProvider)); }};

void installAppLanguage(QWidget *root, const state::Translator &t,
                        const kit::DashKitStrings &strings, const state::DashFormat &format,
                        std::shared_ptr<kit::DashRulesPort> rules)
{
    root->setLayoutDirection(t.textDirection());
    DashI18n::install(root, t);
    // The error lookup captures t by value because it is called after this function has returned.
    // The rules may be null, as they are by default in dashKitRulesProvider.
    kit::DashKitLocalizations::install(
        root, kit::DashKitLocalizations(strings, format, std::move(rules),
                                        [t](std::exception_ptr error) -> std::optional<QString> {
                                            return state::errorMessage(error, t);
                                        }));
}

} // namespace velto::shell
