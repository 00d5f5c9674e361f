// A note that explains what a choice does: a small "info" glyph beside a small, muted text that
// wraps. The glyph is drawn only; the text is what assistive technology reads.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace velto::kit {

class DashInfoNote : public QWidget
{
    Q_OBJECT
public:
    explicit DashInfoNote(const QString &text = {}, QWidget *parent = nullptr);

    void setText(const QString &text);
    [[nodiscard]] QString text() const;

private:
    QLabel *m_text = nullptr;
};

} // namespace velto::kit
