#include "menu/data/category_form.h"

#include "menu/data/items_writes.h"

#include "state/format/menu_text.h"

#include <boost/json/object.hpp>

namespace velto::menu {

state::FormField menuNamesField()
{
    return state::bilingualField(categoryKeys::name, QStringLiteral("common.name"))
        .maxLength(kMenuNameLength)
        .sideBySideFrom(512)
        // A name of spaces is no name, and an Arabic name alone names nothing. Once a save was
        // tried, a name cleared again is refused at once, as on every declared form.
        .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
            if (value.toStringList().value(0).trimmed().isEmpty())
                return QStringLiteral("common.requiredField");
            return std::nullopt;
        })
        .readWith([](const boost::json::object &record) -> QVariant {
            const auto *name = record.if_contains("name");
            const auto *translations = record.if_contains("name_translations");
            return QStringList{name && name->is_string() ? QString::fromUtf8(
                                   name->get_string().data(), qsizetype(name->get_string().size()))
                                                         : QString(),
                               translations ? state::arOf(*translations) : QString()};
        })
        // The Arabic name goes as {"ar": …} only when one was typed.
        .writeWith([](boost::json::object &body, const QVariant &value) {
            const QStringList names = value.toStringList();
            body["name"] = boost::json::string(names.value(0).trimmed().toStdString());
            if (const QString ar = names.value(1).trimmed(); !ar.isEmpty())
                body["name_translations"]
                    = boost::json::object{{"ar", boost::json::string(ar.toStdString())}};
        });
}

state::FormSpec categoryForm()
{
    state::FormSpec spec;
    spec.fields = {
        menuNamesField(),
        state::switchField(categoryKeys::is_active, QStringLiteral("common.active"))
            .startingAt(true),
    };
    return spec;
}

} // namespace velto::menu
