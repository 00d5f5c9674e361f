// Small pieces the catalogue's editors share: the unit word of a unit code, the choices of an
// ingredient picker, where an ingredient's name starts, the bilingual name field, the price field
// of the item and add-on dialogs, the line that says whether prices include tax and a switch with
// its text.
#pragma once

#include "api/client/inventory_catalog.h"

#include "kit/form_fields.h"
#include "kit/foundation/styled_label.h"
#include "kit/select.h"
#include "platform/widgets/providers.h"
#include "state/i18n/strings.h"

#include <QLabel>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <vector>

namespace velto::menu {

// The active ingredients not excluded, in catalogue order: id, name, unit word, category.
[[nodiscard]] std::vector<kit::DashOption>
ingredientOptions(const QList<api::OrgIngredient> &ingredients, const state::Translator &t,
                  const QSet<QString> &exclude = {});

// A name in English and Arabic: each language's edits go to its callback, and Enter in either
// submits.
[[nodiscard]] kit::DashBilingualField *menuNameField(const QString &label,
                                                     std::function<void(const QString &)> onEnglish,
                                                     std::function<void(const QString &)> onArabic,
                                                     std::function<void()> onSubmit);

// A price in pounds, left to right, held as typed and read by the menu's price reader
// (menu/data/price_text.h): every key stays as typed, and a text that does not read as a price of
// at most two decimals is refused with its reason where the item is checked.
class MenuPriceField : public kit::DashTextField
{
public:
    MenuPriceField(const QString &label, const QString &price,
                   std::function<void(const QString &)> onPrice,
                   std::function<void()> onSubmit = {}, QWidget *parent = nullptr);
    // The owner's price; reported to nobody.
    void setPrice(const QString &price);
    [[nodiscard]] const QString &price() const { return m_price; }

private:
    QString m_price;
    std::function<void(const QString &)> m_onPrice;
};

// Whether the organisation's prices include or exclude its tax, and that branches may differ;
// nothing without an organisation or a rate above 0.
class PriceTaxHint : public kit::DashLabel
{
public:
    explicit PriceTaxHint(platform::ProviderContainer &container, QWidget *parent = nullptr);

private:
    void apply();
    platform::widgets::ProviderWatcher m_watcher;
};

// Puts the label's text at the start edge of `near`'s direction whatever its own script, so a
// Latin ingredient name on an Arabic page starts where the Arabic ones do.
void alignAtStart(QLabel *label, const QWidget *near);
// The same at the end edge, where figures stand.
void alignAtEnd(QLabel *label, const QWidget *near);

// A switch with its text beside it (a switch alone shows none); a tap on the text toggles the
// switch too. Assistive technology meets one control, the switch, named by the text.
[[nodiscard]] QWidget *labelledSwitch(kit::DashSwitch *toggle, const QString &text);

} // namespace velto::menu
