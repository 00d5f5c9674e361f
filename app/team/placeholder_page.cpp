/*
 * Shows a page with a title, a note and a body text, which are translated anew each time the
 * watcher calls apply(). The constructor builds the labels once; apply() only changes their texts
 * and the page's direction.
 */
#include "team/placeholder_page.h"

#include "state/i18n/providers.h"

#include "design/tokens/typography.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velto::team {

TeamPlaceholderPage::TeamPlaceholderPage(QString titleKey, QString fallback, QWidget *parent)
    : QWidget(parent)
    , m_titleKey(std::move(titleKey))
    , m_fallback(std::move(fallback))
    , m_watcher(this, [this] { apply(); })
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("teamPlaceholderTitle"));
    // The kit's size, not a multiple of the label's: the application's font is set in pixels,
    // which leaves it no point size to scale.
    m_title->setFont(design::DashType::paneTitle().font());
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("teamPlaceholderNote"));
    QFont noteFont = m_note->font();
    noteFont.setWeight(QFont::DemiBold);
    m_note->setFont(noteFont);
    m_body = new QLabel(this);
    m_body->setWordWrap(true);
    // Leading alignment follows the layout direction set in apply(), so the texts move to the
    // right in a right-to-left language.
    for (QLabel *label : {m_title, m_note, m_body})
        label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    layout->addWidget(m_title);
    layout->addWidget(m_note);
    layout->addWidget(m_body);
    layout->addStretch(1);
    // Needs the three labels to exist, as apply() writes to them unchecked.
    apply();
}

QString TeamPlaceholderPage::titleText() const
{
    return m_title->text();
}

void TeamPlaceholderPage::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    state::TranslateOptions title;
    // Used when the title key has no translation, so the page still has a readable title.
    title.defaultValue = m_fallback;
    m_title->setText(t(m_titleKey, title));
    m_note->setText(t(QStringLiteral("staff.placeholderTitle")));
    m_body->setText(t(QStringLiteral("staff.placeholderBody")));
    setLayoutDirection(t.textDirection());
}

} // namespace velto::team
