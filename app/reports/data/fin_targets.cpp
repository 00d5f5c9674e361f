/*
 * Describes the margin target form, builds the record it loads and turns what was typed into
 * requests. Stored percentages become texts in finTargetRecord, the form's body holds the changed
 * texts, finTargetWritesOf reads that body into numbers and finSaveTargets sends them. The form's
 * check and the conversion both rest on finPctValid and finPctRules, so they accept the same
 * texts.
 */
#include "reports/data/fin_targets.h"

#include "reports/data/financial.h"

#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"

#include "api/client/facade.h"

namespace velto::reports {

namespace json = boost::json;

namespace {

// Returns a translation key, not a text, and none for a valid value. The second reading serves
// only to choose the message.
std::optional<QString> refuseBadPercent(const QVariant &value, const state::FormDraft &)
{
    if (finPctValid(value.toString()))
        return std::nullopt;
    // The form host says a refusal under its field (not a bare invalid mark); a decimal comma
    // says what to type instead, as in every number field.
    if (state::readPercent(value.toString(), finPctRules()).refusal
        == state::NumberRefusal::CommaDecimal)
        return QStringLiteral("common.forms.commaDecimal");
    return QStringLiteral("reports.target.invalid");
}

state::FormField percentField(const char *key, const char *labelKey)
{
    return state::textField(QString::fromLatin1(key), QString::fromLatin1(labelKey))
        .untrimmed()
        .check(refuseBadPercent)
        .readsAs(state::NumberKind::Percent, finPctRules());
}

// Compares the untrimmed text: with "30" stored, typing "30" writes nothing, while "30.0" is
// written as 30 again. Callers check validity first.
std::optional<double> writeOf(const QString &text, const QString &stored)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || text == stored)
        return std::nullopt;
    return state::readPercent(trimmed, finPctRules()).value;
}

} // namespace

state::FormSpec finTargetForm(bool withBranch)
{
    state::FormSpec spec;
    spec.fields.push_back(percentField("org", "reports.target.orgDefault"));
    if (withBranch)
        spec.fields.push_back(percentField("branch", "reports.target.branchOverride"));
    // Only a field that differs from the stored value as typed travels; a cleared one never does.
    spec.patch = true;
    return spec;
}

// Both members are present in any case, as empty text where no target is stored, and their names
// must match the fields of finTargetForm.
json::object finTargetRecord(const api::MarginTargets &targets,
                             const std::optional<QString> &branchId)
{
    json::object record;
    record["org"] = targets.orgDefaultPct ? finPctString(*targets.orgDefaultPct).toStdString()
                                          : std::string();
    std::string branch;
    if (branchId) {
        for (const api::BranchTarget &target : targets.branches) {
            if (target.branchId == *branchId) {
                branch = finPctString(target.targetPct).toStdString();
                break;
            }
        }
    }
    record["branch"] = branch;
    return record;
}

// Both texts are checked before either is converted, so one invalid text holds back both writes. A
// blank text is valid and yields no write.
std::optional<FinTargetWrites> finTargetWrites(const QString &orgText, const QString &orgStored,
                                               const std::optional<QString> &branchText,
                                               const QString &branchStored)
{
    if (!finPctValid(orgText) || (branchText && !finPctValid(*branchText)))
        return std::nullopt;
    FinTargetWrites writes;
    writes.org = writeOf(orgText, orgStored);
    if (branchText)
        writes.branch = writeOf(*branchText, branchStored);
    return writes;
}

// The stored texts are passed as empty because the body already holds only changed fields. A
// missing "org" reads as blank and a missing "branch" as no branch field.
std::optional<FinTargetWrites> finTargetWritesOf(const boost::json::object &body)
{
    const auto textOf = [&body](const char *key) -> std::optional<QString> {
        const json::value *value = body.if_contains(key);
        if (!value || !value->is_string())
            return std::nullopt;
        return QString::fromUtf8(value->get_string().data(), qsizetype(value->get_string().size()));
    };
    return finTargetWrites(textOf("org").value_or(QString()), QString(), textOf("branch"),
                           QString());
}

// A coroutine: ids and writes are its own copies, but the container is a reference and must
// outlive the task.
QCoro::Task<> finSaveTargets(platform::ProviderContainer &container, QString orgId,
                             std::optional<QString> branchId, FinTargetWrites writes)
{
    const state::StaleMarker insightsStale(container, stale::insights());
    const auto api = container.read(state::apiProvider);
    bool wrote = false;
    try {
        if (writes.org) {
            api::PutTargetRequest request;
            request.targetPct = *writes.org;
            (void)co_await api->insights().putMarginTarget(request, orgId);
            // Set only after the request has come back, so a failed organisation write marks
            // nothing stale and the branch write is not tried.
            wrote = true;
        }
        // A branch value without a branch id is skipped, since a request without one sets the
        // organisation's default.
        if (writes.branch && branchId) {
            api::PutTargetRequest request;
            request.targetPct = *writes.branch;
            request.branchId = *branchId;
            (void)co_await api->insights().putMarginTarget(request, orgId);
            wrote = true;
        }
    } catch (...) {
        // If the branch write fails after the organisation's went through, the stored default has
        // already changed, so the reads are marked before the error goes on to the caller.
        if (wrote)
            insightsStale();
        throw;
    }
    if (wrote)
        insightsStale();
}

} // namespace velto::reports
