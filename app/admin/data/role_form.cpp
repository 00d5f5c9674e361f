/*
 * Builds the role dialog's form from one flag: editing gives the two name fields, and creating
 * adds the kind and the role to copy from. Both names share one builder, whose check is
 * roleNameProblem, so the length rule lives in a single place.
 */
#include "admin/data/role_form.h"

#include "admin/data/capability_groups.h"
#include "admin/data/roles_queries.h"

#include <boost/json/object.hpp>

namespace velto::admin {

namespace {

state::FormField roleNameField(const char *key, const char *labelKey)
{
    return state::textField(QString::fromLatin1(key), QString::fromLatin1(labelKey))
        .emptyAs(state::EmptyAs::Value)
        .check([](const QVariant &value, const state::FormDraft &) {
            // Gives back a translation key, or nothing when the name is fine. The draft is
            // ignored, so each name is judged without regard to the other.
            return roleNameProblem(value.toString());
        });
}

} // namespace

const QStringList &creatableRoleKinds()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList kinds{QStringLiteral("branch_manager"), QStringLiteral("teller"),
                                   QStringLiteral("waiter"), QStringLiteral("kitchen")};
    return kinds;
}

state::FormSpec roleForm(bool creating)
{
    state::FormSpec spec;
    spec.fields = {roleNameField("name_en", "access.nameEn").leftToRight(),
                   roleNameField("name_ar", "access.nameAr").rightToLeft()};
    if (creating) {
        std::vector<state::FieldOption> kinds;
        for (const QString &kind : creatableRoleKinds())
            kinds.push_back({kind, roleKindKey(kind), {}});
        // The starting value has to be one of creatableRoleKinds(); taking "teller" out of that
        // list means changing it here too.
        spec.fields.push_back(
            state::selectField(roleKeys::kind, QStringLiteral("access.kind"), std::move(kinds))
                .startingAt(QStringLiteral("teller")));
        spec.fields.push_back(
            state::providerSelectField(roleKeys::copy_from, QStringLiteral("access.copyFrom"))
                .startingAt(QStringLiteral("none"))
                .writeWith([](boost::json::object &body, const QVariant &value) {
                    // "none" is a choice in the list and not a role id, so it must not reach the
                    // service as one: "none" or an empty value writes null, while "r7" writes
                    // "r7".
                    const QString id = value.toString();
                    if (id.isEmpty() || id == QLatin1String("none"))
                        body["copy_from"] = nullptr;
                    else
                        body["copy_from"] = id.toStdString();
                }));
    }
    return spec;
}

} // namespace velto::admin
