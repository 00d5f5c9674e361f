/*
 * Keeps the typed text apart from the value the plan holds. Typing changes m_text alone, while
 * Enter and loss of focus both lead to commit(), which compares, checks and then passes the text
 * on. setValue() brings the plan's value back in and starts the comparison afresh.
 */
#include "admin/builder/inspector_commit_field.h"

#include "kit/fields.h"
#include "kit/form_fields.h"

#include <QVBoxLayout>

namespace velto::admin {

CommitField::CommitField(const QString &label, const QString &value, QWidget *parent)
    : QWidget(parent)
    , m_frame(new kit::DashFormField(this))
    , m_input(new kit::DashTextInput(value))
    , m_value(value)
    , m_text(value)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);
    m_frame->setInput(m_input, [input = m_input](bool invalid) { input->setInvalid(invalid); });
    setLabel(label);
    m_input->setOnChanged([this](const QString &text) {
        m_text = text;
        if (m_frame->message())
            m_frame->setErrorText(std::nullopt);
    });
    m_input->setOnSubmitted([this](const QString &) { commit(); });
    m_input->setOnFocusChange([this](bool focused) {
        if (!focused)
            commit();
    });
}

void CommitField::setLabel(const QString &label)
{
    m_frame->setLabel(label.toHtmlEscaped());
    m_input->setLabel(label);
}

void CommitField::setValue(const QString &value)
{
    // An unchanged value keeps half-typed text: a panel update caused by some other change passes
    // the same value again and must not wipe the input.
    if (value == m_value)
        return;
    m_value = value;
    m_text = value;
    m_lastCommitted.reset();
    m_frame->setErrorText(std::nullopt);
    m_input->setValue(value);
}

void CommitField::setFieldEnabled(bool enabled)
{
    m_input->setInputEnabled(enabled);
}

void CommitField::setPlaceholder(const QString &placeholder)
{
    m_input->setPlaceholder(placeholder);
}

void CommitField::setLeftToRight(bool leftToRight)
{
    m_input->setTextDirection(leftToRight ? std::optional(Qt::LeftToRight) : std::nullopt);
}

std::optional<QString> CommitField::message() const
{
    return m_frame->message();
}

void CommitField::commit()
{
    // Enter and then leaving the field calls this twice. With "Bar" typed over "Till", the first
    // call hands "Bar" over and the second stops here, even if setValue() has not brought "Bar"
    // back yet.
    if (m_text == m_value || (m_lastCommitted && m_text == *m_lastCommitted)) {
        m_frame->setErrorText(std::nullopt);
        return;
    }
    if (m_check) {
        if (std::optional<QString> refused = m_check(m_text)) {
            m_frame->setErrorText(refused);
            return;
        }
    }
    m_frame->setErrorText(std::nullopt);
    m_lastCommitted = m_text;
    if (m_onCommit)
        m_onCommit(m_text);
}

} // namespace velto::admin
