// A tinted note across a settings page: why a control is read-only, or what a setting changes.
#pragma once

#include <QWidget>

class QLabel;

namespace velto::settings {

class SetupNote : public QWidget
{
public:
    explicit SetupNote(const QString &text, QWidget *parent = nullptr);

    [[nodiscard]] QLabel *label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_label;
};

} // namespace velto::settings
