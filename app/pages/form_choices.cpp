/*
 * Edits a list-valued form field as a group of check chips. The draft holds the ticked values and
 * the chips only mirror them: a press writes a new list to the draft, and the view's editor hook
 * or a rebuild of the options sets the chips from a list.
 */
#include "pages/form_choices.h"

#include "pages/form_view.h"

#include "kit/controls.h"
#include "kit/form_fields.h"
#include "kit/foundation/wrap_layout.h"
#include "state/forms/form_spec.h"

#include <QVBoxLayout>

#include <algorithm>

namespace velto::pages {

FormChoices::FormChoices(FormView &view, const state::FormKey<QVariantList> &key,
                         const state::Translator &translator)
    : m_view(view)
    , m_key(key.name())
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_field = new kit::DashFormField(this);
    // A field the spec does not declare, or one without the key in question, goes without its
    // label or hint.
    if (const state::FormField *declared = view.draft().spec().field(m_key);
        declared && !declared->labelKey.isEmpty())
        m_field->setLabel(translator(declared->labelKey));
    if (const state::FormField *declared = view.draft().spec().field(m_key);
        declared && !declared->hintKey.isEmpty())
        m_field->setDescription(translator(declared->hintKey));
    m_chips = new QWidget(m_field);
    new kit::DashWrapLayout(m_chips, 8, 8);
    m_field->setInput(m_chips, [](bool) {});
    column->addWidget(m_field);
    FormEditor editor;
    editor.widget = this;
    editor.show = [this](const QVariant &value) { show(state::textsOf(value)); };
    editor.showError
        = [this](const std::optional<QString> &error) { m_field->setErrorText(error); };
    view.setEditor(m_key, std::move(editor));
    // The view names its editor after the field.
    m_name = objectName();
}

FormChoices::~FormChoices() = default;

void FormChoices::setOptions(std::vector<kit::DashOption> options)
{
    const auto same = [](const kit::DashOption &a, const kit::DashOption &b) {
        return a.value == b.value && a.label == b.label && a.detail == b.detail
               && a.enabled == b.enabled;
    };
    // Equal options keep the present chips; a rebuild would needlessly delete the one in focus.
    if (std::equal(options.begin(), options.end(), m_options.begin(), m_options.end(), same))
        return;
    m_options = std::move(options);
    for (const auto &[value, chip] : m_chipOf)
        delete chip;
    m_chipOf.clear();
    for (const kit::DashOption &option : m_options) {
        const QString value = option.value.toString();
        auto *chip = new kit::DashCheckChip(option.label, m_chips);
        chip->setObjectName(m_name + QLatin1Char('-') + value);
        chip->setDetail(option.detail);
        chip->setPressEnabled(m_editable && option.enabled);
        chip->setOnChanged([this, value](bool on) { tick(value, on); });
        m_chips->layout()->addWidget(chip);
        m_chipOf.emplace_back(value, chip);
    }
    // The new chips know nothing of the draft, so its ticks are set on them again.
    show(ticked());
}

void FormChoices::tick(const QString &value, bool ticked)
{
    QStringList next = this->ticked();
    // Removing first keeps the value from standing twice. The order is that of ticking: with a and
    // b ticked, unticking a and ticking it again gives b, a. Ticked values without a chip stay in
    // the list.
    next.removeAll(value);
    if (ticked)
        next.append(value);
    (void)m_view.draft().setValue(m_key, state::textListValue(next));
}

void FormChoices::setEditable(bool editable)
{
    m_editable = editable;
    // m_chipOf and m_options share their index, as setOptions fills both in one order; an option
    // disabled by itself stays disabled in an editable form.
    for (std::size_t i = 0; i < m_chipOf.size(); ++i)
        m_chipOf[i].second->setPressEnabled(editable && m_options[i].enabled);
}

QStringList FormChoices::ticked() const
{
    return state::textsOf(m_view.draft().value(m_key));
}

kit::DashCheckChip *FormChoices::chip(const QString &value) const
{
    for (const auto &[held, chip] : m_chipOf)
        if (held == value)
            return chip;
    return nullptr;
}

void FormChoices::show(const QStringList &ticked)
{
    for (const auto &[value, chip] : m_chipOf)
        chip->setValue(ticked.contains(value));
}

} // namespace velto::pages
