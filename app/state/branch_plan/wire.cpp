/*
 * Moves a branch plan between the builder's form and the service's model by passing through JSON,
 * so both models must agree on its keys. Reading is a plain conversion, while sending first edits
 * the JSON copy, which leaves the builder's plan as typed. The comparison and the renaming of
 * printers skip JSON and work on builder plans directly. None of these functions alters the plan
 * it is given.
 */
#include "state/branch_plan/wire.h"

#include <QHash>

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

namespace velto::state {

namespace json = boost::json;

namespace {

json::value wireText(const QString &text)
{
    // The view below points into this buffer, so it needs a name that lives until the JSON string
    // has copied the bytes.
    const QByteArray utf8 = text.toUtf8();
    return json::string(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

// Edits the array in place. Each piece must be an object with a string "name", otherwise
// Boost.JSON throws.
void wireTrimNames(json::array &pieces)
{
    for (json::value &piece : pieces) {
        json::object &object = piece.as_object();
        const json::string &name = object.at("name").as_string();
        // The old name is copied into a QString before its slot is overwritten, because `name`
        // refers to that same slot.
        object["name"] = wireText(QString::fromUtf8(name.data(), qsizetype(name.size())).trimmed());
    }
}

// Takes address and port from the typed printer, not from the JSON, and overwrites whatever toJson
// wrote there. An address of two spaces trims to empty and goes out as null; a missing port goes
// out as 9100, a given one unchanged.
void wireNormalisePrinter(json::object &object, const BuilderPrinter &printer)
{
    if (printer.network()) {
        const QString ip = printer.ip.value_or(QString()).trimmed();
        object["ip"] = ip.isEmpty() ? json::value(nullptr) : wireText(ip);
        object["port"] = std::int64_t(printer.port.value_or(9100));
        object["host_device_id"] = nullptr;
    } else {
        // "host_device_id" is left alone here, so a printer that is not on the network keeps its
        // host.
        object["ip"] = nullptr;
        object["port"] = nullptr;
    }
}

// A field added to BuilderDevice must be added here too, or a change to it alone would count as no
// change. The same holds for the printer and section comparisons below.
bool sameDevice(const BuilderDevice &a, const BuilderDevice &b)
{
    return a.id == b.id && a.kind == b.kind && a.name == b.name
           && a.receiptPrinterId == b.receiptPrinterId && a.deviceId == b.deviceId && a.x == b.x
           && a.y == b.y;
}

bool samePrinter(const BuilderPrinter &a, const BuilderPrinter &b)
{
    return a.id == b.id && a.role == b.role && a.name == b.name && a.connection == b.connection
           && a.brand == b.brand && a.ip == b.ip && a.port == b.port && a.paperMm == b.paperMm
           && a.hostDeviceId == b.hostDeviceId && a.x == b.x && a.y == b.y;
}

bool sameSection(const BuilderSection &a, const BuilderSection &b)
{
    return a.id == b.id && a.name == b.name && a.isDefault == b.isDefault
           && a.categoryIds == b.categoryIds && a.screenIds == b.screenIds
           && a.printerIds == b.printerIds && a.x == b.x && a.y == b.y;
}

template<typename Piece, typename Same>
bool sameList(const QList<Piece> &a, const QList<Piece> &b, Same same)
{
    // Equal sizes must be settled first, since the loop indexes both lists with one counter.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!same(a[i], b[i]))
            return false;
    }
    return true;
}

} // namespace

BuilderPlan fromWire(const api::BranchPlan &plan)
{
    return BuilderPlan::fromJson(plan.toJson());
}

api::BranchPlan toWire(const BuilderPlan &plan)
{
    json::object object = plan.toJson();
    wireTrimNames(object.at("devices").as_array());
    wireTrimNames(object.at("sections").as_array());
    json::array &printers = object.at("printers").as_array();
    wireTrimNames(printers);
    // Pairs JSON entry i with plan printer i, which relies on toJson writing the printers in plan
    // order.
    for (std::size_t i = 0; i < printers.size(); ++i)
        wireNormalisePrinter(printers[i].as_object(), plan.printers[qsizetype(i)]);
    return api::BranchPlan::fromJson(object);
}

// Field by field rather than through the JSON form: the same answer (the JSON holds exactly
// these fields, numbers compared by value), without building two documents on every drag step.
bool samePlan(const BuilderPlan &a, const BuilderPlan &b)
{
    if (&a == &b)
        return true;
    return a.tillPrintsKitchen == b.tillPrintsKitchen && sameList(a.devices, b.devices, sameDevice)
           && sameList(a.printers, b.printers, samePrinter)
           && sameList(a.sections, b.sections, sameSection);
}

PlanPtr localizeServerNames(const PlanPtr &plan, const QString &receiptName,
                            const std::function<QString(const QString &)> &printerNameFor)
{
    // The first section to list a printer wins: one listed by "Grill" and then "Bar" maps to
    // "Grill", so "Grill printer" is translated and "Bar printer" stays.
    QHash<QString, QString> sectionOf;
    for (const BuilderSection &section : plan->sections) {
        for (const QString &id : section.printerIds) {
            if (!sectionOf.contains(id))
                sectionOf.insert(id, section.name);
        }
    }
    // A copy, because the plan is shared and other holders must not see its names change.
    QList<BuilderPrinter> printers = plan->printers;
    bool changed = false;
    for (BuilderPrinter &printer : printers) {
        QString name = printer.name;
        // Only an exact match with the service's English name is replaced, so a name the user
        // chose survives.
        if (printer.role == QLatin1String("receipt") && name == QLatin1String("Receipt printer")) {
            name = receiptName;
        } else if (printer.role == QLatin1String("kitchen")) {
            const auto found = sectionOf.constFind(printer.id);
            if (found != sectionOf.constEnd() && name == *found + QStringLiteral(" printer"))
                name = printerNameFor(*found);
        }
        if (name != printer.name) {
            printer.name = name;
            changed = true;
        }
    }
    if (!changed)
        return plan;
    return sharePlan(plan->copyWith({.printers = printers}));
}

} // namespace velto::state
