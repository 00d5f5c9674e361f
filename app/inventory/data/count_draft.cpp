/*
 * Turns the form's list of typed lines into a lookup, back into entries, and into the body of a
 * save. A save runs countLinesToSend and then countLinesBody; countRequestOf reads that body back
 * into lines, and countEntriesAfterSave compares those lines with the list as it stands by then.
 * Nothing is stored here: each function works from its arguments, so the caller must pass the
 * current list each time.
 */
#include "inventory/data/count_draft.h"

#include "inventory/data/count_rules.h"

#include <boost/json/array.hpp>

namespace velto::inventory {

namespace {

QString countTextOf(const boost::json::value *value)
{
    if (!value || !value->is_string())
        return {};
    const boost::json::string &text = value->as_string();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

// If an ingredient has two entries, the later one wins in both maps, since insert replaces, so
// index still points at the entry whose text typed holds.
CountEdits countEditsOf(const QVariantList &entries)
{
    CountEdits edits;
    edits.typed.reserve(entries.size());
    edits.index.reserve(entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        const QVariantMap entry = entries.at(i).toMap();
        const QString id = entry.value(countLineKeys::line.name()).toString();
        edits.typed.insert(id, {entry.value(countLineKeys::count.name()).toString(),
                                entry.value(countLineKeys::reason.name()).toString()});
        edits.index.insert(id, i);
    }
    return edits;
}

QVariantMap countEntry(const QString &id, const CountTyped &typed)
{
    return {{countLineKeys::line.name(), id},
            {countLineKeys::count.name(), typed.count},
            {countLineKeys::reason.name(), typed.reason}};
}

QVariantList withCountEntry(QVariantList entries, const CountEdits &edits, const QString &id,
                            const CountTyped &typed)
{
    // The edits must come from this same list: the bounds check catches a position past the end,
    // but a stale one within range would overwrite another line.
    const int at = edits.index.value(id, -1);
    if (at >= 0 && at < entries.size())
        entries[at] = countEntry(id, typed);
    else
        entries.append(countEntry(id, typed));
    return entries;
}

QList<api::ItemCountInput> countLinesToSend(const QVariantList &entries, const QStringList &rowIds,
                                            const QSet<QString> &held)
{
    const CountEdits edits = countEditsOf(entries);
    QStringList ids;
    QHash<QString, QString> texts;
    QHash<QString, QString> reasons;
    // Walking the rows rather than the entries gives row order and leaves out entries whose
    // ingredient has no row.
    for (const QString &id : rowIds) {
        const auto typed = edits.typed.constFind(id);
        if (typed == edits.typed.constEnd())
            continue;
        ids.append(id);
        texts.insert(id, typed->count);
        reasons.insert(id, typed->reason);
    }
    return buildCountPayload(ids, texts, reasons, held);
}

boost::json::object countLinesBody(const QList<api::ItemCountInput> &lines)
{
    if (lines.isEmpty())
        return {};
    api::UpsertItemsRequest request;
    request.items = lines;
    return request.toJson();
}

// A body without an items array, such as the empty one countLinesBody gives for no lines, reads as
// a request with no items.
api::UpsertItemsRequest countRequestOf(const boost::json::object &body)
{
    api::UpsertItemsRequest request;
    const boost::json::value *items = body.if_contains("items");
    if (!items || !items->is_array())
        return request;
    for (const boost::json::value &value : items->as_array()) {
        if (!value.is_object())
            continue;
        const boost::json::object &entry = value.as_object();
        api::ItemCountInput line;
        line.orgIngredientId = countTextOf(entry.if_contains("org_ingredient_id"));
        // A missing quantity leaves countedQty unset, which countEntriesAfterSave takes as an
        // emptied line. The conversion also accepts a number held as an integer.
        if (const boost::json::value *qty = entry.if_contains("counted_qty");
            qty && qty->is_number())
            line.countedQty = qty->to_number<double>();
        // Three cases stay apart: no key sets nothing, null is noted as an explicit null, and
        // other values are read as the reason's text.
        if (const boost::json::value *reason = entry.if_contains("variance_reason")) {
            if (reason->is_null())
                line.explicitNulls = {QStringLiteral("variance_reason")};
            else
                line.varianceReason = countTextOf(reason);
        }
        request.items.append(std::move(line));
    }
    return request;
}

QVariantList countEntriesAfterSave(const QVariantList &entries,
                                   const QList<api::ItemCountInput> &sent,
                                   const QSet<QString> &held)
{
    // The pointers look into sent, which must stay unchanged while the map is in use.
    QHash<QString, const api::ItemCountInput *> carried;
    for (const api::ItemCountInput &line : sent)
        carried.insert(line.orgIngredientId, &line);
    QVariantList kept;
    for (const QVariant &value : entries) {
        const QVariantMap entry = value.toMap();
        const QString id = entry.value(countLineKeys::line.name()).toString();
        const CountTyped typed{entry.value(countLineKeys::count.name()).toString(),
                               entry.value(countLineKeys::reason.name()).toString()};
        const CountEntry read = readCountEntry(typed.count);
        const api::ItemCountInput *line = carried.value(id);
        if (!line) {
            // Emptied before the service ever held it: nothing to send.
            if (!(read.kind == CountEntry::Kind::Empty && !held.contains(id)))
                kept.append(value);
            continue;
        }
        // With 5 sent, an entry that now reads 7 is kept, and one that still reads 5 goes only if
        // its reason is unchanged too; an absent reason equals an empty one. Text that reads as
        // neither a count nor empty never matches, so it stays in the form.
        const bool same = read.kind == CountEntry::Kind::Count
                              ? line->countedQty && *line->countedQty == read.count
                                    && line->varianceReason.value_or(QString()) == typed.reason
                              : read.kind == CountEntry::Kind::Empty && !line->countedQty;
        if (!same)
            kept.append(value);
    }
    return kept;
}

} // namespace velto::inventory
