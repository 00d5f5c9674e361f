/*
 * Converts between the plan's data and what the canvas handles: card keys, the links a plan holds
 * and the link kind a drawn line would make. kindName supplies the prefix both for writing and for
 * reading a key, so the two cannot drift apart. linksOf takes ids as they are stored, whereas
 * linkKindFor looks pieces up and judges them by kind, role and network.
 */
#include "admin/builder/canvas/plan_terms.h"

namespace velto::admin::builder {

namespace {

QString kindName(PieceKind kind)
{
    switch (kind) {
    case PieceKind::device:
        return QStringLiteral("device");
    case PieceKind::printer:
        return QStringLiteral("printer");
    case PieceKind::section:
        return QStringLiteral("section");
    }
    // Reached by a value outside the enum. With no default case, compilers can warn when a new
    // kind is not handled.
    return {};
}

// The devices that linkKindFor lets take a receipt link, whichever end the line is drawn from.
bool frontDevice(const state::BuilderDevice &device)
{
    return device.kind == QLatin1String("pos") || device.kind == QLatin1String("waiter");
}

} // namespace

QString PieceRef::key() const
{
    return kindName(kind) + QLatin1Char(':') + id;
}

std::optional<PieceRef> PieceRef::parse(const QString &key)
{
    // Splits at the first colon: "device:a:b" gives the id "a:b", and "device:" gives an empty id.
    // A key without a colon, or with an unknown prefix, gives nothing.
    const qsizetype colon = key.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    const QStringView head = QStringView(key).left(colon);
    for (PieceKind kind : {PieceKind::device, PieceKind::printer, PieceKind::section})
        if (head == kindName(kind))
            return PieceRef{kind, key.mid(colon + 1)};
    return std::nullopt;
}

std::vector<PlanLink> linksOf(const state::BuilderPlan &plan)
{
    std::vector<PlanLink> links;
    for (const state::BuilderDevice &device : plan.devices)
        if (device.receiptPrinterId)
            links.push_back({LinkKind::receipt,
                             {PieceKind::device, device.id},
                             {PieceKind::printer, *device.receiptPrinterId}});
    for (const state::BuilderPrinter &printer : plan.printers)
        if (!printer.network() && printer.hostDeviceId)
            links.push_back({LinkKind::host,
                             {PieceKind::printer, printer.id},
                             {PieceKind::device, *printer.hostDeviceId}});
    for (const state::BuilderSection &section : plan.sections) {
        for (const QString &id : section.screenIds)
            links.push_back(
                {LinkKind::shows, {PieceKind::section, section.id}, {PieceKind::device, id}});
        for (const QString &id : section.printerIds)
            links.push_back(
                {LinkKind::prints, {PieceKind::section, section.id}, {PieceKind::printer, id}});
    }
    return links;
}

// A line may be drawn either way: from a section to a kitchen device and back both give shows. The
// answer does not say which way round the link is stored, nor whether the plan already holds it.
std::optional<LinkKind> linkKindFor(const state::BuilderPlan &plan, const PieceRef &from,
                                    const PieceRef &to)
{
    if (from.kind == PieceKind::section) {
        if (to.kind == PieceKind::device) {
            const auto *device = plan.device(to.id);
            if (device && device->kind == QLatin1String("kitchen"))
                return LinkKind::shows;
        } else if (to.kind == PieceKind::printer) {
            const auto *printer = plan.printer(to.id);
            if (printer && printer->role == QLatin1String("kitchen"))
                return LinkKind::prints;
        }
        return std::nullopt;
    }
    if (from.kind == PieceKind::printer) {
        const auto *printer = plan.printer(from.id);
        if (!printer)
            return std::nullopt;
        // Tested before the receipt case, so the order decides: from a receipt printer that is not
        // on the network to a till the line means host, while from the till to that printer it
        // means receipt. The receipt case below is thus left to network printers.
        if (to.kind == PieceKind::device && !printer->network())
            return LinkKind::host;
        if (to.kind == PieceKind::section && printer->role == QLatin1String("kitchen"))
            return LinkKind::prints;
        if (to.kind == PieceKind::device && printer->role == QLatin1String("receipt")) {
            const auto *device = plan.device(to.id);
            if (device && frontDevice(*device))
                return LinkKind::receipt;
        }
        return std::nullopt;
    }
    const auto *device = plan.device(from.id);
    if (!device)
        return std::nullopt;
    if (frontDevice(*device) && to.kind == PieceKind::printer) {
        const auto *printer = plan.printer(to.id);
        if (printer && printer->role == QLatin1String("receipt"))
            return LinkKind::receipt;
    }
    if (device->kind == QLatin1String("kitchen") && to.kind == PieceKind::section)
        return LinkKind::shows;
    return std::nullopt;
}

} // namespace velto::admin::builder
