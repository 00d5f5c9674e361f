/*
 * Builds the starting plans and recognises a plan's preset from its sections. planForSetup always
 * lays down the till and receipt printer first, then adds the kitchen pieces of the chosen preset.
 * The helpers draw a fresh id for each piece, so a link can be set only once the piece it points
 * to has been made. Sections stand at x 340 and their outputs at 680, with second rows 180 lower.
 */
#include "state/branch_plan/presets.h"

#include "state/branch_plan/edits.h"

namespace velto::state {

namespace {

BuilderDevice presetDevice(const QString &kind, const QString &name, double x, double y)
{
    BuilderDevice device;
    device.id = newPieceId();
    device.kind = kind;
    device.name = name;
    device.x = x;
    device.y = y;
    return device;
}

BuilderPrinter presetPrinter(const QString &role, const QString &name, const QString &connection,
                             double x, double y)
{
    BuilderPrinter printer;
    printer.id = newPieceId();
    printer.role = role;
    printer.name = name;
    printer.connection = connection;
    printer.paperMm = 80;
    printer.x = x;
    printer.y = y;
    return printer;
}

BuilderSection presetSection(const QString &name, bool isDefault, double x, double y)
{
    BuilderSection section;
    section.id = newPieceId();
    section.name = name;
    section.isDefault = isDefault;
    section.x = x;
    section.y = y;
    return section;
}

// Appends its screens to the devices already in the plan but replaces the section list, so it
// expects a plan without sections.
void presetSplitKitchen(BuilderPlan &plan, const SetupNames &names,
                        const QList<QString> &categoryIds)
{
    BuilderSection hot = presetSection(names.hotSection, true, 340, 0);
    BuilderSection cold = presetSection(names.coldSection, false, 340, 180);
    const BuilderDevice hotScreen
        = presetDevice(QStringLiteral("kitchen"), names.hotScreen, 680, 0);
    const BuilderDevice coldScreen
        = presetDevice(QStringLiteral("kitchen"), names.coldScreen, 680, 180);
    // Only the default section takes the categories; the cold one starts with none, so no category
    // is routed twice.
    hot.categoryIds = categoryIds;
    hot.screenIds = {hotScreen.id};
    cold.screenIds = {coldScreen.id};
    plan.devices.append(hotScreen);
    plan.devices.append(coldScreen);
    plan.sections = {hot, cold};
}

} // namespace

PlanPtr planForSetup(Setup setup, const SetupNames &names, const QList<QString> &categoryIds)
{
    BuilderPlan plan;
    BuilderDevice till = presetDevice(QStringLiteral("pos"), names.till, 0, 0);
    BuilderPrinter receipt = presetPrinter(QStringLiteral("receipt"), names.receiptPrinter,
                                           QStringLiteral("usb"), 0, 180);
    // The two pieces point at each other: the till prints receipts on the printer, and the usb
    // printer hangs on the till. Both ids must be set before the lists below take their copies.
    till.receiptPrinterId = receipt.id;
    receipt.hostDeviceId = till.id;
    plan.devices = {till};
    plan.printers = {receipt};
    switch (setup) {
    case Setup::Till:
        // This preset has no section to carry kitchen output, so the till switch is on here and
        // stays off in the others.
        plan.tillPrintsKitchen = true;
        break;
    case Setup::TillPrinter: {
        BuilderSection kitchen = presetSection(names.kitchenSection, true, 340, 0);
        BuilderPrinter printer = presetPrinter(QStringLiteral("kitchen"), names.kitchenPrinter,
                                               QStringLiteral("network"), 680, 0);
        // The ip stays unset; only the port is filled in.
        printer.port = 9100;
        kitchen.categoryIds = categoryIds;
        kitchen.printerIds = {printer.id};
        plan.printers.append(printer);
        plan.sections = {kitchen};
        break;
    }
    case Setup::TillScreen: {
        BuilderSection kitchen = presetSection(names.kitchenSection, true, 340, 0);
        const BuilderDevice screen
            = presetDevice(QStringLiteral("kitchen"), names.kitchenScreen, 680, 0);
        kitchen.categoryIds = categoryIds;
        kitchen.screenIds = {screen.id};
        plan.devices.append(screen);
        plan.sections = {kitchen};
        break;
    }
    case Setup::Sections:
        presetSplitKitchen(plan, names, categoryIds);
        break;
    }
    return sharePlan(std::move(plan));
}

// Gives back the preset planForSetup was called with for a plan it has just built. The till
// switch, piece names and positions play no part.
std::optional<Setup> setupOf(const BuilderPlan &plan)
{
    if (plan.isEmpty())
        return std::nullopt;
    if (plan.sections.isEmpty())
        return Setup::Till;
    if (plan.sections.size() >= 2)
        return Setup::Sections;
    const BuilderSection &only = plan.sections.first();
    const bool screens = !only.screenIds.isEmpty();
    const bool printers = !only.printerIds.isEmpty();
    if (screens && !printers)
        return Setup::TillScreen;
    if (printers && !screens)
        return Setup::TillPrinter;
    // A single section with both kinds of output, or with neither, matches no simpler preset.
    return Setup::Sections;
}

} // namespace velto::state
