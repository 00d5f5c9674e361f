// A tinted note across a settings page: why a control is read-only, or what a setting changes.
#pragma once

#include "design/tokens/colors.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace velto::settings {

class SetupNote : public QWidget
{
public:
    explicit SetupNote(const QString &text, QWidget *parent = nullptr);
    // A note in a status tone (a pool that gives nothing): the tone's soft fill, its words in the
    // tone's colour.
    SetupNote(const QString &text, design::DashTone tone, QWidget *parent = nullptr);

    [[nodiscard]] QLabel *label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_label;
    std::optional<design::DashTone> m_tone;
};

} // namespace velto::settings
