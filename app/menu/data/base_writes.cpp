/*
 * Converts recipe bases between the editor's lines and the service's records, and builds the
 * requests that create or update them. Stored lines become editable text through baseSeedLines and
 * return through baseLinePayload, whose result baseLinesSig reduces to a string that can be
 * compared. Name, Arabic name and flag travel apart from the lines in an update, which may turn
 * out to need no request.
 */
#include "menu/data/base_writes.h"

#include "state/data/core_providers.h"
#include "state/format/menu_text.h"
#include "state/query/service_read.h"

#include <boost/json/array.hpp>
#include <boost/json/serialize.hpp>

namespace velto::menu {

namespace {

boost::json::value jsonText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return boost::json::string(utf8.constData(), std::size_t(utf8.size()));
}

QCoro::Task<api::RecipeBaseUsage> loadBaseUsage(platform::Ref ref, QString baseId)
{
    const auto api = state::serviceRead(ref, MenuPaths::baseUsage(baseId));
    return api->menu().getBaseUsage(baseId);
}

} // namespace

QList<api::RecipeBaseLineInput> baseLinePayload(const QList<IngredientLine> &lines)
{
    QList<api::RecipeBaseLineInput> out;
    for (const LabelLineOut &line : ingredientPayload(lines)) {
        api::RecipeBaseLineInput input;
        input.ingredientId = line.ingredientId;
        input.quantity = line.quantity;
        input.sizeLabel = line.sizeLabel;
        // An unset label alone would not say that the line is for every size, so the field is also
        // listed as an explicit null.
        if (!line.sizeLabel)
            input.explicitNulls << QStringLiteral("size_label");
        // Taken before the append, so the first line gets 0 and the next 1. Lines that
        // ingredientPayload drops leave no gaps.
        input.sort = out.size();
        input.unit = line.unit;
        out << input;
    }
    return out;
}

// The order of the records stands in for sort, so swapping two lines changes the signature. A line
// for every size is written as null, which keeps it apart from one with an empty label.
QString baseLinesSig(const QList<api::RecipeBaseLineInput> &lines)
{
    boost::json::array records;
    for (const api::RecipeBaseLineInput &line : lines)
        records.push_back(boost::json::array{
            line.sizeLabel ? jsonText(*line.sizeLabel) : boost::json::value(nullptr),
            jsonText(line.ingredientId), line.quantity, jsonText(line.unit)});
    return QString::fromStdString(boost::json::serialize(records));
}

QList<IngredientLine> baseSeedLines(const api::RecipeBaseOut &base, const state::ScaleQty &scale)
{
    QList<IngredientLine> lines;
    for (const api::RecipeBaseLineOut &line : base.lines)
        lines << IngredientLine{line.sizeLabel.value_or(QString()), line.ingredientId,
                                storedQuantityText(line.usableQuantity, scale), line.unit};
    return lines;
}

api::CreateRecipeBaseRequest createBaseRequest(const QString &name, const QString &nameAr,
                                               bool active, QList<api::RecipeBaseLineInput> lines)
{
    api::CreateRecipeBaseRequest request;
    request.isActive = active;
    request.lines = std::move(lines);
    request.name = name.trimmed();
    const QString arabic = nameAr.trimmed();
    // A create with no Arabic name sends null, unlike patchBaseRequest, which sends an empty
    // string to clear a stored one.
    if (arabic.isEmpty())
        request.explicitNulls << QStringLiteral("name_ar");
    else
        request.nameAr = arabic;
    return request;
}

std::optional<api::PatchRecipeBaseRequest> patchBaseRequest(const api::RecipeBaseOut &base,
                                                            const QString &name,
                                                            const QString &nameAr, bool active)
{
    const QString trimmed = name.trimmed();
    const QString arabic = nameAr.trimmed();
    const std::optional<QString> arabicOrNone
        = arabic.isEmpty() ? std::nullopt : std::optional<QString>(arabic);
    // A stored empty Arabic name counts as none, like a blank field. Otherwise opening and saving
    // an untouched base would look like a change.
    const std::optional<QString> stored
        = base.nameAr && !base.nameAr->isEmpty() ? base.nameAr : std::nullopt;
    // The typed names are compared after trimming: "Latte " against a stored "Latte" is no change.
    // When any of the three differs, all three are sent.
    if (trimmed == base.name && arabicOrNone == stored && active == base.isActive)
        return std::nullopt;
    api::PatchRecipeBaseRequest request;
    request.isActive = active;
    request.name = trimmed;
    request.nameAr = arabic;
    return request;
}

const MenuQuery<api::RecipeBaseUsage, QString> baseUsageProvider{"baseUsageProvider", loadBaseUsage,
                                                                 platform::kAutoDispose};

void invalidateBases(platform::ProviderContainer &container)
{
    recipeBasesProvider.invalidateAll(container);
    state::markStale(container, stale::catalog());
}

} // namespace velto::menu
