// The small pieces the combo editor lays its fields out with: a guidance line, an error line, a
// labelled field, a two-column grid that stacks on narrow widths, and the invalid marks the editor
// scrolls to when a save is refused.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QFrame;
class QLabel;

class QScrollBar;

namespace velto::offers {

// A field, a group or an error line that holds a problem; found in layout order.
void markInvalid(QWidget *widget, bool invalid = true);
[[nodiscard]] bool isInvalidMark(const QWidget *widget);
// The first shown invalid mark under root, depth first in layout order.
[[nodiscard]] QWidget *firstInvalid(QWidget *root);
// Scrolls every scroll area around the first invalid mark under root so that it sits in the
// middle of its view; nothing when there is none.
void scrollToFirstInvalid(QWidget *root);
// A form made again reaches its scroll range over a few layout passes: the place is taken back as
// the range grows to it, until it is reached, the user scrolls, or a second has passed.
void comboScrollBackTo(QScrollBar *bar, int value);

// A thin line in the divider colour.
[[nodiscard]] QFrame *offersDivider();

[[nodiscard]] QLabel *hintLine(const QString &text, QWidget *parent = nullptr);
// Small type in the error colour, announced, and itself an invalid mark.
[[nodiscard]] QLabel *errorLine(QWidget *context, const QString &text, QWidget *parent = nullptr);

class LabelledField : public QWidget
{
public:
    // error and hint are already translated; the error wins over the hint.
    LabelledField(const QString &label, QWidget *child, const std::optional<QString> &error = {},
                  const std::optional<QString> &hint = {}, bool compact = false,
                  QWidget *parent = nullptr);

    // Shows the error in place of the hint and marks the child, or clears both.
    void setError(const std::optional<QString> &error);

    [[nodiscard]] QWidget *child() const { return m_child; }
    [[nodiscard]] QLabel *errorLabel() const { return m_error; }

private:
    QWidget *m_child;
    QLabel *m_error;
    QLabel *m_hint = nullptr;
};

// Side by side in equal shares from 480 wide, stacked below; a single child takes half the row.
class FieldGrid : public QWidget
{
public:
    static constexpr int kBreak = 480;

    explicit FieldGrid(std::initializer_list<QWidget *> children, QWidget *parent = nullptr);
    [[nodiscard]] bool stacked() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(int width);

    QBoxLayout *m_layout;
    QWidget *m_spacer = nullptr;
};

// Tells its owner when its width crosses `breakAt`, so that the owner can re-place its children.
class BreakBox : public QWidget
{
public:
    explicit BreakBox(int breakAt, QWidget *parent = nullptr);
    void setArrange(std::function<void(bool wide)> arrange) { m_arrange = std::move(arrange); }
    // Arranges for the current width now.
    void start();
    [[nodiscard]] bool wide() const { return m_wide; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_breakAt;
    std::function<void(bool)> m_arrange;
    bool m_wide = false;
};

} // namespace velto::offers
