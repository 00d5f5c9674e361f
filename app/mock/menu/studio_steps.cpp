// The studio's steps: the step presets with their animation files, and an item's steps read and
// replaced.
#include "mock/menu/studio_backend.h"

#include "state/format/dash_format.h"
#include "state/format/menu_text.h"

#include <QSet>
#include <QStringList>

#include <boost/json/serialize.hpp>

#include <algorithm>
#include <cmath>
#include <map>

namespace velto::mock::menu {

namespace json = boost::json;
using namespace selling;

// Serves the step presets with a small generated animation for each, and reads or replaces the
// steps of an item. The recipe_step_presets table is shared: one handler lists it, one looks a
// slug up before sending an animation, and putSteps checks entries against it. The animation is
// the same Lottie drawing for every preset, with only the slug in its name changing. putSteps
// builds all its rows before it deletes the old ones, and answers through steps, the reader that
// itemSteps also uses.
json::object StudioBackend::stepAnimationJson(const QString &slug)
{
    // The dot travels along x from 30 at frame 0 to 70 at frame 60, with y held at 50. The i and o
    // handles ease the movement between the two keys.
    const json::object key1{{"t", 0},
                            {"s", json::array{30, 50, 0}},
                            {"i", json::object{{"x", json::array{0.5}}, {"y", json::array{1}}}},
                            {"o", json::object{{"x", json::array{0.5}}, {"y", json::array{0}}}}};
    const json::object key2{{"t", 60}, {"s", json::array{70, 50, 0}}};
    // In this format a flag "a" of 1 says that "k" holds keyframes, and 0 says it holds a plain
    // value. Only the position is animated.
    const json::object transform{{"o", json::object{{"a", 0}, {"k", 100}}},
                                 {"r", json::object{{"a", 0}, {"k", 0}}},
                                 {"p", json::object{{"a", 1}, {"k", json::array{key1, key2}}}},
                                 {"a", json::object{{"a", 0}, {"k", json::array{0, 0, 0}}}},
                                 {"s", json::object{{"a", 0}, {"k", json::array{100, 100, 100}}}}};
    // The circle is centred on the layer's own origin, so the layer's position alone places it on
    // the canvas.
    const json::object circle{{"ty", "el"},
                              {"p", json::object{{"a", 0}, {"k", json::array{0, 0}}}},
                              {"s", json::object{{"a", 0}, {"k", json::array{24, 24}}}},
                              {"nm", "circle"}};
    // Colour channels run from 0 to 1, not to 255.
    const json::object fill{{"ty", "fl"},
                            {"c", json::object{{"a", 0}, {"k", json::array{0.2, 0.5, 0.5, 1}}}},
                            {"o", json::object{{"a", 0}, {"k", 100}}},
                            {"nm", "fill"}};
    // The fill follows the circle because a Lottie fill paints the shapes listed before it. The
    // layer's end frame matches the last position key.
    const json::object layer{
        {"ddd", 0}, {"ind", 1},        {"ty", 4}, {"nm", "dot"},
        {"sr", 1},  {"ks", transform}, {"ao", 0}, {"shapes", json::array{circle, fill}},
        {"ip", 0},  {"op", 60},        {"st", 0}, {"bm", 0}};
    // Sixty frames at 30 a second make a two second animation. The end frame here, the layer's and
    // the last key's time belong together and should change as one.
    return json::object{{"v", "5.7.4"},
                        {"fr", 30},
                        {"ip", 0},
                        {"op", 60},
                        {"w", 100},
                        {"h", 100},
                        {"nm", jsonString(slug)},
                        {"ddd", 0},
                        {"assets", json::array()},
                        {"layers", json::array{layer}}};
}

MockResponse StudioBackend::stepPresets(const MockRequest &request)
{
    request.requireCap("recipes.read");
    // Only an explicit false hides a preset; one with no is_active value is listed.
    MockRows rows
        = m_db.table(QStringLiteral("recipe_step_presets")).where([](const json::object &row) {
              return valueAt(row, "is_active") != json::value(false);
          });
    sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
        return compareJson(a->if_contains("sort_order"), b->if_contains("sort_order")) < 0;
    });
    return MockResponse::ok(jsonArrayOf(rows));
}

MockResponse StudioBackend::stepAnimation(const MockRequest &request)
{
    const QString slug = request.param(QStringLiteral("slug"));
    // The preset's state is not looked at, so one that is switched off is still found by its slug.
    if (!m_db.table(QStringLiteral("recipe_step_presets")).find(slug))
        request.notFound(QStringLiteral("Step animation not found"));
    const std::string text = json::serialize(stepAnimationJson(slug));
    // The length is passed explicitly and the bytes are copied, so the response does not depend on
    // text after this function returns.
    MockResponse response = MockResponse::bytes(QByteArray(text.data(), qsizetype(text.size())));
    response.headers.insert(QStringLiteral("content-type"), QStringLiteral("application/json"));
    return response;
}

MockResponse StudioBackend::itemSteps(const MockRequest &request)
{
    request.requireCap("recipes.read");
    return MockResponse::ok(steps(textAt(liveItem(request, QStringLiteral("menu_item_id")), "id")));
}

// Replaces the item's whole list of steps with the one in the body; nothing is merged with what
// was stored.
MockResponse StudioBackend::putSteps(const MockRequest &request)
{
    request.requireCap("recipes.edit");
    json::object &item = liveItem(request, QStringLiteral("menu_item_id"));
    const QString itemId = textAt(item, "id");
    const json::object body = request.json();
    json::array entries;
    // A body without a steps array is taken as an empty list, which removes the item's steps.
    if (const json::value *given = body.if_contains("steps"); given && given->is_array())
        entries = given->get_array();
    if (entries.size() > 40)
        request.badRequest(QStringLiteral("At most 40 steps"));
    MockTable &presets = m_db.table(QStringLiteral("recipe_step_presets"));
    // Rows wait here until every entry has passed. If step 7 is refused, nothing has been deleted
    // and the old steps stand.
    std::vector<json::object> rows;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The place in the array, counted from 1, is both the number in the messages and the
        // stored position. A position sent in the body is not read.
        const int n = static_cast<int>(i) + 1;
        // An entry that is not an object reads as an empty one, so it ends as an unknown kind
        // 'null' and not as a type error. The object is named because entry may refer to it.
        const json::object empty;
        const json::object &entry = entries[i].is_object() ? entries[i].get_object() : empty;
        const std::optional<QString> note = trimmedText(entry, "note");
        const std::optional<QString> noteAr = trimmedText(entry, "note_ar");
        // Length is taken after trimming and counts UTF-16 units, so a character outside the basic
        // plane counts as two. Exactly 280 passes.
        if ((note && note->size() > 280) || (noteAr && noteAr->size() > 280))
            request.badRequest(QStringLiteral("Step %1's note is too long").arg(n));
        const json::value kind = valueAt(entry, "kind");
        json::object step;
        if (kind == json::value("preset")) {
            const std::optional<QString> slug = trimmedText(entry, "preset_slug");
            if (!slug)
                request.badRequest(QStringLiteral("Step %1 needs a preset").arg(n));
            const MockRow preset = presets.find(*slug);
            if (!preset || valueAt(*preset, "is_active") == json::value(false))
                request.badRequest(QStringLiteral("Step %1: no such step '%2'").arg(n).arg(*slug));
            // The names are left null because steps takes them from the preset when it reads the
            // row.
            step = json::object{{"kind", "preset"},
                                {"preset_slug", jsonString(*slug)},
                                {"name", nullptr},
                                {"name_ar", nullptr}};
        } else if (kind == json::value("custom")) {
            // One language is enough, and it fills in for the other: a title "Stir" with no
            // title_ar is stored as "Stir" in both names.
            const std::optional<QString> title = trimmedText(entry, "title");
            const std::optional<QString> titleAr = trimmedText(entry, "title_ar");
            if (!title && !titleAr)
                request.badRequest(QStringLiteral("Step %1 needs a name").arg(n));
            if ((title && title->size() > 120) || (titleAr && titleAr->size() > 120))
                request.badRequest(QStringLiteral("Step %1's name is too long").arg(n));
            step = json::object{{"kind", "custom"},
                                {"preset_slug", nullptr},
                                {"name", jsonString(title ? *title : *titleAr)},
                                {"name_ar", jsonString(titleAr ? *titleAr : *title)}};
        } else {
            // This must leave the handler, or a step without a kind would be stored.
            request.badRequest(
                QStringLiteral("Step %1: unknown kind '%2'")
                    .arg(n)
                    .arg(kind.is_null() ? QStringLiteral("null") : mockValueText(kind)));
        }
        step["note"] = nullable(note);
        step["note_ar"] = nullable(noteAr);
        // Every row gets a new id, so a step sent back unchanged does not keep its old one.
        json::object row{{"id", jsonString(m_db.newId(QStringLiteral("recipe_steps")))},
                         {"menu_item_id", jsonString(itemId)},
                         {"position", n}};
        // The step's fields share no key with the three set above, so this copy overwrites none of
        // them.
        for (const auto &field : step)
            row[field.key()] = field.value();
        rows.push_back(std::move(row));
    }
    MockTable &table = m_db.table(QStringLiteral("recipe_steps"));
    // From here on nothing is checked, only replaced. Other items' steps are in the same table,
    // hence the match on the item id.
    table.removeWhere(
        [&](const json::object &row) { return textAt(row, "menu_item_id") == itemId; });
    for (const json::object &row : rows)
        table.insert(row, false);
    // Reading the rows back fills in what was not stored with them, such as preset names and
    // animations.
    return MockResponse::ok(steps(itemId));
}

} // namespace velto::mock::menu
