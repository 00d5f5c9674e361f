// A column of rows whose order the user changes: by dragging a row's handle or with its move
// buttons. The list only reports a move (from, to); its owner stores the new order and hands the
// rows back in it. Rows are kept by key and reused, never rebuilt when the order changes.
#pragma once

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QVBoxLayout;

namespace velto::kit {
class DashIconButton;
} // namespace velto::kit

namespace velto::menu {

class ReorderList : public QWidget
{
public:
    explicit ReorderList(QWidget *parent = nullptr);

    // Shows the rows of `keys` in that order: a key shown before keeps its row, `create` makes
    // the others, and the rows of keys no longer given are deleted.
    void setRows(const QStringList &keys, const std::function<QWidget *(const QString &)> &create);
    [[nodiscard]] QWidget *row(const QString &key) const;
    [[nodiscard]] const QStringList &keys() const { return m_keys; }
    // Called with the row's index before and after a drag or a move button.
    void setOnMove(std::function<void(int from, int to)> onMove) { m_onMove = std::move(onMove); }
    // While a reorder is stored: no handle starts a drag and no move button moves.
    void setBusy(bool busy);
    [[nodiscard]] bool busy() const { return m_busy; }

    // A grip that drags the row of `key` as soon as it is pressed.
    [[nodiscard]] kit::DashIconButton *makeHandle(const QString &key, const QString &label);
    // The row's move-up and move-down buttons; the list enables them by position and busy.
    [[nodiscard]] std::pair<kit::DashIconButton *, kit::DashIconButton *>
    makeMoveButtons(const QString &key, const QString &upLabel, const QString &downLabel);

    // Reports the move when `to` is a row index other than `from`.
    void move(int from, int to);
    // The key of the row being dragged, none when nothing is.
    [[nodiscard]] std::optional<QString> dragging() const { return m_drag; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Controls
    {
        QPointer<kit::DashIconButton> handle;
        QPointer<kit::DashIconButton> up;
        QPointer<kit::DashIconButton> down;
    };

    void refreshControls();
    void startDrag(const QString &key);
    void dragTo(int y);
    void endDrag();
    void layOut(const QStringList &order);

    QVBoxLayout *m_layout;
    QStringList m_keys;
    QMap<QString, QPointer<QWidget>> m_rows;
    QMap<QString, Controls> m_controls;
    std::function<void(int, int)> m_onMove;
    bool m_busy = false;
    std::optional<QString> m_drag;
    QStringList m_dragOrder;
};

} // namespace velto::menu
