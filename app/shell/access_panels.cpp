/*
 * Turns texts worked out by the state layer into kit widgets; who may see a page is decided
 * elsewhere. The refusal is a heading over an empty state, inside a small widget that sets its own
 * margins when it is shown or resized. The load error is the kit's error widget under the parent
 * given.
 */
#include "shell/access_panels.h"

#include "design/tokens/colors.h"
#include "design/tokens/typography.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/heading_role.h"
#include "kit/page.h"

#include <QAccessible>
#include <QLabel>
#include <QVBoxLayout>

namespace velto::shell {

namespace {

// In place of a page it keeps the page's padding, which follows the window's width.
class RestrictedPanel : public QWidget
{
public:
    RestrictedPanel(RestrictedAt at, QWidget *parent)
        : QWidget(parent)
        , m_page(at == RestrictedAt::Page)
    {}

protected:
    void showEvent(QShowEvent *event) override
    {
        // Padding goes in before the base handler, so the margins are in place from the first
        // show.
        pad();
        QWidget::showEvent(event);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        pad();
    }

private:
    void pad()
    {
        // A resize can arrive before createRestricted() has given the panel its layout, so a
        // missing layout is passed over.
        if (!m_page || !layout())
            return;
        const auto padding
            = kit::dashPagePadding(window()->width(), kit::DashEmbeddedPages::of(this));
        layout()->setContentsMargins(padding.side, padding.top, padding.side, padding.bottom);
    }

    bool m_page;
};

} // namespace

QWidget *createRestricted(const QString &title, const std::optional<QString> &message,
                          const state::Translator &t, QWidget *parent, RestrictedAt at)
{
    const auto texts = state::restrictedTexts(title, message, t);
    auto *panel = new RestrictedPanel(at, parent);
    panel->setObjectName(QStringLiteral("Restricted"));
    panel->setAccessibleName(texts.heading);
    auto *layout = new QVBoxLayout(panel);
    // A pane keeps these zero margins; for a page pad() replaces them on the first show.
    layout->setContentsMargins(0, 0, 0, 0);
    // The kit's section heading, as the page's level-2 heading.
    auto *heading = kit::styledLabel(texts.heading, design::DashType::sectionTitle(),
                                     design::VeltoColors::of(panel).text, panel);
    heading->setObjectName(QStringLiteral("RestrictedHeading"));
    heading->setAccessibleName(texts.heading);
    kit::dashHeading(heading);
    // Where the page around already names itself, the panel adds no second title.
    heading->setVisible(!texts.heading.isEmpty());
    layout->addWidget(heading);
    auto *empty = new kit::DashEmptyState(texts.title, texts.body, QStringLiteral("lock"), nullptr,
                                          false, panel);
    empty->setObjectName(QStringLiteral("RestrictedPanel"));
    // The panel takes all the height below the heading.
    layout->addWidget(empty, 1);
    return panel;
}

QWidget *createAuthzLoadError(const state::Authz &authz, const state::Translator &t,
                              std::function<void()> retry, QWidget *parent)
{
    const auto texts = state::authzLoadErrorTexts(authz, t);
    // The callback is handed on to the error widget, so whatever it captures must stay valid for
    // as long as that panel can be pressed.
    auto *panel = new kit::DashErrorState(texts.message, std::move(retry), false, false, parent,
                                          texts.title, texts.retryLabel);
    panel->setObjectName(QStringLiteral("AuthzLoadError"));
    return panel;
}

} // namespace velto::shell
