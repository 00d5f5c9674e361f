/*
 * Describes the links page editor as a form and converts between that form and the service's data.
 * linksPageForm reads a loaded JSON record into fields, with items and branches as lists of maps;
 * on a save, linksInputOf takes the form's JSON body, rebuilds items and branch drafts from those
 * lists and passes them to linksSaveBody. Both directions use the names in linksItemKeys and
 * linksBranchKeys, so a change to a line's keys has to be made on both sides.
 */
#include "settings/data/links_form.h"

#include "state/forms/form_draft.h"
#include "state/forms/social_links.h"

namespace velto::settings {

namespace {

QString textIn(const boost::json::object &object, const char *key)
{
    const boost::json::value *value = object.if_contains(key);
    if (!value || !value->is_string())
        return {};
    return QString::fromUtf8(value->get_string().data(), qsizetype(value->get_string().size()));
}

// The pointer refers into the object passed in, so it holds only while that object lives
// unchanged. Null covers both a missing key and a value that is not an array, and the callers then
// return an empty list.
const boost::json::array *arrayIn(const boost::json::object &object, const char *key)
{
    const boost::json::value *value = object.if_contains(key);
    return value && value->is_array() ? &value->get_array() : nullptr;
}

QList<api::LinksModuleStatus> modulesIn(const boost::json::object &record)
{
    QList<api::LinksModuleStatus> modules;
    if (const boost::json::array *list = arrayIn(record, "modules"))
        for (const boost::json::value &entry : *list)
            if (entry.is_object()) {
                // The try stands inside the loop, so one bad entry does not cost the others. A
                // module whose status is dropped does not count as off, and its switch then
                // follows the saved visibility.
                try {
                    modules.append(api::LinksModuleStatus::fromJson(entry.get_object()));
                } catch (...) { // NOLINT(bugprone-empty-catch): a status that does not read counts
                                // as none
                }
            }
    return modules;
}

bool isCustomLine(const state::FormDraft &line)
{
    return line.text(linksItemKeys::kind.name()) == QLatin1String("custom");
}

std::optional<QString> tooLong(const QString &text)
{
    // Measured as typed, white space included.
    if (text.size() > kLinkTitleMax)
        return QStringLiteral("common.atMostChars");
    return std::nullopt;
}

// The number comes from kLinkTitleMax, the limit that tooLong checks, so the message and the rule
// cannot drift apart.
boost::json::object titleArgs(const QVariant &)
{
    const std::string max = std::to_string(kLinkTitleMax);
    return {{"n", max}, {"max", max}};
}

// Applies the rules of linksCustomProblem field by field, so that a message belongs to the field
// it concerns. The checks let module lines pass, since a module is saved without titles or
// address. Texts stay untrimmed in the form and are trimmed only by linksSaveBody.
std::shared_ptr<const state::FormSpec> itemLineForm()
{
    auto spec = std::make_shared<state::FormSpec>();
    spec->fields = {
        state::textField(linksItemKeys::id, {}),
        state::textField(linksItemKeys::kind, {}),
        state::textField(linksItemKeys::titleEn, QStringLiteral("settings.links.editor.titleEn"))
            .untrimmed()
            .leftToRight()
            .check(
                [](const QVariant &value, const state::FormDraft &line) -> std::optional<QString> {
                    if (!isCustomLine(line))
                        return std::nullopt;
                    if (value.toString().trimmed().isEmpty())
                        return QStringLiteral("common.requiredField");
                    return tooLong(value.toString());
                })
            .messageArgs(titleArgs),
        state::textField(linksItemKeys::titleAr, QStringLiteral("settings.links.editor.titleAr"))
            .untrimmed()
            .rightToLeft()
            .check(
                [](const QVariant &value, const state::FormDraft &line) -> std::optional<QString> {
                    return isCustomLine(line) ? tooLong(value.toString()) : std::nullopt;
                })
            .messageArgs(titleArgs),
        state::textField(linksItemKeys::url, QStringLiteral("settings.links.editor.url"))
            .untrimmed()
            .leftToRight()
            .placeholderAsIs(QStringLiteral("https://"))
            .check(
                [](const QVariant &value, const state::FormDraft &line) -> std::optional<QString> {
                    // Unlike the maps field, which goes through linkUrlInvalid, a blank address
                    // gets no exemption here, because a custom link needs a target.
                    if (isCustomLine(line) && !state::isHttpsUrl(value.toString().trimmed()))
                        return QStringLiteral("orgs.socialInvalid");
                    return std::nullopt;
                }),
        state::switchField(linksItemKeys::visible, QStringLiteral("settings.links.editor.show"))
            .notSent(),
        state::textField(linksItemKeys::sentVisible, {}),
    };
    return spec;
}

// The name and address are marked as not sent. linksBranchesOf leaves them empty when a saved body
// lacks them, which does not affect the save, because linksSaveBody uses just the id, maps address
// and visibility.
std::shared_ptr<const state::FormSpec> branchLineForm()
{
    auto spec = std::make_shared<state::FormSpec>();
    spec->fields = {
        state::textField(linksBranchKeys::id, {}),
        state::textField(linksBranchKeys::name, {}).notSent(),
        state::textField(linksBranchKeys::address, {}).notSent(),
        state::switchField(linksBranchKeys::visible, QStringLiteral("settings.links.editor.show")),
        state::textField(linksBranchKeys::mapsUrl, QStringLiteral("settings.links.editor.maps"))
            .untrimmed()
            .leftToRight()
            .check([](const QVariant &value, const state::FormDraft &) -> std::optional<QString> {
                if (linkUrlInvalid(value.toString()))
                    return QStringLiteral("orgs.socialInvalid");
                return std::nullopt;
            }),
    };
    return spec;
}

QVariantList itemLinesIn(const boost::json::object &record)
{
    QVariantList lines;
    // Read before the items, because each line's switch depends on whether its module is off.
    const QList<api::LinksModuleStatus> modules = modulesIn(record);
    if (const boost::json::array *items = arrayIn(record, "items"))
        for (const boost::json::value &entry : *items) {
            if (!entry.is_object())
                continue;
            try {
                const api::LinksPageItem item = api::LinksPageItem::fromJson(entry.get_object());
                lines.append(linksItemLine(item, linksModuleOff(modules, item.kind.value())));
            } catch (...) { // NOLINT(bugprone-empty-catch): a button that does not read is left out
            }
        }
    return lines;
}

QVariantList branchLinesIn(const boost::json::object &record)
{
    QVariantList lines;
    if (const boost::json::array *branches = arrayIn(record, "branches"))
        for (const boost::json::value &entry : *branches) {
            if (!entry.is_object())
                continue;
            try {
                const LinksBranchDraft draft
                    = LinksBranchDraft::of(api::LinksPageBranch::fromJson(entry.get_object()));
                lines.append(QVariantMap{
                    {linksBranchKeys::id.name(), draft.id},
                    {linksBranchKeys::name.name(), draft.name},
                    {linksBranchKeys::address.name(), draft.address.value_or(QString())},
                    {linksBranchKeys::visible.name(), draft.visible},
                    {linksBranchKeys::mapsUrl.name(), draft.mapsUrl}});
            } catch (...) { // NOLINT(bugprone-empty-catch): a branch that does not read is left out
            }
        }
    return lines;
}

// Reads back the three states that linksItemLine writes. An empty text means the item had no
// visibility, and it stays unset through to linksSaveBody instead of turning into false.
std::optional<bool> flagOf(const QString &text)
{
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<QString> optionalText(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

QVariantList linesOfBody(const boost::json::object &body, const char *key)
{
    QVariantList lines;
    if (const boost::json::array *list = arrayIn(body, key))
        for (const boost::json::value &entry : *list) {
            if (!entry.is_object())
                continue;
            QVariantMap line;
            for (const auto &member : entry.get_object()) {
                const QString name
                    = QString::fromUtf8(member.key().data(), qsizetype(member.key().size()));
                // Only texts and booleans are taken over. A null, number or nested value leaves
                // its key out of the map, and linksItemsOf and linksBranchesOf then read it as an
                // empty text or false.
                if (member.value().is_string())
                    line.insert(name,
                                QString::fromUtf8(member.value().get_string().data(),
                                                  qsizetype(member.value().get_string().size())));
                else if (member.value().is_bool())
                    line.insert(name, member.value().get_bool());
            }
            lines.append(line);
        }
    return lines;
}

} // namespace

bool linksModuleOff(const QList<api::LinksModuleStatus> &modules, const QString &kind)
{
    const std::optional<api::LinksModuleStatus> status = moduleStatusOf(modules, kind);
    return status && !status->available;
}

// Keeps two visibilities apart: visible drives the switch and is false when the module is off,
// while sentVisible holds the stored value as text. For an item with visible true whose module is
// off, the line gets visible false and sentVisible "true", so opening and saving the page does not
// overwrite the stored choice. linksItemsOf reads sentVisible alone, so a switch change has to be
// written there too to reach the save.
QVariantMap linksItemLine(const api::LinksPageItem &item, bool off)
{
    QString sent;
    if (item.visible)
        sent = *item.visible ? QStringLiteral("true") : QStringLiteral("false");
    // An unset optional compares unequal to false, so an item without a visibility starts with its
    // switch on, unless its module is off.
    return {{linksItemKeys::id.name(), item.id.value_or(QString())},
            {linksItemKeys::kind.name(), item.kind.value()},
            {linksItemKeys::titleEn.name(), item.titleEn.value_or(QString())},
            {linksItemKeys::titleAr.name(), item.titleAr.value_or(QString())},
            {linksItemKeys::url.name(), item.url.value_or(QString())},
            {linksItemKeys::visible.name(), item.visible != false && !off},
            {linksItemKeys::sentVisible.name(), sent}};
}

// Keeps the order of the lines, which is the order linksSaveBody sends. A key absent from a line
// yields an invalid QVariant and so an empty text, which becomes an unset field.
QList<api::LinksPageItem> linksItemsOf(const QVariantList &lines)
{
    QList<api::LinksPageItem> items;
    for (const QVariant &entry : lines) {
        const QVariantMap line = entry.toMap();
        api::LinksPageItem item;
        item.id = optionalText(line.value(linksItemKeys::id.name()).toString());
        item.kind = api::LinksItemKind(line.value(linksItemKeys::kind.name()).toString());
        item.titleEn = optionalText(line.value(linksItemKeys::titleEn.name()).toString());
        item.titleAr = optionalText(line.value(linksItemKeys::titleAr.name()).toString());
        item.url = optionalText(line.value(linksItemKeys::url.name()).toString());
        item.visible = flagOf(line.value(linksItemKeys::sentVisible.name()).toString());
        items.append(std::move(item));
    }
    return items;
}

std::vector<LinksBranchDraft> linksBranchesOf(const QVariantList &lines)
{
    std::vector<LinksBranchDraft> drafts;
    for (const QVariant &entry : lines) {
        const QVariantMap line = entry.toMap();
        LinksBranchDraft draft;
        draft.id = line.value(linksBranchKeys::id.name()).toString();
        draft.name = line.value(linksBranchKeys::name.name()).toString();
        draft.address = optionalText(line.value(linksBranchKeys::address.name()).toString());
        draft.visible = line.value(linksBranchKeys::visible.name()).toBool();
        draft.mapsUrl = line.value(linksBranchKeys::mapsUrl.name()).toString();
        drafts.push_back(std::move(draft));
    }
    return drafts;
}

state::FormSpec linksPageForm()
{
    state::FormSpec spec;
    const auto tagline = [](const state::FormKey<QString> &key, const char *label) {
        // Cut as typed by the page rather than checked: a longer text the service sent shows
        // whole (a field limit would cut it on screen while the form held it all).
        return state::textField(key, QString::fromLatin1(label))
            .untrimmed()
            .emptyAs(state::EmptyAs::Value)
            .readWith([key = key.name()](const boost::json::object &record) -> QVariant {
                // The key name is captured by value, because this reader may run after the call
                // that received the key has ended. The temporary from toLatin1 lasts until textIn
                // returns, so the pointer is valid for the whole call.
                return textIn(record, key.toLatin1().constData());
            });
    };
    spec.fields = {
        tagline(linksKeys::taglineEn, "settings.links.editor.taglineEn"),
        tagline(linksKeys::taglineAr, "settings.links.editor.taglineAr"),
        state::switchField(linksKeys::showCover, QStringLiteral("settings.links.editor.cover")),
        state::switchField(linksKeys::showBranches, QStringLiteral("settings.links.editor.visit")),
        state::subFormsField(linksKeys::items, QStringLiteral("settings.links.editor.buttons"),
                             itemLineForm())
            .readWith(
                [](const boost::json::object &record) -> QVariant { return itemLinesIn(record); }),
        state::subFormsField(linksKeys::branches, QStringLiteral("settings.links.editor.visit"),
                             branchLineForm())
            .readWith([](const boost::json::object &record) -> QVariant {
                return branchLinesIn(record);
            }),
    };
    // The body carries every social text as typed; the PUT sends them as a patch of the loaded.
    for (state::FormField &field : state::socialLinksForm().fields) {
        field.sent = true;
        field.empty = state::EmptyAs::Value;
        spec.fields.push_back(std::move(field));
    }
    return spec;
}

api::LinksPageInput linksInputOf(const boost::json::object &body,
                                 const boost::json::object &loadedSocial)
{
    state::SocialForm social;
    // Each platform gets an entry, with an empty text for one the body lacks, so socialLinksPatch
    // receives the complete set beside loadedSocial.
    for (const auto &platform : state::socialPlatforms())
        social[QString::fromLatin1(platform.key)] = textIn(body, platform.key);
    // A switch that is missing or not a boolean counts as off.
    const auto flag = [&body](const char *key) {
        const boost::json::value *value = body.if_contains(key);
        return value && value->is_bool() && value->get_bool();
    };
    // A name here that does not match the body is no error: it reads as blank, false or an empty
    // list. For an item line with kind "order" and sentVisible "false", linksItemsOf gives an item
    // with visible false, and linksSaveBody sends just its kind and visibility.
    return linksSaveBody(linksBranchesOf(linesOfBody(body, "branches")),
                         linksItemsOf(linesOfBody(body, "items")), loadedSocial,
                         flag("show_branches"), flag("show_cover"), social,
                         textIn(body, "tagline_ar"), textIn(body, "tagline_en"));
}

} // namespace velto::settings
