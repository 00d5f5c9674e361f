// The plan's piece references and links as the canvas reads them: which link kinds a plan holds
// and which a drawn line would make.
#pragma once

#include "state/branch_plan/model.h"

#include <QHashFunctions>
#include <QString>

#include <optional>
#include <vector>

namespace velto::admin::builder {

enum class PieceKind { device, printer, section };
enum class LinkKind { shows, prints, receipt, host };
enum class PresenceTone { online, offline, unclaimed };
enum class PieceProblem { blocking, warning };
enum class CardRing { soft, strong };

struct PieceRef
{
    PieceKind kind = PieceKind::device;
    QString id;

    [[nodiscard]] QString key() const;
    // "device:", "printer:" or "section:" and the id (which may itself hold colons).
    [[nodiscard]] static std::optional<PieceRef> parse(const QString &key);
    bool operator==(const PieceRef &) const = default;
};

struct PlanLink
{
    LinkKind kind = LinkKind::shows;
    PieceRef from;
    PieceRef to;

    // The ends' kinds follow from the link kind.
    bool operator==(const PlanLink &other) const
    {
        return kind == other.kind && from.id == other.from.id && to.id == other.to.id;
    }
};

// Receipt links, then host links of printers that are not on the network, then each section's
// shows and prints links; ids are not looked up.
[[nodiscard]] std::vector<PlanLink> linksOf(const state::BuilderPlan &plan);
// The link a line drawn from `from` to `to` would make, if any.
[[nodiscard]] std::optional<LinkKind> linkKindFor(const state::BuilderPlan &plan,
                                                  const PieceRef &from, const PieceRef &to);

} // namespace velto::admin::builder
