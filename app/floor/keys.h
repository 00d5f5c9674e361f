// The floor's shortcuts, heard on the whole window while its body is shown, nothing is laid over
// it and no field has the key: lock and unlock, undo and redo, copy, paste, select all, zoom,
// fit, nudge and delete.
#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

namespace velto::floor {

class FloorBody;
class FloorEditor;

class FloorKeys : public QObject
{
public:
    FloorKeys(FloorBody &body, FloorEditor &editor);
    ~FloorKeys() override;

    // A key the floor acts on; false lets it pass to other handlers.
    bool onKey(QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // An editable text field or something inside one has the key: the receiver, else the focus.
    [[nodiscard]] bool typing(const QWidget *receiver) const;
    [[nodiscard]] bool topmost() const;

    FloorBody &m_body;
    FloorEditor &m_editor;
};

} // namespace velto::floor
