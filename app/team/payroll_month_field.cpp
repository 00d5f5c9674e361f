/*
 * Shows one month between two step buttons and turns a press into a new "YYYY-MM" string. A press
 * runs step(), which gets the neighbouring month from addMonths, stores it through setValue() and
 * then calls the callback; a value set from outside goes through setValue() alone and is not
 * reported back. What is shown is derived from m_value in relabel(), which runs again on a new
 * value, a change of locale or parent, and each showing.
 */
#include "team/payroll_month_field.h"

#include "team/data/payroll_lines.h"

#include "kit/buttons.h"
#include "kit/dates.h"
#include "kit/fields.h"
#include "kit/foundation/l10n.h"

#include "design/tokens/typography.h"

#include <QDate>
#include <QEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QShowEvent>

namespace velto::team {

namespace {

// Checks the shape, not the range: "2024-13" matches, and it is the date check in relabel() that
// leaves its name blank.
bool isWellFormedMonth(const QString &month)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}$"));
    return pattern.match(month).hasMatch();
}

} // namespace

MoneyMonthField::MoneyMonthField(QWidget *parent)
    : kit::DashFormField(parent)
{
    auto *shell = new kit::DashFieldShell(this);
    // Captures by reference only for use inside this constructor; the action stored in the button
    // copies months, because it runs long after.
    const auto stepper = [&](const kit::DashDirectionalIcon &icon, int months) {
        auto *button = new kit::DashIconButton(icon, QString(), shell);
        button->setVariant(kit::DashButtonVariant::Ghost);
        button->setIconSizePx(16);
        button->setAction([this, months] { step(months); });
        return button;
    };
    m_previous = stepper(kit::DashDirectionalIcon::backward(), -1);
    m_previous->setObjectName(QStringLiteral("month-previous"));
    m_next = stepper(kit::DashDirectionalIcon::forward(), 1);
    m_next->setObjectName(QStringLiteral("month-next"));
    m_text = new QLabel(shell);
    m_text->setObjectName(QStringLiteral("month-text"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setFont(design::DashType::bodyMedium().font());
    shell->setLeading(m_previous);
    shell->setContent(m_text);
    shell->setTrailing(m_next);
    setInput(shell, [shell](bool invalid) { shell->setInvalid(invalid); });
    // With m_value still empty this leaves the text blank and both buttons disabled until a month
    // is set.
    relabel();
}

void MoneyMonthField::setValue(const QString &month)
{
    if (month == m_value)
        return;
    m_value = month;
    relabel();
}

void MoneyMonthField::setOnChanged(std::function<void(const QString &)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

void MoneyMonthField::changeEvent(QEvent *event)
{
    kit::DashFormField::changeEvent(event);
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::ParentChange)
        relabel();
}

void MoneyMonthField::showEvent(QShowEvent *event)
{
    kit::DashFormField::showEvent(event);
    // The kit's formats are those of the scope the field is shown under.
    relabel();
}

void MoneyMonthField::relabel()
{
    // For "2025-03", left(4) gives 2025 and mid(5, 2) gives 3, so the date is 1 March 2025. An
    // empty value gives 0 for both parts, which is no valid date.
    const bool stepping = isWellFormedMonth(m_value);
    // Day one of the month, named as the app names months (Arabic names in Arabic, Latin digits).
    const QDate first(m_value.left(4).toInt(), m_value.mid(5, 2).toInt(), 1);
    m_text->setText(stepping && first.isValid() ? kit::dashFormat(this).fmtMonthYear(first)
                                                : QString());
    m_text->setAccessibleName(labelWidget()->text());
    m_text->setAccessibleDescription(m_text->text());
    const kit::DashKitStrings strings = kit::dashStrings(this);
    m_previous->setSemanticLabel(strings.previous());
    m_previous->setToolTip(strings.previous());
    m_next->setSemanticLabel(strings.next());
    m_next->setToolTip(strings.next());
    m_previous->setEnabled(stepping);
    m_next->setEnabled(stepping);
}

void MoneyMonthField::step(int months)
{
    if (!isWellFormedMonth(m_value))
        return;
    const QString month = addMonths(m_value, months);
    // Stored before the callback runs, so a listener that asks value() gets the new month.
    setValue(month);
    if (m_onChanged)
        m_onChanged(month);
}

} // namespace velto::team
