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
#include <functional>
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
// card is left out. Each card a routed link ends on is one "end", numbered once per update, so
// that a drag step re-routes the moved card's links without looking anything up by key.
class LinkRoutes
{
public:
    // The box a card's key names, or null when it has no card.
    using BoxOf = std::function<const state::PieceBox *(const QString &key)>;

    void update(const state::BuilderPlan &plan, const QHash<QString, state::PieceBox> &boxes);
    void update(const state::BuilderPlan &plan, const BoxOf &boxOf);
    // The end of the card with `key`, or -1 when no routed link ends on it. Good until the next
    // update.
    [[nodiscard]] int endOf(const QString &key) const { return m_endIndex.value(key, -1); }
    // After that card's box moved its top-left corner to (x, y) and nothing else changed: its
    // links re-routed. An end out of range changes nothing.
    void moveEnd(int end, double x, double y);
    [[nodiscard]] const std::vector<RoutedLink> &routes() const { return m_routes; }
    // The nearest link within `tolerance` of the world point (of two as near, the later one).
    [[nodiscard]] std::optional<PlanLink> hit(const QPointF &world, double tolerance) const;

private:
    void reroute(std::size_t route);

    std::vector<RoutedLink> m_routes;
    std::vector<std::pair<int, int>> m_ends; // each route's two ends
    std::vector<state::PieceBox> m_boxes;    // each end's box
    std::vector<std::vector<int>> m_linksOf; // each end's routes
    QHash<QString, int> m_endIndex;          // card key → its end
};

} // namespace velto::admin::builder
