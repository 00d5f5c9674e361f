/*
 * Reads a builder plan from JSON, writes it back, and supplies the copying, lookup and naming
 * helpers that plan edits build on. Reading runs from BuilderPlan::fromJson through planPieces to
 * one reader per piece kind, with a PlanPath passed along so that a failure names the exact spot.
 * The first problem throws PlanFormatError and no partial plan comes out. Changes go through
 * copyWith and the map methods, which leave the source object as it was, and sharePlan then
 * freezes the result behind a pointer to const.
 */
#include "state/branch_plan/model.h"

#include <QRegularExpression>

#include <boost/json/array.hpp>
#include <boost/json/string.hpp>
#include <boost/json/value.hpp>

#include <cmath>

namespace velto::state {

namespace json = boost::json;

namespace {

// Where a value sits in the plan, for the error text: "printers[2].port".
struct PlanPath
{
    QString text;

    // Each step returns a new path and leaves this one alone, so one path can serve several
    // fields. An empty path yields the bare name, without a leading dot.
    [[nodiscard]] PlanPath key(const char *name) const
    {
        return {text.isEmpty() ? QString::fromLatin1(name)
                               : text + QLatin1Char('.') + QLatin1String(name)};
    }
    [[nodiscard]] PlanPath index(qsizetype i) const
    {
        return {text + QLatin1Char('[') + QString::number(i) + QLatin1Char(']')};
    }
};

// A port given as text in the third printer reads "BuilderPlan.printers[2].port: expected a
// number". Being noreturn, it lets callers go on without a return of their own after a failed
// check.
[[noreturn]] void planFail(const PlanPath &path, const char *problem)
{
    throw PlanFormatError(("BuilderPlan." + path.text + ": " + problem).toStdString());
}

// Treats a missing key and an explicit null alike, which is what makes null a valid way to write
// "not set". The pointer leads into `object` and lasts only as long as that value does.
const json::value *planPresent(const json::object &object, const char *key)
{
    const json::value *value = object.if_contains(key);
    return value && !value->is_null() ? value : nullptr;
}

QString planTextOf(const json::value &value, const PlanPath &path)
{
    if (!value.is_string())
        planFail(path, "expected a string");
    const json::string &text = value.get_string();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Only presence and type are checked; an empty string passes.
QString planRequiredText(const json::object &object, const char *key, const PlanPath &path)
{
    const json::value *value = planPresent(object, key);
    if (!value)
        planFail(path.key(key), "missing");
    return planTextOf(*value, path.key(key));
}

// Optional means that the value may be missing or null. A value of the wrong type still throws.
std::optional<QString> planOptionalText(const json::object &object, const char *key,
                                        const PlanPath &path)
{
    const json::value *value = planPresent(object, key);
    if (!value)
        return std::nullopt;
    return planTextOf(*value, path.key(key));
}

// Boost.JSON keeps numbers in three separate forms, and each has to be asked for by its own type.
// A whole number above 2^53 may be rounded when it becomes a double.
double planNumberOf(const json::value &value, const PlanPath &path)
{
    if (value.is_int64())
        return double(value.get_int64());
    if (value.is_uint64())
        return double(value.get_uint64());
    if (value.is_double())
        return value.get_double();
    planFail(path, "expected a number");
}

// A position beyond any double (1e400 reads as infinity) is refused: it cannot be drawn, and
// written back it would not be JSON.
double planRequiredReal(const json::object &object, const char *key, const PlanPath &path)
{
    const json::value *value = planPresent(object, key);
    if (!value)
        planFail(path.key(key), "missing");
    const double number = planNumberOf(*value, path.key(key));
    if (!std::isfinite(number))
        planFail(path.key(key), "number out of range");
    return number;
}

// Any number, truncated toward zero; one no integer can hold is refused rather than wrapped.
qint64 planIntegerOf(const json::value &value, const PlanPath &path)
{
    // Signed integers return directly and keep every digit, also above 2^53, where the detour
    // through double could lose some.
    if (value.is_int64())
        return value.get_int64();
    const double number = planNumberOf(value, path);
    // Beyond this size a double can no longer represent every whole number. Below it the cast to
    // qint64 cannot overflow: 80.9 becomes 80 and -2.7 becomes -2.
    constexpr double kLimit = 9007199254740992.0; // 2^53
    if (!std::isfinite(number) || std::fabs(number) > kLimit)
        planFail(path, "number out of range");
    return qint64(std::trunc(number));
}

bool planRequiredBool(const json::object &object, const char *key, const PlanPath &path)
{
    const json::value *value = planPresent(object, key);
    if (!value)
        planFail(path.key(key), "missing");
    if (!value->is_bool())
        planFail(path.key(key), "expected a boolean");
    return value->get_bool();
}

// A missing or null list reads as empty, but a null inside the list is an error, reported for
// instance at "sections[0].screen_ids[1]".
QList<QString> planTexts(const json::object &object, const char *key, const PlanPath &path)
{
    QList<QString> out;
    const json::value *value = planPresent(object, key);
    if (!value)
        return out;
    if (!value->is_array())
        planFail(path.key(key), "expected an array");
    const json::array &items = value->get_array();
    out.reserve(qsizetype(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i)
        out.append(planTextOf(items[i], path.key(key).index(qsizetype(i))));
    return out;
}

// Shared by the three piece lists; `read` turns one object into a piece and receives that
// element's path for its own errors. Order in the file becomes order in the plan, and duplicate
// ids are not looked for here.
template<typename Piece>
QList<Piece> planPieces(const json::object &object, const char *key,
                        Piece (*read)(const json::object &, const PlanPath &))
{
    QList<Piece> out;
    const json::value *value = planPresent(object, key);
    if (!value)
        return out;
    const PlanPath path = PlanPath().key(key);
    if (!value->is_array())
        planFail(path, "expected an array");
    const json::array &items = value->get_array();
    out.reserve(qsizetype(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const PlanPath at = path.index(qsizetype(i));
        if (!items[i].is_object())
            planFail(at, "expected an object");
        out.append(read(items[i].get_object(), at));
    }
    return out;
}

json::value planJsonText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // json::string copies the bytes, which it must, since `utf8` is gone when the function
    // returns.
    return json::string(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

// An unset value is written as null rather than left out; planPresent reads that null back as
// unset, so the round trip holds.
json::value planJsonText(const std::optional<QString> &text)
{
    return text ? planJsonText(*text) : json::value(nullptr);
}

json::array planJsonTexts(const QList<QString> &texts)
{
    json::array out;
    out.reserve(std::size_t(texts.size()));
    for (const QString &text : texts)
        out.push_back(planJsonText(text));
    return out;
}

// `kind` is taken as any text and the printer id is not looked up, so a plan may load with
// references that lead nowhere. The keys here must match those in BuilderDevice::toJson.
BuilderDevice planDeviceAt(const json::object &object, const PlanPath &path)
{
    BuilderDevice device;
    device.id = planRequiredText(object, "id", path);
    device.kind = planRequiredText(object, "kind", path);
    device.name = planRequiredText(object, "name", path);
    device.receiptPrinterId = planOptionalText(object, "receipt_printer_id", path);
    device.deviceId = planOptionalText(object, "device_id", path);
    device.x = planRequiredReal(object, "x", path);
    device.y = planRequiredReal(object, "y", path);
    return device;
}

BuilderPrinter planPrinterAt(const json::object &object, const PlanPath &path)
{
    BuilderPrinter printer;
    printer.id = planRequiredText(object, "id", path);
    printer.role = planRequiredText(object, "role", path);
    printer.name = planRequiredText(object, "name", path);
    printer.connection = planRequiredText(object, "connection", path);
    printer.brand = planOptionalText(object, "brand", path);
    printer.ip = planOptionalText(object, "ip", path);
    // The port alone may be absent among the printer's numbers; when it is, printer.port keeps its
    // initial value.
    if (const json::value *port = planPresent(object, "port"))
        printer.port = planIntegerOf(*port, path.key("port"));
    const json::value *paper = planPresent(object, "paper_mm");
    if (!paper)
        planFail(path.key("paper_mm"), "missing");
    // Truncated like any integer here, so a paper width of 79.5 is stored as 79.
    printer.paperMm = planIntegerOf(*paper, path.key("paper_mm"));
    printer.hostDeviceId = planOptionalText(object, "host_device_id", path);
    printer.x = planRequiredReal(object, "x", path);
    printer.y = planRequiredReal(object, "y", path);
    return printer;
}

BuilderSection planSectionAt(const json::object &object, const PlanPath &path)
{
    BuilderSection section;
    section.id = planRequiredText(object, "id", path);
    section.name = planRequiredText(object, "name", path);
    section.isDefault = planRequiredBool(object, "is_default", path);
    // The three id lists may be missing and then stay empty, unlike the name and the default flag,
    // which are required.
    section.categoryIds = planTexts(object, "category_ids", path);
    section.screenIds = planTexts(object, "screen_ids", path);
    section.printerIds = planTexts(object, "printer_ids", path);
    section.x = planRequiredReal(object, "x", path);
    section.y = planRequiredReal(object, "y", path);
    return section;
}

// A linear search in which the first of several equal ids wins. The pointer leads into the list,
// so it must not outlive the list or be kept across a change to it.
template<typename Piece> const Piece *planFirstWithId(const QList<Piece> &pieces, const QString &id)
{
    for (const Piece &piece : pieces) {
        if (piece.id == id)
            return &piece;
    }
    return nullptr;
}

template<typename Piece> json::array planJsonPieces(const QList<Piece> &pieces)
{
    json::array out;
    out.reserve(std::size_t(pieces.size()));
    for (const Piece &piece : pieces)
        out.push_back(piece.toJson());
    return out;
}

// Calls `edit` once per piece, in order, and keeps the count: an edit can replace a piece but not
// drop or add one. That is why removePieces builds its lists itself.
template<typename Piece, typename Edit>
QList<Piece> planMapped(const QList<Piece> &pieces, const Edit &edit)
{
    QList<Piece> out;
    out.reserve(pieces.size());
    for (const Piece &piece : pieces)
        out.append(edit(piece));
    return out;
}

// "Given but empty" differs from "not given": when removeLink takes the last screen from a section
// it passes an empty list, and that list replaces the old one.
template<typename T> T planOr(const std::optional<T> &given, const T &old)
{
    return given ? *given : old;
}

} // namespace

// These names are also the prefixes that pieceKey writes and PieceRef::parse compares with, so
// changing one changes every key of that kind.
QString memberName(PieceKind kind)
{
    switch (kind) {
    case PieceKind::Device:
        return QStringLiteral("device");
    case PieceKind::Printer:
        return QStringLiteral("printer");
    case PieceKind::Section:
        return QStringLiteral("section");
    }
    // Reached only by a value outside the cases above; the empty name stands for "unknown".
    return {};
}

QString memberName(LinkKind kind)
{
    switch (kind) {
    case LinkKind::Shows:
        return QStringLiteral("shows");
    case LinkKind::Prints:
        return QStringLiteral("prints");
    case LinkKind::Receipt:
        return QStringLiteral("receipt");
    case LinkKind::Host:
        return QStringLiteral("host");
    }
    return {};
}

QString memberName(Presence presence)
{
    switch (presence) {
    case Presence::Online:
        return QStringLiteral("online");
    case Presence::Offline:
        return QStringLiteral("offline");
    case Presence::Unclaimed:
        return QStringLiteral("unclaimed");
    }
    return {};
}

QString memberName(Setup setup)
{
    switch (setup) {
    case Setup::Till:
        return QStringLiteral("till");
    case Setup::TillPrinter:
        return QStringLiteral("tillPrinter");
    case Setup::TillScreen:
        return QStringLiteral("tillScreen");
    case Setup::Sections:
        return QStringLiteral("sections");
    }
    return {};
}

QString memberName(ProblemCode code)
{
    // Looked up by the enumerator's number, so the order must follow ProblemCode exactly. A name
    // put in the wrong place would shift all those after it without a compile error.
    static const char *const names[] = {
        "sectionNoOutput",
        "sectionNoName",
        "sectionDuplicateName",
        "noDefaultSection",
        "printerNoHost",
        "printerNoAddress",
        "pieceNoName",
        "posNoReceiptPrinter",
        "screenNoSection",
        "kitchenPrinterUnused",
        "noPos",
    };
    const auto index = std::size_t(code);
    // The bounds check turns a code past the end of the table into an empty name instead of a read
    // outside it.
    return index < std::size(names) ? QString::fromLatin1(names[index]) : QString();
}

QString memberName(PresenceTone tone)
{
    switch (tone) {
    case PresenceTone::Online:
        return QStringLiteral("online");
    case PresenceTone::Offline:
        return QStringLiteral("offline");
    case PresenceTone::Unclaimed:
        return QStringLiteral("unclaimed");
    }
    return {};
}

QString memberName(CardRing ring)
{
    // A two-way choice: whatever is not Soft is named "strong", so a further ring would need a
    // case of its own.
    return ring == CardRing::Soft ? QStringLiteral("soft") : QStringLiteral("strong");
}

QString memberName(PieceProblem problem)
{
    return problem == PieceProblem::Blocking ? QStringLiteral("blocking")
                                             : QStringLiteral("warning");
}

// Puts the type's name in front, as in "PieceKind.device"; the overloads below do the same for
// their types.
QString toString(PieceKind kind)
{
    return QStringLiteral("PieceKind.") + memberName(kind);
}

QString toString(LinkKind kind)
{
    return QStringLiteral("LinkKind.") + memberName(kind);
}

QString toString(Presence presence)
{
    return QStringLiteral("Presence.") + memberName(presence);
}

QString toString(Setup setup)
{
    return QStringLiteral("Setup.") + memberName(setup);
}

QString toString(ProblemCode code)
{
    return QStringLiteral("ProblemCode.") + memberName(code);
}

QString toString(PresenceTone tone)
{
    return QStringLiteral("PresenceTone.") + memberName(tone);
}

QString toString(CardRing ring)
{
    return QStringLiteral("CardRing.") + memberName(ring);
}

QString toString(PieceProblem problem)
{
    return QStringLiteral("PieceProblem.") + memberName(problem);
}

// Two pieces of different kinds may share an id and still get different keys, such as "device:7"
// and "printer:7".
QString pieceKey(PieceKind kind, const QString &id)
{
    return memberName(kind) + QLatin1Char(':') + id;
}

// Undoes pieceKey by splitting at the first colon only, so an id may contain colons itself:
// "device:a:b" gives a device with the id "a:b". Text without a colon or with an unknown kind
// gives nothing, while "device:" is accepted with an empty id. Whether such a piece exists is for
// the caller to find out.
std::optional<PieceRef> PieceRef::parse(QStringView key)
{
    const qsizetype colon = key.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    const QStringView kind = key.left(colon);
    const QString id = key.mid(colon + 1).toString();
    for (const PieceKind each : {PieceKind::Device, PieceKind::Printer, PieceKind::Section}) {
        if (kind == memberName(each))
            return PieceRef{each, id};
    }
    return std::nullopt;
}

size_t qHash(const PieceRef &ref, size_t seed) noexcept
{
    // The kind goes into the hash so that pieces of different kinds with the same id tend to land
    // apart.
    return qHashMulti(seed, int(ref.kind), ref.id);
}

size_t qHash(const PlanLink &link, size_t seed) noexcept
{
    // The kinds of the two ends are left out; links that differ only there share a hash, and a
    // hash table then has to compare them.
    return qHashMulti(seed, int(link.kind), link.from.id, link.to.id);
}

// Starts from a full copy, so whatever the change does not cover, here the id and the kind,
// carries over. Plain fields go through planOr and can only be replaced, while optional ones go
// through applyTo, because they need a third choice besides keep and replace: being cleared.
BuilderDevice BuilderDevice::copyWith(const Change &change) const
{
    BuilderDevice out = *this;
    out.name = planOr(change.name, name);
    out.receiptPrinterId = change.receiptPrinterId.applyTo(receiptPrinterId);
    out.deviceId = change.deviceId.applyTo(deviceId);
    out.x = planOr(change.x, x);
    out.y = planOr(change.y, y);
    return out;
}

BuilderPrinter BuilderPrinter::copyWith(const Change &change) const
{
    // The id and the role come along with this copy and are not set again below.
    BuilderPrinter out = *this;
    out.name = planOr(change.name, name);
    out.connection = planOr(change.connection, connection);
    out.brand = change.brand.applyTo(brand);
    out.ip = change.ip.applyTo(ip);
    out.port = change.port.applyTo(port);
    out.paperMm = planOr(change.paperMm, paperMm);
    out.hostDeviceId = change.hostDeviceId.applyTo(hostDeviceId);
    out.x = planOr(change.x, x);
    out.y = planOr(change.y, y);
    return out;
}

BuilderSection BuilderSection::copyWith(const Change &change) const
{
    BuilderSection out = *this;
    out.name = planOr(change.name, name);
    out.isDefault = planOr(change.isDefault, isDefault);
    // Lists are replaced whole, never merged; a caller who wants to add one id passes the old list
    // with the id appended, as addLink does.
    out.categoryIds = planOr(change.categoryIds, categoryIds);
    out.screenIds = planOr(change.screenIds, screenIds);
    out.printerIds = planOr(change.printerIds, printerIds);
    out.x = planOr(change.x, x);
    out.y = planOr(change.y, y);
    return out;
}

BuilderPlan BuilderPlan::copyWith(const Change &change) const
{
    // Begins with an empty plan, not a copy, so every member has to be set here. One that is left
    // out would fall back to its default on each copy.
    BuilderPlan out;
    out.devices = planOr(change.devices, devices);
    out.printers = planOr(change.printers, printers);
    out.sections = planOr(change.sections, sections);
    out.tillPrintsKitchen = planOr(change.tillPrintsKitchen, tillPrintsKitchen);
    return out;
}

BuilderPlan
BuilderPlan::mapDevices(const std::function<BuilderDevice(const BuilderDevice &)> &edit) const
{
    // The copy shares all list data with this plan, and only the device list is then replaced. The
    // printer and section lists stay shared, which keeps an edit of one kind cheap. The two
    // methods below work the same way.
    BuilderPlan out = *this;
    out.devices = planMapped(devices, edit);
    return out;
}

BuilderPlan
BuilderPlan::mapPrinters(const std::function<BuilderPrinter(const BuilderPrinter &)> &edit) const
{
    BuilderPlan out = *this;
    out.printers = planMapped(printers, edit);
    return out;
}

BuilderPlan
BuilderPlan::mapSections(const std::function<BuilderSection(const BuilderSection &)> &edit) const
{
    BuilderPlan out = *this;
    out.sections = planMapped(sections, edit);
    return out;
}

const PlanPtr &emptyPlan()
{
    // One instance for the whole run, created on the first call, so every caller gets the same
    // pointer and can compare by identity.
    static const PlanPtr empty = std::make_shared<const BuilderPlan>();
    return empty;
}

// Takes the plan by value so that callers can move theirs in without copying the lists. From here
// on it is reachable only as const, which is what lets several holders share it.
PlanPtr sharePlan(BuilderPlan plan)
{
    return std::make_shared<const BuilderPlan>(std::move(plan));
}

BuilderDevice BuilderDevice::fromJson(const json::object &object)
{
    // The path starts at "device", since a lone piece has no list position; a missing x reads
    // "BuilderPlan.device.x: missing".
    return planDeviceAt(object, PlanPath{QStringLiteral("device")});
}

// Every key is written, with null for the unset ones. The keys must stay in step with
// planDeviceAt, or a saved plan will not load again.
json::object BuilderDevice::toJson() const
{
    return json::object{{"id", planJsonText(id)},
                        {"kind", planJsonText(kind)},
                        {"name", planJsonText(name)},
                        {"receipt_printer_id", planJsonText(receiptPrinterId)},
                        {"device_id", planJsonText(deviceId)},
                        {"x", x},
                        {"y", y}};
}

BuilderPrinter BuilderPrinter::fromJson(const json::object &object)
{
    return planPrinterAt(object, PlanPath{QStringLiteral("printer")});
}

// Mirrors planPrinterAt key by key. An unset port becomes null, not 0, so that reading it back
// leaves it unset.
json::object BuilderPrinter::toJson() const
{
    return json::object{{"id", planJsonText(id)},
                        {"role", planJsonText(role)},
                        {"name", planJsonText(name)},
                        {"connection", planJsonText(connection)},
                        {"brand", planJsonText(brand)},
                        {"ip", planJsonText(ip)},
                        {"port", port ? json::value(std::int64_t(*port)) : json::value(nullptr)},
                        {"paper_mm", std::int64_t(paperMm)},
                        {"host_device_id", planJsonText(hostDeviceId)},
                        {"x", x},
                        {"y", y}};
}

BuilderSection BuilderSection::fromJson(const json::object &object)
{
    return planSectionAt(object, PlanPath{QStringLiteral("section")});
}

json::object BuilderSection::toJson() const
{
    // Empty lists are written as empty arrays, which planTexts reads back as empty lists.
    return json::object{{"id", planJsonText(id)},
                        {"name", planJsonText(name)},
                        {"is_default", isDefault},
                        {"category_ids", planJsonTexts(categoryIds)},
                        {"screen_ids", planJsonTexts(screenIds)},
                        {"printer_ids", planJsonTexts(printerIds)},
                        {"x", x},
                        {"y", y}};
}

// Null when no device has the id, which does happen, because stored references are not checked on
// reading. The same goes for the two lookups below.
const BuilderDevice *BuilderPlan::device(const QString &id) const
{
    return planFirstWithId(devices, id);
}

const BuilderPrinter *BuilderPlan::printer(const QString &id) const
{
    return planFirstWithId(printers, id);
}

const BuilderSection *BuilderPlan::section(const QString &id) const
{
    return planFirstWithId(sections, id);
}

// Looks at pieces only; a plan whose sole content is the tillPrintsKitchen setting still counts as
// empty.
bool BuilderPlan::isEmpty() const
{
    return devices.isEmpty() && printers.isEmpty() && sections.isEmpty();
}

// Every top-level key may be missing, so an empty object gives a plan without pieces. Unknown keys
// are ignored, and references between pieces are not checked against each other.
BuilderPlan BuilderPlan::fromJson(const json::object &object)
{
    BuilderPlan plan;
    plan.devices = planPieces<BuilderDevice>(object, "devices", planDeviceAt);
    plan.printers = planPieces<BuilderPrinter>(object, "printers", planPrinterAt);
    plan.sections = planPieces<BuilderSection>(object, "sections", planSectionAt);
    // Missing or null leaves the plan's initial value in place; any other value that is not a
    // boolean throws.
    if (const json::value *till = planPresent(object, "till_prints_kitchen")) {
        if (!till->is_bool())
            planFail(PlanPath().key("till_prints_kitchen"), "expected a boolean");
        plan.tillPrintsKitchen = till->get_bool();
    }
    return plan;
}

json::object BuilderPlan::toJson() const
{
    return json::object{{"devices", planJsonPieces(devices)},
                        {"printers", planJsonPieces(printers)},
                        {"sections", planJsonPieces(sections)},
                        {"till_prints_kitchen", tillPrintsKitchen}};
}

bool isIpv4Address(const QString &text)
{
    // \z rather than $: a trailing line break is not part of an address.
    static const QRegularExpression address(QStringLiteral(
        "^(25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)(\\.(25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)"
        "){3}\\z"));
    return address.match(text).hasMatch();
}

QString routingModeFor(const BuilderPlan &plan)
{
    // Without sections the setting alone decides between "till" and "off".
    if (plan.sections.isEmpty())
        return plan.tillPrintsKitchen ? QStringLiteral("till") : QStringLiteral("off");
    for (const BuilderSection &section : plan.sections) {
        // One section with a screen is enough to bring in the kitchen display, and the setting
        // then chooses between "both" and "kds". The screen ids are only counted, not looked up.
        if (!section.screenIds.isEmpty())
            return plan.tillPrintsKitchen ? QStringLiteral("both") : QStringLiteral("kds");
    }
    // Sections exist but none has a screen, so the answer is "till" whatever tillPrintsKitchen
    // says.
    return QStringLiteral("till");
}

} // namespace velto::state
