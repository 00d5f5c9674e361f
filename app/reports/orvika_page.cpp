/*
 * Shows the assistant's page: a rail of past conversations, the transcript of the open one and a
 * composer for the next question. User actions go to the controller, and what it changes comes
 * back through the watcher, which runs update() to refresh each part from one state. The header,
 * rail and transcript remember what they last showed and return early when nothing of theirs has
 * changed, so streamed answers do not rebuild the whole page. On a narrow window the same
 * conversation list opens in a side panel instead of the rail. Renaming is saved by a form dialog
 * that reloads the list afterwards, while deleting goes through the controller once confirmed.
 */
#include "reports/orvika_page.h"

#include "design/clipped_text.h"

#include "pages/declared_dialogs.h"
#include "reports/orvika_thread.h"
#include "reports/orvika_widgets.h"

#include "design/tokens/spacing.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/entrance.h"
#include "kit/fields.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/press.h"
#include "kit/foundation/styled_label.h"
#include "kit/more_row.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/toast.h"
#include "pages/form_dialog.h"
#include "pages/page_route.h"
#include "pages/read_mark.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/format/dash_format.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/tokens/colors.h"
#include "design/tokens/motion.h"
#include "platform/future.h"

#include <QCoroTask>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace velto::reports {

namespace {

namespace renameKeys {
// The same name is used as the JSON key when the dialog is loaded and when the title is saved, so
// the three must stay in step.
inline constexpr state::FormKey<QString> title{"title"};
} // namespace renameKeys

// One conversation of the rail: its title and turns, open on a press, warmed on intent.
class ConversationRow : public kit::DashPressable
{
public:
    // A row shows a snapshot: it keeps its own copy of the summary and has no way to be updated,
    // so a changed title or turn count means a new row. `menuAlways` leaves the menu button
    // permanently visible for layouts where hovering cannot be relied on.
    ConversationRow(api::ConversationSummary summary, bool open, const state::Translator &t,
                    const state::DashFormat &format, OrvikaPage *page, OrvikaController *controller,
                    bool menuAlways)
        : m_summary(std::move(summary))
        , m_open(open)
        , m_controller(controller)
    {
        setObjectName(QStringLiteral("orvika-conversation"));
        setMinimumHeight(48);
        state::TranslateOptions count;
        count.count = double(m_summary.turnCount);
        count.args["count"] = m_summary.turnCount;
        QString meta = t(QStringLiteral("orvika.turnCount"), count);
        if (m_summary.lastTurnAt) {
            // A date that cannot be formatted must not cost the user the row. The right-hand side
            // is completed before anything is appended, so a throw leaves `meta` with just the
            // turn count.
            try {
                meta += QStringLiteral(" · ")
                        + format.fmtDate(state::Instant(m_summary.lastTurnAt->time_since_epoch()));
            } catch (const std::exception &) {
            }
        }
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 6, 4, 6);
        row->setSpacing(4);
        auto *lines = new QVBoxLayout;
        lines->setSpacing(2);
        const design::VeltoColors &colors = design::VeltoColors::of(page);
        m_title = kit::elidedStyledLabel(m_summary.title, design::DashType::smallMedium(),
                                         open ? colors.text : colors.textMuted, nullptr);
        // Titles are free text, and a label left to detect the format itself could render one
        // containing tags as rich text.
        m_title->setTextFormat(Qt::PlainText);
        kit::dashKeepAtStart(m_title);
        m_title->setObjectName(QStringLiteral("orvika-conversation-title"));
        lines->addWidget(m_title);
        QLabel *metaLine = kit::elidedStyledLabel(meta, orvikaCaption(), colors.textMuted, nullptr);
        lines->addWidget(metaLine);
        row->addLayout(lines, 1);
        auto *more = new kit::DashIconButton(QStringLiteral("more-horizontal"),
                                             t(QStringLiteral("common.more")));
        more->setObjectName(QStringLiteral("orvika-conversation-menu"));
        more->setVariant(kit::DashButtonVariant::Ghost);
        more->setButtonSize(kit::DashButtonSize::Compact);
        more->setIconSizePx(16);
        kit::DashMenuItem rename;
        rename.label = t(QStringLiteral("common.rename"));
        // The menu actions carry their own copies of the summary, so they do not read the row's
        // members when they run.
        rename.onTap = [page, s = m_summary] { page->renameConversation(s); };
        rename.icon = QStringLiteral("pencil");
        rename.name = QStringLiteral("orvika-conversation-rename");
        kit::DashMenuItem remove;
        remove.label = t(QStringLiteral("common.delete"));
        remove.onTap = [page, s = m_summary] { page->deleteConversation(s); };
        remove.icon = QStringLiteral("trash-2");
        remove.destructive = true;
        auto *menu = new kit::DashMenu(more, {rename, remove});
        menu->setWidth(224);
        menu->setAlign(kit::DashPopoverAlign::End);
        more->setAction([menu] { menu->controller()->toggle(); });
        m_menu = menu->controller();
        // An open menu keeps its button shown after the pointer has gone to the menu.
        QObject::connect(m_menu, &kit::DashPopoverController::changed, this,
                         [this] { showMenu(underMouse() || (m_more && m_more->hasFocus())); });
        row->addWidget(more, 0, Qt::AlignVCenter);
        // On a wide window the menu shows while the row is hovered or its button focused; it
        // stays in the accessibility tree and takes focus meanwhile.
        if (!menuAlways) {
            // These two stay null when the menu is always shown. showMenu() then does nothing and
            // the event filter matches no object, so neither needs a separate check of the mode.
            m_more = more;
            m_fade = new QGraphicsOpacityEffect(more);
            m_fade->setOpacity(0);
            more->setGraphicsEffect(m_fade);
            // Focus landing on the button is not reported to the row, so the row listens in on the
            // button's events to reveal it for keyboard users.
            more->installEventFilter(this);
        }
        setSemanticLabel(m_summary.title + QStringLiteral(", ") + meta);
        setButtonRole(true);
        setSelected(open);
        setOnTap([page, id = m_summary.id] { page->openConversation(id); });
        // Hovering a while, pressing or focusing the row fetches the conversation ahead.
        setOnIntent([this] {
            if (m_controller)
                m_controller->warmOpen(m_summary.id);
        });
    }

protected:
    void enterEvent(QEnterEvent *event) override
    {
        kit::DashPressable::enterEvent(event);
        showMenu(true);
    }
    void leaveEvent(QEvent *event) override
    {
        kit::DashPressable::leaveEvent(event);
        // The button stays visible after the pointer leaves if it holds the keyboard focus;
        // otherwise the focus would sit on something invisible.
        showMenu(m_more && m_more->hasFocus());
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Losing focus hides the button unless the pointer is still over the row, the mirror image
        // of the rule for leaving.
        if (watched == m_more
            && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
            showMenu(event->type() == QEvent::FocusIn || underMouse());
        return kit::DashPressable::eventFilter(watched, event);
    }
    void paintFace(QPainter &painter, const QRectF &rect, const kit::DashPressState &state) override
    {
        const design::VeltoColors &colors = design::VeltoColors::of(this);
        // The title takes the text colour on the open row and on the one under the pointer.
        const QColor ink
            = m_open || state.hovered || state.pressed ? colors.text : colors.textMuted;
        // Setting a palette asks for another paint. Doing so only when the colour differs lets
        // painting settle instead of causing itself again and again.
        if (m_title->palette().color(QPalette::WindowText) != ink) {
            QPalette palette = m_title->palette();
            palette.setColor(QPalette::WindowText, ink);
            m_title->setPalette(palette);
        }
        if (!m_open && !state.hovered && !state.pressed)
            return;
        // The open row gets the full fill and a merely hovered or pressed one 60 per cent of it,
        // so the open conversation still stands out while the pointer is on another.
        QColor fill = colors.surfaceMuted;
        if (!m_open)
            fill.setAlphaF(0.6);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(rect, 8, 8);
    }

private:
    // An open menu outranks the request to hide: the pointer leaves the row to reach the menu, and
    // the button it hangs from should not vanish meanwhile. When the menu closes, the popover's
    // signal calls this again and the button can fade.
    void showMenu(bool shown)
    {
        if (m_fade)
            m_fade->setOpacity(shown || (m_menu && m_menu->isOpen()) ? 1 : 0);
    }

    api::ConversationSummary m_summary;
    bool m_open;
    OrvikaController *m_controller;
    QWidget *m_more = nullptr;
    QLabel *m_title = nullptr;
    QPointer<kit::DashPopoverController> m_menu;
    QGraphicsOpacityEffect *m_fade = nullptr;
};

// The parameters are taken by value because they must live in the coroutine's frame across the
// wait; references could dangle by the time the reply arrives. If the request throws, the last
// line is not reached and `after` is not handed back, so it is tied to a successful rename.
QCoro::Task<pages::FormSaved> saveTitle(std::shared_ptr<api::DashboardApi> api, QString id,
                                        boost::json::object body, std::function<void()> after)
{
    api::RenameConversationRequest request;
    // Trimmed here as well as in the button check, so "  Sales  " is sent as "Sales". The body
    // must hold a string under this key, or the access throws.
    request.title = QString::fromUtf8(body.at("title").as_string().c_str()).trimmed();
    auto sent = api->ai().renameConversation(std::move(request), id);
    co_await std::move(sent);
    co_return pages::FormSaved{body, {}, std::move(after)};
}

// The length limit and the required rule live in the form; the check for a title of spaces alone
// is added by RenameDialog.
state::FormSpec renameForm()
{
    state::FormSpec spec;
    spec.fields = {state::textField(renameKeys::title, QStringLiteral("orvika.titleField"))
                       .required()
                       .maxLength(200)
                       .focusedFirst()};
    return spec;
}

// The rename dialog: its title field takes the keys at once, and a blank title cannot be saved.
// Declared on the form host as every dialog that saves is: it sends the rename itself and reloads
// the list after, rather than handing the text back for the controller's rename.
class RenameDialog : public pages::FormDialog
{
public:
    using FormDialog::FormDialog;

    // Disables saving for a title made up of spaces. It must run after each change and once after
    // loading, and does nothing while there is no save button.
    void syncSave()
    {
        if (saveButton())
            saveButton()->setPressEnabled(!draft().value(renameKeys::title).trimmed().isEmpty());
    }

protected:
    // The base class goes first in both handlers, so that this check has the last word on whether
    // the button can be pressed.
    void changed(const QString &key) override
    {
        FormDialog::changed(key);
        syncSave();
    }
    void stateChanged() override
    {
        FormDialog::stateChanged();
        syncSave();
    }
};

} // namespace

shell::DashRoute orvikaRoute()
{
    return pages::pageRoute<OrvikaPage>(QStringLiteral("/orvika"));
}

// Builds the fixed frame first and fills it with one update() at the end. `m_built` stays false
// until then, which forces the rail and transcript to be made on the first pass even if the state
// equals their defaults, keeps the first exchanges from animating, and stops early input or resize
// callbacks from touching parts that do not exist yet.
OrvikaPage::OrvikaPage(platform::ProviderContainer &container,
                       std::shared_ptr<platform::widgets::PageNavigator> navigator, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { update(); })
{
    setObjectName(QStringLiteral("orvika-page"));
    const state::Translator t = container.read(state::tProvider);
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    // The gap a scaffolded page leaves under its header, so the rail clears the subtitle.
    m_root->setSpacing(design::VeltoSpace::xxxl);

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    m_railHost = new QWidget;
    m_railHost->setObjectName(QStringLiteral("orvika-rail"));
    m_railHost->setFixedWidth(276);
    new QVBoxLayout(m_railHost);
    m_railHost->layout()->setContentsMargins(0, 0, 12, 0);
    body->addWidget(m_railHost);
    m_railRule = design::VeltoHairline::upright();
    m_railRule->setObjectName(QStringLiteral("orvika-rail-rule"));
    body->addWidget(m_railRule);

    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("orvika-transcript"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *centre = new QHBoxLayout(content);
    centre->setContentsMargins(16, 8, 16, 24);
    auto *thread = new QWidget;
    thread->setMaximumWidth(768);
    m_thread = new QVBoxLayout(thread);
    m_thread->setContentsMargins(0, 0, 0, 0);
    m_thread->setSpacing(36);
    // This stretch must remain the last item. Exchanges are inserted at indexes counted from 0,
    // which puts them ahead of it and keeps a short thread at the top.
    m_thread->addStretch(1);
    centre->addWidget(thread, 1, Qt::AlignTop);
    centre->addStretch(0);
    m_scroll->setWidget(content);
    // Laying out new content changes the range after the scroll has started. While following, a
    // running animation is given the new end and a finished one is replaced by a jump; outside
    // that time the reader's position is left alone.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
        if (!m_following)
            return;
        if (m_scrolling && m_scrolling->state() == QAbstractAnimation::Running)
            m_scrolling->setEndValue(double(max));
        else
            m_scroll->verticalScrollBar()->setValue(max);
    });
    // Sits outside the scroll area, so the note about a held thread stays in view wherever the
    // transcript is scrolled.
    m_heldBox = new QVBoxLayout;
    m_heldBox->setContentsMargins(16, 8, 16, 0);
    column->addLayout(m_heldBox);
    column->addWidget(m_scroll, 1);

    // The bar spans the column; what it holds is held to the transcript's 768, at its start.
    auto *composer = new QWidget;
    composer->setObjectName(QStringLiteral("orvika-composer"));
    auto *barRow = new QHBoxLayout(composer);
    barRow->setContentsMargins(16, 12, 16, 12);
    barRow->setSpacing(0);
    auto *held = new QWidget(composer);
    held->setObjectName(QStringLiteral("orvika-composer-content"));
    held->setMaximumWidth(768);
    barRow->addWidget(held, 1);
    barRow->addStretch(0);
    auto *bar = new QVBoxLayout(held);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(6);
    auto *inputRow = new QHBoxLayout;
    inputRow->setSpacing(10);
    m_input = new kit::DashTextInput;
    m_input->setObjectName(QStringLiteral("orvika-input"));
    m_input->setPlaceholder(orvikaT(t, "orvika.placeholder"));
    m_input->setLabel(orvikaT(t, "orvika.placeholder"));
    m_input->setMaxLines(6);
    // The height can be fitted at any time, but refreshing the composer also touches the send
    // button, which is created further down; hence the check.
    m_input->setOnChanged([this](const QString &) {
        fitComposer();
        if (m_built)
            refreshComposer(m_container.read(orvikaProvider));
    });
    // Enter sends and Shift+Enter falls through to the field as a new line. Other events for a
    // plain Enter are swallowed without sending, so one keystroke cannot ask twice.
    m_input->setOnKeyEvent([this](QKeyEvent *event) {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (!enter || (event->modifiers() & Qt::ShiftModifier))
            return false;
        if (event->type() == QEvent::KeyPress)
            send(m_input->text());
        return true;
    });
    inputRow->addWidget(m_input, 1);
    m_send = new kit::DashButton;
    m_send->setObjectName(QStringLiteral("orvika-send"));
    m_send->setVariant(kit::DashButtonVariant::Primary);
    m_send->setIcon(QStringLiteral("arrow-up"));
    m_send->setSemanticLabel(orvikaT(t, "orvika.send"));
    m_send->setHint(orvikaT(t, "orvika.send"));
    m_send->setFixedSize(44, 44);
    m_send->setCircular(true);
    m_send->setAction([this] { send(m_input->text()); });
    inputRow->addWidget(m_send, 0, Qt::AlignBottom);
    bar->addLayout(inputRow);
    bar->addWidget(orvikaText(orvikaT(t, "orvika.disclaimer"), orvikaCaption(), OrvikaTone::Muted));
    auto *composerRule = new design::VeltoHairline;
    composerRule->setObjectName(QStringLiteral("orvika-composer-rule"));
    column->addWidget(composerRule);
    column->addWidget(composer);
    body->addLayout(column, 1);
    m_root->addLayout(body, 1);

    // Registers the page's part in a general refresh and keeps the function that removes it again.
    // The callback holds a bare `this`, so the destructor has to call that function.
    m_dropRefresh
        = container.read(state::queryCacheProvider)->addPageRefresh([this]() -> QCoro::Task<> {
              OrvikaController &c = controller();
              // A copy taken before either reload starts, so the decision about the thread rests
              // on the conversation that was open when the refresh was asked for.
              const OrvikaState now = c.state();
              // Both start at once; the refresh ends when both have.
              auto list = c.refreshList();
              // While an answer is under way the thread is not reopened and only the list is
              // reloaded.
              if (now.activeId && !now.busy) {
                  auto reopen = c.open(*now.activeId);
                  co_await std::move(reopen);
              }
              co_await std::move(list);
          });
    fitComposer();
    update();
    m_built = true;
}

// The refresh callback and the rows in the side panel both point at this page, so the one is
// removed and the other closed before the page goes.
OrvikaPage::~OrvikaPage()
{
    if (m_dropRefresh)
        m_dropRefresh();
    if (m_sheet)
        m_sheet->pop();
}

OrvikaController &OrvikaPage::controller()
{
    return m_container.notifier(orvikaProvider);
}

// Measures the window and not the page, so the choice does not depend on how much space the
// surroundings leave to this widget.
bool OrvikaPage::railInline() const
{
    return (window() ? window()->width() : width()) >= kInlineRailFrom;
}

// One line at first, up to six as the question grows.
void OrvikaPage::fitComposer()
{
    // Lines are counted by newline characters: two of them make three lines, and at a line spacing
    // of 20 the field is 30 + 60 = 90 high. The total is capped at 160 even if six lines of a
    // larger font would need more.
    const int lines = std::clamp(int(m_input->text().count(QLatin1Char('\n'))) + 1, 1, 6);
    const int line = QFontMetrics(design::DashType::body().font()).lineSpacing();
    m_input->setFixedHeight(std::min(160, 30 + lines * line));
}

// The margins follow each resize, but the content is refreshed only when the width crosses the
// point where the rail moves in or out, judged against the layout the header was last built for.
void OrvikaPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const kit::DashPagePadding padding
        = kit::dashPagePadding(window() ? window()->width() : width(), false);
    m_root->setContentsMargins(padding.side, padding.top, padding.side, 0);
    if (m_built && railInline() != m_headerInline)
        update();
}

// Hides QWidget::update(), so a call on this class refreshes the content and does not merely ask
// for a repaint. The state is read here through the watcher, unlike the plain reads elsewhere, and
// that one copy is passed to every part so they agree with each other.
void OrvikaPage::update()
{
    const OrvikaState state = m_watcher.watch(orvikaProvider);
    rebuildHeader(state);
    rebuildRail(state);
    rebuildTranscript(state);
    refreshHeld(state);
    refreshComposer(state);
    // The same notice can still be in the state on later updates, for instance during streaming;
    // remembering the last one shown keeps it from popping up each time.
    if (state.notice && state.notice != m_notice) {
        m_notice = state.notice;
        kit::DashToast::error(this, state.notice->text);
    }
}

// Depends on two things, the layout and the open conversation's title, and returns when both are
// as before. Anything else the header comes to show has to join that comparison, or it will go
// stale.
void OrvikaPage::rebuildHeader(const OrvikaState &state)
{
    const bool inlineRail = railInline();
    const std::optional<QString> title = state.activeTitle();
    if (m_header && inlineRail == m_headerInline && title == m_headerTitle)
        return;
    m_headerInline = inlineRail;
    m_headerTitle = title;
    const state::Translator t = m_container.read(state::tProvider);
    kit::DashPageHeaderSpec spec;
    spec.title = title ? state::isolate(*title) : orvikaT(t, "orvika.title");
    spec.subtitle = orvikaT(t, "orvika.subtitle");
    // With the rail hidden, the header is the only way to the list and to a new chat; on a wide
    // window the rail offers both.
    if (!inlineRail) {
        auto *show = new kit::DashButton(orvikaT(t, "orvika.showConversations"));
        show->setObjectName(QStringLiteral("orvika-show-rail"));
        show->setIcon(QStringLiteral("message-square"));
        show->setButtonSize(kit::DashButtonSize::Compact);
        show->setAction([this] { showRail(); });
        auto *fresh = new kit::DashIconButton(QStringLiteral("message-square-plus"),
                                              orvikaT(t, "orvika.newChat"));
        fresh->setObjectName(QStringLiteral("orvika-new-chat"));
        fresh->setAction([this] { startNew(); });
        spec.actions = std::vector<QWidget *>{show, fresh};
    }
    auto *header = new kit::DashPageHeader(std::move(spec), false);
    header->setObjectName(QStringLiteral("orvika-header"));
    if (m_header) {
        // replaceWidget() returns the old layout item, which the caller must delete, and leaves
        // the old widget alive. The widget goes by deleteLater() because a press on one of its own
        // buttons may have led here.
        delete m_root->replaceWidget(m_header, header);
        m_header->deleteLater();
    } else {
        m_root->insertWidget(0, header);
    }
    m_header = header;
}

// Makes a new list on each call, for the inline rail or for the side panel, and passes it to the
// caller to place. It shows the state it was given and does not follow later changes by itself.
QWidget *OrvikaPage::railList(const OrvikaState &state)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("orvika-conversations"));
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *fresh = new kit::DashButton(orvikaT(t, "orvika.newChat"));
    fresh->setObjectName(QStringLiteral("orvika-rail-new-chat"));
    fresh->setIcon(QStringLiteral("message-square-plus"));
    fresh->setExpand(true);
    fresh->setAction([this] { startNew(); });
    column->addWidget(fresh);
    column->addSpacing(8);
    // The rows scroll under the new-chat button in the height left.
    auto *scroller = new QScrollArea;
    scroller->setObjectName(QStringLiteral("orvika-conversations-scroll"));
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *rows = new QWidget;
    column->addWidget(scroller, 1);
    // From here on `column` means the layout inside the scroll area, so everything added below
    // scrolls while the new-chat button above stays put.
    column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Loading is tested before emptiness, otherwise the list would claim there are no chats while
    // they are still on their way.
    if (state.loadingList) {
        for (int i = 0; i < 4; ++i)
            column->addWidget(new kit::DashSkeleton(std::nullopt, 44));
    } else if (state.conversations.isEmpty()) {
        column->addWidget(
            orvikaText(orvikaT(t, "orvika.noChats"), design::DashType::small(), OrvikaTone::Muted));
    } else {
        OrvikaController *c = &controller();
        // A long history is cut to keep the number of widgets down, and the rest is summed up in
        // one closing row: with 80 conversations and 50 shown, it would speak of 30.
        const qsizetype shown = kit::dashRowsShown(state.conversations.size());
        for (const api::ConversationSummary &summary : state.conversations.mid(0, shown))
            column->addWidget(new ConversationRow(summary, summary.id == state.activeId, t, format,
                                                  this, c, !railInline()));
        if (shown < state.conversations.size())
            column->addWidget(new kit::DashMoreRow(
                state::moreRowsText(format, t, state.conversations.size() - shown)));
    }
    column->addStretch(1);
    scroller->setWidget(rows);
    return list;
}

// Sums up everything the rail displays in one string and rebuilds when that string differs. A new
// detail shown in a row must be added to it, or the rail will not notice the change.
void OrvikaPage::rebuildRail(const OrvikaState &state)
{
    const bool inlineRail = railInline();
    // A streamed frame changes the thread, not the list: the rail stays as it is.
    QString shown = QString::number(int(inlineRail)) + QString::number(int(state.loadingList))
                    + state.activeId.value_or(QString());
    // The total is part of the string because conversations past the last visible row still alter
    // the closing count. An inline, loaded rail with "a7" open out of two starts as "10a7|2".
    shown += QLatin1Char('|') + QString::number(state.conversations.size());
    for (const api::ConversationSummary &summary :
         state.conversations.mid(0, kit::dashRowsShown(state.conversations.size())))
        shown += QLatin1Char('|') + summary.id + summary.title + QString::number(summary.turnCount)
                 + QString::number(
                     summary.lastTurnAt ? summary.lastTurnAt->time_since_epoch().count() : 0);
    if (m_railShown == shown && m_built)
        return;
    m_railShown = shown;
    m_railHost->setVisible(inlineRail);
    m_railRule->setVisible(inlineRail);
    QLayout *box = m_railHost->layout();
    // takeAt() hands over the layout item alone, so its widget has to be deleted separately.
    while (QLayoutItem *item = box->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // On a narrow window the hidden host stays empty, since showRail() makes the list when it is
    // wanted.
    if (inlineRail)
        box->addWidget(railList(state));
}

// Brings the thread in line with the state while reusing the views it can, which keeps a streamed
// answer from rebuilding earlier ones. Exchanges are compared as pointers, so a change is noticed
// when it arrives as a new object.
void OrvikaPage::rebuildTranscript(const OrvikaState &state)
{
    const bool changed
        = state.exchanges != m_shownExchanges || state.loadingThread != m_shownLoading;
    if (!changed && m_built)
        return;
    if (m_threadState) {
        delete m_threadState;
        m_threadState = nullptr;
    }
    // The skeleton or the welcome stands in for the whole thread, so the exchange views are
    // removed first. Loading wins over an empty list, which keeps the welcome from flashing up
    // while a conversation is being fetched.
    if (state.loadingThread || state.exchanges.isEmpty()) {
        for (auto &[id, widget] : m_exchanges)
            delete widget;
        m_exchanges.clear();
        m_threadState
            = state.loadingThread
                  ? orvikaThreadSkeleton()
                  : orvikaWelcome(m_container, [this](const QString &text) { send(text); });
        m_thread->insertWidget(0, m_threadState);
    } else {
        // Only the exchanges whose object changed are made again.
        std::vector<std::pair<QString, QWidget *>> kept;
        for (qsizetype i = 0; i < state.exchanges.size(); ++i) {
            const OrvikaExchangePtr &x = state.exchanges[i];
            QWidget *widget = nullptr;
            // A view is claimed by its exchange's id, which stays the same while the answer grows.
            // Clearing the old slot marks it as taken, so the view cannot be claimed twice or
            // removed with the leftovers.
            for (auto &[id, shown] : m_exchanges) {
                if (shown && id == x->id) {
                    auto *view = static_cast<OrvikaExchangeView *>(shown);
                    if (view->exchange() != x)
                        view->setExchange(x);
                    widget = shown;
                    shown = nullptr;
                    break;
                }
            }
            if (!widget) {
                widget = new OrvikaExchangeView(m_container, x, [this, question = x->question] {
                    platform::runDetached(controller().ask(question), "ask the assistant again");
                });
                // A new exchange fades and rises in once (not under reduced motion).
                if (m_built) {
                    kit::DashEntranceMotion motion;
                    motion.offset = 8;
                    motion.length = std::chrono::milliseconds(180);
                    kit::DashEntrance::play(widget, motion);
                }
            }
            kept.emplace_back(x->id, widget);
        }
        // What is left belongs to exchanges no longer in the state; claimed slots are null, and
        // deleting null does nothing. Going from A, B to B, C keeps B's view, makes one for C and
        // deletes A's here, before the positions are compared.
        for (auto &[id, widget] : m_exchanges)
            delete widget;
        // Moving a widget that already stands in its place would lay the whole thread out again.
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (m_thread->indexOf(kept[i].second) != int(i))
                m_thread->insertWidget(int(i), kept[i].second);
        }
        m_exchanges = std::move(kept);
    }
    m_shownExchanges = state.exchanges;
    m_shownLoading = state.loadingThread;
    // Waits for the next turn of the event loop, as the scroll range does not yet include widgets
    // inserted a moment ago.
    QTimer::singleShot(0, this, [self = QPointer<OrvikaPage>(this)] {
        if (self)
            self->followEnd();
    });
}

// Eases the transcript to its end from wherever it stands, then goes on following for a short
// while as late layout makes it grow. It runs only after the transcript has changed, so other
// state changes do not move the reader.
void OrvikaPage::followEnd()
{
    QScrollBar *bar = m_scroll->verticalScrollBar();
    m_scrollTo = bar->value();
    // One animation is made and then reused, so a new call redirects the scroll in progress
    // instead of starting a second one that would fight over the bar.
    if (!m_scrolling) {
        m_scrolling = new QVariantAnimation(this);
        m_scrolling->setEasingCurve(design::DashMotion::standardCurve());
        connect(m_scrolling, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_scrollTo = value.toDouble();
            m_scroll->verticalScrollBar()->setValue(int(std::lround(m_scrollTo)));
        });
    }
    kit::dashEaseTo(*m_scrolling, m_scrollTo, bar->maximum(), std::chrono::milliseconds(320),
                    *m_scroll);
    // Without a running animation no valueChanged signal will move the bar, so the position is
    // written directly.
    if (m_scrolling->state() != QAbstractAnimation::Running)
        bar->setValue(int(std::lround(m_scrollTo)));
    // The new content's height is known once it is laid out: follow it there too.
    m_following = true;
    // After this the range handler stops pulling downwards, and a reader who scrolls up is not
    // dragged back by later changes in height.
    QTimer::singleShot(250, this, [this] { m_following = false; });
}

// Called for each new state and each edit, since the button depends on both: it can be pressed
// when no answer is under way and the text holds more than spaces.
void OrvikaPage::refreshComposer(const OrvikaState &state)
{
    m_input->setInputEnabled(!state.busy);
    m_send->setLoading(state.busy);
    m_send->setPressEnabled(!state.busy && !m_input->text().trimmed().isEmpty());
}

// The button, the Enter key and the welcome's suggestions all end up here, and the last two do not
// pass through the button's enabled state, so the conditions are checked again.
void OrvikaPage::send(const QString &text)
{
    const OrvikaState state = m_container.read(orvikaProvider);
    if (text.trimmed().isEmpty() || state.busy)
        return;
    m_input->setValue(QString());
    platform::runDetached(controller().ask(text), "ask the assistant");
    // Read again because the copy above was taken before the question was asked and may no longer
    // match.
    refreshComposer(m_container.read(orvikaProvider));
}

// A panel that is already open is kept, so a second press does not stack another on top.
void OrvikaPage::showRail()
{
    if (m_sheet)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    // At most 340, and on small windows 86 per cent of the width so that some of the page still
    // shows: a window of 360 gives 309, one of 500 gives 340.
    const int width = std::min(340, int(window()->width() * 0.86));
    m_sheet = kit::showDashSidePanel(
        this,
        [this, t](kit::DashOverlayRoute *route) -> QWidget * {
            kit::DashSurfaceSpec spec;
            spec.title = orvikaT(t, "orvika.conversations");
            spec.body = railList(m_container.read(orvikaProvider));
            return new kit::DashSurface(std::move(spec), route);
        },
        width, false, true);
}

// Does nothing when no panel is open, so opening or starting a conversation can call it whatever
// the layout.
void OrvikaPage::closeRail()
{
    if (m_sheet)
        m_sheet->pop();
}

// The controller's own mark: its thread is read outside the providers, so the state layer's read
// marks do not see it; the words and the note are theirs.
void OrvikaPage::refreshHeld(const OrvikaState &state)
{
    // The mark stays empty while the thread is loading, even if an old copy is being held, so the
    // note does not offer a retry for something already being fetched.
    std::optional<state::ReadMark> mark;
    if (state.threadHeldSince && !state.loadingThread)
        mark = state::ReadMark{
            std::chrono::time_point_cast<std::chrono::milliseconds>(*state.threadHeldSince), true};
    const state::Translator t = m_container.read(state::tProvider);
    // Copied for the retry, which then reopens the conversation the note was about even if another
    // has become active since.
    const std::optional<QString> id = state.activeId;
    m_held.set(m_heldBox, 0, this,
               pages::readMarkText(mark, t, m_container.read(state::formatProvider)),
               t(QStringLiteral("common.retry")), [this, id] {
                   if (id)
                       openConversation(*id);
               });
}

void OrvikaPage::openConversation(const QString &id)
{
    closeRail();
    platform::runDetached(controller().open(id), "open a conversation");
}

void OrvikaPage::startNew()
{
    closeRail();
    controller().startNew();
}

// Opens the dialog with the current title filled in. The callbacks that run after the save hold a
// guarded pointer, since the page may be closed while the request is out; the rename still goes
// through then, and just the reload is skipped.
void OrvikaPage::renameConversation(const api::ConversationSummary &summary)
{
    const state::Translator t = m_container.read(state::tProvider);
    QPointer<OrvikaPage> self(this);
    pages::showFormDialog(
        this,
        [this, summary, t, self](kit::DashOverlayRoute *route) -> QWidget * {
            pages::FormHostSpec host;
            host.name = QStringLiteral("orvika-rename");
            host.save = [id = summary.id, self](std::shared_ptr<api::DashboardApi> api,
                                                boost::json::object body) {
                return saveTitle(std::move(api), id, std::move(body), [self] {
                    if (self)
                        platform::runDetached(self->controller().refreshList(),
                                              "reload the assistant's conversations");
                });
            };
            host.toastFallback = self.data();
            pages::FormDialogSpec frame;
            frame.title = orvikaT(t, "orvika.renamePrompt");
            auto *dialog = new RenameDialog(m_container, route, renameForm(), std::move(host),
                                            std::move(frame));
            dialog->setObjectName(QStringLiteral("orvika-rename"));
            dialog->load(boost::json::object{{"title", summary.title.toStdString()}});
            // Sets the save button for the title just loaded, before the user has changed
            // anything.
            dialog->syncSave();
            return dialog;
        },
        384);
}

void OrvikaPage::deleteConversation(const api::ConversationSummary &summary)
{
    const state::Translator t = m_container.read(state::tProvider);
    kit::DashOverlayRoute *route = kit::showDashConfirm(this, orvikaT(t, "orvika.deleteTitle"),
                                                        orvikaT(t, "orvika.deleteBody"),
                                                        orvikaT(t, "common.delete"), {}, true);
    QPointer<OrvikaPage> self(this);
    route->onFinished([self, summary](const std::optional<QVariant> &result) {
        // Dismissing the dialog without an answer counts as a no, and a page that has gone by then
        // has nothing left to delete from.
        if (!result || !result->toBool() || !self)
            return;
        // Noted before the removal, which may clear the active id and with it the means of
        // telling.
        const bool wasOpen = self->m_container.read(orvikaProvider).activeId == summary.id;
        // The lambda captures nothing and takes its data as parameters on purpose: parameters are
        // copied into the coroutine's frame, whereas captures would die with the temporary lambda
        // at the first suspension.
        platform::runDetached(
            [](QPointer<OrvikaPage> page, api::ConversationSummary s, bool open) -> QCoro::Task<> {
                auto removed = page->controller().remove(s);
                co_await std::move(removed);
                // The page is checked again because it may have been closed during the wait. The
                // panel closes only if the deleted conversation was the open one and no other has
                // been opened meanwhile; deleting any other leaves the list up for further use.
                if (page && open && !page->m_container.read(orvikaProvider).activeId)
                    page->closeRail();
            }(self, summary, wasOpen),
            "delete a conversation");
    });
}

} // namespace velto::reports

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kRenameConversationOpens("orvika-rename", "/orvika",
                                                            "orvika-conversation-menu", "",
                                                            "orvika-conversation-rename");

} // namespace
