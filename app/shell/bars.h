// The bars around the routed page: the header on wide windows, the phone bar and bottom bar on
// phones, the palette's search button and the scope pickers (organisation, branch, period).
#pragma once

#include "shell/nav_model.h"

#include "state/scope/period_picker.h"

#include "kit/foundation/press.h"
#include "platform/widgets/providers.h"

#include <QWidget>

class QHBoxLayout;
class QBoxLayout;

namespace velto::kit {
// A name is enough for the pointer members below; a source file that calls through one of them has
// to include its full class.
class DashSelect;
class DashPopover;
class DashDateRangePicker;
class DashIconButton;
} // namespace velto::kit

namespace velto::shell {

// The value of "All branches" in the branch picker; it never leaves the picker.
inline constexpr const char *kAllBranches = "__all__";

class PaletteButton : public kit::DashPressable
{
    Q_OBJECT
public:
    PaletteButton(platform::ProviderContainer &container, bool wide, QWidget *parent = nullptr);
    void setWide(bool wide);
    [[nodiscard]] bool wide() const { return m_wide; }
    [[nodiscard]] const QString &label() const { return m_label; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect,
                   const kit::DashPressState &state) override;

private:
    void apply();

    // Declared before m_wide and m_label, so it is built first and destroyed last. Its callback
    // must not run before the constructor body, as m_wide has no default value to fall back on.
    platform::widgets::ProviderWatcher m_watcher;
    bool m_wide;
    QString m_label;
};

// Without Q_OBJECT, metaObject() describes this as a plain QWidget, so qobject_cast and style
// sheet type selectors cannot single it out. The same holds for the other classes below that lack
// the macro.
class DashOrgPicker : public QWidget
{
public:
    DashOrgPicker(platform::ProviderContainer &container, bool vertical, QWidget *parent = nullptr);
    [[nodiscard]] kit::DashSelect *select() const { return m_select; }

private:
    void apply();
    platform::widgets::ProviderWatcher m_watcher;
    bool m_vertical;
    // Null until assigned, so select() can return null; a caller has to check it or know that the
    // select has been built.
    kit::DashSelect *m_select = nullptr;
};

class DashBranchPicker : public QWidget
{
public:
    DashBranchPicker(platform::ProviderContainer &container, bool vertical,
                     QWidget *parent = nullptr);
    [[nodiscard]] kit::DashSelect *select() const { return m_select; }
    [[nodiscard]] QWidget *placeholder() const { return m_placeholder; }

private:
    void apply();
    platform::widgets::ProviderWatcher m_watcher;
    bool m_vertical;
    kit::DashSelect *m_select = nullptr;
    QWidget *m_placeholder = nullptr;
};

// The period control of the scope: the kit's date-range picker fed with the five presets, the
// period's days and today in the active zone; a preset or two days picked change the scope.
class DashPeriodPicker : public QWidget
{
public:
    DashPeriodPicker(platform::ProviderContainer &container, bool vertical,
                     QWidget *parent = nullptr);
    // A reference into this widget, not a copy: copy anything that has to outlive the picker.
    [[nodiscard]] const state::PeriodPickerModel &model() const { return m_model; }
    [[nodiscard]] kit::DashDateRangePicker *picker() const { return m_picker; }
    [[nodiscard]] QString shownText() const;
    void choosePreset(const QString &id);
    void chooseDays(state::CalendarDay first, state::CalendarDay last);

private:
    void apply();
    platform::widgets::ProviderWatcher m_watcher;
    state::PeriodPickerModel m_model;
    // No default value, unlike m_select in the two pickers above: the constructor has to set it
    // before picker() is called.
    kit::DashDateRangePicker *m_picker;
};

// Adds no members: the container and the direction are inputs of the constructor alone, so a
// change of direction takes a new object.
class DashScopeControls : public QWidget
{
public:
    DashScopeControls(platform::ProviderContainer &container, bool vertical,
                      QWidget *parent = nullptr);
};

class DashHeader : public QWidget
{
public:
    explicit DashHeader(platform::ProviderContainer &container, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    PaletteButton *m_palette;
};

class DashPhoneBar : public QWidget
{
public:
    explicit DashPhoneBar(platform::ProviderContainer &container, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    kit::DashIconButton *m_filters;
};

class BottomItem : public kit::DashPressable
{
    Q_OBJECT
public:
    BottomItem(QString icon, QString label, bool active, QWidget *parent = nullptr);
    [[nodiscard]] bool active() const { return m_active; }
    [[nodiscard]] const QString &label() const { return m_label; }

protected:
    void paintFace(QPainter &painter, const QRectF &rect,
                   const kit::DashPressState &state) override;

private:
    QString m_icon;
    QString m_label;
    // There is no setter, so marking another item active takes new BottomItem objects.
    bool m_active;
};

class DashBottomBar : public QWidget
{
public:
    DashBottomBar(platform::ProviderContainer &container, QString path,
                  std::function<void()> onMore, QWidget *parent = nullptr);
    void setPath(const QString &path);
    // The bar has no member that lists its items, so the vector is made for the caller. Its
    // pointers are borrowed and hold only as long as those widgets live.
    [[nodiscard]] std::vector<BottomItem *> items() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    platform::widgets::ProviderWatcher m_watcher;
    QString m_path;
    // Calling an empty std::function throws std::bad_function_call, so test it wherever a bar may
    // be built without one.
    std::function<void()> m_onMore;
};

} // namespace velto::shell
