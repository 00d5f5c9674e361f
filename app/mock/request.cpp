/*
 * Reads typed values out of a mock request and enforces the access rules handlers ask for. A check
 * that returns has passed; a refusal leaves by exception, so handlers need no result to test. HTTP
 * refusals all go through `fail`, which wraps a `MockResponse` in a `MockHttpError`, while `param`
 * throws a `MockArgumentError` instead. The persona decides the checks, and the shared
 * `MockContext` supplies the tables, the clock and the default organisation.
 */
#include "mock/request.h"

#include "mock/seed_ids.h"

#include <QRegularExpression>

namespace velto::mock {

// The tables are built from `m_clock`, not from the parameter, so `m_clock` must stay declared
// before `m_db`.
MockContext::MockContext(MockClock clock, std::optional<QString> defaultOrgId,
                         std::shared_ptr<MockSeed> seed)
    : m_clock(clock)
    , m_db(m_clock, std::move(seed))
    , m_defaultOrgId(defaultOrgId.value_or(SeedIds::oakrunOrg()))
{}

// Only a pointer to the context is kept, so the context must outlive the request.
MockRequest::MockRequest(MockContext &context, Persona persona, QString method, QString path,
                         QMap<QString, QString> pathParams, api::ApiQuery query,
                         std::optional<boost::json::value> body, QList<api::ApiFilePart> files,
                         api::ApiHeaders headers)
    : m_context(&context)
    , m_persona(persona)
    , m_method(std::move(method))
    , m_path(std::move(path))
    , m_pathParams(std::move(pathParams))
    , m_query(std::move(query))
    , m_body(std::move(body))
    , m_files(std::move(files))
    , m_headers(std::move(headers))
{}

// A missing name means the handler and its route disagree, which no client input can cause, so it
// is not answered as an HTTP error.
QString MockRequest::param(const QString &name) const
{
    const auto it = m_pathParams.constFind(name);
    if (it == m_pathParams.constEnd())
        throw MockArgumentError(
            QStringLiteral("No path param {%1} in %2").arg(name, m_path).toStdString());
    return *it;
}

// A value that is present but empty comes back as an empty text, not as nullopt; `qInt` then
// refuses it.
std::optional<QString> MockRequest::q(const QString &key) const
{
    const QStringList *values = m_query.find(key);
    if (!values || values->isEmpty())
        return std::nullopt;
    return values->first();
}

std::optional<qint64> MockRequest::qInt(const QString &key) const
{
    const auto text = q(key);
    if (!text)
        return std::nullopt;
    // Signed decimal digits only, as the service's query reader takes them.
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    bool ok = false;
    // Both tests are needed. The conversion ignores surrounding spaces, so " 12" is stopped by the
    // pattern alone, while 9223372036854775808 matches the pattern and is stopped by `ok` as out
    // of range. Both get the same message.
    const qint64 value = text->toLongLong(&ok);
    if (!ok || !integer.match(*text).hasMatch())
        fail(MockResponse::badRequest(
            QStringLiteral("Query deserialize error: invalid digit found in string")));
    return value;
}

// Nothing is refused here, unlike in `qInt` and `qDateTime`, and case matters: "True" reads as
// false.
std::optional<bool> MockRequest::qBool(const QString &key) const
{
    const auto text = q(key);
    if (!text)
        return std::nullopt;
    return *text == QLatin1String("true") || *text == QLatin1String("1");
}

std::optional<QDateTime> MockRequest::qDateTime(const QString &key) const
{
    const auto text = q(key);
    if (!text)
        return std::nullopt;
    const auto ms = parseIsoMillis(*text);
    if (!ms)
        fail(MockResponse::badRequest(
            QStringLiteral("Query deserialize error: input contains invalid characters")));
    return utcDateTime(*ms);
}

const boost::json::object &MockRequest::json() const
{
    // Static, so the returned reference stays valid after the call. A missing body, an array and a
    // plain value all look like an object without keys to the handler.
    static const boost::json::object empty;
    if (m_body && m_body->is_object())
        return m_body->get_object();
    return empty;
}

// The first part with the field name wins when several share it.
std::optional<api::ApiFilePart> MockRequest::file(const QString &field) const
{
    for (const api::ApiFilePart &part : m_files) {
        if (part.field == field)
            return part;
    }
    return std::nullopt;
}

// Exactly the two given spellings are looked up, the first one winning when both are present.
std::optional<QString> MockRequest::header(const QString &name, const QString &lowerName) const
{
    if (const auto it = m_headers.constFind(name); it != m_headers.constEnd())
        return *it;
    if (const auto it = m_headers.constFind(lowerName); it != m_headers.constEnd())
        return *it;
    return std::nullopt;
}

std::optional<QString> MockRequest::branchHeader() const
{
    return header(QStringLiteral("X-Branch-Id"), QStringLiteral("x-branch-id"));
}

std::optional<QString> MockRequest::idempotencyKey() const
{
    return header(QStringLiteral("Idempotency-Key"), QStringLiteral("idempotency-key"));
}

// A persona with its own organisation gets that one whatever the header says. For the others, a
// header sent empty is still used, since the default replaces only an absent one.
QString MockRequest::orgId() const
{
    if (const auto own = personaOrgId(m_persona))
        return *own;
    return header(QStringLiteral("X-Org-Id"), QStringLiteral("x-org-id"))
        .value_or(m_context->defaultOrgId());
}

// The capability is tested first, so a persona lacking both it and the branch is told about the
// capability. Without a branch id no branch is checked, and the handler has to narrow its rows
// itself, as the till sessions report does.
void MockRequest::requireCap(std::string_view capability,
                             const std::optional<QString> &branchId) const
{
    if (!personaCan(m_persona, capability))
        fail(MockResponse::denied(
            QString::fromUtf8(capability.data(), static_cast<qsizetype>(capability.size()))));
    if (branchId)
        requireBranch(*branchId);
}

void MockRequest::requireAnyCap(const std::vector<std::string_view> &capabilities,
                                const std::optional<QString> &branchId) const
{
    bool any = false;
    for (const std::string_view capability : capabilities)
        any = any || personaCan(m_persona, capability);
    if (!any) {
        // The refusal names the first capability in the list, so its order shapes the message. An
        // empty list is refused for every persona, and the empty view avoids calling `front()` on
        // it.
        const std::string_view first
            = capabilities.empty() ? std::string_view() : capabilities.front();
        fail(MockResponse::denied(
            QString::fromUtf8(first.data(), static_cast<qsizetype>(first.size()))));
    }
    if (branchId)
        requireBranch(*branchId);
}

void MockRequest::requireBranch(const QString &branchId) const
{
    if (!personaSeesBranch(m_persona, branchId))
        fail(MockResponse::forbidden(QStringLiteral("Not assigned to this branch")));
}

void MockRequest::requireSameOrg(const std::optional<QString> &orgId) const
{
    if (m_persona == Persona::Platform)
        return;
    // The test on `orgId` matters: two empty optionals compare equal, so without it a persona with
    // no organisation would pass when none is named.
    if (orgId && personaOrgId(m_persona) == orgId)
        return;
    fail(MockResponse::forbidden(QStringLiteral("Access to this org is not allowed")));
}

void MockRequest::requirePlatform() const
{
    if (m_persona != Persona::Platform)
        fail(MockResponse::forbidden(QStringLiteral("Super admin access required")));
}

// Never returns, which lets readers such as `qInt` go on to use their value right after a failed
// test.
void MockRequest::fail(MockResponse response) const
{
    throw MockHttpError(std::move(response));
}

void MockRequest::badRequest(const QString &message, const std::optional<QString> &code) const
{
    fail(MockResponse::badRequest(message, code));
}

void MockRequest::notFound(const QString &what) const
{
    fail(MockResponse::notFound(what));
}

void MockRequest::conflict(const QString &message, const std::optional<QString> &code) const
{
    fail(MockResponse::conflict(message, code));
}

void MockRequest::unprocessable() const
{
    fail(MockResponse::unprocessable());
}

QString realtimeChannel(const std::optional<QString> &branchId)
{
    return QStringLiteral("realtime:") + branchId.value_or(QStringLiteral("org"));
}

// The capability is required in either case; the keys in the body then decide who may go on. A
// single platform key makes the whole patch platform-only, even when the other keys are ordinary
// ones.
void requireOrgPatch(const MockRequest &request, const QString &orgId)
{
    request.requireCap("org.settings.edit");
    const boost::json::object body = request.json();
    static constexpr std::string_view kPlatformKeys[] = {"name",
                                                         "slug",
                                                         "currency_code",
                                                         "tax_rate",
                                                         "tax_inclusive",
                                                         "service_charge_rate",
                                                         "service_charge_taxable",
                                                         "require_table_for_orders",
                                                         "receipt_footer",
                                                         "is_active",
                                                         "modules",
                                                         "timezone",
                                                         "custom_branding"};
    // `max_warehouses` counts by being present, even as null, while the keys in the list count
    // only with a non-null value. So {"max_warehouses": null} needs the platform persona, but
    // {"name": null} needs only the same organisation.
    bool platformOnly = body.contains("max_warehouses");
    for (const std::string_view key : kPlatformKeys) {
        const boost::json::value *value = body.if_contains(key);
        platformOnly = platformOnly || (value && !value->is_null());
    }
    if (platformOnly)
        request.requirePlatform();
    else
        request.requireSameOrg(orgId);
}

} // namespace velto::mock
