/*
 * Shows a window's stack of notices and ends each one by timer, button or handle. DashToast::show
 * builds a shared entry and gives it to the window's layer, whose list holds the owning pointer;
 * handles, cards and timer callbacks keep weak ones and do nothing once the entry is gone. Changes
 * go to the entry or the list first, and redraw then brings the cards into line and places the
 * stack. Each entry owns its timer, and the layer disposes of itself when the list runs empty.
 */
#include "kit/toast.h"

#include "kit/foundation/l10n.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/press.h"
#include "kit/icon.h"
#include "kit/overlays.h"

#include "design/icons.h"
#include "design/states.h"
#include "design/theme.h"
#include "design/tokens/motion.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>

namespace velto::kit {

using design::VeltoSize;

using design::VeltoRadius;

using design::VeltoSpace;

using design::DashTone;

namespace {

// Loading and Message have no tone, so their cards keep the plain surface, the divider border and
// the normal text colour.
std::optional<DashTone> toneOf(DashToastKind kind)
{
    switch (kind) {
    case DashToastKind::Success:
        return DashTone::Success;
    case DashToastKind::Error:
        return DashTone::Danger;
    case DashToastKind::Warning:
        return DashTone::Warning;
    case DashToastKind::Info:
        return DashTone::Info;
    default:
        return std::nullopt;
    }
}

// An empty name means no mark: Message shows text alone, and Loading gets a spinner in the card
// instead.
QString markOf(DashToastKind kind)
{
    switch (kind) {
    case DashToastKind::Success:
        return "circle-check";
    case DashToastKind::Error:
        return "octagon-x";
    case DashToastKind::Warning:
        return "triangle-alert";
    case DashToastKind::Info:
        return "info";
    default:
        return QString();
    }
}

class CloseControl : public DashPressable
{
public:
    explicit CloseControl(QWidget *parent)
        : DashPressable(parent)
    {
        setFixedSize(VeltoSize::inlineTarget, VeltoSize::inlineTarget);
    }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state) override
    {
        const design::VeltoColors &c = colors();
        dashFocusRing(painter, rect, state, VeltoRadius::smallRing, c);
        design::paintVeltoIcon(painter,
                               QRectF(rect.center().x() - VeltoSize::iconSm / 2.0,
                                      rect.center().y() - VeltoSize::iconSm / 2.0,
                                      VeltoSize::iconSm, VeltoSize::iconSm),
                               "x", c.textMuted, c.surface, layoutDirection() == Qt::RightToLeft);
    }
};

class ActionText : public DashPressable
{
public:
    ActionText(const QString &label, QWidget *parent)
        : DashPressable(parent)
        , m_label(label)
    {
        setSemanticLabel(label);
        // Measured with the same font that paintFace sets, so the fixed size fits the label on one
        // line.
        const QFontMetrics metrics(design::DashType::smallStrong().font());
        setFixedSize(metrics.horizontalAdvance(label) + VeltoSpace::xxs,
                     metrics.height() + VeltoSpace::xxs);
    }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &) override
    {
        QFont font = design::DashType::smallStrong().font();
        font.setUnderline(true);
        painter.setFont(font);
        painter.setPen(colors().text);
        painter.drawText(rect, Qt::AlignCenter, m_label);
    }

private:
    QString m_label;
};

// Joins all that a card displays, so redraw can tell a stale card from a current one. The
// separator keeps field borders apart: title "ab" with description "c" differs from "a" with "bc".
// A new displayed field belongs here too, or changing it would leave the old card up. The callback
// is left out because the card reads it from the entry at the click.
QString toastSignature(const DashToastEntry &entry)
{
    return QString::number(int(entry.kind)) + QChar(0x1F) + entry.title + QChar(0x1F)
           + entry.description + QChar(0x1F) + entry.actionLabel;
}

// One notice as drawn. Its texts and icon are fixed at construction, so a changed entry gets a new
// card rather than an edit of this one.
class ToastCard : public QWidget
{
public:
    ToastCard(const std::shared_ptr<DashToastEntry> &entry, DashToastLayer *layer)
        : QWidget(layer)
        , m_entry(entry)
        , m_signature(toastSignature(*entry))
    {
        const design::VeltoColors &c = design::VeltoColors::of(layer);
        m_tone = toneOf(entry->kind);
        setAccessibleDescription(QStringLiteral("live"));
        const QColor fg = m_tone ? design::DashToneColors::foreground(*m_tone, c) : c.text;
        auto *row = new QHBoxLayout(this);
        m_row = row;
        applyRowMargins();
        row->setSpacing(VeltoSpace::md);
        if (entry->kind == DashToastKind::Loading) {
            auto *spinner = new design::VeltoSpinner(VeltoSize::icon, c.textMuted, this);
            row->addWidget(spinner, 0, Qt::AlignTop);
        } else if (!markOf(entry->kind).isEmpty()) {
            auto *mark = new design::VeltoIcon(markOf(entry->kind), VeltoSize::icon, this);
            mark->setColor(fg);
            mark->setContentsMargins(0, VeltoSpace::xxs, 0, 0);
            row->addWidget(mark, 0, Qt::AlignTop);
        }
        auto *texts = new QVBoxLayout;
        texts->setContentsMargins(0, VeltoSpace::hairline, 0, 0);
        texts->setSpacing(VeltoSpace::xxs);
        // A toast may name what a person typed: plain text, never markup.
        auto *title = new QLabel(entry->title, this);
        title->setTextFormat(Qt::PlainText);
        title->setFont(design::DashType::bodyMedium().font());
        title->setWordWrap(true);
        QPalette palette = title->palette();
        palette.setColor(QPalette::WindowText, fg);
        title->setPalette(palette);
        texts->addWidget(title);
        if (!entry->description.isEmpty()) {
            auto *description = new QLabel(entry->description, this);
            description->setTextFormat(Qt::PlainText);
            description->setFont(design::DashType::small().font());
            description->setWordWrap(true);
            QPalette muted = description->palette();
            muted.setColor(QPalette::WindowText, c.textMuted);
            description->setPalette(muted);
            texts->addWidget(description);
        }
        std::weak_ptr<DashToastEntry> weak = entry;
        // The tap callbacks hold the entry weakly and the layer guarded, so a click that comes
        // after either is gone has no effect.
        QPointer<DashToastLayer> guard(layer);
        if (!entry->actionLabel.isEmpty()) {
            auto *action = new ActionText(entry->actionLabel, this);
            action->setOnTap([weak, guard] {
                const auto living = weak.lock();
                if (!living)
                    return;
                // The action runs before the removal and may itself dismiss the toast or destroy
                // the layer. The local strong pointer keeps the entry alive meanwhile, the guard
                // is checked afterwards, and remove ignores an entry that has already left the
                // list.
                if (living->onAction)
                    living->onAction();
                if (guard)
                    guard->remove(living);
            });
            texts->addSpacing(VeltoSpace::xs);
            texts->addWidget(action, 0, Qt::AlignLeading);
        }
        row->addLayout(texts, 1);
        auto *close = new CloseControl(this);
        close->setSemanticLabel(dashStrings(layer).close());
        close->setOnTap([weak, guard] {
            if (const auto living = weak.lock(); living && guard)
                guard->remove(living);
        });
        row->addWidget(close, 0, Qt::AlignTop);
        m_close = close;
    }

    [[nodiscard]] QWidget *closeControl() const { return m_close; }
    // The raw pointer is for comparing identity only, since the temporary strong pointer ends with
    // the call; it is null once the entry is gone.
    [[nodiscard]] const DashToastEntry *entry() const { return m_entry.lock().get(); }
    [[nodiscard]] bool showsCurrent() const
    {
        const auto living = m_entry.lock();
        return living && toastSignature(*living) == m_signature;
    }

    // Fades the card in over 220 ms on the kit's curve (not under reduced motion).
    void enter()
    {
        const int duration = int(design::DashMotion::of(std::chrono::milliseconds(220)).count());
        // With no duration the card simply appears at full opacity, without an effect.
        if (duration <= 0)
            return;
        auto *fade = new QGraphicsOpacityEffect(this);
        fade->setOpacity(0);
        setGraphicsEffect(fade);
        auto *animation = new QVariantAnimation(this);
        animation->setDuration(duration);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setEasingCurve(design::DashMotion::standardCurve());
        connect(animation, &QVariantAnimation::valueChanged, this,
                [fade](const QVariant &value) { fade->setOpacity(value.toDouble()); });
        // Clearing the effect also deletes it, so the card paints directly again. The value
        // callback holds a bare pointer to the effect, which is why this waits for the animation's
        // end.
        connect(animation, &QVariantAnimation::finished, this,
                [this] { setGraphicsEffect(nullptr); });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        // The row margins depend on the reading direction, and redraw sets a card's direction
        // after its constructor has run, so they are worked out again here.
        if (event->type() == QEvent::LayoutDirectionChange)
            applyRowMargins();
    }

    void paintEvent(QPaintEvent *) override
    {
        const design::VeltoColors &c = design::VeltoColors::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = c.surface;
        QColor border = c.divider;
        if (m_tone) {
            QColor soft = design::DashToneColors::soft(*m_tone, c);
            fill = design::lerpColor(c.surface, soft, 0.85);
            border = design::withAlpha(design::DashToneColors::strong(*m_tone, c), 0.3);
        }
        painter.setPen(QPen(border, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), VeltoRadius::lg,
                                VeltoRadius::lg);
    }

private:
    std::weak_ptr<DashToastEntry> m_entry;
    QString m_signature;
    void applyRowMargins()
    {
        if (m_row)
            m_row->setContentsMargins(dashDirectionalMargins(
                VeltoSpace::xl, VeltoSpace::lg, VeltoSpace::xs, VeltoSpace::lg, layoutDirection()));
    }

    std::optional<DashTone> m_tone;
    QWidget *m_close = nullptr;
    QHBoxLayout *m_row = nullptr;
};

} // namespace

DashToastHandle::DashToastHandle(std::shared_ptr<DashToastEntry> entry, DashToastLayer *layer)
    : m_entry(entry)
    , m_layer(layer)
{}

// Action label and callback stay as they were, while an omitted description clears the old one. If
// kind and texts are unchanged, redraw keeps the same card and only the lifetime starts again;
// otherwise the card is swapped without a new fade.
void DashToastHandle::update(DashToastKind kind, const QString &title, const QString &description)
{
    const auto entry = m_entry.lock();
    if (!entry || !m_layer)
        return;
    entry->kind = kind;
    entry->title = title;
    entry->description = description;
    m_layer->restartTimer(entry, kind == DashToastKind::Loading
                                     ? std::nullopt
                                     : std::optional<int>(DashToast::kDefaultDurationMs));
    m_layer->redraw();
}

void DashToastHandle::dismiss()
{
    if (const auto entry = m_entry.lock(); entry && m_layer)
        m_layer->remove(entry);
}

// A living entry is not proof enough, because a caller may hold one through entry() after its
// removal; the layer's list decides.
bool DashToastHandle::isShown() const
{
    const auto entry = m_entry.lock();
    if (!entry || !m_layer)
        return false;
    const auto &entries = m_layer->entries();
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

// Null for a loading toast or one that is gone. Do not keep the pointer: update replaces the timer
// object.
QTimer *DashToastHandle::timer() const
{
    const auto entry = m_entry.lock();
    return entry ? entry->timer.get() : nullptr;
}

// The context must not be null, as its window is looked up at once. A loading toast ignores any
// given duration and stays until it is updated, dismissed, closed or pushed out; other kinds fall
// back to 4000 ms.
DashToastHandle DashToast::show(QWidget *context, const QString &title, DashToastOptions options)
{
    auto entry = std::make_shared<DashToastEntry>();
    entry->kind = options.kind;
    entry->title = title;
    entry->description = options.description;
    entry->actionLabel = options.actionLabel;
    entry->onAction = options.onAction;
    DashToastLayer *layer = DashToastLayer::of(context);
    const std::optional<int> duration
        = options.kind == DashToastKind::Loading
              ? std::nullopt
              : std::optional<int>(options.durationMs.value_or(kDefaultDurationMs));
    layer->add(entry, duration);
    return DashToastHandle(entry, layer);
}

DashToastHandle DashToast::success(QWidget *context, const QString &title)
{
    return show(context, title, {DashToastKind::Success, {}, {}, {}, {}});
}

DashToastHandle DashToast::info(QWidget *context, const QString &title)
{
    return show(context, title, {DashToastKind::Info, {}, {}, {}, {}});
}

DashToastHandle DashToast::error(QWidget *context, const QString &title, const QString &description)
{
    return show(context, title, {DashToastKind::Error, description, {}, {}, {}});
}

DashToastHandle DashToast::warning(QWidget *context, const QString &title,
                                   const QString &description)
{
    return show(context, title, {DashToastKind::Warning, description, {}, {}, {}});
}

DashToastHandle DashToast::loading(QWidget *context, const QString &title)
{
    return show(context, title, {DashToastKind::Loading, {}, {}, {}, {}});
}

DashToastLayer::DashToastLayer(QWidget *window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("DashToastLayer"));
    setAttribute(Qt::WA_NoSystemBackground);
    // The filter lets the layer follow the window's size and stay above children added later.
    window->installEventFilter(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // place adds the same gap between cards when it computes the height, so the two must change
    // together.
    column->setSpacing(VeltoSpace::md);
}

// Finds the layer by object name among the window's direct children. With create false the result
// can be null.
DashToastLayer *DashToastLayer::of(QWidget *context, bool create)
{
    QWidget *window = context->window();
    if (auto *layer = window->findChild<DashToastLayer *>(QStringLiteral("DashToastLayer"),
                                                          Qt::FindDirectChildrenOnly))
        return layer;
    return create ? new DashToastLayer(window) : nullptr;
}

void DashToastLayer::add(const std::shared_ptr<DashToastEntry> &entry,
                         std::optional<int> durationMs)
{
    // Newest first, so the back of the list is the oldest. With three shown, a fourth makes the
    // size 4 and the back one is dropped; the new entry is already in, so that removal cannot
    // empty the list and dispose of the layer.
    m_entries.insert(m_entries.begin(), entry);
    if (int(m_entries.size()) > DashToast::kMaxShown)
        remove(m_entries.back());
    restartTimer(entry, durationMs);
    redraw();
}

void DashToastLayer::restartTimer(const std::shared_ptr<DashToastEntry> &entry,
                                  std::optional<int> durationMs)
{
    // Dropping the old timer first means an earlier deadline cannot end the toast; without a
    // duration it then stays untimed.
    entry->timer.reset();
    if (!durationMs)
        return;
    entry->timer = std::make_unique<QTimer>();
    entry->timer->setSingleShot(true);
    entry->timer->setInterval(*durationMs);
    std::weak_ptr<DashToastEntry> weak = entry;
    QPointer<DashToastLayer> guard(this);
    QObject::connect(entry->timer.get(), &QTimer::timeout, this, [weak, guard] {
        if (const auto living = weak.lock(); living && guard)
            guard->remove(living);
    });
    entry->timer->start();
}

void DashToastLayer::remove(const std::shared_ptr<DashToastEntry> &entry)
{
    const auto it = std::find(m_entries.begin(), m_entries.end(), entry);
    if (it == m_entries.end())
        return;
    if (entry->timer)
        entry->timer->stop();
    // Keep the timer object alive until this event finishes (it may be the sender).
    if (entry->timer)
        entry->timer.release()->deleteLater();
    // The argument may refer to an element of this very vector, as it does when add passes the
    // back one, so it must not be used after the erase.
    m_entries.erase(it);
    if (m_entries.empty()) {
        hide();
        deleteLater();
        // Deletion waits for the event loop, since a card's button or a timer may be calling.
        // Until then the cleared name hides this layer from of(), so a toast shown in between gets
        // a fresh layer instead of a dying one.
        setObjectName(QString());
        return;
    }
    redraw();
}

std::vector<QWidget *> DashToastLayer::cards() const
{
    std::vector<QWidget *> result;
    for (int i = 0; i < layout()->count(); ++i)
        if (QWidget *w = layout()->itemAt(i)->widget())
            result.push_back(w);
    return result;
}

void DashToastLayer::redraw()
{
    // Cards are kept by entry, so a card keeps its entrance while others come and go.
    std::vector<ToastCard *> previous;
    // Deleting a layout item leaves its widget alive, so the cards can be put back below in list
    // order.
    while (QLayoutItem *item = layout()->takeAt(0)) {
        if (auto *card = dynamic_cast<ToastCard *>(item->widget()))
            previous.push_back(card);
        delete item;
    }
    for (const auto &entry : m_entries) {
        ToastCard *card = nullptr;
        bool known = false;
        for (ToastCard *&old : previous) {
            // Three outcomes: a current card is reused, a stale one is replaced without a fade,
            // and an entry with no card yet gets a new one that fades in. Clearing the slot keeps
            // the last loop from deleting a card dealt with here.
            if (old && old->entry() == entry.get()) {
                known = true;
                if (old->showsCurrent())
                    card = old;
                else {
                    old->hide();
                    old->deleteLater();
                }
                old = nullptr;
                break;
            }
        }
        if (!card) {
            card = new ToastCard(entry, this);
            card->setLayoutDirection(parentWidget()->layoutDirection());
            if (!known)
                card->enter();
        }
        layout()->addWidget(card);
        card->show();
    }
    for (ToastCard *old : previous) {
        if (!old)
            continue;
        // A card may be closing itself from its own button: delete it later.
        old->hide();
        old->deleteLater();
    }
    show();
    raise();
    place();
}

void DashToastLayer::place()
{
    QWidget *window = parentWidget();
    const int width = std::min(VeltoSize::toast, std::max(0, window->width() - 2 * VeltoSpace::xl));
    int height = 0;
    const std::vector<QWidget *> shown = cards();
    for (QWidget *card : shown) {
        card->ensurePolished();
        const QSize hint = card->sizeHint();
        // Wrapped text grows taller as the card gets narrower, so the height is asked for at the
        // final width.
        height += card->hasHeightForWidth() ? std::max(hint.height(), card->heightForWidth(width))
                                            : hint.height();
    }
    // Gaps lie only between cards: three cards have two, and an empty stack has none.
    height += VeltoSpace::md * std::max(0, int(shown.size()) - 1);
    // A side panel's title stands at its top: the stack centres over the rest of the window
    // when it fits there.
    int left = 0;
    int right = window->width();
    // QRect::right() is the last column inside, hence the + 1. In a window 1000 wide, a panel at x
    // 700 with width 300 ends at 999; 999 + 1 reaches the right edge, so the free range becomes 0
    // to 700.
    for (const QRect &panel : dashOpenSidePanels(window)) {
        if (panel.left() <= left)
            left = std::max(left, panel.right() + 1);
        else if (panel.right() + 1 >= right)
            right = std::min(right, panel.left());
    }
    int x = (window->width() - width) / 2;
    // Needs the outer margin on both sides of the stack too; otherwise it stays centred on the
    // whole window.
    if (right - left >= width + 2 * VeltoSpace::xl)
        x = left + (right - left - width) / 2;
    setGeometry(x, VeltoSpace::xl, width, height);
}

bool DashToastLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // The event arrives while the child is still being added, so raising is queued until control
    // returns to the event loop.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded)
        QMetaObject::invokeMethod(
            this, [this] { raise(); }, Qt::QueuedConnection);
    // The filter only observes; returning true would keep the window from handling its own events.
    return false;
}

} // namespace velto::kit
