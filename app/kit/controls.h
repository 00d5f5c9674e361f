/*
 * Declares choice widgets that each hold a small copy of their state and draw from it. The
 * checkbox, the switch and the check chip derive from DashPressable and draw in paintFace, which
 * also receives the current press state. The radio mark is a plain widget with no callback, and
 * the segmented control is a plain widget that keeps a list of pressables. Where there is a
 * callback, the owner installs it with setOnChanged and passes the value it accepts back through
 * setValue.
 */
#pragma once
// The small choice controls: checkbox (with a mixed state), switch, radio mark, check chip and
// segmented control. All are controlled: they report the wanted value and draw what they get.

#include "kit/foundation/press.h"
#include "kit/select.h"

#include <vector>

class QScrollArea;

class QVariantAnimation;

namespace velto::kit {

class DashCheckbox : public DashPressable
{
    Q_OBJECT
public:
    explicit DashCheckbox(QWidget *parent = nullptr);

    // True, false, or none for mixed.
    void setValue(std::optional<bool> value);
    // The callback takes a plain bool, so the mixed state can be shown but never reported as a
    // wanted value.
    void setOnChanged(std::function<void(bool)> onChanged);
    void setLabel(const QString &label);
    void setControlEnabled(bool enabled);
    void setInvalid(bool invalid);
    void setAlignStart(bool alignStart);

    // None means mixed. An optional that holds false still tests as true in an if, so compare the
    // result with true instead of testing it directly.
    [[nodiscard]] std::optional<bool> value() const { return m_value; }
    // Being enabled is not enough: with no callback set, bool(m_onChanged) is false and the box
    // does not count as interactive.
    [[nodiscard]] bool interactive() const { return m_enabled && bool(m_onChanged); }
    [[nodiscard]] QRectF boxRect() const;
    [[nodiscard]] QColor fillColor() const;
    [[nodiscard]] QColor borderColor() const;

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state) override;

private:
    void refresh();

    // The explicit false matters, because a default-made optional would be empty and so mean
    // mixed.
    std::optional<bool> m_value = false;
    std::function<void(bool)> m_onChanged;
    bool m_enabled = true;
    bool m_invalid = false;
    bool m_alignStart = false;
};

class DashSwitch : public DashPressable
{
    Q_OBJECT
public:
    explicit DashSwitch(QWidget *parent = nullptr);

    void setValue(bool value);
    void setOnChanged(std::function<void(bool)> onChanged);
    void setLabel(const QString &label);
    void setControlEnabled(bool enabled);

    [[nodiscard]] bool value() const { return m_value; }
    // The thumb's rectangle for the current position (0 off … 1 on).
    [[nodiscard]] QRectF thumbRect() const;
    [[nodiscard]] double position() const { return m_position; }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state) override;

private:
    void refresh();

    bool m_value = false;
    std::function<void(bool)> m_onChanged;
    bool m_enabled = true;
    // Kept apart from m_value because the thumb can stand between its ends, say at 0.5, while the
    // value is only off or on.
    double m_position = 0;
    QVariantAnimation *m_slide = nullptr;
};

// Without Q_OBJECT this class can't declare signals or be the target of a qobject_cast.
class DashRadioDot : public QWidget
{
public:
    explicit DashRadioDot(QWidget *parent = nullptr);
    // The three flags travel together, so a caller that changes one has to pass the other two
    // again.
    void setState(bool selected, bool enabled, bool focused);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected = false;
    bool m_enabled = true;
    bool m_focused = false;
};

class DashCheckChip : public DashPressable
{
    Q_OBJECT
public:
    DashCheckChip(const QString &label, QWidget *parent = nullptr);

    void setValue(bool value);
    // A short figure after the label in small muted text (a table's seats); read with it.
    void setDetail(const QString &detail);
    void setOnChanged(std::function<void(bool)> onChanged);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state) override;

private:
    QString m_label;
    QString m_detail;
    bool m_value = false;
    std::function<void(bool)> m_onChanged;
};

class DashSegmentedControl : public QWidget
{
    Q_OBJECT
public:
    // The options come in here and no public setter replaces them.
    DashSegmentedControl(std::vector<DashOption> options, QWidget *parent = nullptr);

    void setValue(const QVariant &value);
    void setOnChanged(std::function<void(const QVariant &)> onChanged);
    void setOnIntent(std::function<void(const QVariant &)> onIntent);
    void setLabel(const QString &label);
    void setControlEnabled(bool enabled);
    void setExpand(bool expand);

    // Gives out the control's own vector by reference, so don't hold on to it beyond the control's
    // life.
    [[nodiscard]] const std::vector<DashPressable *> &segments() const { return m_segments; }
    [[nodiscard]] const QVariant &value() const { return m_value; }
    [[nodiscard]] bool controlEnabled() const { return m_enabled; }
    [[nodiscard]] bool expand() const { return m_expand; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    std::vector<DashOption> m_options;
    QVariant m_value;
    std::function<void(const QVariant &)> m_onChanged;
    std::function<void(const QVariant &)> m_onIntent;
    bool m_enabled = true;
    bool m_expand = false;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_track = nullptr;
    std::vector<DashPressable *> m_segments;
};

} // namespace velto::kit
