/*
 * Walks a branch plan to collect its problems, and makes the small routing edits. Each check goes
 * over one kind of piece and puts its findings into a shared pair of lists, which checkPlan joins
 * with the blocking list in front. The printer and device checks first gather the ids that
 * sections point to, since those links are stored on the sections. The edits hand back a plan
 * built from the mapped sections.
 */
#include "state/branch_plan/checks.h"

#include <QHash>
#include <QSet>

namespace velto::state {

namespace {

bool checkBlank(const QString &name)
{
    return name.trimmed().isEmpty();
}

// The form in which two names count as equal: " Grill" and "grill" both become "grill".
QString checkComparedName(const QString &name)
{
    return name.trimmed().toLower();
}

struct CheckFindings
{
    QList<Problem> blocking;
    QList<Problem> warnings;

    void add(ProblemCode code, bool isBlocking, std::optional<PieceRef> piece)
    {
        (isBlocking ? blocking : warnings).append(Problem{code, isBlocking, std::move(piece)});
    }
};

void checkSections(const BuilderPlan &plan, CheckFindings &found)
{
    QHash<QString, int> named;
    // Counting comes first, in a pass of its own, so that the earliest section of a shared name is
    // reported as well as the later ones.
    for (const BuilderSection &section : plan.sections) {
        const QString name = checkComparedName(section.name);
        // Blank names are not counted: two unnamed sections are each reported for having no name,
        // not as duplicates.
        if (!name.isEmpty())
            ++named[name];
    }
    int defaults = 0;
    for (const BuilderSection &section : plan.sections) {
        const PieceRef ref{PieceKind::Section, section.id};
        const QString name = checkComparedName(section.name);
        if (!name.isEmpty() && named.value(name) >= 2)
            found.add(ProblemCode::SectionDuplicateName, true, ref);
        if (name.isEmpty())
            found.add(ProblemCode::SectionNoName, true, ref);
        if (section.screenIds.isEmpty() && section.printerIds.isEmpty())
            found.add(ProblemCode::SectionNoOutput, true, ref);
        defaults += section.isDefault ? 1 : 0;
    }
    // Both no default and two defaults are findings, and neither belongs to one section, so no
    // piece is named. A plan without sections needs no default.
    if (!plan.sections.isEmpty() && defaults != 1)
        found.add(ProblemCode::NoDefaultSection, true, std::nullopt);
}

void checkPrinters(const BuilderPlan &plan, CheckFindings &found)
{
    QSet<QString> printing;
    for (const BuilderSection &section : plan.sections) {
        for (const QString &id : section.printerIds)
            printing.insert(id);
    }
    for (const BuilderPrinter &printer : plan.printers) {
        const PieceRef ref{PieceKind::Printer, printer.id};
        if (checkBlank(printer.name))
            found.add(ProblemCode::PieceNoName, true, ref);
        // The address is tested for presence before it is read. It is trimmed first, so spaces
        // around it do not count against it.
        if (printer.network() && (!printer.ip || !isIpv4Address(printer.ip->trimmed())))
            found.add(ProblemCode::PrinterNoAddress, true, ref);
        if (!printer.network() && !printer.hostDeviceId)
            found.add(ProblemCode::PrinterNoHost, true, ref);
        if (printer.role == QLatin1String("kitchen") && !printing.contains(printer.id))
            found.add(ProblemCode::KitchenPrinterUnused, false, ref);
    }
}

void checkDevices(const BuilderPlan &plan, CheckFindings &found)
{
    QSet<QString> showing;
    for (const BuilderSection &section : plan.sections) {
        for (const QString &id : section.screenIds)
            showing.insert(id);
    }
    bool anyPos = false;
    for (const BuilderDevice &device : plan.devices) {
        const PieceRef ref{PieceKind::Device, device.id};
        const bool pos = device.kind == QLatin1String("pos");
        anyPos = anyPos || pos;
        if (checkBlank(device.name))
            found.add(ProblemCode::PieceNoName, true, ref);
        if (pos && !device.receiptPrinterId)
            found.add(ProblemCode::PosNoReceiptPrinter, false, ref);
        if (device.kind == QLatin1String("kitchen") && !showing.contains(device.id))
            found.add(ProblemCode::ScreenNoSection, false, ref);
    }
    // Asked for only once there is a printer or a section, so an empty plan does not open with
    // this warning.
    if (!anyPos && (!plan.printers.isEmpty() || !plan.sections.isEmpty()))
        found.add(ProblemCode::NoPos, false, std::nullopt);
}

} // namespace

QList<Problem> checkPlan(const BuilderPlan &plan)
{
    CheckFindings found;
    checkSections(plan, found);
    checkPrinters(plan, found);
    checkDevices(plan, found);
    return found.blocking + found.warnings;
}

std::optional<PieceProblem> pieceProblemOf(const QList<Problem> &problems, const QString &pieceKey)
{
    std::optional<PieceProblem> worst;
    for (const Problem &problem : problems) {
        if (!problem.piece || problem.piece->key() != pieceKey)
            continue;
        if (problem.blocking)
            return PieceProblem::Blocking;
        // The search goes on after a warning, as a blocking finding may follow; the answer does
        // not depend on the list's order.
        worst = PieceProblem::Warning;
    }
    return worst;
}

QList<QString> unroutedCategories(const BuilderPlan &plan, const QList<QString> &categoryIds)
{
    QSet<QString> routed;
    for (const BuilderSection &section : plan.sections) {
        for (const QString &id : section.categoryIds)
            routed.insert(id);
    }
    QList<QString> out;
    for (const QString &id : categoryIds) {
        if (!routed.contains(id))
            out.append(id);
    }
    return out;
}

PlanPtr routeCategories(const PlanPtr &plan, const QList<QString> &categoryIds,
                        const std::optional<QString> &sectionId)
{
    const QSet<QString> moving(categoryIds.begin(), categoryIds.end());
    return sharePlan(plan->mapSections([&](const BuilderSection &section) {
        QList<QString> kept;
        for (const QString &id : section.categoryIds) {
            // The target section drops the ids too before they are appended, so one already there
            // moves to the end instead of appearing twice: moving a in [a, b, c] gives [b, c, a].
            if (!moving.contains(id))
                kept.append(id);
        }
        if (sectionId && section.id == *sectionId)
            kept.append(categoryIds);
        return section.copyWith({.categoryIds = kept});
    }));
}

PlanPtr routeCategory(const PlanPtr &plan, const QString &categoryId,
                      const std::optional<QString> &sectionId)
{
    return routeCategories(plan, {categoryId}, sectionId);
}

PlanPtr setDefaultSection(const PlanPtr &plan, const QString &sectionId)
{
    return sharePlan(plan->mapSections([&](const BuilderSection &section) {
        // Written on every section, so the former default is cleared in the same pass. An id that
        // matches none leaves no default, which checkPlan then reports as NoDefaultSection.
        return section.copyWith({.isDefault = section.id == sectionId});
    }));
}

} // namespace velto::state
