#include "menu/data/addon_form.h"

#include "menu/data/category_form.h"
#include "menu/data/price_text.h"

namespace velto::menu {

state::FormSpec addonForm(bool editing)
{
    state::FormSpec spec;
    spec.fields = {
        menuNamesField(),
        // The save names the group itself; an edited add-on stays in its own.
        state::providerSelectField(addonKeys::group, QStringLiteral("menu.groups.addonGroup"))
            .required(!editing)
            .notSent(),
        // A free add-on says 0: a blank price is refused here as on the add-on's card. By the
        // money grammar: Arabic-Indic digits read as their values, not dropped, and a third
        // decimal (12.345) is refused under the field, not rounded.
        state::moneyField(addonKeys::price, QStringLiteral("menu.defaultPrice"))
            .wireName(QStringLiteral("default_price"))
            .required()
            .amountRules(priceRules())
            .startingAt(QStringLiteral("0"))
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                if (readPrice(value.toString()).tooLarge())
                    return QStringLiteral("menu.priceTooLarge");
                return std::nullopt;
            }),
        state::switchField(addonKeys::is_active, QStringLiteral("common.active")).startingAt(true),
    };
    return spec;
}

boost::json::object addonRecord(const api::AddonItem &addon, const QString &groupId)
{
    boost::json::object record = addon.toJson();
    record["group"] = groupId.toStdString();
    return record;
}

AddonDraft addonDraftOf(const state::FormDraft &form, const std::optional<api::AddonItem> &stored)
{
    AddonDraft draft;
    draft.stored = stored;
    const QStringList names = form.value(QStringLiteral("name")).toStringList();
    draft.name = names.value(0).trimmed();
    draft.nameAr = names.value(1).trimmed();
    draft.groupId = form.value(addonKeys::group);
    draft.price = form.value(addonKeys::price);
    draft.active = form.value(addonKeys::is_active);
    return draft;
}

} // namespace velto::menu
