/*
 * Each edit reads a shared, constant plan and hands back another, so a holder of the old pointer
 * still sees the old plan. A link is not stored as an object: it lives as an id on one of its two
 * pieces, in a section's screen or printer list, a device's receipt printer or a printer's host.
 * linkKindFor decides from kinds and roles whether two pieces link, addLink writes the id, and
 * linksOf turns the stored ids back into links whose `from` is the piece that holds the id.
 * removeLink relies on that direction. The source of new ids is the one piece of state kept
 * between calls.
 */
#include "state/branch_plan/edits.h"

#include <QUuid>

namespace velto::state {

namespace {

// Built on first use and empty until an override fills it. It is returned by reference so that
// PieceIdOverride can swap the content in place.
std::function<QString()> &editsIdSource()
{
    static std::function<QString()> source;
    return source;
}

// The device kinds that can hold a receipt link; both directions of a drawn line ask this same
// question.
bool editsFront(const BuilderDevice &device)
{
    return device.kind == QLatin1String("pos") || device.kind == QLatin1String("waiter");
}

std::optional<LinkKind> editsFromPrinter(const BuilderPlan &plan, const PieceRef &from,
                                         const PieceRef &to)
{
    const BuilderPrinter *printer = plan.printer(from.id);
    if (!printer)
        return std::nullopt;
    const bool kitchen = printer->role == QLatin1String("kitchen");
    // The host test comes before the receipt test, so direction matters for a receipt printer that
    // is not on the network: drawn from the printer to a till the line makes a Host link, drawn
    // from the till to the printer it makes a Receipt link. The device's kind plays no part here.
    if (to.kind == PieceKind::Device && !printer->network())
        return LinkKind::Host;
    if (to.kind == PieceKind::Section && kitchen)
        return LinkKind::Prints;
    if (to.kind == PieceKind::Device && printer->role == QLatin1String("receipt")) {
        const BuilderDevice *device = plan.device(to.id);
        if (device && editsFront(*device))
            return LinkKind::Receipt;
    }
    return std::nullopt;
}

std::optional<LinkKind> editsFromDevice(const BuilderPlan &plan, const PieceRef &from,
                                        const PieceRef &to)
{
    const BuilderDevice *device = plan.device(from.id);
    if (!device)
        return std::nullopt;
    // Only a receipt printer is accepted from this end, and a kitchen device drawn to a printer
    // gets no link.
    if (editsFront(*device) && to.kind == PieceKind::Printer) {
        const BuilderPrinter *printer = plan.printer(to.id);
        if (printer && printer->role == QLatin1String("receipt"))
            return LinkKind::Receipt;
    }
    if (device->kind == QLatin1String("kitchen") && to.kind == PieceKind::Section)
        return LinkKind::Shows;
    return std::nullopt;
}

// The id of the end of that kind, `from` first.
QString editsEndOf(PieceKind kind, const PieceRef &from, const PieceRef &to)
{
    // When neither end has the kind, this still returns `to.id`. For a line from section s1 to
    // device d1, addLink's printerId therefore also holds d1, so an id may be used only under a
    // link kind that has such an end.
    return from.kind == kind ? from.id : to.id;
}

// Keeps the order of what stays and drops every match, so an id listed twice goes completely.
QList<QString> editsWithout(const QList<QString> &ids,
                            const std::function<bool(const QString &)> &gone)
{
    QList<QString> out;
    for (const QString &id : ids) {
        if (!gone(id))
            out.append(id);
    }
    return out;
}

// True only when the piece was found and its position really changed, which lets movePieces return
// its original pointer otherwise. The search stops at the first piece with the id.
template<typename Piece>
bool editsMoveIn(QList<Piece> &pieces, const QString &id, const QPointF &to)
{
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (pieces.at(i).id != id)
            continue;
        // Read through at(), because the non-const operator[] would detach the shared list even
        // when nothing changes.
        if (pieces.at(i).x == to.x() && pieces.at(i).y == to.y())
            return false;
        // Only the list that holds the piece is copied; the plan's other lists stay shared.
        Piece &piece = pieces[i];
        piece.x = to.x();
        piece.y = to.y();
        return true;
    }
    return false;
}

} // namespace

QString newPieceId()
{
    // An empty std::function tests false, which leads to the random id below.
    if (const auto &source = editsIdSource())
        return source();
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The exchange installs the new source and keeps the old one in a single step, so overrides can
// nest.
PieceIdOverride::PieceIdOverride(std::function<QString()> source)
    : m_previous(std::exchange(editsIdSource(), std::move(source)))
{}

PieceIdOverride::~PieceIdOverride()
{
    // Nested overrides have to end in reverse order: with A and then B alive, ending B brings back
    // A's source, and ending A brings back what was there before both.
    editsIdSource() = std::move(m_previous);
}

// Kinds alone do not settle a link: the printer's role or the device's kind must fit as well, so
// the pieces are looked up in the plan. Shows and Prints come out the same whichever end the line
// starts from, for example section to kitchen screen or back.
std::optional<LinkKind> linkKindFor(const BuilderPlan &plan, const PieceRef &from,
                                    const PieceRef &to)
{
    switch (from.kind) {
    case PieceKind::Section:
        if (to.kind == PieceKind::Device) {
            const BuilderDevice *device = plan.device(to.id);
            if (device && device->kind == QLatin1String("kitchen"))
                return LinkKind::Shows;
        } else if (to.kind == PieceKind::Printer) {
            const BuilderPrinter *printer = plan.printer(to.id);
            if (printer && printer->role == QLatin1String("kitchen"))
                return LinkKind::Prints;
        }
        return std::nullopt;
    case PieceKind::Printer:
        return editsFromPrinter(plan, from, to);
    case PieceKind::Device:
        return editsFromDevice(plan, from, to);
    }
    // No case falls through to here; it gives the function a result for a value outside the
    // enumerators.
    return std::nullopt;
}

PlanPtr addLink(const PlanPtr &plan, const PieceRef &from, const PieceRef &to)
{
    const std::optional<LinkKind> kind = linkKindFor(*plan, from, to);
    if (!kind)
        return plan;
    // The line may have been drawn either way, so the ends are sorted by kind before anything is
    // written.
    const QString sectionId = editsEndOf(PieceKind::Section, from, to);
    const QString deviceId = editsEndOf(PieceKind::Device, from, to);
    const QString printerId = editsEndOf(PieceKind::Printer, from, to);
    switch (*kind) {
    case LinkKind::Shows:
    case LinkKind::Prints: {
        const bool shows = *kind == LinkKind::Shows;
        const QString &id = shows ? deviceId : printerId;
        return sharePlan(plan->mapSections([&](const BuilderSection &section) {
            const QList<QString> &ids = shows ? section.screenIds : section.printerIds;
            // The contains test keeps an id from entering a section's list twice; later edits and
            // linksOf would otherwise see the same link two times.
            if (section.id != sectionId || ids.contains(id))
                return section;
            const QList<QString> grown = ids + QList<QString>{id};
            // Only the named list is replaced; fields left out of the change keep their old
            // values.
            return shows ? section.copyWith({.screenIds = grown})
                         : section.copyWith({.printerIds = grown});
        }));
    }
    case LinkKind::Receipt:
        return sharePlan(plan->mapDevices([&](const BuilderDevice &device) {
            // A device holds a single receipt printer, so a new link replaces the old: a till on
            // p1 that is linked to p2 ends up with p2 alone.
            return device.id == deviceId ? device.copyWith({.receiptPrinterId = printerId})
                                         : device;
        }));
    case LinkKind::Host:
        return sharePlan(plan->mapPrinters([&](const BuilderPrinter &printer) {
            return printer.id == printerId ? printer.copyWith({.hostDeviceId = deviceId}) : printer;
        }));
    }
    return plan;
}

// `from` must be the piece that stores the id, as linksOf builds it. A Shows link given the other
// way round would search the sections for a device's id.
PlanPtr removeLink(const PlanPtr &plan, const PlanLink &link)
{
    const QString &fromId = link.from.id;
    const QString &toId = link.to.id;
    switch (link.kind) {
    case LinkKind::Shows:
    case LinkKind::Prints: {
        const bool shows = link.kind == LinkKind::Shows;
        return sharePlan(plan->mapSections([&](const BuilderSection &section) {
            if (section.id != fromId)
                return section;
            const auto other = [&](const QString &id) { return id == toId; };
            return shows
                       ? section.copyWith({.screenIds = editsWithout(section.screenIds, other)})
                       : section.copyWith({.printerIds = editsWithout(section.printerIds, other)});
        }));
    }
    case LinkKind::Receipt:
        return sharePlan(plan->mapDevices([&](const BuilderDevice &device) {
            // The device is found by `from` alone and its reference is emptied; `to` is not
            // compared, since there is only one id to clear.
            return device.id == fromId ? device.copyWith({.receiptPrinterId = std::nullopt})
                                       : device;
        }));
    case LinkKind::Host:
        return sharePlan(plan->mapPrinters([&](const BuilderPrinter &printer) {
            return printer.id == fromId ? printer.copyWith({.hostDeviceId = std::nullopt})
                                        : printer;
        }));
    }
    return sharePlan(*plan);
}

PlanPtr removePieces(const PlanPtr &plan, const QSet<QString> &keys)
{
    // Keys carry the kind as well as the id, so removing a device does not touch a printer that
    // happens to have the same id.
    const auto gone
        = [&](PieceKind kind, const QString &id) { return keys.contains(pieceKey(kind, id)); };
    // Built from an empty plan rather than a copy, so each plan-wide setting has to be carried
    // over by hand, as the next line does.
    BuilderPlan out;
    out.tillPrintsKitchen = plan->tillPrintsKitchen;
    bool anyDefault = false;
    for (const BuilderSection &section : plan->sections) {
        if (gone(PieceKind::Section, section.id))
            continue;
        // Counts only sections that stay, as the removed ones were skipped above.
        anyDefault = anyDefault || section.isDefault;
        out.sections.append(section.copyWith(
            {.screenIds = editsWithout(
                 section.screenIds, [&](const QString &id) { return gone(PieceKind::Device, id); }),
             .printerIds = editsWithout(section.printerIds, [&](const QString &id) {
                 return gone(PieceKind::Printer, id);
             })}));
    }
    // With sections A (default), B and C, removing A makes B the default. If no section is left
    // there is nothing to mark.
    if (!out.sections.isEmpty() && !anyDefault)
        out.sections.first().isDefault = true;
    for (const BuilderDevice &device : plan->devices) {
        if (gone(PieceKind::Device, device.id))
            continue;
        // The optional is tested before it is dereferenced; a device without a receipt printer has
        // nothing to cut.
        const bool cut
            = device.receiptPrinterId && gone(PieceKind::Printer, *device.receiptPrinterId);
        out.devices.append(cut ? device.copyWith({.receiptPrinterId = std::nullopt}) : device);
    }
    for (const BuilderPrinter &printer : plan->printers) {
        if (gone(PieceKind::Printer, printer.id))
            continue;
        const bool cut = printer.hostDeviceId && gone(PieceKind::Device, *printer.hostDeviceId);
        out.printers.append(cut ? printer.copyWith({.hostDeviceId = std::nullopt}) : printer);
    }
    return sharePlan(std::move(out));
}

PlanPtr movePieces(const PlanPtr &plan, const QHash<QString, QPointF> &moves)
{
    if (moves.isEmpty())
        return plan;
    // A cheap copy: the lists share their data with the original until one of them is written to.
    BuilderPlan out = *plan;
    bool moved = false;
    // The few moved keys are read; the plan's pieces are matched by id, never given keys.
    for (auto it = moves.constBegin(); it != moves.constEnd(); ++it) {
        const std::optional<PieceRef> ref = PieceRef::parse(it.key());
        if (!ref)
            continue;
        switch (ref->kind) {
        case PieceKind::Device:
            // The call stands before `|| moved` on purpose. The other way round, short-circuiting
            // would skip every move after the first successful one.
            moved = editsMoveIn(out.devices, ref->id, *it) || moved;
            break;
        case PieceKind::Printer:
            moved = editsMoveIn(out.printers, ref->id, *it) || moved;
            break;
        case PieceKind::Section:
            moved = editsMoveIn(out.sections, ref->id, *it) || moved;
            break;
        }
    }
    return moved ? sharePlan(std::move(out)) : plan;
}

QList<PlanLink> linksOf(const BuilderPlan &plan)
{
    QList<PlanLink> links;
    for (const BuilderDevice &device : plan.devices) {
        if (device.receiptPrinterId)
            links.append({LinkKind::Receipt,
                          {PieceKind::Device, device.id},
                          {PieceKind::Printer, *device.receiptPrinterId}});
    }
    for (const BuilderPrinter &printer : plan.printers) {
        // A host id left on a network printer is not reported as a link.
        if (!printer.network() && printer.hostDeviceId)
            links.append({LinkKind::Host,
                          {PieceKind::Printer, printer.id},
                          {PieceKind::Device, *printer.hostDeviceId}});
    }
    for (const BuilderSection &section : plan.sections) {
        for (const QString &id : section.screenIds)
            links.append(
                {LinkKind::Shows, {PieceKind::Section, section.id}, {PieceKind::Device, id}});
        for (const QString &id : section.printerIds)
            links.append(
                {LinkKind::Prints, {PieceKind::Section, section.id}, {PieceKind::Printer, id}});
    }
    return links;
}

} // namespace velto::state
