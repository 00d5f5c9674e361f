// The menu catalogue: items, categories, combos, deals, groups and bases. So far the plain menu
// item and the category.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

struct MenuItem
{
    qint64 basePrice = 0; // piastres
    std::optional<QString> categoryId; // absent for an uncategorised item
    ApiDateTime createdAt;
    std::optional<QString> description;
    JsonObject descriptionTranslations; // language code to text; may be empty
    QString id;
    bool isActive = false;
    std::optional<QString> kind; // "item" or "combo"; absent counts as "item"
    QString name;
    JsonObject nameTranslations;
    QString orgId;
    ApiDateTime updatedAt;
    VELTO_API_MODEL(MenuItem)
};

struct Category
{
    ApiDateTime createdAt;
    qint64 displayOrder = 0; // from 0
    QString id;
    bool isActive = false;
    QString name;
    JsonObject nameTranslations;
    QString orgId;
    ApiDateTime updatedAt;
    VELTO_API_MODEL(Category)
};

class MenuApi : public ClientApi
{
public:
    using ClientApi::ClientApi;
};

} // namespace velto::api
