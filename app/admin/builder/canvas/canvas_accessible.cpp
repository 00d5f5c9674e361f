/*
 * Answers each accessibility query from the canvas's live state, so nothing here has to be told
 * when the plan, the camera or the selection changes. Qt calls the factory for the canvas's
 * interface, whose child() makes a card's interface on first request, registers it with
 * QAccessible and remembers its id under the card's key. That card interface holds just the key
 * and a guarded canvas pointer, and looks its view up again at each call. In the child indexes the
 * cards come first, in drawing order, and the canvas's own child widgets follow.
 */
#include "admin/builder/canvas/canvas_accessible.h"

#include "admin/builder/canvas/builder_canvas.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

namespace velto::admin::builder {

namespace {

// One card, found by its key each time it is asked: cards come and go with every plan.
class CardAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    CardAccessible(BuilderCanvas *canvas, QString key)
        : m_canvas(canvas)
        , m_key(std::move(key))
    {}

    [[nodiscard]] const QString &key() const { return m_key; }
    // Null when the canvas is gone or has no card with this key. The result points into the
    // canvas's vector, so it must not be kept past a change of the pieces.
    [[nodiscard]] const PieceView *view() const
    {
        if (!m_canvas)
            return nullptr;
        for (const PieceView &view : m_canvas->pieces())
            if (view.box.key == m_key)
                return &view;
        return nullptr;
    }
    // An interface can outlive its card: it turns invalid when the key leaves the pieces and valid
    // again if the key returns.
    [[nodiscard]] bool isValid() const override { return view() != nullptr; }
    [[nodiscard]] QObject *object() const override { return nullptr; }
    [[nodiscard]] QWindow *window() const override
    {
        return m_canvas ? m_canvas->window()->windowHandle() : nullptr;
    }
    [[nodiscard]] QAccessibleInterface *parent() const override
    {
        return m_canvas ? QAccessible::queryAccessibleInterface(m_canvas) : nullptr;
    }
    [[nodiscard]] QAccessibleInterface *child(int) const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface *focusChild() const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        const PieceView *card = view();
        return kind == QAccessible::Name && card ? pieceLabel(*card) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    [[nodiscard]] QRect rect() const override
    {
        const PieceView *card = view();
        if (!card)
            return {};
        const state::PieceBox &box = card->box;
        const double zoom = m_canvas->scene().view.zoom;
        // World to canvas, then to the screen: with the camera at x 100 and zoom 0.5, a card at x
        // 300 starts (300 - 100) * 0.5 = 100 pixels from the canvas's left edge.
        const QPointF at = m_canvas->mapToGlobal(QPointF(
            (box.x - m_canvas->scene().view.x) * zoom, (box.y - m_canvas->scene().view.y) * zoom));
        return QRectF(at, QSizeF(box.width * zoom, box.height * zoom)).toAlignedRect();
    }
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::Button; }
    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.selectable = true;
        state.selected = m_canvas->isSelected(m_key);
        state.focused = m_canvas->hasFocus() && m_canvas->focusedCard() == m_key;
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the action interface is the second base, at another address than the
        // first, and a void pointer can't be adjusted afterwards.
        return type == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }
    [[nodiscard]] QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        // The validity check also covers a canvas already destroyed.
        if (name == pressAction() && isValid())
            m_canvas->selectCard(m_key);
    }
    [[nodiscard]] QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<BuilderCanvas> m_canvas;
    QString m_key;
};

class CanvasAccessible : public QAccessibleWidget
{
public:
    explicit CanvasAccessible(BuilderCanvas *canvas)
        : QAccessibleWidget(canvas, QAccessible::Graphic)
    {}
    // The cards have no QObject whose end would remove them, so their registrations are deleted
    // here.
    ~CanvasAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(m_cards))
            QAccessible::deleteAccessibleInterface(id);
    }

    [[nodiscard]] BuilderCanvas *canvas() const { return static_cast<BuilderCanvas *>(widget()); }
    [[nodiscard]] int cards() const { return int(canvas()->pieces().size()); }
    [[nodiscard]] int childCount() const override
    {
        return cards() + QAccessibleWidget::childCount();
    }
    [[nodiscard]] QAccessibleInterface *child(int index) const override
    {
        // With 5 cards, index 6 is the child widget at 1.
        if (index < 0 || index >= cards())
            return QAccessibleWidget::child(index - cards());
        const QString &key = canvas()->pieces()[std::size_t(index)].box.key;
        // Keyed by card, not by index, so a card keeps its interface when the drawing order
        // changes.
        if (const auto kept = m_cards.constFind(key); kept != m_cards.constEnd())
            return QAccessible::accessibleInterface(*kept);
        auto *made = new CardAccessible(canvas(), key);
        m_cards.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (const auto *card = dynamic_cast<const CardAccessible *>(child)) {
            const auto &pieces = canvas()->pieces();
            for (std::size_t i = 0; i < pieces.size(); ++i)
                if (pieces[i].box.key == card->key())
                    return int(i);
            return -1;
        }
        const int index = QAccessibleWidget::indexOfChild(child);
        // A miss must stay -1: with 5 cards, adding the offset would turn it into 4, the last
        // card.
        return index < 0 ? -1 : index + cards();
    }
    [[nodiscard]] QAccessibleInterface *focusChild() const override
    {
        if (const auto key = canvas()->focusedCard(); key && canvas()->hasFocus()) {
            const auto &pieces = canvas()->pieces();
            // A focused key without a card falls through to the widget's own answer.
            for (std::size_t i = 0; i < pieces.size(); ++i)
                if (pieces[i].box.key == *key)
                    return child(int(i));
        }
        return QAccessibleWidget::focusChild();
    }

private:
    mutable QHash<QString, QAccessible::Id> m_cards;
};

QAccessibleInterface *canvasAccessibleFactory(const QString &, QObject *object)
{
    // BuilderCanvas declares no Q_OBJECT, so its meta-object doesn't tell it from a plain QWidget;
    // the dynamic_cast does. Null leaves other objects to other factories.
    if (auto *canvas = dynamic_cast<BuilderCanvas *>(object))
        return new CanvasAccessible(canvas);
    return nullptr;
}

} // namespace

void installCanvasAccessibility()
{
    // The initialiser runs on the first call only, so later canvases don't install the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(canvasAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace velto::admin::builder
