#include "mock/reports/metrics.h"

#include "mock/home/sales.h"
#include "mock/response.h"
#include "mock/seed.h"

#include <QHash>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace velto::mock::reports {

namespace json = boost::json;

namespace {

QString jsonQString(const json::value *value)
{
    if (!value || !value->is_string())
        return {};
    return QString::fromUtf8(value->as_string().data(), qsizetype(value->as_string().size()));
}

QStringList textList(const json::value *value)
{
    QStringList out;
    if (value && value->is_array())
        for (const json::value &entry : value->as_array())
            out << jsonQString(&entry);
    return out;
}

struct Group
{
    QStringList parts;
    qint64 turns = 0;
    qint64 covers = 0;
    qint64 revenue = 0;
    double dwell = 0;
    QSet<QString> tables;
};

double roundTwo(double value)
{
    return std::round(value * 100.0) / 100.0;
}

json::value measureOf(const QString &measure, const Group &group, double days)
{
    if (measure == u"turns")
        return group.turns;
    if (measure == u"turns_per_day")
        return roundTwo(double(group.turns) / days);
    if (measure == u"covers")
        return group.covers;
    if (measure == u"table_revenue")
        return group.revenue;
    if (measure == u"revenue_per_cover")
        return group.covers > 0 ? group.revenue / group.covers : 0;
    if (measure == u"avg_dwell_minutes")
        return group.turns > 0 ? roundTwo(group.dwell / double(group.turns)) : 0.0;
    if (measure == u"active_tables")
        return qint64(group.tables.size());
    if (measure == u"revenue_per_table")
        return group.tables.isEmpty() ? 0 : group.revenue / qint64(group.tables.size());
    return nullptr;
}

QString dimensionOf(const QString &dimension, const MockSittingRow &row, const QTimeZone &zone)
{
    if (dimension == u"branch")
        return row.branchName;
    if (dimension == u"section")
        return row.section;
    if (dimension == u"table")
        return row.table;
    if (dimension == u"hour")
        return QDateTime::fromMSecsSinceEpoch(row.seatedAtMs, zone)
            .toString(QStringLiteral("HH:00"));
    return {};
}

json::object outcome(const json::object &spec, const std::vector<MockSittingRow> &sittings,
                     double days, const QTimeZone &zone)
{
    json::object out;
    if (jsonQString(spec.if_contains("dataset")) != u"tables") {
        out["status"] = "error";
        out["error"] = "Unknown dataset";
        return out;
    }
    // A widget asking for one branch reads that branch's sittings only.
    const QString branch = jsonQString(spec.if_contains("branch"));
    const QStringList dimensions = textList(spec.if_contains("dimensions"));
    const QStringList measures = textList(spec.if_contains("measures"));
    std::vector<Group> groups;
    QHash<QString, std::size_t> at;
    for (const MockSittingRow &row : sittings) {
        if (!branch.isEmpty() && row.branchId != branch)
            continue;
        QStringList parts;
        for (const QString &dimension : dimensions)
            parts << dimensionOf(dimension, row, zone);
        const QString key = parts.join(QChar(0x1f));
        auto found = at.constFind(key);
        if (found == at.constEnd()) {
            found = at.insert(key, groups.size());
            Group fresh;
            fresh.parts = parts;
            groups.push_back(std::move(fresh));
        }
        Group &group = groups[*found];
        ++group.turns;
        group.covers += row.covers;
        group.revenue += row.revenue;
        group.dwell += row.dwellMinutes;
        group.tables.insert(row.branchId + u'|' + row.section + u'|' + row.table);
    }
    if (const json::value *sort = spec.if_contains("sort"); sort && sort->is_object()) {
        const QString measure = jsonQString(sort->as_object().if_contains("measure"));
        const bool desc = jsonQString(sort->as_object().if_contains("dir")) != u"asc";
        std::stable_sort(groups.begin(), groups.end(), [&](const Group &a, const Group &b) {
            const double x = measureOf(measure, a, days).to_number<double>();
            const double y = measureOf(measure, b, days).to_number<double>();
            return desc ? x > y : x < y;
        });
    } else if (!dimensions.isEmpty()) {
        std::sort(groups.begin(), groups.end(),
                  [](const Group &a, const Group &b) { return a.parts < b.parts; });
    }
    const qint64 total = qint64(groups.size());
    qint64 limit = total;
    if (const json::value *cap = spec.if_contains("limit"); cap && cap->is_int64())
        limit = std::clamp<qint64>(cap->as_int64(), 0, total);
    json::array rows;
    for (qint64 i = 0; i < limit; ++i) {
        const Group &group = groups[std::size_t(i)];
        json::object row;
        for (qsizetype d = 0; d < dimensions.size(); ++d)
            row[dimensions[d].toStdString()] = jsonString(group.parts[d]);
        for (const QString &measure : measures)
            row[measure.toStdString()] = measureOf(measure, group, days);
        rows.push_back(std::move(row));
    }
    json::array columns;
    for (const QString &name : dimensions + measures) {
        json::object column;
        column["key"] = jsonString(name);
        column["kind"] = dimensions.contains(name) ? "dimension" : "measure";
        column["label"] = jsonString(name);
        columns.push_back(std::move(column));
    }
    out["status"] = "ok";
    out["columns"] = std::move(columns);
    out["grain"] = dimensions.isEmpty() ? "scalar" : "table";
    out["period"] = json::object();
    out["row_count"] = total;
    out["rows"] = std::move(rows);
    out["truncated"] = limit < total;
    out["viz"] = "table";
    return out;
}

} // namespace

std::vector<MockSittingRow> mockSittings(MockDb &db, const std::vector<QString> &branchIds,
                                         std::optional<qint64> from, std::optional<qint64> to)
{
    QHash<QString, QString> names;
    for (const MockRow &row : db.table(QStringLiteral("branches")).rows())
        names.insert(home::rowText(*row, "id"), home::rowText(*row, "name"));
    MockSeed &seed = db.seed();
    std::vector<MockSittingRow> out;
    for (const MockHeldRow &held : home::ordersIn(db, branchIds, from, to)) {
        // Picked by their stored texts first: only a dine-in order with its sitting is unpacked,
        // and for the call alone.
        if (held.text("order_type") != "dine_in")
            continue;
        const SeedSitting *sitting = seed.sittingOf(mockText(held.text("id")));
        if (!sitting || !sitting->table)
            continue;
        held.readInPassing([&](const json::object &orderRow) {
            const json::object *order = &orderRow;
            if (!home::isCounted(*order))
                return;
            const qint64 created = home::createdAtOf(*order).value_or(sitting->seatedAtMs);
            MockSittingRow row;
            row.branchId = home::rowText(*order, "branch_id");
            row.branchName = names.value(row.branchId);
            row.section = seedText(sitting->table->sectionName);
            row.table = seedText(sitting->table->label);
            row.seatedAtMs = sitting->seatedAtMs;
            row.covers = sitting->covers;
            row.revenue = home::moneyOf(*order, "total_amount");
            row.dwellMinutes = std::max<double>(0, double(created - sitting->seatedAtMs) / 60000.0);
            out.push_back(std::move(row));
        });
    }
    return out;
}

json::object metricsAnswer(const json::object &body, const std::vector<MockSittingRow> &sittings,
                           double days, const QString &zone)
{
    const QTimeZone timeZone = home::reportTimeZone(zone);
    json::object results;
    if (const json::value *widgets = body.if_contains("widgets"); widgets && widgets->is_array()) {
        for (const json::value &widget : widgets->as_array()) {
            if (!widget.is_object())
                continue;
            const QString key = jsonQString(widget.as_object().if_contains("key"));
            const json::value *spec = widget.as_object().if_contains("spec");
            results[key.toStdString()]
                = outcome(spec && spec->is_object() ? spec->as_object() : json::object(), sittings,
                          std::max(1.0, days), timeZone);
        }
    }
    json::object scope;
    scope["all_branches"] = true;
    scope["branches"] = json::array();
    scope["label"] = "";
    json::object out;
    out["results"] = std::move(results);
    out["scope"] = std::move(scope);
    out["timezone"] = jsonString(zone);
    return out;
}

} // namespace velto::mock::reports
