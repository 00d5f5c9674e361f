// A set of choices (a person's branches, a booking's tables) as the form view's editor of a
// list of texts (`state::textListField`): one check chip a choice, wrapping under the field's
// label and its declared hint, the field's refusal under them. A tick goes through the draft, so
// what is saved is what the chips show; the values keep the order they were ticked in. Chips are
// named
// "<prefix>-<key>-<value>".
//
//     m_branches = new pages::FormChoices(*form(), employeeKeys::branches, t);
//     m_branches->setOptions(branchOptions); // when the branches arrive
#pragma once

#include "state/forms/form_key.h"
#include "state/i18n/strings.h"

#include "kit/select.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <utility>
#include <vector>

namespace velto::kit {
class DashCheckChip;
class DashFormField;
} // namespace velto::kit

namespace velto::pages {

class FormView;

class FormChoices : public QWidget
{
    Q_OBJECT

public:
    // Installs itself as the view's editor of `key`, a list of texts.
    FormChoices(FormView &view, const state::FormKey<QVariantList> &key,
                const state::Translator &translator);
    ~FormChoices() override;

    // The choices, in the order shown, each with its `detail` after the label; the chips are
    // made again only when they changed. A ticked value no longer offered stays in the draft.
    void setOptions(std::vector<kit::DashOption> options);
    // What a press on the chip of `value` does.
    void tick(const QString &value, bool ticked);
    void setEditable(bool editable);

    [[nodiscard]] QStringList ticked() const;
    // The chip of `value`; null when it is not offered.
    [[nodiscard]] kit::DashCheckChip *chip(const QString &value) const;
    [[nodiscard]] kit::DashFormField *field() const { return m_field; }

private:
    void show(const QStringList &ticked);

    FormView &m_view;
    QString m_key;
    QString m_name;
    kit::DashFormField *m_field = nullptr;
    QWidget *m_chips = nullptr;
    std::vector<kit::DashOption> m_options;
    std::vector<std::pair<QString, kit::DashCheckChip *>> m_chipOf;
    bool m_editable = true;
};

} // namespace velto::pages
