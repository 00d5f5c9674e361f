/*
 * Shows which payment methods a branch, its tellers and its devices may take, one card per list,
 * and saves each list by itself. The tab's update() runs again as the providers it watches change:
 * it picks a message, a placeholder or the cards, and makes new widgets only when a string
 * describing the content differs from the last one. It then hands each card its stored list. A
 * card edits a draft of that list, and refresh() derives all it shows from the draft. Saving goes
 * from the card back to the tab, which starts a coroutine and counts the saves under way to mark
 * the cards busy.
 */
#include "settings/payment_availability.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/live_region.h"
#include "kit/toast.h"
#include "pages/read_mark.h"
#include "platform/future.h"
#include "selling/data/labels.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace velto::settings {

namespace {

// kWideTab and kWideCard are compared with the window's width, kTwoCards with the tab's own. In a
// window 700 wide the cards stand one a row, yet each still sets two methods on a line.
constexpr int kWideTab = 1024;
constexpr int kWideCard = 640;
constexpr int kTwoCards = 800;
constexpr int kPlaceholderHeight = 112;
constexpr int kChoiceHeight = 44;

// The kit's label: it shapes its text once for every width a layout pass asks.
QLabel *plainLabel(QWidget *parent, const design::VeltoTextStyle &style)
{
    return kit::plainStyledLabel(QString(), style, parent);
}

// Shows or hides without asking a widget already so to lay itself out again: a hidden card's
// choices would otherwise lay out their ticks at a size they never show at.
void showIf(QWidget *widget, bool shown)
{
    // isHidden() reads the widget's own state, so the test also holds while a parent is off
    // screen, when isVisible() would be false for a widget meant to show.
    if (widget->isHidden() == shown)
        widget->setVisible(shown);
}

void setMuted(QLabel *label, bool error = false)
{
    // Works on a copy of the label's palette, so roles other than the text colour stay as they
    // were.
    QPalette palette = label->palette();
    const design::VeltoColors &c = design::VeltoColors::of(label);
    palette.setColor(QPalette::WindowText, error ? c.danger : c.textMuted);
    label->setPalette(palette);
}

// The box has no parent yet: showMessage(), which receives it, either places it in the tab or
// deletes it.
QWidget *placeholderBlocks(int count, const QString &name)
{
    auto *box = new QWidget;
    box->setObjectName(name);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    for (int i = 0; i < count; ++i)
        column->addWidget(kit::dashSkeleton(std::nullopt, kPlaceholderHeight, 12, box));
    return box;
}

// Reduces a read to what its section needs. An error counts as Failed only when no earlier value
// is held and no retry is running; a list read before therefore stays on screen when a later read
// fails. `loading` is set in each state, since the error widget shows it during a retry.
template<typename T> PeopleRead peopleReadOf(const platform::AsyncValue<T> &value)
{
    PeopleRead read;
    if (state::awaitingFirst(value))
        read.state = PeopleRead::Waiting;
    else if (value.hasError() && !value.hasValue() && !value.isRetrying()) {
        read.state = PeopleRead::Failed;
        read.error = value.error();
    }
    read.loading = value.isLoading();
    return read;
}

QString deviceTitle(const api::Device &device)
{
    const QString label = device.label.value_or(QString());
    // Code "T1" with label "Bar" gives "T1 · Bar"; a missing or empty label gives "T1" alone.
    return label.isEmpty() ? device.code : device.code + QStringLiteral(" · ") + label;
}

} // namespace

// Builds the widgets once, most of them without text. The first show() brings the list, the
// options and the real translator; until then m_t holds empty tables. `narrow` is fixed for the
// card's life and sets both its inset and its methods per line.
AllowListCard::AllowListCard(QString title, bool deviceStyle, bool narrow,
                             std::function<void(api::AllowList)> save, QWidget *parent)
    : QWidget(parent)
    , m_title(std::move(title))
    , m_deviceStyle(deviceStyle)
    , m_onSave(std::move(save))
    , m_narrow(narrow)
    , m_t(state::Translator(std::make_shared<state::Strings>(state::StringTables{}),
                            QStringLiteral("en")))
{
    // The card draws its own border: no frame widget and layout of its own per card.
    auto *column = new QVBoxLayout(this);
    column->setSpacing(12);
    const int inset = m_narrow ? 16 : 20;
    column->setContentsMargins(inset, inset, inset, inset);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    m_titleLabel
        = plainLabel(this, deviceStyle ? design::DashType::mono() : design::DashType::bodyStrong());
    m_titleLabel->setObjectName(QStringLiteral("allow-title"));
    m_titleLabel->setText(m_title);
    // Assistive technology gets the whole title even while the visible text is shortened.
    m_titleLabel->setAccessibleName(m_title);
    // With its width ignored, a long title cannot widen the card, and setting a shortened text
    // during a resize cannot change the width it was measured for.
    m_titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // One line, ended by an ellipsis when the name is wider than the card leaves it.
    m_titleLabel->installEventFilter(this);
    // A device's code reads left to right whatever the language.
    if (deviceStyle)
        m_titleLabel->setLayoutDirection(Qt::LeftToRight);
    m_count = plainLabel(this, design::DashType::small());
    m_count->setObjectName(QStringLiteral("allow-count"));
    // It wraps: whole on one line, "Takes every method allowed above" held two cards a row wider
    // than the tab at 1400, and the tab's pages (the methods' table too) scrolled sideways.
    m_count->setWordWrap(true);
    setMuted(m_count);
    names->addWidget(m_titleLabel);
    names->addWidget(m_count);
    header->addLayout(names, 1);
    m_restrictText = plainLabel(this, design::DashType::small());
    m_restrictText->setObjectName(QStringLiteral("allow-restrict-label"));
    // Lets a click on the text work like the switch beside it; eventFilter() handles it.
    m_restrictText->installEventFilter(this);
    header->addWidget(m_restrictText);
    m_switch = new kit::DashSwitch(this);
    m_switch->setObjectName(QStringLiteral("allow-restrict"));
    // The draft holds the state. refresh() then writes it back to the switch, the count and the
    // ticks, so a click on the text and one on the switch end the same way.
    m_switch->setOnChanged([this](bool on) {
        m_draft.setRestricted(on);
        refresh();
    });
    header->addWidget(m_switch);
    column->addLayout(header);

    m_choices = new QWidget(this);
    m_choices->setObjectName(QStringLiteral("allow-choices"));
    m_choiceGrid = new QGridLayout(m_choices);
    m_choiceGrid->setContentsMargins(0, 0, 0, 0);
    m_choiceGrid->setSpacing(8);
    // The card paints the row backgrounds onto this widget from the event filter, so no subclass
    // is needed for them.
    m_choices->installEventFilter(this);
    column->addWidget(m_choices);

    m_error = plainLabel(this, design::DashType::small());
    m_error->setObjectName(QStringLiteral("allow-error"));
    m_error->setWordWrap(true);
    setMuted(m_error, true);
    m_error->hide();
    column->addWidget(m_error);
    m_moved = plainLabel(this, design::DashType::small());
    m_moved->setObjectName(QStringLiteral("allow-moved"));
    m_moved->setWordWrap(true);
    setMuted(m_moved);
    m_moved->hide();
    column->addWidget(m_moved);

    m_save = new kit::DashButton;
    m_save->setObjectName(QStringLiteral("allow-save"));
    m_save->setVariant(kit::DashButtonVariant::Primary);
    m_save->setButtonSize(kit::DashButtonSize::Compact);
    // When attempt() gives no list, nothing is sent. refresh() runs before the callback so that
    // the card already shows the outcome of the attempt; the callback leads through the tab's
    // save() and update() back into show().
    m_save->setAction([this] {
        const std::optional<api::AllowList> list = m_draft.attempt();
        refresh();
        if (list && m_onSave)
            m_onSave(*list);
    });
    column->addWidget(m_save, 0, Qt::AlignTrailing);
}

void AllowListCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const design::VeltoColors &c = design::VeltoColors::of(this);
    painter.setPen(QPen(c.border, 1));
    painter.setBrush(c.surface);
    // A one-pixel pen straddles its path, so moving the path in by half a pixel puts the whole
    // line inside the card and on full pixels.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

// Serves the choices' area, the title, the switch's text and each tick with its label. Returning
// false lets the watched widget handle the event too; true is returned only for a click used up
// here.
bool AllowListCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_choices) {
        // The filter runs before the widget's own painting and before its children paint, so the
        // backgrounds lie beneath the ticks and labels.
        if (event->type() == QEvent::Paint)
            paintChoiceRows();
        return false;
    }
    if (watched == m_titleLabel) {
        // Shortens from m_title and not from the text now shown, so letters come back when the
        // card grows wider.
        if (event->type() == QEvent::Resize)
            m_titleLabel->setText(m_titleLabel->fontMetrics().elidedText(
                m_title, Qt::ElideRight, m_titleLabel->contentsRect().width()));
        return false;
    }
    // A click counts on release of the left button inside the widget. Pressing, dragging off and
    // letting go outside changes nothing, and neither does a click while the card is read-only.
    const auto tapped = [&](QWidget *widget) {
        if (m_readOnly || event->type() != QEvent::MouseButtonRelease)
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        return mouse->button() == Qt::LeftButton
               && widget->rect().contains(mouse->position().toPoint());
    };
    if (watched == m_restrictText) {
        if (!tapped(m_restrictText))
            return false;
        m_draft.setRestricted(!m_draft.restricted());
        refresh();
        return true;
    }
    for (const Choice &choice : m_checks) {
        if (watched != choice.box && watched != choice.label)
            continue;
        if (event->type() == QEvent::Enter) {
            m_hovered = choice.id;
            m_choices->update();
        } else if (event->type() == QEvent::Leave) {
            // Clears the mark only if it is still this row's, so a late leave cannot wipe out a
            // row entered since.
            if (m_hovered == choice.id)
                m_hovered.clear();
            m_choices->update();
        } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // Focus is not stored: painting asks each box whether it has it, so a repaint is
            // enough.
            m_choices->update();
        } else if (watched == choice.label && tapped(choice.label)) {
            // Toggles from the draft, not from the box, and refresh() then sets the box. refresh()
            // leaves m_checks in place, so `choice` stays valid inside this loop.
            m_draft.setTicked(choice.id, !m_draft.ids().contains(choice.id));
            refresh();
            return true;
        }
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

// Fills the background of each row that is hovered, focused or ticked. It opens a painter on
// m_choices, so it may run only during that widget's paint event.
void AllowListCard::paintChoiceRows()
{
    QPainter painter(m_choices);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(design::VeltoColors::of(this).surfaceMuted);
    for (const Choice &choice : m_checks) {
        const bool lit = choice.id == m_hovered || choice.box->hasFocus();
        if (!lit && !m_draft.ids().contains(choice.id))
            continue;
        // The tick's cell and its label's: the grid's gaps keep two rows apart.
        const QRect row = choice.box->geometry().united(choice.label->geometry());
        painter.drawRoundedRect(QRectF(row), 8, 8);
    }
}

// Gives null for an id that is not among the current options. The pointer holds until the next
// rebuildChoices(), which deletes the boxes.
kit::DashCheckbox *AllowListCard::choice(const QString &id) const
{
    for (const Choice &each : m_checks)
        if (each.id == id)
            return each.box;
    return nullptr;
}

// Brings the card in line with the stored list; the tab calls it on each update that reaches the
// cards. The first call starts the draft and later ones go through reload(), so a fresh read does
// not simply replace what the user is editing.
void AllowListCard::show(const api::AllowList &stored, const QList<PaymentMethodOption> &options,
                         bool busy, const state::Translator &t)
{
    if (!m_seeded) {
        m_draft = AllowListDraft(stored);
        m_seeded = true;
        // Placed in the tab by now: its title and labels stand at the tab's reading edge whatever
        // their script (a Latin name, a device's code, in an Arabic card). The tab makes new
        // cards when its language changes.
        m_start = Qt::AlignVCenter | kit::dashStartEdge(layoutDirection());
        // m_start has to be set before rebuildChoices() further down, which aligns the labels by
        // it.
        m_titleLabel->setAlignment(m_start);
    } else {
        m_draft.reload(stored);
    }
    // Order counts as well: the same methods in another order are a change. The size test comes
    // first because std::equal reads as many items from m_options as `options` holds.
    const bool optionsMoved
        = options.size() != m_options.size()
          || !std::equal(options.begin(), options.end(), m_options.begin(),
                         [](const PaymentMethodOption &a, const PaymentMethodOption &b) {
                             return a.id == b.id && a.label == b.label;
                         });
    m_options = options;
    m_busy = busy;
    m_t = t;
    // Rebuilding deletes the boxes and with them the keyboard focus, so it is done only for
    // changed options or when there are no rows yet.
    if (optionsMoved || m_checks.empty())
        rebuildChoices();
    refresh();
}

void AllowListCard::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // Before its first list the card has nothing to show: the list's own refresh follows.
    if (m_seeded)
        refresh();
}

// Replaces all rows with ones for m_options. It sets no ticks: the caller has to run refresh()
// afterwards, as show() does.
void AllowListCard::rebuildChoices()
{
    // Deleting a widget also takes it out of the grid and ends its event filter. The list and the
    // hovered id are cleared next, so nothing points to a row that is gone.
    for (auto &[id, box, label] : m_checks) {
        delete box;
        delete label;
    }
    m_checks.clear();
    m_hovered.clear();
    // A tick and its label take two cells of the card's one grid, two methods a line while wide.
    const int perLine = m_narrow ? 1 : 2;
    // Only the label columns stretch, 1 and 3 when wide or 1 when narrow, so each tick keeps its
    // own width beside its label.
    for (int i = 0; i < perLine; ++i)
        m_choiceGrid->setColumnStretch(2 * i + 1, 1);
    int index = 0;
    for (const PaymentMethodOption &option : m_options) {
        auto *box = new kit::DashCheckbox(m_choices);
        box->setObjectName(QStringLiteral("allow-choice-") + option.id);
        box->setLabel(option.label);
        // The callback needs its own copy of the id: `option` refers into m_options, which show()
        // replaces.
        const QString id = option.id;
        box->setOnChanged([this, id](bool ticked) {
            m_draft.setTicked(id, ticked);
            refresh();
        });
        auto *label = plainLabel(m_choices, design::DashType::body());
        label->setAlignment(m_start);
        label->setText(option.label);
        // Long labels give way rather than widen the card past its column.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        box->installEventFilter(this);
        label->installEventFilter(this);
        const int line = index / perLine;
        const int cell = 2 * (index % perLine);
        m_choiceGrid->setRowMinimumHeight(line, kChoiceHeight);
        m_choiceGrid->addWidget(box, line, cell);
        m_choiceGrid->addWidget(label, line, cell + 1);
        m_checks.push_back({option.id, box, label});
        ++index;
    }
}

// Writes the draft, the busy and read-only marks and the language into the widgets. Each change to
// one of these has to be followed by a call, as no widget reads them by itself. It makes and
// deletes no widgets, so event handlers can call it.
void AllowListCard::refresh()
{
    const bool restricted = m_draft.restricted();
    // What the owner can take: the ticked methods the card offers. An id the branch no longer
    // offers stays in the list and goes back with a save, but is no method to take.
    state::TranslateOptions counted;
    // With a, b and x in the draft and a, b and c offered, the count is 2.
    counted.count = int(
        std::count_if(m_options.begin(), m_options.end(), [this](const PaymentMethodOption &o) {
            return m_draft.ids().contains(o.id);
        }));
    m_count->setText(restricted
                         ? m_t(QStringLiteral("settings.pm.availability.selectedCount"), counted)
                         : m_t(QStringLiteral("settings.pm.availability.inherits")));
    // The switch's name, whichever way it stands: its knob and the count say which.
    const QString restrictName = m_t(QStringLiteral("settings.pm.availability.restrict"));
    m_restrictText->setText(restrictName);
    m_switch->setValue(restricted);
    // refresh() runs on each tick, so the name is set only when it differs, as after the first
    // list arrives.
    if (m_switch->accessibleName() != restrictName)
        m_switch->setLabel(restrictName);
    m_switch->setControlEnabled(!m_readOnly);
    // Hiding the choices does not touch the draft's ids here.
    showIf(m_choices, restricted);
    const Qt::CursorShape pointer = m_readOnly ? Qt::ArrowCursor : Qt::PointingHandCursor;
    m_restrictText->setCursor(pointer);
    for (const Choice &choice : m_checks) {
        choice.box->setValue(m_draft.ids().contains(choice.id));
        choice.box->setControlEnabled(!m_readOnly);
        choice.label->setCursor(pointer);
    }
    m_choices->update();
    m_error->setText(m_t(QStringLiteral("settings.pm.availability.emptyList")));
    // Taken before the label is shown, so the error is announced once, when it appears, and not
    // again on each refresh while it stays. The text is set above so that the announcement finds
    // it in place.
    const bool errorShown = !m_error->isHidden();
    showIf(m_error, m_draft.invalid());
    if (m_draft.invalid() && !errorShown)
        kit::dashAnnounce(m_error);
    m_moved->setText(m_t(QStringLiteral("settings.pm.availability.moved")));
    showIf(m_moved, m_draft.moved());
    m_save->setLabel(m_t(QStringLiteral("common.save")));
    m_save->setLoading(m_busy);
    // Saving needs an edit and no save under way. For a read-only card the button is hidden
    // altogether.
    m_save->setPressEnabled(m_draft.dirty() && !m_busy);
    showIf(m_save, !m_readOnly);
}

// The watcher calls update() when something it watches changes, and the call at the end draws the
// first state. The read-mark line is added to the column first, so it stays on top: showMessage()
// and build() append their widget after it.
PaymentAvailabilityTab::PaymentAvailabilityTab(QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, [this] { update(); })
{
    setObjectName(QStringLiteral("pm-availability"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    // Over the cards: kept from an earlier answer once read again in vain. The methods are the
    // list's read too, but its note stands on the other tab.
    platform::ProviderContainer &container = m_watcher.container();
    m_column->addWidget(
        new pages::ReadMarkLine(container, [&container]() -> std::vector<pages::ShownRead> {
            const std::optional<QString> orgId = container.read(state::orgIdProvider);
            const std::optional<QString> branchId
                = container.read(state::currentScopeProvider).branchId;
            // Both ids are needed to name the providers; without an organisation or a branch there
            // is nothing to mark.
            if (!orgId || !branchId)
                return {};
            return {paymentMethodsProvider(*orgId), pmUsersProvider(*orgId),
                    pmAvailabilityProvider(*branchId), pmDevicesProvider(*branchId)};
        }));
    update();
}

// Two cards a row on a wide window, while the tab itself holds two cards side by side (the
// settings frame leaves it the reading width).
bool PaymentAvailabilityTab::wide() const
{
    // Both widths must allow it: a window of 1100 with a tab of 760 still gives one card a row.
    return window()->width() >= kWideTab && width() >= kTwoCards;
}

void PaymentAvailabilityTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // m_wide is empty until the first build(), so resizes before that place nothing. After it,
    // cards move only when the answer of wide() flips, not on each step of a resize.
    if (m_wide && *m_wide != wide()) {
        m_wide = wide();
        for (auto &[grid, cards] : m_grids)
            placeCards(grid, cards);
    }
}

// Puts the cards into one or two columns, row by row. It serves both new grids and ones already
// filled, since removing a card that is not in the grid does nothing.
void PaymentAvailabilityTab::placeCards(QGridLayout *grid,
                                        const std::vector<AllowListCard *> &cards)
{
    for (AllowListCard *card : cards)
        grid->removeWidget(card);
    // Three cards in two columns land at row 0 column 0, row 0 column 1 and row 1 column 0.
    const int columns = wide() ? 2 : 1;
    for (std::size_t i = 0; i < cards.size(); ++i)
        grid->addWidget(cards[i], int(i) / columns, int(i) % columns);
    // Column 1 goes back to stretch 0 when there is one column; otherwise it would stay empty and
    // still take half the width.
    for (int c = 0; c < 2; ++c)
        grid->setColumnStretch(c, c < columns ? 1 : 0);
}

// Takes over `message`: it either becomes the tab's body or is deleted at once because the same
// shape already stands. Callers must not use it afterwards. Shapes of messages with text include
// the language, so a language switch replaces them.
void PaymentAvailabilityTab::showMessage(QWidget *message, const QString &shape)
{
    if (m_shape == shape)
        return delete message;
    m_shape = shape;
    // The cards and grids live inside m_body, so these plain pointers are dropped before it is
    // deleted.
    m_cards.clear();
    m_grids.clear();
    delete m_body;
    m_body = message;
    m_column->addWidget(message);
}

// Decides what the tab shows, in order: nothing without an organisation, a hint without a branch,
// a placeholder, an error, and last the cards. Only the methods and the availability can hold up
// the whole tab; a failed or waiting read of tellers or devices shows inside its own section.
void PaymentAvailabilityTab::update()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    setLayoutDirection(t.textDirection());
    const std::optional<QString> orgId = m_watcher.watch(state::orgIdProvider);
    const std::optional<QString> branchId = m_watcher.watch(state::currentScopeProvider).branchId;
    if (!orgId)
        return showMessage(new QWidget, QStringLiteral("none"));
    if (!branchId) {
        auto *empty = new kit::DashEmptyState(
            t(QStringLiteral("settings.pm.availability.pickBranch")),
            t(QStringLiteral("settings.pm.availability.pickBranchHint")), QStringLiteral("store"));
        empty->setObjectName(QStringLiteral("pm-pick-branch"));
        return showMessage(empty, QStringLiteral("pick-branch") + t.language());
    }
    // All four are watched before the returns below, so a change in one of them runs update()
    // again even while the placeholder or the error stands.
    const auto methods = m_watcher.watch(paymentMethodsProvider(*orgId));
    const auto users = m_watcher.watch(pmUsersProvider(*orgId));
    const auto availability = m_watcher.watch(pmAvailabilityProvider(*branchId));
    const auto devices = m_watcher.watch(pmDevicesProvider(*branchId));
    // The placeholder has no text, so its shape needs no language.
    if (state::awaitingFirst(availability) || state::awaitingFirst(methods))
        return showMessage(placeholderBlocks(3, QStringLiteral("pm-availability-loading")),
                           QStringLiteral("loading"));
    // An error beside an earlier value does not count: the cards stay on that value, and so does
    // the tab during a retry.
    const bool availabilityFailed
        = availability.hasError() && !availability.hasValue() && !availability.isRetrying();
    const bool methodsFailed = methods.hasError() && !methods.hasValue() && !methods.isRetrying();
    if (availabilityFailed || methodsFailed) {
        const QString branch = *branchId;
        const QString org = *orgId;
        // If both reads failed, the availability's error is the one named. Trying again
        // invalidates both, whichever failed, and uses copies of the ids since the locals are gone
        // by then.
        auto *error = new kit::DashErrorState(
            state::requestErrorText(availabilityFailed ? availability.error() : methods.error(), t),
            [this, branch, org] {
                m_watcher.container().invalidate(pmAvailabilityProvider(branch));
                m_watcher.container().invalidate(paymentMethodsProvider(org));
            },
            availability.isLoading() || methods.isLoading(), false, nullptr,
            t(QStringLiteral("settings.pm.availability.loadError")));
        error->setObjectName(QStringLiteral("pm-availability-error"));
        return showMessage(error, QStringLiteral("error") + t.language());
    }
    // Neither waiting nor failed but still without a value: whatever stands in the tab remains
    // until the next run.
    if (!availability.hasValue() || !methods.hasValue())
        return;
    const std::optional<api::PaymentMethodAvailability> stored = *availability.value();
    const QList<PaymentMethodOption> options = pmOptions(*methods.value(), t.language());
    const api::AllowList branchList = allowListFor(stored, PaymentMethodOwner::Branches, *branchId);
    // Worked out from the branch's stored list, not from the branch card's draft, so ticks there
    // reach the tellers' and devices' cards only once saved and read again.
    const QList<PaymentMethodOption> offered = pmOffered(options, branchList);
    // An empty list here may also mean the users are not read yet; usersRead tells the two apart
    // when the section is built.
    const QList<api::UserPublic> tellers
        = availabilityTellers(users.value() ? *users.value() : QList<api::UserPublic>(), *branchId);
    QList<api::Device> live;
    if (devices.value())
        for (const api::Device &device : *devices.value())
            if (!device.retiredAt)
                live.append(device);

    // The cards stay while the same owners are listed: a reload must not drop their edits.
    const PeopleRead usersRead = peopleReadOf(users);
    const PeopleRead devicesRead = peopleReadOf(devices);
    // Everything build() uses to lay out the cards goes into this key: branch, language, the state
    // of both reads, and each owner's id and title. Renaming a teller changes it, so the cards are
    // made anew; a changed allow list does not, so the cards stay and only receive it.
    QStringList owners{*branchId, t.language(), QString::number(int(usersRead.state)),
                       QString::number(int(devicesRead.state))};
    for (const api::UserPublic &user : tellers)
        owners << user.id + QLatin1Char('|') + user.name;
    for (const api::Device &device : live)
        owners << device.id + QLatin1Char('|') + deviceTitle(device);
    // The service refuses a list's save to who may not edit the methods.
    m_mayEdit = m_watcher.watch(state::authzProvider).can(QStringLiteral("payment_methods.edit"));
    // Part of the key because read-only is set when a card is made: a changed right has to make
    // new cards.
    owners << (m_mayEdit ? QStringLiteral("edit") : QStringLiteral("read"));
    const QString shape = QStringLiteral("cards:") + owners.join(QLatin1Char(','));
    if (shape != m_shape) {
        const QString org = *orgId;
        const QString branch = *branchId;
        PaymentMethodPeople people{tellers, live, usersRead, devicesRead};
        // Each section's retry invalidates only its own read, leaving the other section and the
        // allow lists alone.
        people.usersRead.retry
            = [this, org] { m_watcher.container().invalidate(pmUsersProvider(org)); };
        people.devicesRead.retry
            = [this, branch] { m_watcher.container().invalidate(pmDevicesProvider(branch)); };
        build(shape, t, *branchId, people);
    }
    // One flag for all cards: while a save runs, no card's save button can be pressed.
    const bool busy = m_saves > 0;
    // The keys must match those build() hands to addCard(); a missing key gives null and is passed
    // over. Cards made just above get their first list here, so a new card is filled within the
    // same run.
    if (AllowListCard *branchCard = m_cards.value(QStringLiteral("branch")))
        branchCard->show(branchList, options, busy, t);
    for (const api::UserPublic &user : tellers)
        if (AllowListCard *card = m_cards.value(QStringLiteral("user-") + user.id))
            card->show(allowListFor(stored, PaymentMethodOwner::Users, user.id), offered, busy, t);
    for (const api::Device &device : live)
        if (AllowListCard *card = m_cards.value(QStringLiteral("device-") + device.id))
            card->show(allowListFor(stored, PaymentMethodOwner::Devices, device.id), offered, busy,
                       t);
}

// Sets a header over `body` and takes it into the new box. Without a count the header shows none,
// which keeps an unread list from looking like an empty one.
QWidget *PaymentAvailabilityTab::section(const QString &title, const QString &icon,
                                         const QString &hint, std::optional<int> count,
                                         QWidget *body)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *header = new kit::DashSectionHeader(title, box);
    header->setIcon(icon);
    header->setSubtitle(hint);
    if (count)
        header->setCount(QString::number(*count));
    column->addWidget(header);
    column->addWidget(body);
    return box;
}

// Stands in for a list that is not Ready. Any state but Waiting is drawn as an error, so callers
// must test for Ready first, as build() does.
QWidget *PaymentAvailabilityTab::peopleBody(const QString &kind, const PeopleRead &read,
                                            const state::Translator &t)
{
    if (read.state == PeopleRead::Waiting) {
        auto *wait = kit::dashSkeleton(std::nullopt, kPlaceholderHeight, 12);
        wait->setObjectName(QStringLiteral("pm-") + kind + QStringLiteral("-loading"));
        return wait;
    }
    auto *error
        = new kit::DashErrorState(state::requestErrorText(read.error, t), read.retry, read.loading);
    error->setObjectName(QStringLiteral("pm-") + kind + QStringLiteral("-error"));
    return error;
}

// Makes a card and registers it under `key`, where update() finds it. m_mayEdit must be current by
// now, and update() sets it before build(). The width is judged once, so a window crossing 640
// changes a card only when the cards are next made.
AllowListCard *PaymentAvailabilityTab::addCard(const QString &key, const QString &title,
                                               PaymentMethodOwner owner, const QString &id,
                                               bool deviceStyle)
{
    auto *card = new AllowListCard(
        title, deviceStyle, window()->width() < kWideCard,
        [this, owner, id, title](api::AllowList list) { save(owner, id, title, std::move(list)); });
    card->setObjectName(QStringLiteral("allow-list-") + key);
    card->setReadOnly(!m_mayEdit);
    m_cards.insert(key, card);
    return card;
}

QWidget *PaymentAvailabilityTab::cardGrid(std::vector<AllowListCard *> cards)
{
    auto *box = new QWidget;
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    // Placed before the move below, which empties `cards`. The stored copy lets resizeEvent() lay
    // the same cards out again.
    placeCards(grid, cards);
    m_grids.emplace_back(grid, std::move(cards));
    return box;
}

// Makes the branch's section, then the tellers' and the devices'. The cards hold no lists yet;
// update() fills them right after. The new body is finished before the old one is deleted and
// replaced.
void PaymentAvailabilityTab::build(const QString &shape, const state::Translator &t,
                                   const QString &branchId, const PaymentMethodPeople &people)
{
    // The old cards are forgotten first, since new ones may be registered under the same keys.
    m_cards.clear();
    m_grids.clear();
    m_wide = wide();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(32);
    const QString branchTitle = t(QStringLiteral("settings.pm.availability.branch"));
    column->addWidget(section(branchTitle, QStringLiteral("store"),
                              t(QStringLiteral("settings.pm.availability.branchHint")),
                              std::nullopt,
                              addCard(QStringLiteral("branch"), branchTitle,
                                      PaymentMethodOwner::Branches, branchId, false)));

    QWidget *tellers = nullptr;
    // Three cases: a read not Ready shows its placeholder or error, an empty list says so, and
    // otherwise each teller gets a card. The devices follow the same pattern below.
    if (people.usersRead.state != PeopleRead::Ready) {
        tellers = peopleBody(QStringLiteral("tellers"), people.usersRead, t);
    } else if (people.tellers.isEmpty()) {
        tellers = new kit::DashEmptyState(t(QStringLiteral("settings.pm.availability.noTellers")),
                                          {}, QStringLiteral("users"));
        tellers->setObjectName(QStringLiteral("pm-no-tellers"));
    } else {
        std::vector<AllowListCard *> cards;
        for (const api::UserPublic &user : people.tellers)
            cards.push_back(addCard(QStringLiteral("user-") + user.id, user.name,
                                    PaymentMethodOwner::Users, user.id, false));
        tellers = cardGrid(std::move(cards));
    }
    // The count appears only once the list is read: 0 then means no tellers, while no number means
    // not known.
    column->addWidget(section(
        t(QStringLiteral("settings.pm.availability.tellers")), QStringLiteral("users"),
        t(QStringLiteral("settings.pm.availability.tellersHint")),
        people.usersRead.state == PeopleRead::Ready ? std::optional(int(people.tellers.size()))
                                                    : std::nullopt,
        tellers));

    QWidget *devices = nullptr;
    if (people.devicesRead.state != PeopleRead::Ready) {
        devices = peopleBody(QStringLiteral("devices"), people.devicesRead, t);
    } else if (people.devices.isEmpty()) {
        devices = new kit::DashEmptyState(t(QStringLiteral("settings.pm.availability.noDevices")),
                                          {}, QStringLiteral("tablet"));
        devices->setObjectName(QStringLiteral("pm-no-devices"));
    } else {
        std::vector<AllowListCard *> cards;
        for (const api::Device &device : people.devices)
            cards.push_back(addCard(QStringLiteral("device-") + device.id, deviceTitle(device),
                                    PaymentMethodOwner::Devices, device.id, true));
        devices = cardGrid(std::move(cards));
    }
    column->addWidget(section(
        t(QStringLiteral("settings.pm.availability.devices")), QStringLiteral("tablet"),
        t(QStringLiteral("settings.pm.availability.devicesHint")),
        people.devicesRead.state == PeopleRead::Ready ? std::optional(int(people.devices.size()))
                                                      : std::nullopt,
        devices));
    // Takes up the spare height, so the sections stay at the top instead of spreading out.
    column->addStretch(1);

    // Remembered so that the next update() with the same key keeps these cards and their drafts.
    m_shape = shape;
    delete m_body;
    m_body = body;
    m_column->addWidget(body);
}

namespace {

// Saves one list and reports the result in a toast. Its parameters are taken by value because they
// must outlive the caller, which returns at the first suspension. The tab may be destroyed
// meanwhile, hence the guarded pointer; the container is a plain pointer and has to last until the
// save ends.
QCoro::Task<> runAllowListSave(QPointer<PaymentAvailabilityTab> tab,
                               platform::ProviderContainer *container, PaymentMethodOwner owner,
                               QString id, QString title, api::AllowList list,
                               std::function<void()> ended)
{
    // Read before the wait, so the toast speaks the language in use when the save began.
    const state::Translator t = container->read(state::tProvider);
    try {
        // The id and the list are moved away here; the title is kept for the toast.
        co_await saveAllowList(*container, owner, std::move(id), std::move(list));
        // The toast names whose list was saved: the branch's own, or the teller's or device's.
        const QString text
            = owner == PaymentMethodOwner::Branches
                  ? t(QStringLiteral("settings.pm.availability.savedBranch"))
                  : selling::translateWith(t, QStringLiteral("settings.pm.availability.saved"),
                                           {{"name", title}});
        if (tab)
            kit::DashToast::success(tab, text);
    } catch (...) {
        // Tested again, as the tab can go away while the save is awaited. The failure ends here
        // and is not passed on to the detached runner.
        if (tab)
            kit::DashToast::error(tab, state::requestErrorText(std::current_exception(), t));
    }
    // Reached after success and failure alike, so the count of saves always comes down while the
    // tab lives. `ended` uses the tab itself and must not run once it is gone.
    if (tab)
        ended();
}

} // namespace

void PaymentAvailabilityTab::save(PaymentMethodOwner owner, const QString &id, const QString &title,
                                  const api::AllowList &list)
{
    // Counted before update(), so the cards already show as busy when the request starts. The
    // callback takes the count down and updates again, which frees the buttons.
    ++m_saves;
    update();
    platform::runDetached(runAllowListSave(this, &m_watcher.container(), owner, id, title, list,
                                           [this] {
                                               --m_saves;
                                               update();
                                           }),
                          "save the allowed payment methods");
}

} // namespace velto::settings
