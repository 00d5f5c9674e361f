// The pill that floats near the bottom of a page while it holds unsaved edits: the count of
// edits, a discard button and a save button, both disabled while a save runs. It places itself
// over the page it is given, centred 16 above the bottom edge.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace velto::kit {
class DashButton;
} // namespace velto::kit

namespace velto::menu {

class MenuUnsavedBar : public QWidget
{
public:
    MenuUnsavedBar(const QString &discardLabel, const QString &saveLabel,
                   std::function<void()> onDiscard, std::function<void()> onSave, QWidget *page);

    void setMessage(const QString &message);
    void setSaving(bool saving);
    [[nodiscard]] QString message() const;
    [[nodiscard]] kit::DashButton *discardButton() const { return m_discard; }
    [[nodiscard]] kit::DashButton *saveButton() const { return m_save; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void place();

    QLabel *m_message;
    kit::DashButton *m_discard;
    kit::DashButton *m_save;
};

} // namespace velto::menu
