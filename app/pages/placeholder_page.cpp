/*
 * Builds a page of three stacked labels and fills their texts from the translator it watches. The
 * constructor makes the labels without text and ends with apply(); the watcher's callback runs the
 * same apply(), so the first fill and a later change of language share one path. placeholderRoute
 * wraps the page in a factory that makes it under the route context's parent.
 */
#include "pages/placeholder_page.h"

#include "state/i18n/providers.h"

#include "design/tokens/typography.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velto::pages {

PlaceholderPage::PlaceholderPage(QString titleKey, QString fallback, QString bodyKey,
                                 QWidget *parent)
    : QWidget(parent)
    , m_titleKey(std::move(titleKey))
    , m_fallback(std::move(fallback))
    , m_bodyKey(std::move(bodyKey))
    , m_watcher(this, [this] { apply(); })
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("placeholderTitle"));
    // The kit's size, not a multiple of the label's: the application's font is set in pixels,
    // which leaves it no point size to scale.
    m_title->setFont(design::DashType::paneTitle().font());
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("placeholderNote"));
    QFont noteFont = m_note->font();
    noteFont.setWeight(QFont::DemiBold);
    m_note->setFont(noteFont);
    m_body = new QLabel(this);
    m_body->setWordWrap(true);
    // Leading means left in a left-to-right layout and right in a right-to-left one, so the
    // direction apply() sets on the page moves these texts too.
    for (QLabel *label : {m_title, m_note, m_body})
        label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    layout->addWidget(m_title);
    layout->addWidget(m_note);
    layout->addWidget(m_body);
    layout->addStretch(1);
    // apply() dereferences all three labels unchecked, so it has to come after they are made.
    apply();
}

QString PlaceholderPage::titleText() const
{
    return m_title->text();
}

void PlaceholderPage::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    state::TranslateOptions title;
    // The title alone carries a default text; the note and the body are looked up by key only.
    title.defaultValue = m_fallback;
    m_title->setText(t(m_titleKey, title));
    m_note->setText(t(QStringLiteral("placeholder.note")));
    m_body->setText(t(m_bodyKey));
    setLayoutDirection(t.textDirection());
}

shell::DashRoute placeholderRoute(const QString &path, const QString &titleKey,
                                  const QString &fallback, const QString &bodyKey)
{
    // The texts are captured by value because the factory outlives this call's reference
    // parameters.
    return shell::dashRoute(
        path, [titleKey, fallback, bodyKey](const shell::DashRouteContext &context) -> QWidget * {
            return new PlaceholderPage(titleKey, fallback, bodyKey, context.parent);
        });
}

} // namespace velto::pages
