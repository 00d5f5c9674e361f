/*
 * Runs four passes over one plan, ids first, then device slots, printers and sections, and gathers
 * the problems as readable sentences. The passes share one PlanProblems and do not stop at the
 * first finding, so a user sees the faults of the plan together. References between pieces are
 * resolved through the plan's own device and printer lookups. An empty list means the plan passed;
 * planSave joins a non-empty one with "; " into a single bad request.
 */
#include "mock/admin/plan_check.h"

#include <QSet>

namespace velto::mock::admin {

using state::BuilderDevice;
using state::BuilderPlan;
using state::BuilderPrinter;
using state::BuilderSection;

namespace {

// Only neighbours are compared. Two unnamed devices in a row give "Every device needs a name"
// once, but if the second also has an unknown kind, that text comes between and the sentence
// appears twice.
class PlanProblems
{
public:
    void add(const QString &text)
    {
        if (m_texts.isEmpty() || m_texts.last() != text)
            m_texts.append(text);
    }
    [[nodiscard]] QStringList texts() const { return m_texts; }

private:
    QStringList m_texts;
};

QString planQuoted(const QString &name)
{
    return QLatin1Char('\'') + name + QLatin1Char('\'');
}

// The comparison is exact and case-sensitive, so "POS" does not count as "pos".
bool planOneOf(const QString &value, std::initializer_list<const char *> options)
{
    for (const char *option : options) {
        if (value == QLatin1String(option))
            return true;
    }
    return false;
}

void planCheckIds(const BuilderPlan &plan, PlanProblems &problems)
{
    // One set serves devices, printers and sections, so a printer with the id of a device is
    // reported just like two devices sharing one.
    QSet<QString> taken;
    const auto take = [&](const QString &id) {
        if (taken.contains(id))
            problems.add(QStringLiteral("Piece ") + id
                         + QStringLiteral(" appears twice in the plan"));
        taken.insert(id);
    };
    for (const BuilderDevice &slot : plan.devices)
        take(slot.id);
    for (const BuilderPrinter &printer : plan.printers)
        take(printer.id);
    for (const BuilderSection &section : plan.sections)
        take(section.id);
}

void planCheckSlots(const BuilderPlan &plan, PlanProblems &problems)
{
    QSet<QString> filled;
    for (const BuilderDevice &slot : plan.devices) {
        // The trimmed name is used both for the check and for quoting, so a name of blanks counts
        // as empty and is shown as '' in later texts.
        const QString name = slot.name.trimmed();
        if (!planOneOf(slot.kind, {"pos", "waiter", "kitchen"}))
            problems.add(QStringLiteral("Device ") + slot.id
                         + QStringLiteral(" has an unknown kind ") + planQuoted(slot.kind));
        if (name.isEmpty())
            problems.add(QStringLiteral("Every device needs a name"));
        // Three conditions share one text: the slot is a till or waiter device, the printer is in
        // the plan, and its role is receipt. A kitchen slot with a receipt printer fails even when
        // the printer itself is right.
        if (slot.receiptPrinterId) {
            const BuilderPrinter *printer = plan.printer(*slot.receiptPrinterId);
            if (!planOneOf(slot.kind, {"pos", "waiter"}) || !printer
                || printer->role != QLatin1String("receipt"))
                problems.add(planQuoted(name)
                             + QStringLiteral(" prints receipts on a piece that is not a receipt "
                                              "printer"));
        }
        // A slot may stay without a device. Once it names one, a later slot naming the same device
        // is the one that reports the problem.
        if (slot.deviceId) {
            if (filled.contains(*slot.deviceId))
                problems.add(QStringLiteral("One device can fill only one slot"));
            filled.insert(*slot.deviceId);
        }
    }
}

void planCheckPrinters(const BuilderPlan &plan, PlanProblems &problems)
{
    for (const BuilderPrinter &printer : plan.printers) {
        const QString name = printer.name.trimmed();
        if (!planOneOf(printer.role, {"receipt", "kitchen"}))
            problems.add(QStringLiteral("Printer ") + printer.id
                         + QStringLiteral(" has an unknown role ") + planQuoted(printer.role));
        if (!planOneOf(printer.connection, {"network", "usb", "bluetooth"}))
            problems.add(QStringLiteral("Printer ") + printer.id
                         + QStringLiteral(" has an unknown connection ")
                         + planQuoted(printer.connection));
        if (name.isEmpty())
            problems.add(QStringLiteral("Every printer needs a name"));
        if (printer.paperMm != 58 && printer.paperMm != 80)
            problems.add(planQuoted(name) + QStringLiteral(" must use 58 or 80 mm paper"));
        // A missing port passes, since readers fall back to kPlanDefaultPort. A port of 0 or 65536
        // does not.
        if (printer.port && (*printer.port < 1 || *printer.port > 65535))
            problems.add(planQuoted(name) + QStringLiteral(" has a port outside 1-65535"));
        // The connection decides what locates the printer: on the network an IPv4 address,
        // otherwise a host that must be found among the plan's own devices.
        if (printer.network()) {
            if (!printer.ip || !state::isIpv4Address(printer.ip->trimmed()))
                problems.add(planQuoted(name)
                             + QStringLiteral(" is on the network but has no valid IP address"));
        } else if (!printer.hostDeviceId || !plan.device(*printer.hostDeviceId)) {
            problems.add(planQuoted(name)
                         + QStringLiteral(" is plugged in but not into a device in this plan"));
        }
    }
}

void planCheckSections(const BuilderPlan &plan, PlanProblems &problems)
{
    QSet<QString> names;
    QSet<QString> categories;
    for (const BuilderSection &section : plan.sections) {
        const QString name = section.name.trimmed();
        if (name.isEmpty()) {
            problems.add(QStringLiteral("Every section needs a name"));
        } else {
            // Names are compared trimmed and in lower case, so "Bar " and "bar" clash. The text
            // quotes the later of the two as it was typed, without the outer blanks.
            const QString compared = name.toLower();
            if (names.contains(compared))
                problems.add(QStringLiteral("Two sections are called ") + planQuoted(name));
            names.insert(compared);
        }
        // One output of either kind is enough. An unnamed section is still checked here and in the
        // loops below.
        if (section.screenIds.isEmpty() && section.printerIds.isEmpty())
            problems.add(planQuoted(name)
                         + QStringLiteral(" has no screen or printer, so its orders would go "
                                          "nowhere"));
        for (const QString &id : section.screenIds) {
            const BuilderDevice *slot = plan.device(id);
            if (!slot || slot->kind != QLatin1String("kitchen"))
                problems.add(planQuoted(name)
                             + QStringLiteral(" shows on a piece that is not a kitchen screen"));
        }
        for (const QString &id : section.printerIds) {
            const BuilderPrinter *printer = plan.printer(id);
            if (!printer || printer->role != QLatin1String("kitchen"))
                problems.add(planQuoted(name)
                             + QStringLiteral(" prints on a piece that is not a kitchen printer"));
        }
        // The set lives across the sections, so a category listed twice inside one section is
        // caught as well.
        for (const QString &category : section.categoryIds) {
            if (categories.contains(category))
                problems.add(QStringLiteral("A category is in two sections (again in ")
                             + planQuoted(name) + QLatin1Char(')'));
            categories.insert(category);
        }
    }
    // A plan without sections is accepted. With three sections, one default passes, while none or
    // two give the problem.
    qsizetype defaults = 0;
    for (const BuilderSection &section : plan.sections)
        defaults += section.isDefault ? 1 : 0;
    if (!plan.sections.isEmpty() && defaults != 1)
        problems.add(QStringLiteral("Exactly one section must take the items no other section "
                                    "claims"));
}

} // namespace

// The order of the calls is the order of the texts in the answer.
QStringList serverCheck(const BuilderPlan &plan)
{
    PlanProblems problems;
    planCheckIds(plan, problems);
    planCheckSlots(plan, problems);
    planCheckPrinters(plan, problems);
    planCheckSections(plan, problems);
    return problems.texts();
}

} // namespace velto::mock::admin
