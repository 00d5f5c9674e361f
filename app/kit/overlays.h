#pragma once
// Modal surfaces on the window's overlay layer: a centred dialog, a side panel that comes from
// the end edge and a yes/no confirmation. Each returns a route whose result can be awaited in a
// coroutine (co_await dashRouteResult(route)) or received through a callback. DashSurface is the
// standard content: title, subtitle, scrolling body and action bar, adapted to the overlay kind.

#include "kit/foundation/overlay_layer.h"

#include "design/tokens/spacing.h"

#include <QBoxLayout>
#include <QMargins>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <coroutine>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QScrollArea;

namespace velto::kit {

class DashIconButton;

enum class DashSurfaceMode { Dialog, Panel, FullScreen };

struct DashSurfaceScope
{
    static void set(QWidget *root, DashSurfaceMode mode);
    [[nodiscard]] static std::optional<DashSurfaceMode> maybeOf(const QWidget *widget);
};

// One open modal overlay. Finishes once, with a result or none (dismissed); deletes itself after.
class DashOverlayRoute : public QObject
{
    Q_OBJECT
public:
    explicit DashOverlayRoute(QObject *parent = nullptr);
    ~DashOverlayRoute() override;

    // Closes the overlay with a result.
    void pop(std::optional<QVariant> result = std::nullopt);
    // The user's way out (Escape, the barrier, the close and cancel buttons): closes unless the
    // close guard keeps the overlay open; a guard that asks first pops the route itself.
    void dismiss();
    void setCloseGuard(std::function<bool()> mayClose);
    [[nodiscard]] bool isFinished() const { return m_finished; }
    [[nodiscard]] const std::optional<QVariant> &result() const { return m_result; }
    void onFinished(std::function<void(const std::optional<QVariant> &)> callback);
    // Maps the raw result (used by confirmations: none becomes false).
    void setResultMapper(std::function<std::optional<QVariant>(std::optional<QVariant>)> mapper);

    void attach(DashOverlayEntry *entry) { m_entry = entry; }
    [[nodiscard]] DashOverlayEntry *entry() const { return m_entry; }

signals:
    void finished();

private:
    QPointer<DashOverlayEntry> m_entry;
    bool m_finished = false;
    std::optional<QVariant> m_result;
    std::vector<std::function<void(const std::optional<QVariant> &)>> m_callbacks;
    std::function<std::optional<QVariant>(std::optional<QVariant>)> m_mapper;
    std::function<bool()> m_mayClose;
};

// co_await dashRouteResult(route): resumes with the route's result once it finishes.
class DashRouteAwaiter
{
public:
    explicit DashRouteAwaiter(DashOverlayRoute *route)
        : m_route(route)
    {}
    bool await_ready() const { return !m_route || m_route->isFinished(); }
    void await_suspend(std::coroutine_handle<> handle)
    {
        m_route->onFinished([this, handle](const std::optional<QVariant> &result) {
            m_result = result;
            handle.resume();
        });
    }
    std::optional<QVariant> await_resume()
    {
        if (m_route && m_route->isFinished())
            return m_route->result();
        return m_result;
    }

private:
    QPointer<DashOverlayRoute> m_route;
    std::optional<QVariant> m_result;
};

[[nodiscard]] inline DashRouteAwaiter dashRouteResult(DashOverlayRoute *route)
{
    return DashRouteAwaiter(route);
}

using DashOverlayBuilder = std::function<QWidget *(DashOverlayRoute *route)>;

DashOverlayRoute *showDashDialog(QWidget *context, const DashOverlayBuilder &builder,
                                 bool barrierDismissible = true,
                                 int width = design::VeltoSize::dialog);
// With `fullScreenOnPhone`, a panel opened in a phone-wide window fills it, in full-screen mode;
// with `startEdge` it stands at the reading start (a list beside the page) instead of the end.
DashOverlayRoute *showDashSidePanel(QWidget *context, const DashOverlayBuilder &builder,
                                    int width = design::VeltoSize::sidePanel,
                                    bool fullScreenOnPhone = false, bool startEdge = false);
// Resolves to true when confirmed, false when cancelled or dismissed.
DashOverlayRoute *showDashConfirm(QWidget *context, const QString &title, const QString &message,
                                  const QString &confirmLabel, const QString &cancelLabel = {},
                                  bool destructive = false);

// Side panel geometry: at the end edge, full height, width clamped to 90 % of the host; the whole
// host with `fullScreenOnPhone` while the host is phone-wide.
[[nodiscard]] QRect dashSidePanelRect(const QSize &host, int width, bool rightToLeft,
                                      bool fullScreenOnPhone = false);
// The side panels open on the window, in its coordinates (their titles stand at their top).
[[nodiscard]] std::vector<QRect> dashOpenSidePanels(QWidget *window);

class DashConfirmDialog : public QWidget
{
    Q_OBJECT
public:
    DashConfirmDialog(const QString &title, const QString &message, const QString &confirmLabel,
                      const QString &cancelLabel, bool destructive, bool wide,
                      DashOverlayRoute *route, QWidget *parent = nullptr);

    [[nodiscard]] QWidget *confirmButton() const { return m_confirm; }
    [[nodiscard]] QWidget *cancelButton() const { return m_cancel; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_confirm = nullptr;
    QWidget *m_cancel = nullptr;
};

struct DashSurfaceSpec
{
    QString title;
    QString subtitle;
    QWidget *body = nullptr;
    std::vector<QWidget *> actions;
    QWidget *headerTrailing = nullptr;
    // Under the titles, 8 below them, at the reading edge (a record's category badge).
    QWidget *underTitles = nullptr;
    std::function<void()> onClose;
    // Replaces the default body padding; left is the start side and right the end side.
    std::optional<QMargins> bodyPadding;
    bool showClose = true;
};

class DashSurface : public QWidget
{
    Q_OBJECT
public:
    // Without onClose the close button pops `route` when one is given.
    DashSurface(DashSurfaceSpec spec, DashOverlayRoute *route = nullptr, QWidget *parent = nullptr);

    [[nodiscard]] DashSurfaceMode mode() const { return m_mode; }
    [[nodiscard]] DashIconButton *closeButton() const { return m_close; }
    [[nodiscard]] QWidget *actionBar() const { return m_actionBar; }
    // A surface whose record changed while it is shown (a refetched name); a subtitle shows only
    // when the surface was made with one.
    void setTitles(const QString &title, const QString &subtitle);
    [[nodiscard]] QString title() const { return m_spec.title; }
    [[nodiscard]] QString subtitle() const { return m_spec.subtitle; }
    void ensureBuilt();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void applyDirectionalMargins();
    void alignTitles();
    void fitBody();

    DashSurfaceSpec m_spec;
    QPointer<DashOverlayRoute> m_route;
    DashSurfaceMode m_mode = DashSurfaceMode::Dialog;
    bool m_built = false;
    DashIconButton *m_close = nullptr;
    QWidget *m_actionBar = nullptr;
    QBoxLayout *m_header = nullptr;
    QBoxLayout *m_bodyLayout = nullptr;
    int m_sidePadding = 0;
    int m_headerTop = 0;
    std::vector<QLabel *> m_titles;
    bool m_centredTitles = false;
    QScrollArea *m_bodyScroll = nullptr;
};

} // namespace velto::kit
