/*
 * Sends the menu area's edits to the api: inline cell changes, deletes, copies, pasted rows, the
 * category dialog's save and the per-branch switches. Functions given the container mark the
 * catalogue stale after their calls have returned, so queries read what was written. The category
 * save has no container and leaves that refresh to its caller. Branch switches share one row
 * builder, which keeps the put and delete requests aimed at the same target.
 */
#include "menu/data/items_writes.h"

#include "menu/data/menu_queries.h"

#include "api/client/facade.h"
#include "api/client/menu.h"
#include "state/data/core_providers.h"
#include "state/data/header_transport.h"
#include "state/format/menu_text.h"

#include <stdexcept>

namespace velto::menu {

namespace {

// Call it only after the awaited write: marking earlier could let a query reload the old data. A
// write that throws skips it, except in the pasted rows' bulk, where failures are collected
// instead.
void refreshCatalog(platform::ProviderContainer &container)
{
    state::markStale(container, stale::catalog());
}

} // namespace

std::optional<QString> inlineNameProblem(const QVariantMap &changes)
{
    // A change without a name has nothing to check, so switching only the active flag passes.
    const auto name = changes.constFind(QStringLiteral("name"));
    if (name == changes.constEnd())
        return std::nullopt;
    const QString text = name->toString().trimmed();
    if (text.isEmpty())
        return QStringLiteral("common.requiredField");
    // Measured after trimming, as the commit functions send it, and in UTF-16 units; a name of
    // exactly kMenuNameLength passes.
    if (text.size() > kMenuNameLength)
        return QStringLiteral("common.atMostChars");
    return std::nullopt;
}

// Only the keys present in `changes` are set on the request, so the other fields stay unset. The
// id and the changes are taken by value because the coroutine outlives the caller's arguments; the
// container is a reference and must live until the task ends.
QCoro::Task<> commitItem(platform::ProviderContainer &container, QString id, QVariantMap changes)
{
    api::UpdateMenuItemRequest request;
    if (changes.contains(QStringLiteral("name")))
        request.name = changes.value(QStringLiteral("name")).toString().trimmed();
    if (changes.contains(QStringLiteral("category_id")))
        request.categoryId = changes.value(QStringLiteral("category_id")).toString();
    if (changes.contains(QStringLiteral("is_active")))
        request.isActive = changes.value(QStringLiteral("is_active")).toBool();
    (void)co_await container.read(state::apiProvider)->menu().updateMenuItem(request, id);
    refreshCatalog(container);
}

QCoro::Task<> commitCategory(platform::ProviderContainer &container, QString id,
                             QVariantMap changes)
{
    api::UpdateCategoryRequest request;
    if (changes.contains(QStringLiteral("name")))
        request.name = changes.value(QStringLiteral("name")).toString().trimmed();
    if (changes.contains(QStringLiteral("is_active")))
        request.isActive = changes.value(QStringLiteral("is_active")).toBool();
    (void)co_await container.read(state::apiProvider)->menu().updateCategory(request, id);
    refreshCatalog(container);
}

// An add-on is stored as an option, so the grid's "default_price" becomes the option's price. The
// value must already be a whole number of piastres: 1250 is sent as 1250, with no conversion from
// pounds.
QCoro::Task<> commitAddon(platform::ProviderContainer &container, QString id, QVariantMap changes)
{
    api::PatchOptionRequest request;
    if (changes.contains(QStringLiteral("name")))
        request.name = changes.value(QStringLiteral("name")).toString().trimmed();
    if (changes.contains(QStringLiteral("default_price")))
        request.price = api::Piastres(changes.value(QStringLiteral("default_price")).toLongLong());
    if (changes.contains(QStringLiteral("is_active")))
        request.isActive = changes.value(QStringLiteral("is_active")).toBool();
    (void)co_await container.read(state::apiProvider)->menu().patchOption(request, id);
    refreshCatalog(container);
}

QCoro::Task<> deleteMenuItem(platform::ProviderContainer &container, QString id)
{
    co_await container.read(state::apiProvider)->menu().deleteMenuItem(id);
    refreshCatalog(container);
}

QCoro::Task<> deleteAddon(platform::ProviderContainer &container, QString id)
{
    co_await container.read(state::apiProvider)->menu().deleteOption(id);
    refreshCatalog(container);
}

QCoro::Task<> deleteMenuCategory(platform::ProviderContainer &container, QString id)
{
    co_await container.read(state::apiProvider)->menu().deleteCategory(id);
    refreshCatalog(container);
}

QCoro::Task<QString> duplicateMenuItem(platform::ProviderContainer &container, QString id)
{
    const auto api = container.read(state::apiProvider);
    const api::StudioAggregate copy = co_await api->menu().duplicateItem(id);
    // The copy is switched off by a second call before its id is handed back, so the caller
    // receives an inactive item to edit.
    api::UpdateMenuItemRequest off;
    off.isActive = false;
    (void)co_await api->menu().updateMenuItem(off, copy.id);
    refreshCatalog(container);
    co_return copy.id;
}

QCoro::Task<BulkOutcome<PastedRow>> createPastedItems(platform::ProviderContainer &container,
                                                      QString orgId,
                                                      QList<api::Category> categories,
                                                      QList<PastedRow> rows,
                                                      std::shared_ptr<state::WriteKeys> keys)
{
    keys->nextPress();
    const auto api = state::apiWithWriteKeys(container.read(state::transportProvider), keys);
    // The captures are copies held in the function object, which the bulk run keeps until its
    // workers end; a coroutine lambda reads its captures from there, not from its own frame.
    std::function<QCoro::Task<void>(PastedRow)> create
        = [api, orgId, categories](PastedRow row) -> QCoro::Task<void> {
        // Resolved again because this function does not rely on the caller's check. The throw
        // stays inside the bulk run and lists the row as failed, while the other rows go on.
        const std::optional<QString> category = pasteCategoryId(row, categories);
        if (!category)
            throw std::invalid_argument(row.value(QStringLiteral("category")).toStdString());
        api::CreateMenuItemRequest request;
        request.basePrice = pastePricePiastres(row);
        request.categoryId = *category;
        const QString description = row.value(QStringLiteral("description")).trimmed();
        // A blank description is named as an explicit null instead of being sent as empty text.
        if (description.isEmpty())
            request.explicitNulls.append(QStringLiteral("description"));
        else
            request.description = description;
        request.name = row.value(QStringLiteral("name")).trimmed();
        request.orgId = orgId;
        (void)co_await api->menu().createMenuItem(request);
    };
    BulkOutcome<PastedRow> outcome = co_await runBulk<PastedRow>(std::move(rows), create);
    // Kept while a row failed: its retry, or the same row pasted again, goes under the same key.
    if (outcome.failed.isEmpty())
        keys->clear();
    // Done even when rows failed, since the others may have been created.
    refreshCatalog(container);
    co_return outcome;
}

} // namespace velto::menu

namespace velto::menu {

// Creates a category when `stored` is empty, otherwise updates it, in one call or two. The first
// write goes through `api` and a follow-up through `second`; the result is the answer to the last
// call made.
QCoro::Task<api::Category> saveMenuCategory(std::shared_ptr<api::DashboardApi> api,
                                            std::shared_ptr<api::DashboardApi> second,
                                            QString orgId, std::optional<api::Category> stored,
                                            boost::json::object body,
                                            std::function<void(const api::Category &)> created)
{
    if (!stored) {
        body["org_id"] = boost::json::string(orgId.toStdString());
        // A missing or non-boolean flag leaves the pointer null and counts as not inactive, so no
        // follow-up is sent.
        const bool *active = body.contains("is_active") ? body.at("is_active").if_bool() : nullptr;
        const bool inactive = active && !*active;
        // Named first: GCC 12 miscompiles an aggregate built inside a co_await expression.
        api::CreateCategoryRequest create = api::CreateCategoryRequest::fromJson(body);
        api::Category made = co_await api->menu().createCategory(std::move(create));
        // Reported before the follow-up, so the caller knows the category exists even if switching
        // it off then throws.
        if (created)
            created(made);
        // The create takes no active flag: one made with the switch off would be saved active.
        if (inactive && made.isActive) {
            api::UpdateCategoryRequest off;
            off.isActive = false;
            made = co_await second->menu().updateCategory(off, made.id);
        }
        co_return made;
    }
    const api::UpdateCategoryRequest typed = api::UpdateCategoryRequest::fromJson(body);
    // The body has to carry both names even when they are unchanged: an absent one reads as empty
    // text here and would differ from a stored one.
    const QString name = typed.name.value_or(QString());
    const QString ar = typed.nameTranslations ? state::arOf(*typed.nameTranslations) : QString();
    const bool nameChanged = name != stored->name;
    const bool arChanged = ar != state::arOf(stored->nameTranslations);
    api::UpdateCategoryRequest first;
    first.isActive = typed.isActive;
    if (nameChanged)
        first.name = name;
    // Starts from the stored translations and touches only "ar", so other languages survive:
    // {"ar", "fr"} with the Arabic cleared becomes {"fr"}.
    api::JsonObject translations = stored->nameTranslations;
    if (ar.isEmpty())
        translations.erase("ar");
    else
        translations["ar"] = ar.toStdString();
    // Arabic alone travels with the first call. When the name changes too, the first call carries
    // the name and the translations follow in a second one, after the first has succeeded.
    if (arChanged && !nameChanged)
        first.nameTranslations = translations;
    api::Category saved = co_await api->menu().updateCategory(first, stored->id);
    if (arChanged && nameChanged) {
        api::UpdateCategoryRequest patch;
        patch.nameTranslations = translations;
        saved = co_await second->menu().updateCategory(patch, stored->id);
    }
    co_return saved;
}

} // namespace velto::menu

namespace velto::menu {

// With `write`, both fields are listed as explicit nulls, so an unset price or availability is a
// stated value of the row. A delete leaves the list out, as it only needs to point at the target.
api::PriceOverrideRequest branchRow(const QString &branchId, const QString &targetType,
                                    const QString &targetId, std::optional<bool> available,
                                    std::optional<api::Piastres> price, bool write)
{
    api::PriceOverrideRequest row;
    row.branchId = branchId;
    row.isAvailable = available;
    row.price = price;
    row.scope = QStringLiteral("branch");
    row.targetId = targetId;
    row.targetType = targetType;
    if (write)
        row.explicitNulls = {QStringLiteral("price"), QStringLiteral("is_available")};
    return row;
}

QCoro::Task<> switchItemInBranch(platform::ProviderContainer &container, QString branchId,
                                 QString itemId, bool on)
{
    const auto api = container.read(state::apiProvider);
    const api::StudioAggregate studio = co_await api->menu().getStudio(itemId);
    // This branch's overrides by size id, so each size below finds its own or learns that it has
    // none.
    QMap<QString, api::SizeOverrideOut> overrides;
    for (const api::BranchAvailabilityOut &branch : studio.availability.branches) {
        if (branch.branchId != branchId)
            continue;
        for (const api::SizeOverrideOut &size : branch.sizes)
            overrides.insert(size.sizeId, size);
    }
    const QString type = QStringLiteral("menu_item_size");
    for (const api::SizeOut &size : studio.sizes) {
        const auto existing = overrides.find(size.id);
        // Switching off keeps the branch price: an override of 4500 becomes unavailable at 4500,
        // and switching on again clears only the availability. An override without a price has
        // nothing left to hold once on, so it is deleted; a size with no override needs no call.
        if (!on) {
            const std::optional<api::Piastres> price
                = existing == overrides.end() ? std::nullopt : existing->price;
            (void)co_await api->menu().putPriceOverride(
                branchRow(branchId, type, size.id, false, price, true));
        } else if (existing != overrides.end() && existing->price) {
            (void)co_await api->menu().putPriceOverride(
                branchRow(branchId, type, size.id, std::nullopt, existing->price, true));
        } else if (existing != overrides.end()) {
            co_await api->menu().deletePriceOverride(branchRow(branchId, type, size.id));
        }
    }
    refreshCatalog(container);
}

QCoro::Task<> switchAddonInBranch(platform::ProviderContainer &container, QString branchId,
                                  QString addonId, std::optional<api::Piastres> price, bool on)
{
    const auto api = container.read(state::apiProvider);
    const QString type = QStringLiteral("modifier_option");
    // `price` is the branch's own price to keep, or none. On without one removes the override; on
    // with 500 writes 500 and a null availability; off writes false along with whatever price was
    // given.
    if (on && !price)
        co_await api->menu().deletePriceOverride(branchRow(branchId, type, addonId));
    else
        (void)co_await api->menu().putPriceOverride(branchRow(
            branchId, type, addonId, on ? std::nullopt : std::optional<bool>(false), price, true));
    refreshCatalog(container);
}

} // namespace velto::menu
