/*
 * Ties the organisation models of orgs.h to their JSON keys and sends the requests that use them.
 * The field lists come first and pair struct members with wire keys; the methods below depend on
 * them to turn a request into a body and an answer into a model. Each method is a single
 * expression that names an operation, adds path segments, a query or a body where needed, and
 * returns the task of call or upload as it stands, with no co_await of its own. Nothing is kept
 * between calls, so a caller needs no set order, only an id where one is asked for.
 */
#include "api/client/orgs.h"

namespace velto::api {

// A renamed key or member has to be changed here as well as in the header, since this list is what
// joins the two. The VELTO_API_MEMBERWISE line that follows belongs with
// VELTO_API_OUT_OF_LINE_MEMBERWISE in the struct; of the models listed here only Org has the pair.
VELTO_API_FIELDS(Org, field<&M::brandAccent>("brand_accent"),
                 field<&M::brandBackground>("brand_background"),
                 field<&M::brandCardImage>("brand_card_image"),
                 field<&M::brandForeground>("brand_foreground"),
                 field<&M::brandLogoIsMark>("brand_logo_is_mark"),
                 field<&M::currencyCode>("currency_code"),
                 field<&M::customBranding>("custom_branding"), field<&M::id>("id"),
                 field<&M::isActive>("is_active"), field<&M::logoUrl>("logo_url"),
                 field<&M::maxWarehouses>("max_warehouses"), field<&M::modules>("modules"),
                 field<&M::name>("name"), field<&M::receiptFooter>("receipt_footer"),
                 field<&M::requireTableForOrders>("require_table_for_orders"),
                 field<&M::serviceChargeRate>("service_charge_rate"),
                 field<&M::serviceChargeTaxable>("service_charge_taxable"), field<&M::slug>("slug"),
                 field<&M::socialLinks>("social_links"), field<&M::taxInclusive>("tax_inclusive"),
                 field<&M::taxRate>("tax_rate"), field<&M::timezone>("timezone"))
VELTO_API_MEMBERWISE(Org)

VELTO_API_FIELDS(UpdateOrgRequest, field<&M::currencyCode>("currency_code"),
                 field<&M::customBranding>("custom_branding"), field<&M::isActive>("is_active"),
                 nullOnlyField<M>("logo_url"), nullOnlyField<M>("max_warehouses"),
                 field<&M::modules>("modules"), field<&M::name>("name"),
                 field<&M::receiptFooter>("receipt_footer"),
                 field<&M::requireTableForOrders>("require_table_for_orders"),
                 field<&M::serviceChargeRate>("service_charge_rate"),
                 field<&M::serviceChargeTaxable>("service_charge_taxable"), field<&M::slug>("slug"),
                 field<&M::socialLinks>("social_links"), field<&M::taxInclusive>("tax_inclusive"),
                 field<&M::taxRate>("tax_rate"), field<&M::timezone>("timezone"))

VELTO_API_FIELDS(OrgModules, field<&M::modules>("modules"), field<&M::orgId>("org_id"))

VELTO_API_FIELDS(OnboardingStep, field<&M::count>("count"), field<&M::done>("done"),
                 field<&M::key>("key"), field<&M::required>("required"))

VELTO_API_FIELDS(OnboardingStatus, field<&M::canComplete>("can_complete"),
                 field<&M::completed>("completed"), field<&M::completedAt>("completed_at"),
                 field<&M::orgId>("org_id"), field<&M::recipeCoverage>("recipe_coverage"),
                 field<&M::steps>("steps"))

VELTO_API_FIELDS(OrgTemplate, field<&M::key>("key"), field<&M::nameAr>("name_ar"),
                 field<&M::nameEn>("name_en"), field<&M::roles>("roles"),
                 field<&M::version>("version"))

VELTO_API_FIELDS(ProvisionBranch, field<&M::address>("address"), field<&M::name>("name"),
                 field<&M::phone>("phone"))

VELTO_API_FIELDS(ProvisionOwner, field<&M::email>("email"), field<&M::name>("name"),
                 field<&M::password>("password", kSecret), field<&M::pin>("pin", kSecret))

VELTO_API_FIELDS(ProvisionOrgRequest, field<&M::branch>("branch"),
                 field<&M::currencyCode>("currency_code"), field<&M::modules>("modules"),
                 field<&M::name>("name"), field<&M::owner>("owner"), field<&M::slug>("slug"),
                 field<&M::taxRate>("tax_rate"), field<&M::templateKey>("template"),
                 field<&M::timezone>("timezone"))

VELTO_API_FIELDS(ProvisionedOrg, field<&M::branchId>("branch_id"), field<&M::org>("org"),
                 field<&M::ownerId>("owner_id"), field<&M::templateKey>("template"))

QCoro::Task<QList<Org>> OrgsApi::listOrgs() const
{
    // The answer is read as a plain list with no page figures, unlike PaginatedOrders for orders.
    return call<QList<Org>>(operation("list_orgs"));
}

QCoro::Task<ProvisionedOrg> OrgsApi::provisionOrg(ProvisionOrgRequest request) const
{
    // The two empty braces hold the places of the path segments and the query, so that the body
    // arrives as the fourth argument. The owner's password and pin travel inside this body; they
    // are the only fields here listed with kSecret.
    return call<ProvisionedOrg>(operation("provision_org"), {}, {}, jsonBody(request));
}

QCoro::Task<QList<OrgTemplate>> OrgsApi::listTemplates() const
{
    return call<QList<OrgTemplate>>(operation("list_templates"));
}

QCoro::Task<void> OrgsApi::deleteOrg(QString id) const
{
    // Task<void> gives the caller completion and no value, so a list shown on screen has to drop
    // the organisation by the id it already holds.
    return call<void>(operation("delete_org"), {pathSegment(id)});
}

QCoro::Task<Org> OrgsApi::getOrg(QString id) const
{
    return call<Org>(operation("get_org"), {pathSegment(id)});
}

QCoro::Task<Org> OrgsApi::updateOrg(QString id, UpdateOrgRequest request) const
{
    // The body is built from the members that are set: a request with only the name filled in is a
    // change of "name" alone. "logo_url" and "max_warehouses" are listed through nullOnlyField
    // because the struct has no member to hold a value for them.
    return call<Org>(operation("update_org"), {pathSegment(id)}, {}, jsonBody(request));
}

QCoro::Task<Org> OrgsApi::uploadOrgCardImage(QString id, UploadCardImageMultipart body) const
{
    // The multipart body is the third argument here: upload is given no query and the body does
    // not pass through jsonBody.
    return upload<Org>(operation("upload_org_card_image"), {pathSegment(id)}, body);
}

QCoro::Task<Org> OrgsApi::uploadOrgLogo(QString id, UploadLogoMultipart body) const
{
    // The whole Org comes back, so the caller can take logoUrl from the answer instead of calling
    // getOrg again.
    return upload<Org>(operation("upload_org_logo"), {pathSegment(id)}, body);
}

QCoro::Task<OrgModules> OrgsApi::getOrgModules(QString id) const
{
    // This reads the module list alone, which Org carries too. Changing it goes through updateOrg,
    // as no method here sends an OrgModules.
    return call<OrgModules>(operation("get_org_modules"), {pathSegment(id)});
}

QCoro::Task<OnboardingStatus> OrgsApi::getOnboarding(QString id) const
{
    return call<OnboardingStatus>(operation("get_onboarding"), {pathSegment(id)});
}

QCoro::Task<OnboardingStatus> OrgsApi::completeOnboarding(QString id) const
{
    // No body is sent, so the caller states nothing about the steps. The answer has the same type
    // as that of getOnboarding and can replace a status read earlier.
    return call<OnboardingStatus>(operation("complete_onboarding"), {pathSegment(id)});
}

QCoro::Task<LinksPageSettings> OrgsApi::getLinksPage(QString id) const
{
    return call<LinksPageSettings>(operation("get_links_page"), {pathSegment(id)});
}

QCoro::Task<LinksPageSettings> OrgsApi::putLinksPage(QString id, LinksPageInput input) const
{
    // What is sent and what is answered are different types, so later reads should use the
    // returned settings, not the input.
    return call<LinksPageSettings>(operation("put_links_page"), {pathSegment(id)}, {},
                                   jsonBody(input));
}

QCoro::Task<PublicBrand> OrgsApi::publicOrgBrand(QString orgId) const
{
    // The organisation is named in the query, not in the path, hence the empty braces: the id "42"
    // is added as org_id with the value "42".
    return call<PublicBrand>(operation("public_org_brand"), {}, Query().add("org_id", orgId));
}

QCoro::Task<PublicLinksPage> OrgsApi::publicOrgLinks(QString orgId) const
{
    return call<PublicLinksPage>(operation("public_org_links"), {}, Query().add("org_id", orgId));
}

} // namespace velto::api
