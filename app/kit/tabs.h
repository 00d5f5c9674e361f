#pragma once
// The kit's tab strip: one underlined, horizontally scrolling row of tabs. DashPageTabs switches
// views of one page by value; DashSectionTabs switches sibling routes by path. The strip only
// shows and reports choices: the page keeps the active value. The active tab, and a tab taking
// the keyboard focus, is scrolled fully into view, right to left too.

#include <QScrollArea>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace velto::kit {

class DashPressable;

struct DashTab
{
    QVariant value;
    QString label;
    // A figure after the label (the filled look shows it in the figures' font).
    std::optional<qint64> count = std::nullopt;
    // A 16-pixel icon before the label (the underlined look).
    QString icon = {};
    // A disabled tab shows muted and takes no press, hover or intent.
    bool enabled = true;
};

// Underlined: the page's and the section's tabs. Filled: a rounded strip of the surface fill
// holding the tabs, the current one filled with the accent, each label followed by its count.
enum class DashTabLook { Underlined, Filled };

struct DashSectionTab
{
    QString path;
    QString label;
};

struct DashRouteTab
{
    QString id;
    QString labelKey;
    // The capabilities a user needs to see the tab (`requires` is a C++ keyword).
    QStringList requiredCapabilities;
};

class DashTabStrip : public QScrollArea
{
    Q_OBJECT
public:
    explicit DashTabStrip(QWidget *parent = nullptr);
    void setTabs(std::vector<DashTab> tabs, const QVariant &active);
    void setActive(const QVariant &active);
    void setOnSelect(std::function<void(const QVariant &)> onSelect);
    void setOnIntent(std::function<void(const QVariant &)> onIntent);
    // Tabs that do not fit go on another line instead of past the edge (a strip of many tabs
    // whose last ones would otherwise stand cut at the edge).
    void setWraps(bool wraps);
    [[nodiscard]] bool wraps() const { return m_wraps; }
    void setLook(DashTabLook look);
    [[nodiscard]] DashTabLook look() const { return m_look; }

    [[nodiscard]] const std::vector<DashPressable *> &buttons() const { return m_buttons; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void rebuild();
    [[nodiscard]] int lineHeight() const;
    // A wrapping strip is as tall as its lines at its width.
    void fitLines();
    void revealActive();
    void reveal(QWidget *button);

    std::vector<DashTab> m_tabs;
    QVariant m_active;
    std::function<void(const QVariant &)> m_onSelect;
    std::function<void(const QVariant &)> m_onIntent;
    std::vector<DashPressable *> m_buttons;
    bool m_wraps = false;
    DashTabLook m_look = DashTabLook::Underlined;
};

using DashPageTabs = DashTabStrip;

class DashSectionTabs : public DashTabStrip
{
    Q_OBJECT
public:
    explicit DashSectionTabs(QWidget *parent = nullptr);
    void setSections(std::vector<DashSectionTab> sections, const QString &path);
    // The path of the section the current path is in: an exact match, else the longest section
    // whose path and a "/" begin it.
    [[nodiscard]] static std::optional<QString>
    activeFor(const std::vector<DashSectionTab> &sections, const QString &path);
};

} // namespace velto::kit
