/*
 * Joins the fixed group table to the capability catalogue and answers what a role holds. The
 * grouped view is built on first use by matching a capability's section to a group's key, and
 * keeps pointers into the catalogue instead of copies. Role questions compare a kind with the core
 * roles of a capability, so what a kind brings comes from the catalogue and not from the stored
 * grants. Labels and hints are picked by locale at call time, which lets the cached groups serve
 * both languages.
 */
#include "admin/data/capability_groups.h"

#include <algorithm>

namespace velto::admin {

namespace {

QString utf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

bool contains(const std::vector<std::string> &list, const std::string &word)
{
    return std::find(list.begin(), list.end(), word) != list.end();
}

} // namespace

bool isArabic(const QString &locale)
{
    // A case-sensitive prefix test: "ar" and "ar-EG" pass, "AR" does not.
    return locale.startsWith(QLatin1String("ar"));
}

QString bilingual(const QString &english, const QString &arabic, const QString &locale)
{
    return isArabic(locale) ? arabic : english;
}

QString CapabilityGroup::label(const QString &locale) const
{
    return bilingual(QString::fromUtf8(labelEn), QString::fromUtf8(labelAr), locale);
}

QString CatalogGroup::label(const QString &locale) const
{
    return bilingual(labelEn, labelAr, locale);
}

const std::vector<CapabilityGroup> &capabilityGroups()
{
    static const std::vector<CapabilityGroup> groups = {
        {"customers", "Customers and loyalty", "العملاء والولاء"},
        {"delivery", "Delivery", "التوصيل"},
        {"floor", "Tables and bills", "الطاولات والفواتير"},
        {"hr", "Schedules and payroll", "الجداول والرواتب"},
        {"inventory", "Inventory", "المخزون"},
        {"kitchen", "Kitchen", "المطبخ"},
        {"menu", "Menu", "القائمة"},
        {"purchasing", "Purchasing", "المشتريات"},
        {"reports", "Reports", "التقارير"},
        {"selling", "Selling", "البيع"},
        {"settings", "Business settings", "إعدادات النشاط"},
        {"staff", "Team and access", "الفريق والصلاحيات"},
        {"till", "Till and cash", "الدرج والنقدية"},
    };
    return groups;
}

const std::vector<CatalogGroup> &catalogGroups()
{
    // Initialised once; the stored pointers stay good as long as the catalogue's elements do not
    // move.
    static const std::vector<CatalogGroup> groups = [] {
        std::vector<CatalogGroup> built;
        for (const CapabilityGroup &group : capabilityGroups()) {
            CatalogGroup shown;
            shown.key = QString::fromLatin1(group.key);
            shown.labelEn = QString::fromUtf8(group.labelEn);
            shown.labelAr = QString::fromUtf8(group.labelAr);
            for (const state::CapabilityMeta &meta : state::capabilityCatalogue()) {
                // A section that equals no group's key lands in no group, so a new section needs a
                // row in capabilityGroups().
                if (meta.section != group.key || meta.tier == "legacy")
                    continue;
                (meta.tier == "advanced" ? shown.advanced : shown.standard).push_back(&meta);
            }
            if (!shown.isEmpty())
                built.push_back(std::move(shown));
        }
        return built;
    }();
    return groups;
}

std::vector<const state::CapabilityMeta *> approvalCapabilities()
{
    std::vector<const state::CapabilityMeta *> approvable;
    for (const state::CapabilityMeta &meta : state::capabilityCatalogue()) {
        // Sections are not looked at here, so a capability outside the groups can still be listed.
        if (meta.approvable && meta.tier != "legacy")
            approvable.push_back(&meta);
    }
    return approvable;
}

QSet<QString> roleHolds(const QList<QString> &grants, const QString &kind)
{
    QSet<QString> held(grants.begin(), grants.end());
    if (kind.isEmpty())
        return held;
    // The kind read once for the whole catalogue.
    const std::string wanted = kind.toStdString();
    // Tier is not tested: a legacy capability that is core for the kind is held too, though the
    // groups do not show it.
    for (const state::CapabilityMeta &meta : state::capabilityCatalogue()) {
        if (contains(meta.coreRoles, wanted))
            held.insert(utf8(meta.key));
    }
    return held;
}

bool isCoreFor(const state::CapabilityMeta &meta, const QString &kind)
{
    return !kind.isEmpty() && contains(meta.coreRoles, kind.toStdString());
}

QString capabilityLabel(const state::CapabilityMeta &meta, const QString &locale)
{
    return utf8(meta.label(locale.toStdString()));
}

QString capabilityHint(const state::CapabilityMeta &meta, const QString &locale)
{
    return utf8(isArabic(locale) ? meta.descriptionAr : meta.descriptionEn);
}

QString roleKindKey(const QString &kind)
{
    return QStringLiteral("access.kinds.") + kind;
}

QString roleKindLabel(const QString &kind, const state::Translator &t)
{
    const QString key = roleKindKey(kind);
    // An empty kind comes back empty, without a lookup of the bare prefix "access.kinds.".
    return kind.isEmpty() ? kind : state::textOr(t, key, kind);
}

} // namespace velto::admin
