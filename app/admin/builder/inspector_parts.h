// The blocks every inspector panel is made of: the scope that keeps the builder's shortcuts away
// from typing, the heading, a titled group, a check row, a problem row, a dashed empty box, the
// remove button and a field label.
#pragma once

#include "kit/foundation/press.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashCheckbox;
} // namespace velto::kit

namespace velto::admin {

// Marks the inspector: a key pressed while the focus lies inside it is the inspector's own.
class InspectorScope : public QWidget
{
    Q_OBJECT
public:
    explicit InspectorScope(QWidget *parent = nullptr);
    // Whether an InspectorScope holds the widget (itself included).
    [[nodiscard]] static bool contains(const QWidget *widget);
};

// The kind's caption over the piece's name on one clipped line ("—" for no name).
[[nodiscard]] QWidget *inspectorHeading(const QString &caption, const QString &name,
                                        QWidget *parent);

// A titled block: the title in upper case, an optional hint, then the children.
class InspectorGroup : public QWidget
{
    Q_OBJECT
public:
    InspectorGroup(const QString &title, const QString &hint, QWidget *parent = nullptr);
    void add(QWidget *child);
    [[nodiscard]] QVBoxLayout *body() const { return m_body; }

private:
    QVBoxLayout *m_body;
};

// A row with a check box: a tap on it asks onChanged(false) when checked and onChanged(true)
// otherwise, so a mixed row (none) becomes checked.
class InspectorCheckRow : public kit::DashPressable
{
    Q_OBJECT
public:
    InspectorCheckRow(std::optional<bool> value, const QString &label, const QString &detail,
                      bool enabled, std::function<void(bool)> onChanged, bool strong = false,
                      QWidget *parent = nullptr);
    [[nodiscard]] std::optional<bool> value() const { return m_value; }
    [[nodiscard]] const QString &label() const { return m_label; }
    [[nodiscard]] bool rowEnabled() const { return m_enabled; }
    void toggle();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<bool> m_value;
    QString m_label;
    bool m_enabled;
    std::function<void(bool)> m_onChanged;
};

// A plan check's row: the warning mark (danger when it blocks a save), the text; tappable only
// with an action.
class InspectorProblemRow : public kit::DashPressable
{
    Q_OBJECT
public:
    InspectorProblemRow(const QString &text, const QString &severity, bool blocking,
                        std::function<void()> onTap, QWidget *parent = nullptr);
    [[nodiscard]] bool tappable() const { return m_tappable; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_tappable;
};

// One sentence in a dashed box: a list with nothing in it.
class InspectorEmptyBox : public QWidget
{
    Q_OBJECT
public:
    explicit InspectorEmptyBox(const QString &sentence, QWidget *parent = nullptr);
    [[nodiscard]] QString sentence() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_sentence;
};

// The danger outline button "bb-remove".
[[nodiscard]] kit::DashButton *inspectorRemoveButton(const QString &label,
                                                     std::function<void()> action, QWidget *parent);

// The label over a field.
[[nodiscard]] QLabel *inspectorFieldLabel(const QString &text, QWidget *parent);

// A small muted sentence that wraps.
[[nodiscard]] QLabel *inspectorNote(const QString &text, QWidget *parent);

} // namespace velto::admin
