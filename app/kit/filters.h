#pragma once
// The filter row of list pages (a wrap of filter selects and toggles) and the search-and-list
// layout of the people lists. A filter select offers an explicit "all" choice that clears the
// filter, and shows its caption in weight 500 while a filter is active.

#include "kit/controls.h"
#include "kit/select.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QHBoxLayout;
class QLabel;

namespace velto::kit {

class DashSearchInput;
struct DashListCount;

class DashFilterBar : public QWidget
{
    Q_OBJECT
public:
    explicit DashFilterBar(std::vector<QWidget *> children, QWidget *parent = nullptr);
};

// The select's own choice values: the all choice and each real value, kept distinct.
[[nodiscard]] QVariant dashFilterChoice(const std::optional<QVariant> &value);
[[nodiscard]] std::optional<QVariant> dashFilterValue(const QVariant &choice);

class DashFilterSelect : public QWidget
{
    Q_OBJECT
public:
    DashFilterSelect(const QString &label, const QString &allLabel, std::vector<DashOption> options,
                     QWidget *parent = nullptr);
    void setValue(const std::optional<QVariant> &value);
    // Receives the chosen value, none for the all choice.
    void setOnChanged(std::function<void(const std::optional<QVariant> &)> onChanged);
    void setOnIntent(std::function<void(const std::optional<QVariant> &)> onIntent);
    void setMinWidth(double width);
    [[nodiscard]] DashSelect *select() const { return m_select; }
    [[nodiscard]] bool bold() const { return m_value.has_value(); }

private:
    DashSelect *m_select;
    std::optional<QVariant> m_value;
};

// A check chip that turns one filter on and off.
class DashFilterToggle : public DashCheckChip
{
    Q_OBJECT
public:
    DashFilterToggle(const QString &label, bool value, std::function<void(bool)> onChanged,
                     QWidget *parent = nullptr)
        : DashCheckChip(label, parent)
    {
        setValue(value);
        setOnChanged(std::move(onChanged));
    }
};

// The face of a boxed toolbar control (a switch or a checkbox with its words): the surface fill
// inside a divider-coloured border, corner radius 10, the hover fill and focus ring over it.
void dashPaintToolbarBox(QPainter &painter, const QRectF &rect, const DashPressState &state,
                         const design::VeltoColors &colors);

// One pressable row of a label and a switch that turns one filter on and off; a tap anywhere on
// it flips the value (the switch takes no input of its own).
class DashFilterSwitch : public DashPressable
{
    Q_OBJECT
public:
    DashFilterSwitch(const QString &label, bool value, std::function<void(bool)> onChanged,
                     QWidget *parent = nullptr);
    void setValue(bool value);
    [[nodiscard]] bool value() const { return m_value; }
    [[nodiscard]] DashSwitch *control() const { return m_switch; }
    // Drawn in a box of its own (dashPaintToolbarBox), as the boxed controls beside it in a
    // toolbar; unboxed, only its hover fill shows.
    void setBoxed(bool boxed);
    [[nodiscard]] bool boxed() const { return m_boxed; }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state) override;

private:
    DashSwitch *m_switch;
    QHBoxLayout *m_row;
    bool m_value = false;
    bool m_boxed = false;
    std::function<void(bool)> m_onChanged;
};

enum class DashPeopleSearchLayout { Above };

class DashPeopleList : public QWidget
{
    Q_OBJECT
public:
    DashPeopleList(QWidget *list, std::vector<QWidget *> filters = {},
                   std::vector<QWidget *> actions = {}, QWidget *parent = nullptr);
    void setQuery(const QString &query);
    void setOnSearch(std::function<void(const QString &)> onSearch);
    void setSearchHint(const QString &hint);
    void setCount(const QString &countText);
    [[nodiscard]] DashSearchInput *search() const { return m_search; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    DashSearchInput *m_search;
    QLabel *m_count;
};

} // namespace velto::kit
