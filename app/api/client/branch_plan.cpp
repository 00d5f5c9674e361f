/*
 * Reads, saves and lists the versions of a branch's plan, and recognises the refusal of a save
 * made from a stale version. An edit starts with getPlan, whose version goes into the request's
 * expectedVersion for savePlan. If the save fails, isPlanChangedConflict tells a lost race from
 * other failures. The field tables give the JSON keys for the plan and for the views around it.
 */
#include "api/client/branch_plan.h"

namespace velto::api {

// id and device_id are separate keys: the slot has an id of its own even when deviceId has no
// value.
VELTO_API_FIELDS(PlanDevice, field<&M::deviceId>("device_id"), field<&M::id>("id"),
                 field<&M::kind>("kind"), field<&M::name>("name"),
                 field<&M::receiptPrinterId>("receipt_printer_id"), field<&M::x>("x"),
                 field<&M::y>("y"))

VELTO_API_FIELDS(PlanPrinter, field<&M::brand>("brand"), field<&M::connection>("connection"),
                 field<&M::hostDeviceId>("host_device_id"), field<&M::id>("id"),
                 field<&M::ip>("ip"), field<&M::name>("name"), field<&M::paperMm>("paper_mm"),
                 field<&M::port>("port"), field<&M::role>("role"), field<&M::x>("x"),
                 field<&M::y>("y"))

VELTO_API_FIELDS(PlanSection, field<&M::categoryIds>("category_ids"), field<&M::id>("id"),
                 field<&M::isDefault>("is_default"), field<&M::name>("name"),
                 field<&M::printerIds>("printer_ids"), field<&M::screenIds>("screen_ids"),
                 field<&M::x>("x"), field<&M::y>("y"))

VELTO_API_FIELDS(BranchPlan, field<&M::devices>("devices"), field<&M::printers>("printers"),
                 field<&M::sections>("sections"),
                 field<&M::tillPrintsKitchen>("till_prints_kitchen"))

VELTO_API_FIELDS(PlanRegisteredDevice, field<&M::appVersion>("app_version"),
                 field<&M::code>("code"), field<&M::id>("id"), field<&M::kind>("kind"),
                 field<&M::label>("label"), field<&M::lastSeenAt>("last_seen_at"),
                 field<&M::platform>("platform"))

VELTO_API_FIELDS(PlanCategory, field<&M::id>("id"), field<&M::name>("name"),
                 field<&M::nameTranslations>("name_translations"))

VELTO_API_FIELDS(SectionCount, field<&M::count>("count"), field<&M::sectionId>("section_id"))

// The view always carries its lists, empty or not.
VELTO_API_FIELDS(BranchPlanView, field<&M::branchId>("branch_id"),
                 field<&M::categories>("categories", kPresent),
                 field<&M::devices>("devices", kPresent),
                 field<&M::itemOverrides>("item_overrides", kPresent),
                 field<&M::openItems>("open_items", kPresent), field<&M::plan>("plan"),
                 field<&M::routingMode>("routing_mode"), field<&M::saved>("saved"),
                 field<&M::version>("version"))

VELTO_API_FIELDS(PlanVersionView, field<&M::plan>("plan"), field<&M::savedAt>("saved_at"),
                 field<&M::savedByName>("saved_by_name"), field<&M::version>("version"))

VELTO_API_FIELDS(SavePlanRequest, field<&M::branchId>("branch_id"),
                 field<&M::expectedVersion>("expected_version"), field<&M::plan>("plan"))

bool isPlanChangedConflict(const ApiException &failure)
{
    // All three tests must hold, and their order matters: code() may be empty, so it is tested
    // before it is dereferenced. A 409 with no code, or with another code, gives false. The
    // constant is a string_view, so its length is passed along instead of relying on a terminating
    // zero.
    return failure.status() == 409 && failure.code()
           && *failure.code()
                  == QLatin1String(kPlanChangedCode.data(), qsizetype(kPlanChangedCode.size()));
}

QCoro::Task<BranchPlanView> BranchPlanApi::getPlan(QString branchId) const
{
    return call<BranchPlanView>(operation("get_plan"), {}, Query().add("branch_id", branchId));
}

QCoro::Task<BranchPlanView> BranchPlanApi::savePlan(SavePlanRequest request) const
{
    // Say the view had version 3 and someone else has saved since: sending expectedVersion 3 is
    // then refused. A successful save answers with a view again, whose version the next edit can
    // start from.
    return call<BranchPlanView>(operation("save_plan"), {}, {}, jsonBody(request));
}

// Each entry holds a whole plan with the version it was saved as. To save an old plan again,
// expectedVersion must still be the branch's current version, not the entry's.
QCoro::Task<QList<PlanVersionView>> BranchPlanApi::listVersions(QString branchId) const
{
    return call<QList<PlanVersionView>>(operation("list_versions"), {},
                                        Query().add("branch_id", branchId));
}

} // namespace velto::api
