/*
 * Moves an item's basic fields between an ItemDraft and a declared form. studioItemRecord writes
 * the draft as the JSON record that the form's fields read, studioItemValues gives the same data
 * keyed by field, and studioItemOf copies a form's values back onto a draft. The name and
 * description travel as two-entry lists, the base text first and the Arabic second, and all of the
 * functions rely on that order.
 */
#include "menu/data/studio_item_form.h"

#include "menu/data/category_form.h"

#include "state/format/menu_text.h"

namespace velto::menu {

namespace {

const QString kName = QStringLiteral("name");
const QString kDescription = QStringLiteral("description");
const QString kCategory = QStringLiteral("category_id");
const QString kActive = QStringLiteral("is_active");

// A missing member arrives as a null pointer from if_contains, so absent, null and non-string
// values all read as empty text.
QString textOf(const boost::json::value *value)
{
    if (!value || !value->is_string())
        return {};
    const boost::json::string &text = value->get_string();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

boost::json::object arabic(const QString &text)
{
    boost::json::object out;
    out["ar"] = text.toStdString();
    return out;
}

} // namespace

state::FormSpec studioItemForm()
{
    state::FormSpec spec;
    spec.fields = {
        menuNamesField(),
        state::bilingualField(kDescription, QStringLiteral("common.description"))
            .readWith([](const boost::json::object &record) -> QVariant {
                // The Arabic text sits in its own member of the record, so the reader joins both
                // into the two-entry list that studioItemValues also produces.
                const auto *translations = record.if_contains("description_translations");
                return QStringList{textOf(record.if_contains("description")),
                                   translations ? state::arOf(*translations) : QString()};
            }),
        state::providerSelectField(kCategory, QStringLiteral("common.category")),
        state::switchField(kActive, QStringLiteral("common.active"))
            .hint(QStringLiteral("menu.studio.basics.activeHint"))
            .startingAt(true),
    };
    return spec;
}

boost::json::object studioItemRecord(const ItemDraft &item)
{
    boost::json::object record;
    record["name"] = item.name.toStdString();
    record["name_translations"] = arabic(item.nameAr);
    record["description"] = item.description.toStdString();
    record["description_translations"] = arabic(item.descriptionAr);
    record["category_id"] = item.categoryId.toStdString();
    record["is_active"] = item.isActive;
    return record;
}

QVariantMap studioItemValues(const ItemDraft &item)
{
    return {
        {kName, QStringList{item.name, item.nameAr}},
        {kDescription, QStringList{item.description, item.descriptionAr}},
        {kCategory, item.categoryId},
        {kActive, item.isActive},
    };
}

// The draft is taken by value and only the form's fields are overwritten, so everything else in it
// carries through to the result.
ItemDraft studioItemOf(const state::FormDraft &form, ItemDraft item)
{
    const QStringList names = form.value(kName).toStringList();
    const QStringList descriptions = form.value(kDescription).toStringList();
    // QStringList::value gives an empty string past the end, so a form with no names or only one
    // is read without an index error.
    item.name = names.value(0);
    item.nameAr = names.value(1);
    item.description = descriptions.value(0);
    item.descriptionAr = descriptions.value(1);
    item.categoryId = form.text(kCategory);
    item.isActive = form.flag(kActive);
    return item;
}

} // namespace velto::menu
