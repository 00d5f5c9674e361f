/*
 * A text field for money or quantities that judges its text by two sets of rules: typing rules
 * decide whether a change is accepted, and reading rules decide which error is shown. The last
 * accepted text lives in m_kept, which a refused change is put back to and which reason() reads.
 */
#include "inventory/po_number_input.h"

#include "inventory/data/purchasing_data.h"
#include "state/format/amount_text.h"

namespace velto::inventory {

namespace {

state::NumberRefusal typingRefusalOf(state::NumberKind kind, const QString &text)
{
    // Every kind other than Money goes by the quantity rules.
    return kind == state::NumberKind::Money ? state::amountTypingRefusal(text, kPoMoney)
                                            : state::typingRefusal(text, state::quantityRules());
}

state::NumberRefusal readingRefusalOf(state::NumberKind kind, const QString &text)
{
    return kind == state::NumberKind::Money ? state::readAmount(text, kPoMoney).refusal
                                            : state::readQuantity(text).refusal;
}

} // namespace

PoNumberField::PoNumberField(state::NumberKind kind, state::Translator t, const QString &value,
                             QWidget *parent, bool saysWhy)
    : kit::DashFormField(parent)
    , m_kind(kind)
    , m_t(std::move(t))
    , m_saysWhy(saysWhy)
    , m_input(new kit::DashTextInput(value))
{
    m_input->setTextDirection(Qt::LeftToRight);
    m_input->setMaxLength(24);
    m_input->setOnChanged([this](const QString &text) { typed(text); });
    // The invalid look has two sources, the field's own error and setMarked(). Both places combine
    // them, so clearing one does not hide the other.
    setInput(m_input, [this](bool invalid) { m_input->setInvalid(invalid || m_marked); });
    setText(value);
}

QString PoNumberField::text() const
{
    return m_input->text();
}

void PoNumberField::setText(const QString &text)
{
    // Set before reason() is asked, which reads m_kept and not the input. Text given here skips
    // the typing rules.
    m_kept = text;
    m_input->setValue(text);
    setErrorText(m_saysWhy ? reason() : std::nullopt);
}

void PoNumberField::setOnTyped(std::function<void(const QString &)> onTyped)
{
    m_onTyped = std::move(onTyped);
}

void PoNumberField::setMarked(bool marked)
{
    m_marked = marked;
    m_input->setInvalid(marked || invalid());
}

std::optional<QString> PoNumberField::reason() const
{
    const state::NumberRefusal why = readingRefusalOf(m_kind, m_kept);
    // A blank field is not an error here.
    if (why == state::NumberRefusal::None || why == state::NumberRefusal::Blank)
        return std::nullopt;
    return m_t(QString::fromLatin1(state::numberRefusalKey(m_kind, why)));
}

void PoNumberField::typed(const QString &text)
{
    const state::NumberRefusal why = typingRefusalOf(m_kind, text);
    if (why != state::NumberRefusal::None) {
        // Refused whole, the text before it kept, and said why for a moment.
        flashMessage(m_t(QString::fromLatin1(state::typingRefusalKey(why, m_kind))));
        // If "12" is kept and "12x" is refused, the field returns to "12"; m_kept and the error
        // stay as they were and m_onTyped is not told of the refused text.
        m_input->setValue(m_kept);
        return;
    }
    m_kept = text;
    if (m_saysWhy)
        setErrorText(reason());
    if (m_onTyped)
        m_onTyped(text);
}

} // namespace velto::inventory
