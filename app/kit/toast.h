#pragma once
// Short notices stacked at the top centre of the window: outcomes, failures with an optional
// action, warnings, and progress notices that later turn into their outcome. At most three show;
// a fourth pushes the oldest out.

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velto::kit {

enum class DashToastKind { Success, Error, Warning, Info, Loading, Message };

class DashToastLayer;

struct DashToastEntry
{
    DashToastKind kind = DashToastKind::Message;
    QString title;
    QString description;
    QString actionLabel;
    std::function<void()> onAction;
    std::unique_ptr<QTimer> timer;
};

class DashToastHandle
{
public:
    DashToastHandle() = default;
    DashToastHandle(std::shared_ptr<DashToastEntry> entry, DashToastLayer *layer);

    // Replaces kind, title and description and restarts the lifetime (none for loading).
    void update(DashToastKind kind, const QString &title, const QString &description = {});
    void dismiss();
    [[nodiscard]] bool isShown() const;
    [[nodiscard]] QTimer *timer() const;
    [[nodiscard]] std::shared_ptr<DashToastEntry> entry() const { return m_entry.lock(); }

private:
    std::weak_ptr<DashToastEntry> m_entry;
    QPointer<DashToastLayer> m_layer;
};

struct DashToastOptions
{
    DashToastKind kind = DashToastKind::Message;
    QString description;
    std::optional<int> durationMs;
    QString actionLabel;
    std::function<void()> onAction;
};

struct DashToast
{
    static DashToastHandle show(QWidget *context, const QString &title,
                                DashToastOptions options = {});
    static DashToastHandle success(QWidget *context, const QString &title);
    static DashToastHandle info(QWidget *context, const QString &title);
    static DashToastHandle error(QWidget *context, const QString &title,
                                 const QString &description = {});
    static DashToastHandle warning(QWidget *context, const QString &title,
                                   const QString &description = {});
    static DashToastHandle loading(QWidget *context, const QString &title);

    static constexpr int kDefaultDurationMs = 4000;
    static constexpr int kMaxShown = 3;
};

// The stack of one window; removed when its last toast goes.
class DashToastLayer : public QWidget
{
    Q_OBJECT
public:
    static DashToastLayer *of(QWidget *context, bool create = true);

    void add(const std::shared_ptr<DashToastEntry> &entry, std::optional<int> durationMs);
    void remove(const std::shared_ptr<DashToastEntry> &entry);
    void restartTimer(const std::shared_ptr<DashToastEntry> &entry, std::optional<int> durationMs);
    void redraw();
    [[nodiscard]] const std::vector<std::shared_ptr<DashToastEntry>> &entries() const
    {
        return m_entries;
    }
    [[nodiscard]] std::vector<QWidget *> cards() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit DashToastLayer(QWidget *window);
    void place();

    std::vector<std::shared_ptr<DashToastEntry>> m_entries;
};

} // namespace velto::kit
