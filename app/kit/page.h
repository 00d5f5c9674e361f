#pragma once
// The page refresh that the shell owns (one at a time; a second trigger joins the running one),
// the pull indicator of scrolling pages, and the page scaffold and header that frame every page:
// back button, title, actions, tabs and filters above a capped, padded, scrolling body whose
// offset is remembered in the page's storage bucket.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace velto::kit {

class DashIconButton;

class DashPullIndicator;

class DashPageRefresh : public QObject
{
    Q_OBJECT
public:
    // The action runs the refresh and calls `finished` once it is done, whether it worked or not.
    using Action = std::function<void(std::function<void()> finished)>;

    explicit DashPageRefresh(Action action, QObject *parent = nullptr);
    ~DashPageRefresh() override;

    // Starts a refresh the way the user sees it: through the newest pull indicator when a
    // scrolling page is mounted, else directly.
    void refresh();
    // Runs the action unless a refresh is in flight (then it joins that one).
    void go();
    [[nodiscard]] bool refreshing() const { return m_inFlight; }
    // After this a refresh that completes notifies nobody.
    void dispose();

    // The scope: the shell places its refresh above the current page.
    static void install(QWidget *root, DashPageRefresh *refresh);
    [[nodiscard]] static DashPageRefresh *maybeOf(const QWidget *widget);

    void attachIndicator(DashPullIndicator *indicator);
    void detachIndicator(DashPullIndicator *indicator);

signals:
    void changed();

private:
    Action m_action;
    bool m_inFlight = false;
    bool m_disposed = false;
    std::vector<QPointer<DashPullIndicator>> m_indicators;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The pull-to-refresh spinner strip at the top of a scrolling page.
class DashPullIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit DashPullIndicator(QWidget *parent = nullptr);
    ~DashPullIndicator() override;

    void bind(DashPageRefresh *refresh);
    // Plays the indicator and starts the refresh through it.
    void play();
    [[nodiscard]] bool playing() const { return m_playing; }

private:
    QPointer<DashPageRefresh> m_refresh;
    bool m_playing = false;
};

enum class DashPageWidth { Full, Reading, Narrow };
[[nodiscard]] int dashPageWidthMax(DashPageWidth width);

struct DashPagePadding
{
    int side = 0;
    int top = 0;
    int bottom = 0;
};
[[nodiscard]] DashPagePadding dashPagePadding(double windowWidth, bool embedded);

struct DashEmbeddedPages
{
    static void mark(QWidget *root);
    [[nodiscard]] static bool of(const QWidget *widget);
};

struct DashPageHeaderSpec
{
    QString title;
    QString subtitle;
    // A mark before the subtitle's text (14, muted, 4 apart), as a report's period line has.
    QString subtitleIcon;
    QWidget *subtitleWidget = nullptr;
    std::vector<QWidget *> actions;
    std::function<void()> onBack;
    std::function<void()> onBackIntent;
    QWidget *tabs = nullptr;
    QWidget *filters = nullptr;
};

class DashPageHeader : public QWidget
{
    Q_OBJECT
public:
    DashPageHeader(DashPageHeaderSpec spec, bool showRefresh, QWidget *parent = nullptr);

    [[nodiscard]] DashIconButton *backButton() const { return m_back; }
    [[nodiscard]] DashIconButton *refreshButton() const { return m_refresh; }
    [[nodiscard]] QLabel *titleLabel() const { return m_title; }
    // A title that follows what the page edits; kept across the header's own rebuilds.
    void setTitle(const QString &title);
    // The text subtitle of a page that keeps its header across a change of language.
    void setSubtitle(const QString &subtitle);
    // Puts these in place of the actions, in the one wrapping row the refresh control ends: a
    // page whose actions change with what it holds never nests a row of its own there, which
    // would wrap apart from the refresh and stand it on a row of its own. Those left out are the
    // caller's to delete.
    void setActions(std::vector<QWidget *> actions);
    // Builds the header now (its scopes must be above it).
    void ensureBuilt()
    {
        if (!m_built)
            build();
    }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    // Lays the header out again after the window crossed the phone breakpoint.
    void rebuild();

    DashPageHeaderSpec m_spec;
    bool m_showRefresh;
    bool m_built = false;
    bool m_phone = false;
    DashIconButton *m_back = nullptr;
    DashIconButton *m_refresh = nullptr;
    QPointer<QWidget> m_actionBox;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
};

class DashPageScaffold : public QWidget
{
    Q_OBJECT
public:
    DashPageScaffold(DashPageHeaderSpec header, QWidget *body,
                     DashPageWidth width = DashPageWidth::Full, bool fill = false,
                     QWidget *parent = nullptr);

    [[nodiscard]] DashPageHeader *header() const { return m_header; }
    [[nodiscard]] QScrollArea *scrollArea() const { return m_scroll; }
    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    // As the header's, before or after the header is built.
    void setActions(std::vector<QWidget *> actions);
    [[nodiscard]] DashPagePadding padding() const { return m_padding; }
    [[nodiscard]] std::optional<int> pendingOffset() const { return m_pending; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void applyPadding();
    void restoreOffset();
    void saveOffset();

    DashPageHeaderSpec m_spec;
    QWidget *m_body;
    DashPageWidth m_width;
    bool m_fill;
    bool m_built = false;
    DashPageHeader *m_header = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_column = nullptr;
    QVBoxLayout *m_outer = nullptr;
    DashPullIndicator *m_pull = nullptr;
    DashPagePadding m_padding;
    std::optional<int> m_pending;
    bool m_restoring = false;
};

} // namespace velto::kit
