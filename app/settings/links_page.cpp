#include "settings/links_page.h"

#include "settings/links_preview.h"
#include "settings/page_scroll.h"
#include "settings/sticky_side.h"

#include "kit/display.h"
#include "kit/page.h"
#include "kit/save_bar.h"
#include "settings/setup_note.h"

#include "state/authz/state.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/session/org_selection.h"

#include <QBoxLayout>

namespace velto::settings {

namespace {

// The window's width from which the preview stands beside the form. The page must also hold the
// form's least width beside it: in the settings frame at 1280, with the sidebar and the settings
// rail open, a 400-wide preview would cut the form's buttons and run past the window.
constexpr int kBesideWindowWidth = 1280;
constexpr int kLeastFormWidth = 480;
constexpr int kBesideGap = 24;
constexpr int kPreviewSide = 400;

QWidget *linksSkeleton(const state::Translator &t, QWidget *parent)
{
    auto *skeleton = new QWidget(parent);
    skeleton->setObjectName(QStringLiteral("links-loading"));
    skeleton->setAccessibleName(t(QStringLiteral("common.loading")));
    auto *column = new QVBoxLayout(skeleton);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(kit::dashSkeleton(192, 32, 8), 0, Qt::AlignLeading);
    column->addWidget(kit::dashSkeleton(std::nullopt, 160, 16));
    column->addWidget(kit::dashSkeleton(std::nullopt, 256, 16));
    column->addStretch(1);
    return skeleton;
}

} // namespace

LinksPage::LinksPage(QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, [this] { update(); })
{
    setObjectName(QStringLiteral("links-page"));
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    update();
}

void LinksPage::update()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const std::optional<QString> orgId = m_watcher.watch(state::orgIdProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    setLayoutDirection(t.textDirection());
    QString shape = t.language() + QLatin1Char('|') + orgId.value_or(QString()) + QLatin1Char('|');
    const api::LinksPageSettings *settings = nullptr;
    platform::AsyncValue<api::LinksPageSettings> value;
    // The service answers the page only to those who may read the organisation's settings.
    m_readable = !authz.loaded() || authz.can(QStringLiteral("org.settings.read"));
    m_editable = !authz.loaded() || authz.can(QStringLiteral("org.settings.edit"));
    if (!authz.loaded() && !authz.failed()) {
        shape += QStringLiteral("rights");
    } else if (!m_readable) {
        shape += QStringLiteral("restricted");
    } else if (orgId) {
        value = m_watcher.watch(linksPageProvider(*orgId));
        settings = value.value();
        if (value.isLoading() && !value.hasValue() && (!value.hasError() || value.isRetrying()))
            shape += QStringLiteral("loading");
        else if (!settings)
            shape += value.isRetrying() ? QStringLiteral("failed+") : QStringLiteral("failed");
        else
            shape += QStringLiteral("editor");
    }
    shape += m_editable ? QStringLiteral("|edit") : QStringLiteral("|read");
    if (m_builtShape != shape) {
        m_builtShape = shape;
        build(t, orgId, settings, value.isRetrying(), value.error());
    } else if (settings && m_editor) {
        m_editor->loadSettings(*settings);
    }
}

void LinksPage::build(const state::Translator &t, const std::optional<QString> &orgId,
                      const api::LinksPageSettings *settings, bool retrying,
                      const std::exception_ptr &failure)
{
    // The header stays while the language does: the settings answering just after the page's
    // skeleton (in the same turn, from the cache) then lay out and shape only the new state.
    const bool keepHeader = m_content && m_contentLanguage == t.language();
    const int offset = keepHeader ? 0 : scrollOffsetOf(m_content);
    // The editor goes with the old content; what was typed in it must not.
    std::unique_ptr<LinksEditor> previous;
    if (m_editor && m_editor->draft().dirty()) {
        previous.reset(m_editor.data());
        previous->setParent(nullptr);
    }
    m_editor = nullptr;
    m_preview = nullptr;
    m_side = nullptr;
    m_body = nullptr;
    delete m_state;
    m_state = nullptr;
    if (!keepHeader) {
        delete m_content;
        m_content = nullptr;
        m_bodyColumn = nullptr;
    }
    m_builtBeside.reset();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    if (m_builtShape->contains(QLatin1String("|restricted"))) {
        // A right the role lacks, said as one (not "managed by Velto").
        auto *restricted = new kit::DashEmptyState(t(QStringLiteral("common.restrictedTitle")),
                                                   t(QStringLiteral("settings.links.noRight")),
                                                   QStringLiteral("lock"), nullptr, true, body);
        restricted->setObjectName(QStringLiteral("links-restricted"));
        column->addWidget(restricted);
    } else if (m_builtShape->contains(QLatin1String("|rights"))) {
        // Nothing until the rights are known.
    } else if (!orgId) {
        column->addWidget(new kit::DashEmptyState(t(QStringLiteral("settings.links.pickOrg")), {},
                                                  QStringLiteral("link-2"), nullptr, true, body));
    } else if (!settings && m_builtShape->contains(QLatin1String("loading"))) {
        column->addWidget(linksSkeleton(t, body));
    } else if (!settings) {
        auto &container = m_watcher.container();
        const QString org = *orgId;
        auto *error = new kit::DashErrorState(
            state::requestErrorText(failure, t),
            [&container, org] { container.invalidate(linksPageProvider(org)); }, retrying, true,
            body, t(QStringLiteral("common.loadFailed")), t(QStringLiteral("common.retry")));
        error->setObjectName(QStringLiteral("links-failed"));
        column->addWidget(error);
    } else {
        if (!m_editable) {
            auto *note = new SetupNote(t(QStringLiteral("settings.links.readOnly")), body);
            note->setObjectName(QStringLiteral("links-read-only"));
            column->addWidget(note);
        }
        m_editor = new LinksEditor(m_watcher.container(), *orgId, *settings, m_editable, this);
        if (previous)
            m_editor->takeEdits(*previous);
        m_preview = new LinksPreview(*orgId, this);
        m_side = new StickySide(m_preview, this);
        m_body = new QBoxLayout(QBoxLayout::TopToBottom);
        m_body->setSpacing(24);
        m_body->addWidget(m_editor, 1);
        m_body->addWidget(m_side, 0);
        column->addLayout(m_body);
    }
    m_state = body;
    if (keepHeader) {
        m_bodyColumn->insertWidget(0, body);
        // Shown now, not in a later turn after a frame with nothing under the header; laid out
        // once the column gives it its width, not at the size a new widget has.
        column->setEnabled(false);
        body->show();
        column->setEnabled(true);
        arrange();
        return;
    }
    auto *page = new QWidget;
    m_bodyColumn = new QVBoxLayout(page);
    m_bodyColumn->setContentsMargins(0, 0, 0, kit::DashSaveBar::reservedHeight());
    m_bodyColumn->setSpacing(0);
    m_bodyColumn->addWidget(body);
    m_bodyColumn->addStretch(1);
    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("settings.links.editor.title"));
    header.subtitle = t(QStringLiteral("settings.links.editor.desc"));
    auto *scaffold = new kit::DashPageScaffold(std::move(header), page, kit::DashPageWidth::Reading,
                                               false, this);
    m_content = scaffold;
    m_contentLanguage = t.language();
    m_outer->addWidget(scaffold);
    keepScrollOffset(scaffold, offset);
    arrange();
}

void LinksPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void LinksPage::arrange()
{
    if (!m_editor || !m_preview || !m_side || !m_body)
        return;
    const bool beside = window()->width() >= kBesideWindowWidth
                        && width() >= kLeastFormWidth + kBesideGap + kPreviewSide;
    if (m_builtBeside == beside)
        return;
    m_builtBeside = beside;
    m_body->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Beside, the column spans the row's height and the preview follows the scroll in it.
    m_side->setFollows(beside);
    if (beside)
        m_side->setFixedWidth(kPreviewSide);
    else {
        m_side->setMinimumWidth(0);
        m_side->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

} // namespace velto::settings
