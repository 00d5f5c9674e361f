// Where combos and deals are sold: the organisation's four channel switches, each branch's
// exceptions with what it sells after them, and the lowest margin a combo may have.
#include "mock/offers/handlers.h"

#include "mock/db.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/server.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace velto::mock::offers {

namespace {

namespace json = boost::json;

// These names are at once the column names in both tables, the keys read from request bodies and
// the keys of the answer. A channel added here therefore also needs its column in branchOverride
// and in the organisation's seed row; left out of the latter, it reads as on.
constexpr std::array<const char *, 4> kComboChannels{"pos", "qr", "online", "delivery"};
// The two tables are keyed differently: the switches by organisation id, the exceptions by branch
// id, with org_id as an ordinary column to filter on.
constexpr const char *kChannelTable = "combo_channel_settings";
constexpr const char *kOverrideTable = "combo_channel_branch_overrides";

// A missing key, a null or a value of another type gives an empty string, so callers compare the
// result without checking the type first.
QString comboText(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    if (!value || !value->is_string())
        return {};
    const json::string &text = value->get_string();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// An empty optional becomes JSON null, which leaves the branch following the organisation; false
// is a real exception that switches the channel off.
json::object branchOverride(const QString &branchId, std::optional<bool> qr,
                            std::optional<bool> delivery)
{
    const auto value = [](std::optional<bool> on) { return on ? json::value(*on) : json::value(); };
    return {{"id", jsonString(branchId)},
            {"org_id", jsonString(SeedIds::oakrunOrg())},
            {"pos", nullptr},
            {"qr", value(qr)},
            {"online", nullptr},
            {"delivery", value(delivery)}};
}

// An empty organisation is refused here, so the handlers can use the result as a row id and
// compare it with org_id: an empty one would equal the org_id of a row that has none.
QString orgOf(const MockRequest &request)
{
    const QString org = request.orgId();
    if (org.isEmpty())
        request.fail(
            MockResponse::forbidden(QStringLiteral("A super admin must scope this to an org")));
    return org;
}

// Gives a boolean for every channel even when the organisation has no row, counting anything but a
// stored boolean as on. comboSettingsWire depends on that when it reads channels with at(), which
// throws on a missing key.
json::object orgSwitches(MockDb &db, const QString &org)
{
    const MockRow row = db.table(QString::fromLatin1(kChannelTable)).find(org);
    json::object out;
    for (const char *channel : kComboChannels) {
        const json::value *value = row ? row->if_contains(channel) : nullptr;
        out[channel] = value && value->is_bool() ? value->get_bool() : true;
    }
    return out;
}

json::object comboSettingsWire(MockDb &db, const QString &org)
{
    const json::object channels = orgSwitches(db, org);
    MockTable &branches = db.table(QStringLiteral("branches"));
    struct Listed
    {
        QString name;
        QString id;
        MockRow row;
    };
    std::vector<Listed> listed;
    for (const MockRow &row : db.table(QString::fromLatin1(kOverrideTable)).rows()) {
        if (comboText(*row, "org_id") != org)
            continue;
        const QString id = comboText(*row, "id");
        // An exception whose branch can't be found is left out of the answer; its row stays in the
        // table.
        const MockRow branch = branches.find(id);
        if (!branch)
            continue;
        const json::value *name = branch->if_contains("name");
        listed.push_back(
            {name && name->is_string() ? comboText(*branch, "name") : QStringLiteral("null"), id,
             row});
    }
    // Ids break ties between equal names, so the order doesn't hang on how the table returns its
    // rows. The < of QString compares code units, so "Zamalek" comes before "alpha".
    std::sort(listed.begin(), listed.end(), [](const Listed &a, const Listed &b) {
        return a.name != b.name ? a.name < b.name : a.id < b.id;
    });
    json::array overrides;
    for (const Listed &entry : listed) {
        json::object sell;
        json::object effective;
        for (const char *channel : kComboChannels) {
            // sell repeats the exception as stored, with null for "not set", while effective
            // settles it against the organisation. With the seed rows, delivery is off for the
            // organisation; new-cairo sets it to true, so its sell is null, null, null, true and
            // its effective value is true on all four channels.
            const json::value *value = entry.row->if_contains(channel);
            const bool set = value && value->is_bool();
            sell[channel] = set ? json::value(value->get_bool()) : json::value();
            effective[channel] = set ? value->get_bool() : channels.at(channel).get_bool();
        }
        overrides.push_back(json::object{{"branch_id", jsonString(entry.id)},
                                         {"sell", std::move(sell)},
                                         {"effective", std::move(effective)}});
    }
    const MockRow settings = db.table(QStringLiteral("offers_org_settings")).find(org);
    const json::value *margin = settings ? settings->if_contains("combo_min_margin") : nullptr;
    // The margin goes out as the stored text, not as a number, so "0.2500" keeps its trailing
    // zeros.
    return {{"min_margin", margin && margin->is_string() ? *margin : json::value()},
            {"channels", channels},
            {"branch_overrides", std::move(overrides)}};
}

// A fraction from 0 to 1 at four decimals, halves away from zero. A plain decimal text is rounded
// on its digits: through a double, 0.00015 is 1.4999... ten-thousandths and lost its half.
QString fourDecimals(const QString &text, double rate)
{
    // The sign is matched but not captured, so it is dropped from the result. That holds because
    // marginOf refuses negative rates before calling; only a signed zero gets this far, and it
    // comes out as "0.0000".
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch digits = plain.match(text);
    // Exponent forms such as "1e-3" take the double path and give "0.0010". So do more than nine
    // whole digits, which keeps the multiplication by 10000 below well within qint64.
    if (!digits.hasMatch() || digits.captured(1).size() > 9)
        return QString::number(std::round(rate * 10000) / 10000, 'f', 4);
    // Five zeros of padding guarantee that the fifth decimal exists, even for "1" or ".5".
    const QString fraction = digits.captured(2) + QStringLiteral("00000");
    // Counts in ten-thousandths, so a carry needs no special case: "0.99995" gives 9999, its fifth
    // digit 5 lifts that to 10000, and the text becomes "1.0000".
    qint64 units = digits.captured(1).toLongLong() * 10000 + fraction.left(4).toLongLong();
    if (fraction.at(4) >= u'5')
        ++units;
    return QStringLiteral("%1.%2").arg(units / 10000).arg(units % 10000, 4, 10, QLatin1Char('0'));
}

// The stored margin: four decimals of a fraction from 0 to 1, none when blank.
json::value marginOf(const MockRequest &request)
{
    const json::value *value = request.json().if_contains("min_margin");
    if (!value || value->is_null())
        return nullptr;
    if (!value->is_string())
        request.badRequest(QStringLiteral("Json deserialize error: min_margin: expected a string"));
    const QString text = comboText(request.json(), "min_margin").trimmed();
    if (text.isEmpty())
        return nullptr;
    bool ok = false;
    const double rate = QLocale::c().toDouble(text, &ok);
    // "nan" and "inf" read as numbers but are no fraction: refused like any other text.
    if (!ok || !std::isfinite(rate))
        request.badRequest(QStringLiteral("min_margin must be a decimal fraction"));
    if (rate < 0 || rate > 1)
        request.badRequest(QStringLiteral("min_margin must be between 0 and 1"));
    return jsonString(fourDecimals(text, rate));
}

// A channel's value in a body: a boolean, none when absent or null; any other type is refused.
std::optional<bool> channelOf(const MockRequest &request, const json::object &body,
                              const char *channel)
{
    const json::value *value = body.if_contains(channel);
    if (!value || value->is_null())
        return std::nullopt;
    // The get_bool below throws on any other type, so it relies on badRequest not returning.
    if (!value->is_bool())
        request.badRequest(QStringLiteral("Json deserialize error: ") + QString::fromLatin1(channel)
                           + QStringLiteral(": expected a boolean"));
    return value->get_bool();
}

QString branchOfOrg(const MockRequest &request, const QString &org)
{
    const QString branch = request.param(QStringLiteral("branch_id"));
    // The capability is checked for this very branch and before the lookup, so a caller without it
    // is refused whether or not the branch exists.
    request.requireCap("menu.combos.edit", branch);
    const MockRow row = request.db().table(QStringLiteral("branches")).find(branch);
    const json::value *deleted = row ? row->if_contains("deleted_at") : nullptr;
    // An unknown branch, one of another organisation and a deleted one get the same answer. The
    // null test has to come first, since comboText dereferences the row.
    if (!row || comboText(*row, "org_id") != org || (deleted && !deleted->is_null()))
        request.notFound(QStringLiteral("Branch not found"));
    return branch;
}

MockResponse getComboSettings(const MockRequest &request)
{
    request.requireAnyCap({"org.settings.read", "menu.combos.edit"});
    return MockResponse::ok(comboSettingsWire(request.db(), orgOf(request)));
}

MockResponse putComboSettings(const MockRequest &request)
{
    request.requireCap("menu.combos.edit");
    const QString org = orgOf(request);
    // A body without min_margin yields null here, and that null is written below, clearing an
    // earlier margin. Leaving out channels, by contrast, keeps the stored switches.
    const json::value margin = marginOf(request);
    const json::value *channels = request.json().if_contains("channels");
    std::optional<json::object> switches;
    // The new switches are built in full before anything is stored, so a bad value in the last
    // channel can't leave the margin already changed. A channel left out is turned on, not kept:
    // {"qr": false} also sets delivery to true.
    if (channels && channels->is_object()) {
        switches = json::object{{"id", jsonString(org)}};
        for (const char *channel : kComboChannels)
            (*switches)[channel]
                = channelOf(request, channels->get_object(), channel).value_or(true);
    }
    // Every check has passed: the writes.
    MockDb &db = request.db();
    db.table(QStringLiteral("offers_org_settings"))
        .put(json::object{{"id", jsonString(org)}, {"combo_min_margin", margin}});
    if (switches)
        db.table(QString::fromLatin1(kChannelTable)).put(std::move(*switches));
    return MockResponse::ok(comboSettingsWire(db, org));
}

MockResponse putBranchChannels(const MockRequest &request)
{
    const QString org = orgOf(request);
    const QString branch = branchOfOrg(request, org);
    // The body replaces the whole exception: a channel it leaves out is stored as null and follows
    // the organisation again, whatever was set before.
    json::object row{{"id", jsonString(branch)}, {"org_id", jsonString(org)}};
    bool any = false;
    for (const char *channel : kComboChannels) {
        const std::optional<bool> value = channelOf(request, request.json(), channel);
        row[channel] = value ? json::value(*value) : json::value();
        // Counts whether a value was given, not whether it is true, so {"qr": false} is kept as an
        // exception.
        any = any || value.has_value();
    }
    MockTable &overrides = request.db().table(QString::fromLatin1(kOverrideTable));
    // With no channel set there is nothing to override, so the row is removed instead of being
    // stored with four nulls, which would still list the branch under branch_overrides.
    if (any)
        overrides.put(std::move(row));
    else
        (void)overrides.remove(branch);
    return MockResponse::empty();
}

MockResponse deleteBranchChannels(const MockRequest &request)
{
    // The organisation is settled first because branchOfOrg needs it to reject another
    // organisation's branch before the exception is removed.
    const QString org = orgOf(request);
    const QString branch = branchOfOrg(request, org);
    (void)request.db().table(QString::fromLatin1(kOverrideTable)).remove(branch);
    return MockResponse::empty();
}

} // namespace

void registerComboSettingsMocks(MockServer &server, MockDb &db)
{
    db.lazyTable(QString::fromLatin1(kChannelTable), [] {
        return std::vector<json::object>{json::object{{"id", jsonString(SeedIds::oakrunOrg())},
                                                      {"pos", true},
                                                      {"qr", true},
                                                      {"online", true},
                                                      {"delivery", false}}};
    });
    // One exception turns a channel off that the organisation has on, the other turns one on that
    // it has off, so the seed data shows both directions.
    db.lazyTable(QString::fromLatin1(kOverrideTable), [] {
        return std::vector<json::object>{
            branchOverride(MockSeed::branchIdOf(u"zamalek"), false, std::nullopt),
            branchOverride(MockSeed::branchIdOf(u"new-cairo"), std::nullopt, true)};
    });
    server.onOperation("get_settings", getComboSettings);
    server.onOperation("put_settings", putComboSettings);
    server.onOperation("put_branch_channels", putBranchChannels);
    server.onOperation("delete_branch_channels", deleteBranchChannels);
}

} // namespace velto::mock::offers
