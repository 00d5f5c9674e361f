// The studio's priced preview: one test sale of the item in its saved state (size, the options of
// each group, the item's own options, takeaway or dine in, a quantity) as the service prices it,
// with what it deducts, its cost and warnings. The selection, the groups offered, the request
// built from them, the price line, and the read keyed by the request's JSON text.
#pragma once

#include "api/client/menu_studio.h"

#include "menu/data/menu_queries.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velto::menu {

struct PreviewSelection
{
    std::optional<QString> size;      // none: the service chooses
    QMap<QString, QStringList> picks; // by group id; an empty list picks nothing
    QStringList optionals;            // the item's own options turned on, in that order
    QString service = QStringLiteral("takeaway");
    qint64 quantity = 1;
    friend bool operator==(const PreviewSelection &, const PreviewSelection &) = default;
};

struct PreviewOption
{
    QString id;
    QString name;
    api::Piastres price;
};

struct PreviewGroup
{
    QString id;
    QString name;
    bool single = false;
    bool required = false;
    std::optional<qint64> max;
    QList<PreviewOption> options; // included and active, in the group's order
};

using PreviewDefaults = QMap<QString, QString>; // group id to its default option

// By "sort", equal ones in answer order; a group with no option offered is left out.
[[nodiscard]] QList<PreviewGroup> toPreviewGroups(const api::StudioAggregate &studio);
// The group's own picks when it has an entry (even empty), else its default, else nothing.
[[nodiscard]] QStringList pickedIn(const PreviewSelection &selection, const QString &groupId,
                                   const PreviewDefaults &defaults);
[[nodiscard]] PreviewSelection togglePick(const PreviewSelection &selection,
                                          const PreviewGroup &group, const QString &optionId,
                                          const PreviewDefaults &defaults);
[[nodiscard]] PreviewSelection toggleOptional(const PreviewSelection &selection,
                                              const QString &optionId);
[[nodiscard]] api::PreviewRequest toPreviewBody(const PreviewSelection &selection,
                                                const QList<PreviewGroup> &groups,
                                                const PreviewDefaults &defaults);
// "base + delta … = total", "(…) × q = total" above one; zero deltas left out.
[[nodiscard]] QString priceLine(const api::PreviewPrice &price, qint64 quantity,
                                const std::function<QString(api::Piastres)> &money);

struct PreviewKey
{
    QString body; // the request's JSON text
    QString itemId;
    bool operator==(const PreviewKey &) const = default;
};

[[nodiscard]] PreviewKey previewKeyOf(const QString &itemId, const api::PreviewRequest &request);

} // namespace velto::menu

template<> struct std::hash<velto::menu::PreviewKey>
{
    std::size_t operator()(const velto::menu::PreviewKey &key) const noexcept;
};

namespace velto::menu {

extern const MenuQuery<api::PreviewResponse, PreviewKey> studioPreviewProvider;

} // namespace velto::menu
