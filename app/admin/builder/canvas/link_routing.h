// How a link is drawn between two cards: a cubic curve leaving and entering the boxes at right
// angles to their facing edges, each link kind's line style, the dashed form of a path (dash
// lengths given in screen pixels, since a QPen's dashes count pen widths), and the plan's routed
// links with the points each curve is sampled at, kept once per plan version for hit tests.
#pragma once

#include "state/branch_plan/edits.h"
#include "state/branch_plan/geometry.h"
#include "state/branch_plan/model.h"

#include <QHash>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace velto::admin::builder {

// The plan's terms, as the canvas reads them.
using state::CardRing;
using state::LinkKind;
using state::PieceKind;
using state::PieceProblem;
using state::PieceRef;
using state::PlanLink;
using state::PresenceTone;

struct Curve
{
    QPointF p1; // on the first box's edge
    QPointF c1;
    QPointF c2;
    QPointF p2;  // on the second box's edge
    QPointF mid; // the curve at t = 0.5
};

// A box of no size (the pointer) is its own end point.
[[nodiscard]] Curve routeBetween(const state::PieceBox &from, const state::PieceBox &to);
[[nodiscard]] QPointF bezierAt(const Curve &curve, double t);

struct LineStyle
{
    QList<double> dash; // on, off lengths in world units; empty for a solid line
    bool accent = true; // the primary colour, else the muted text colour
    double width = 2;   // world units
};
[[nodiscard]] LineStyle lineStyleFor(LinkKind kind);
// Scales with the zoom but never thinner than 0.8 × the width; a selected link is 1.5 wider.
[[nodiscard]] double linkStrokeWidth(const LineStyle &style, double zoom, bool selected);

// The drawn stretches of the path under alternate on and off lengths, every contour starting
// afresh with a drawn stretch. Lengths that are not all positive leave the path solid.
[[nodiscard]] QPainterPath dashedPath(const QPainterPath &path, const QList<double> &pattern);

inline constexpr int kLinkSamples = 33;

struct RoutedLink
{
    PlanLink link;
    Curve curve;
    std::array<QPointF, kLinkSamples> samples; // bezierAt(j / 32)
    QRectF reach;                              // the samples' bounds
};

// The links of one plan version routed between the cards' boxes; a link with an end that has no
// card is left out. A new version re-routes only the links whose end boxes moved.
class LinkRoutes
{
public:
    void update(const state::BuilderPlan &plan, const QHash<QString, state::PieceBox> &boxes);
    // After the boxes of `keys` moved and nothing else changed.
    void moved(const QStringList &keys, const QHash<QString, state::PieceBox> &boxes);
    [[nodiscard]] const std::vector<RoutedLink> &routes() const { return m_routes; }
    // The nearest link within `tolerance` of the world point (of two as near, the later one).
    [[nodiscard]] std::optional<PlanLink> hit(const QPointF &world, double tolerance) const;

private:
    static void reroute(RoutedLink &routed, const std::pair<QString, QString> &ends,
                        const QHash<QString, state::PieceBox> &boxes);

    std::vector<RoutedLink> m_routes;
    std::vector<std::pair<QString, QString>> m_ends; // the keys of each route's two cards
    QHash<QString, std::vector<int>> m_byKey; // piece key → indexes of its links in m_routes
};

} // namespace velto::admin::builder
