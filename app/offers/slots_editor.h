// The slots of a combo: one card per slot (name, pick range, choices, default) and in each card
// one row per choice (item or category, surcharge, extras per size). It keeps nothing of its own:
// every edit goes out as the whole new list of slots, and the owner hands the list back.
#pragma once

#include "offers/data/combo_slot_lines.h"
#include "offers/data/combo_validation.h"
#include "offers/data/menu_options.h"

#include "platform/provider_container.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QVBoxLayout;

namespace velto::kit {
class DashSegmentedControl;
} // namespace velto::kit

namespace velto::offers {

class BreakBox;

class SlotsEditor : public QWidget
{
public:
    using OnChanged = std::function<void(const QList<SlotDraft> &)>;

    explicit SlotsEditor(platform::ProviderContainer &container, QWidget *parent = nullptr);

    // Rebuilds the cards when more than the typed words changed (the field that had the keyboard
    // keeps it), else edits them in place, so typing keeps the field and the form's scroll.
    void show(const QList<SlotDraft> &slotList, const MenuOptions &options,
              const ComboErrors &errors, bool enabled);
    void setOnChanged(OnChanged onChanged) { m_onChanged = std::move(onChanged); }
    // The keyboard's done in any text field.
    void setOnSubmit(std::function<void()> onSubmit) { m_onSubmit = std::move(onSubmit); }

    [[nodiscard]] const QList<SlotDraft> &slotList() const { return m_slots; }

private:
    using ChoiceEdit = std::function<void(std::function<void(ChoiceDraft &)>)>;

    void change(QList<SlotDraft> slotList);
    void editInPlace();
    QWidget *card(int index, const SlotErrors &errors);
    QHBoxLayout *cardHead(const SlotDraft &slot, int index);
    BreakBox *cardFields(QVBoxLayout *column, const SlotDraft &slot, int index,
                         const SlotErrors &errors);
    void cardChoices(QVBoxLayout *column, const SlotDraft &slot, int index,
                     const SlotErrors &errors);
    void cardDefault(QVBoxLayout *column, const SlotDraft &slot, int index,
                     const SlotErrors &errors);
    QWidget *choiceRow(int slotIndex, int choiceIndex, const ChoiceErrors &errors);
    kit::DashSegmentedControl *choiceTarget(const ChoiceDraft &choice, const ChoiceEdit &edit);
    QWidget *choicePicker(const ChoiceDraft &choice, const ChoiceErrors &errors,
                          const ChoiceEdit &edit);
    BreakBox *choiceSizesBox(const ChoiceDraft &choice, const ChoiceErrors &errors,
                             const ChoiceEdit &edit);
    QWidget *otherSizes(const ChoiceDraft &choice, const ChoiceErrors &errors,
                        const ChoiceEdit &edit, const ChoiceSizes &sizes);
    void editSlot(int index, const std::function<void(SlotDraft &)> &apply, bool now = false);

    platform::ProviderContainer &m_container;
    QVBoxLayout *m_column;
    QPointer<QWidget> m_content;
    QString m_shape;
    QList<SlotDraft> m_slots;
    MenuOptions m_options;
    bool m_enabled = true;
    bool m_pending = false;
    OnChanged m_onChanged;
    std::function<void()> m_onSubmit;
};

} // namespace velto::offers
