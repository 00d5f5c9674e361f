// What the studio's sizes section reads and writes beside its drafts: the recipe link of an item
// (whom it follows, who follows it), the recipe base its saved sizes share, and the cost typed to
// mend an ingredient without one.
#pragma once

#include "api/client/menu_studio.h"

#include "menu/data/menu_queries.h"

#include <QList>
#include <QString>

#include <optional>

namespace velto::menu {

// Reloads when the item's recipe-link path (or "/menu-items") is announced.
extern const MenuQuery<api::RecipeLinkInfo, QString> recipeLinkProvider;

struct SavedSizeBase
{
    std::optional<QString> baseId;
    QString id;
};

struct BaseValue
{
    enum class Kind { None, Mixed, One };
    Kind kind = Kind::None;
    QString baseId; // with One
    friend bool operator==(const BaseValue &, const BaseValue &) = default;

    // The base picker's value: "__none", "__mixed" or the base id.
    [[nodiscard]] QString selectValue() const;
};

inline constexpr const char *kBaseNoneValue = "__none";
inline constexpr const char *kBaseMixedValue = "__mixed";

// One base for every saved size, none for none, mixed when they differ (no base counts as a value).
[[nodiscard]] BaseValue baseValueOf(const QList<SavedSizeBase> &sizes);

} // namespace velto::menu
