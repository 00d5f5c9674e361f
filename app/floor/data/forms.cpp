/*
 * Builds the specs of the table, section and move-party forms and computes the values around them.
 * The add-table form checks the typed seats with parseSeats(), and its finishBody step then
 * completes the request from the draft: it gathers the tables of the chosen section, takes a place
 * from spawnPosition() and a size from defaultTableSize(). That place reflects the table list
 * given when the form was built. The rest loads a table's history and filters transfers and tables
 * for the queue, without changing the lists passed in.
 */
#include "floor/data/forms.h"

#include "floor/data/clipboard.h"
#include "floor/data/layout.h"

#include "state/data/stale_paths.h"
#include "state/format/number_kinds.h"
#include "state/format/time_zones.h"
#include "state/forms/form_draft.h"
#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include <QByteArray>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velto::floor {

std::optional<qint64> parseSeats(const QString &text)
{
    // Blank text has to be settled before the read, because a result without a value counts as a
    // failure below.
    if (text.trimmed().isEmpty())
        return 0;
    // Typed seats read as the whole-number kind reads every count.
    state::NumberRules rules = state::wholeRules();
    // The same bound as kSeatsMax, which applies to pasted tables; the two need to stay equal.
    rules.limit = 99;
    const state::TypedValue<std::int64_t> seats = state::readWhole(text, rules);
    if (!seats.ok() || !seats.value)
        return std::nullopt;
    return qint64(*seats.value);
}

namespace {

void putText(boost::json::object &body, std::string_view wire, const QString &text)
{
    // The byte array must outlive the view made from it; the assignment then copies the bytes into
    // the JSON value, so nothing points at this local afterwards.
    const QByteArray utf8 = text.toUtf8();
    body[wire] = std::string_view(utf8.constData(), std::size_t(utf8.size()));
}

} // namespace

state::FormSpec addTableForm(const QString &suggestedLabel, const std::optional<QString> &sectionId,
                             const QString &branchId, const QList<api::FloorTable> &tables)
{
    state::FormSpec spec;
    spec.fields = {
        state::textField(floorKeys::label, QStringLiteral("floor.tableLabel"))
            .required()
            .maxLength(kTableLabelMax)
            .startingAt(suggestedLabel)
            .placeholderAsIs(QStringLiteral("T1"))
            .focusedFirst(),
        state::numberField(floorKeys::seats, QStringLiteral("floor.seats"))
            .startingAt(QStringLiteral("2"))
            .check([](const QVariant &value, const state::FormDraft &) {
                // This tests whether a number was read, not its value, so 0 seats passes.
                return parseSeats(value.toString())
                           ? std::nullopt
                           : std::optional(QStringLiteral("floor.errSeats"));
            }),
        state::selectField(
            floorKeys::shape, QStringLiteral("floor.shape"),
            {state::fieldOption(QStringLiteral("rect"), QStringLiteral("floor.shapeRect")),
             state::fieldOption(QStringLiteral("circle"), QStringLiteral("floor.shapeCircle"))})
            .startingAt(QStringLiteral("rect")),
        state::providerSelectField(floorKeys::section, QStringLiteral("floor.section"))
            .wireName(QStringLiteral("section_id"))
            .emptyAs(state::EmptyAs::Null)
            .startingAt(sectionId.value_or(QString())),
    };
    spec.sideBySide = {{{QStringLiteral("seats"), QStringLiteral("shape")}, 300}};
    // The branch and the tables are captured by value because the spec outlives this call and its
    // reference parameters.
    spec.finishBody = [branchId, tables](boost::json::object &body, const state::FormDraft &draft) {
        // A body without seats gets 0, the same number parseSeats() gives for blank text.
        if (!body.contains("seats"))
            body["seats"] = 0;
        putText(body, "branch_id", branchId);
        const QString shape = draft.value(floorKeys::shape);
        const QString chosen = draft.value(floorKeys::section);
        // The form's empty text becomes an absent section, which compares equal to that of tables
        // without one. A new table outside the sections is thus placed below the others outside
        // them.
        const std::optional<QString> section
            = chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
        std::vector<SpawnItem> items;
        for (const api::FloorTable &table : tables)
            if (table.sectionId == section)
                items.push_back({table.height, table.posX, table.posY});
        const QPointF at = spawnPosition(items);
        const QSizeF size = defaultTableSize(shape);
        body["pos_x"] = at.x();
        body["pos_y"] = at.y();
        body["width"] = size.width();
        body["height"] = size.height();
        body["rotation"] = 0.0;
    };
    return spec;
}

state::FormSpec sectionForm(const std::optional<NewSection> &created)
{
    state::FormSpec spec;
    spec.fields = {state::textField(floorKeys::name, QStringLiteral("floor.sectionName"))
                       .required()
                       .placeholder(QStringLiteral("floor.sectionNamePlaceholder"))
                       .focusedFirst()};
    // A rename leaves finishBody unset, so neither branch nor ordering is added to its body.
    if (created)
        spec.finishBody
            = [created = *created](boost::json::object &body, const state::FormDraft &) {
                  putText(body, "branch_id", created.branchId);
                  body["ordering"] = created.ordering;
              };
    return spec;
}

QString suggestLabel(const QStringList &labels)
{
    // The whole trimmed label must match: "t7" and " T12 " count, "T1a" and "Table 3" do not.
    // Labels "T1", "t7" and "Patio" give "T8"; with no match the result is "T1".
    static const QRegularExpression form(QStringLiteral("^[Tt]([0-9]+)$"));
    // Numbers past the 64-bit range count as its largest value; one more saturates there too.
    qint64 largest = 0;
    for (const QString &label : labels) {
        const auto match = form.match(label.trimmed());
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const qint64 n = match.captured(1).toLongLong(&ok);
        largest = std::max(largest, ok ? n : std::numeric_limits<qint64>::max());
    }
    const qint64 next = largest == std::numeric_limits<qint64>::max() ? largest : largest + 1;
    return QStringLiteral("T") + QString::number(next);
}

QSizeF defaultTableSize(const QString &shape)
{
    return shape == QLatin1String("circle") ? QSizeF(90, 90) : QSizeF(120, 80);
}

QPointF spawnPosition(const std::vector<SpawnItem> &items)
{
    // The first table of a section goes to the origin; front() below needs at least one item.
    if (items.empty())
        return {0, 0};
    // The count picks the step to the right and wraps after five. With 7 tables, a left edge of 40
    // and a lowest edge of 200, k is 2 and the place before snapping is (100, 220).
    const auto k = double(items.size() % 5);
    // Both edges start from a real item, not from 0, so that tables lying wholly at negative
    // coordinates still give their own edges.
    double left = items.front().x;
    double bottom = items.front().y + items.front().h;
    for (const SpawnItem &item : items) {
        left = std::min(left, item.x);
        bottom = std::max(bottom, item.y + item.h);
    }
    return {snapTo(true, left + k * 30), snapTo(true, bottom + 20)};
}

namespace {

QCoro::Task<api::TableHistory> loadHistory(platform::Ref ref, FloorHistoryKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/floor/tables/") + key.tableId
                                                 + QStringLiteral("/history"));
    // Each sitting shows its order as settled or voided: a void changes it.
    state::readsPaths(ref, {QStringLiteral("/orders")});
    // An empty bound is passed on as absent instead of being parsed as a time.
    const auto bound = [](const QString &text) -> std::optional<api::ApiDateTime> {
        if (text.isEmpty())
            return std::nullopt;
        return std::chrono::time_point_cast<std::chrono::microseconds>(state::periodInstant(text));
    };
    return api->floor().tableHistory(key.tableId, bound(key.from), bound(key.to));
}

} // namespace

const platform::Family<platform::FutureProvider<api::TableHistory>, FloorHistoryKey>
    floorTableHistoryProvider{"floorTableHistoryProvider", loadHistory, platform::kAutoDispose};

QList<api::TransferView> waitingTransfers(const QList<api::TransferView> &transfers)
{
    QList<api::TransferView> waiting;
    for (const api::TransferView &transfer : transfers)
        if (transfer.status == QLatin1String("waiting"))
            waiting.append(transfer);
    // The stable sort keeps transfers created at the same instant in the order of the list given.
    std::stable_sort(waiting.begin(), waiting.end(),
                     [](const api::TransferView &a, const api::TransferView &b) {
                         return a.createdAt < b.createdAt;
                     });
    return waiting;
}

QList<api::FloorTable> transferCandidates(const api::TransferView &transfer,
                                          const QList<api::FloorTable> &tables)
{
    QList<api::FloorTable> candidates;
    for (const api::FloorTable &table : tables) {
        if (table.status != QLatin1String("free") || !table.isActive)
            continue;
        // A named table takes precedence over a named section, with no fallback: if the party
        // asked for a table that is not free, the result is empty even when that table's section
        // has free ones.
        if (transfer.targetTableId) {
            if (table.id == *transfer.targetTableId)
                candidates.append(table);
        } else if (transfer.targetSectionId) {
            if (table.sectionId == transfer.targetSectionId)
                candidates.append(table);
        } else {
            candidates.append(table);
        }
    }
    return candidates;
}

state::FormSpec fulfilForm()
{
    state::FormSpec spec;
    spec.fields = {
        state::textField(QStringLiteral("table_id"), QStringLiteral("floor.freeTable")).required(),
    };
    return spec;
}

} // namespace velto::floor

std::size_t std::hash<velto::floor::FloorHistoryKey>::operator()(
    const velto::floor::FloorHistoryKey &key) const noexcept
{
    // Hashes the same three fields that the key's equality compares, so equal keys have equal
    // hashes.
    return velto::state::hashKey(key.tableId, key.from, key.to);
}
