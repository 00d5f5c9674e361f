// The data side of the group editor: the group's own fields as one declared form, the editable
// drafts of the group and its options, their seeding from the service's group, and the checks of
// the options into an ordered map of errors. Typed numbers stay text until they are used, so a
// half-typed value survives.
#pragma once

#include "menu/data/group_model.h"
#include "menu/data/label_model.h"

#include "api/client/inventory_catalog.h"
#include "api/client/menu_groups.h"
#include "state/forms/form_draft.h"
#include "state/forms/form_spec.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <boost/json/object.hpp>

#include <optional>
#include <utility>

namespace velto::menu {

struct OptionDraft
{
    QString key; // keeps the option's card attached to it across rebuilds
    std::optional<QString> id;
    QString name;
    QString nameAr;
    QString price = QStringLiteral("0"); // pounds as typed
    bool isActive = true;
    bool isDefault = false;
    QString swapIngredientId;
    QList<OptionLineDraft> lines;
    bool perSize = false;
    std::optional<GridBlocks> blocks; // once the label grid is set up or edited

    // The lines as label blocks over columnLabels, the typed amounts as they are.
    [[nodiscard]] GridBlocks seedBlocks(const QStringList &sizeLabels, const QString &allSizesLabel,
                                        const state::ScaleQty &scaleQty) const;
    [[nodiscard]] GridBlocks currentBlocks(const QStringList &sizeLabels,
                                           const QString &allSizesLabel,
                                           const state::ScaleQty &scaleQty) const;
    // Stores the blocks and takes the lines they hold.
    void setBlocks(GridBlocks edited);
    // On: lines without an ingredient go and the grid is set up. Off: the grid goes, and with it
    // every line that has a size label.
    void togglePerSize(bool on, const QStringList &sizeLabels, const QString &allSizesLabel,
                       const state::ScaleQty &scaleQty);

    // The given size labels, then every other non-empty label of the lines in the order met.
    [[nodiscard]] static QStringList columnLabels(const QStringList &sizeLabels,
                                                  const QList<OptionLineDraft> &lines);
};

struct GroupDraft
{
    QString name;
    QString nameAr;
    PickKind pick = PickKind::Any;
    QString upTo = QStringLiteral("1");
    GroupEffect effect = GroupEffect::Adds;
    QString swapCategoryId;
    bool isActive = true;
    QList<OptionDraft> options;

    // The typed count cut toward zero; 0 when it does not read as a finite number.
    [[nodiscard]] int upToCount() const;
    [[nodiscard]] PickRule pickRule() const;
    [[nodiscard]] bool singleChoice() const;
    // A default in a single-choice group is the only one.
    void setDefault(qsizetype index, bool value);
};

// The translated texts validation reports.
struct GroupMessages
{
    QString required;
    QString swapNeedsIngredient;
    QString duplicateIngredient;
    QString qtyPositive;
    QString priceMin;
    QString notANumber;
    QString commaDecimal; // a comma that does not group thousands ("12,5")
    QString priceTooLarge;
};

// Error key ("name", "options.2.lines.0.quantity", ...) to message, in the order found.
using GroupErrors = QList<std::pair<QString, QString>>;

// A new draft for no group; none while a swap group without a stored category waits for the
// categories.
[[nodiscard]] std::optional<GroupDraft>
seedGroupDraft(const std::optional<api::GroupOut> &group,
               const std::optional<QList<api::IngredientCategory>> &categories);
// The options' errors; the group's own fields are checked by their form.
[[nodiscard]] GroupErrors validateGroup(const GroupDraft &draft, const GroupMessages &messages);
// Whether two lists of options save the same (their cards' keys and label grids aside).
[[nodiscard]] bool sameOptions(const QList<OptionDraft> &a, const QList<OptionDraft> &b);

// The group's names, effect, swapped category, pick rule and its count as one form; the options
// and the active flag are the editor's own. The fields hold texts: the effect "none", "adds" or
// "swaps", the pick "exactlyOne", "upTo" or "any", the count as typed.
// The wire name of an effect: "none", "adds" or "swaps".
[[nodiscard]] QString effectName(GroupEffect effect);

[[nodiscard]] state::FormSpec groupForm();
// The record the form reads: the draft's own fields as seeded from the stored group.
[[nodiscard]] boost::json::object groupFormRecord(const GroupDraft &draft);
// The draft's own fields as the form holds them.
[[nodiscard]] QVariantMap groupFormValues(const GroupDraft &draft);
// The form's values into the draft, which keeps its options and active flag.
void takeGroupForm(const state::FormDraft &form, GroupDraft &draft);

} // namespace velto::menu
