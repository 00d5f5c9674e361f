// The capability catalogue as the access pages show it: the thirteen groups with their labels,
// each group's shown capabilities (standard and advanced, legacy never), the ask-manager
// capabilities, and what a role holds through its kind.
#pragma once

#include "state/authz/capability_catalogue.h"
#include "state/i18n/strings.h"

#include <QList>
#include <QSet>
#include <QString>

#include <vector>

namespace velto::admin {

// The Arabic text for a locale starting with "ar", else the English one.
[[nodiscard]] QString bilingual(const QString &english, const QString &arabic,
                                const QString &locale);
[[nodiscard]] bool isArabic(const QString &locale);

struct CapabilityGroup
{
    const char *key;
    const char *labelEn;
    const char *labelAr;
    [[nodiscard]] QString label(const QString &locale) const;
};

// The thirteen groups, in display order.
[[nodiscard]] const std::vector<CapabilityGroup> &capabilityGroups();

struct CatalogGroup
{
    QString key;
    QString labelEn;
    QString labelAr;
    // Core and configurable capabilities, in catalogue order.
    std::vector<const state::CapabilityMeta *> standard;
    std::vector<const state::CapabilityMeta *> advanced;
    [[nodiscard]] QString label(const QString &locale) const;
    [[nodiscard]] bool isEmpty() const { return standard.empty() && advanced.empty(); }
};

// Every group that shows a capability, in group order.
[[nodiscard]] const std::vector<CatalogGroup> &catalogGroups();
// The capabilities that can wait for approval, in catalogue order (legacy ones never).
[[nodiscard]] std::vector<const state::CapabilityMeta *> approvalCapabilities();
// The granted keys and, for a kind, every capability always on for it.
[[nodiscard]] QSet<QString> roleHolds(const QList<QString> &grants, const QString &kind);
[[nodiscard]] bool isCoreFor(const state::CapabilityMeta &meta, const QString &kind);
// A capability's label and hint for a locale.
[[nodiscard]] QString capabilityLabel(const state::CapabilityMeta &meta, const QString &locale);
[[nodiscard]] QString capabilityHint(const state::CapabilityMeta &meta, const QString &locale);
// The display name of a role kind wherever a kind is named (a teller's kind is "Cashier"); an
// unknown kind is its own word.
[[nodiscard]] QString roleKindKey(const QString &kind);
[[nodiscard]] QString roleKindLabel(const QString &kind, const state::Translator &t);

} // namespace velto::admin
