// Creating an add-on in an add-on group or editing one: the typed price in piastres and the write
// with the catalogue's reads made out of date afterwards.
#pragma once

#include "api/client/menu_addons.h"

#include "platform/provider_container.h"

#include <QCoroTask>

#include <QString>

#include <optional>

namespace velto::menu {

// floor(pounds × 100 + 0.5) of the leading number; none when none leads the text.
[[nodiscard]] std::optional<qint64> egpTextToPiastres(const QString &text);
// A tax rate as a percentage rounded half up to four decimals: 0.14 → "14%", 0.125 → "12.5%".
[[nodiscard]] QString formatRate(double rate);

struct AddonDraft
{
    std::optional<api::AddonItem> stored; // none: a new add-on
    QString groupId;
    QString name;
    QString nameAr;
    QString price; // pounds as typed; unreadable is 0
    bool active = true;
};

[[nodiscard]] QCoro::Task<void> saveAddon(platform::ProviderContainer &container, AddonDraft draft);

} // namespace velto::menu
