// Organisations: reading and changing them, their logo and brand card image, modules,
// onboarding, business templates and provisioning; also their links page and public pages.
#pragma once

#include "api/client/links_page.h"
#include "api/client/uploads.h"

namespace velto::api {

// The organisation as the service answers it, alone, in a list or inside ProvisionedOrg. Optional
// members may be missing from an answer; the plain bool and number members start at false or 0, so
// a default-constructed Org reads as inactive with no tax.
struct Org
{
    std::optional<QString> brandAccent;
    std::optional<QString> brandBackground;
    std::optional<QString> brandCardImage;
    std::optional<QString> brandForeground;
    std::optional<bool> brandLogoIsMark;
    QString currencyCode;
    bool customBranding = false;
    QString id;
    bool isActive = false;
    std::optional<QString> logoUrl;
    std::optional<qint64> maxWarehouses; // none: no limit
    QList<QString> modules;
    QString name;
    std::optional<QString> receiptFooter;
    bool requireTableForOrders = false;
    double serviceChargeRate = 0;
    bool serviceChargeTaxable = false;
    std::optional<QString> slug;
    // Read as a free JSON object, while UpdateOrgRequest sends a map of strings; an edit has to
    // convert one into the other.
    JsonObject socialLinks;
    bool taxInclusive = false;
    double taxRate = 0;
    QString timezone;
    VELTO_API_MODEL(Org)
    VELTO_API_OUT_OF_LINE_MEMBERWISE(Org)
};

// A partial update: a key left out is not changed. "logo_url" and "max_warehouses" are only
// ever sent as explicit nulls (removing the logo, lifting the limit).
struct UpdateOrgRequest
{
    // An empty optional is a key left out, which differs from a set value that happens to be
    // empty, false or 0.
    std::optional<QString> currencyCode;
    std::optional<bool> customBranding;
    // Three states: empty leaves the organisation as it is, while true and false are both sent.
    // Testing only whether the optional is set does not tell which.
    std::optional<bool> isActive;
    // An empty list inside the optional is still a value to send; to leave the modules alone the
    // optional itself must be empty.
    std::optional<QList<QString>> modules;
    std::optional<QString> name;
    std::optional<QString> receiptFooter;
    std::optional<bool> requireTableForOrders;
    std::optional<double> serviceChargeRate;
    std::optional<bool> serviceChargeTaxable;
    std::optional<QString> slug;
    std::optional<ApiMap<QString>> socialLinks;
    std::optional<bool> taxInclusive;
    std::optional<double> taxRate;
    std::optional<QString> timezone;
    // The only way to send "logo_url" or "max_warehouses", as neither has a member above.
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(UpdateOrgRequest)
};

struct OrgModules
{
    QList<QString> modules;
    QString orgId;
    VELTO_API_MODEL(OrgModules)
};

struct OnboardingStep
{
    qint64 count = 0;
    bool done = false;
    QString key;
    bool required = false;
    VELTO_API_MODEL(OnboardingStep)
};

// canComplete and completed are separate answers: the first can be true while the second is still
// false, until completeOnboarding is called.
struct OnboardingStatus
{
    bool canComplete = false;
    bool completed = false;
    // Optional, so test it before showing a time, rather than relying on completed alone.
    std::optional<ApiDateTime> completedAt;
    QString orgId;
    double recipeCoverage = 0;
    QList<OnboardingStep> steps;
    VELTO_API_MODEL(OnboardingStatus)
};

struct OrgTemplate
{
    QString key;
    QString nameAr;
    QString nameEn;
    QList<QString> roles;
    qint64 version = 0;
    VELTO_API_MODEL(OrgTemplate)
};

struct ProvisionBranch
{
    std::optional<QString> address;
    QString name;
    std::optional<QString> phone;
    VELTO_API_MODEL(ProvisionBranch)
};

// Credentials for the new owner, in plain text in memory. The pin may be left empty; the password
// is a plain member and has no "not given" state.
struct ProvisionOwner
{
    QString email;
    QString name;
    QString password;
    std::optional<QString> pin;
    VELTO_API_MODEL(ProvisionOwner)
};

// Everything needed to set up an organisation in one call, with its first branch and owner nested
// as models of their own. The slug is a plain string here, though it is optional in Org and in an
// update.
struct ProvisionOrgRequest
{
    ProvisionBranch branch;
    std::optional<QString> currencyCode;
    std::optional<QList<QString>> modules;
    QString name;
    ProvisionOwner owner;
    QString slug;
    std::optional<double> taxRate;
    // Its key is "template", a reserved word in C++ that cannot name a member; ProvisionedOrg does
    // the same.
    QString templateKey;
    std::optional<QString> timezone;
    VELTO_API_MODEL(ProvisionOrgRequest)
};

// Holds the full Org, so the new organisation's id is org.id and no second request is needed to
// show it.
struct ProvisionedOrg
{
    QString branchId;
    Org org;
    QString ownerId;
    QString templateKey;
    VELTO_API_MODEL(ProvisionedOrg)
};

// Adds no data members to ClientApi and inherits its constructors. The methods are const and take
// their arguments by value; [[nodiscard]] has the compiler warn when a returned task, and the
// answer with it, is dropped.
class OrgsApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    [[nodiscard]] QCoro::Task<QList<Org>> listOrgs() const;
    [[nodiscard]] QCoro::Task<ProvisionedOrg> provisionOrg(ProvisionOrgRequest request) const;
    [[nodiscard]] QCoro::Task<QList<OrgTemplate>> listTemplates() const;
    [[nodiscard]] QCoro::Task<void> deleteOrg(QString id) const;
    [[nodiscard]] QCoro::Task<Org> getOrg(QString id) const;
    // Fields to keep should stay empty in the request; copying a whole Org into it would send
    // stale values over changes made elsewhere.
    [[nodiscard]] QCoro::Task<Org> updateOrg(QString id, UpdateOrgRequest request) const;
    [[nodiscard]] QCoro::Task<Org> uploadOrgCardImage(QString id,
                                                      UploadCardImageMultipart body) const;
    [[nodiscard]] QCoro::Task<Org> uploadOrgLogo(QString id, UploadLogoMultipart body) const;
    [[nodiscard]] QCoro::Task<OrgModules> getOrgModules(QString id) const;
    [[nodiscard]] QCoro::Task<OnboardingStatus> getOnboarding(QString id) const;
    [[nodiscard]] QCoro::Task<OnboardingStatus> completeOnboarding(QString id) const;

    // The links page is read and written by organisation id in the path; the public calls below
    // pass theirs in the query.
    [[nodiscard]] QCoro::Task<LinksPageSettings> getLinksPage(QString id) const;
    [[nodiscard]] QCoro::Task<LinksPageSettings> putLinksPage(QString id,
                                                              LinksPageInput input) const;
    [[nodiscard]] QCoro::Task<PublicBrand> publicOrgBrand(QString orgId) const;
    [[nodiscard]] QCoro::Task<PublicLinksPage> publicOrgLinks(QString orgId) const;
};

} // namespace velto::api
