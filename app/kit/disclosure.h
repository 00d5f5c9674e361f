#pragma once
// A bordered section that folds under its header: the title over a smaller subtitle and, at the
// end, a chevron that turns half over while the section is open (160 ms, at once under reduced
// motion). The header is one pressable, tinted while hovered or pressed and ringed while focused,
// spoken as "title. subtitle" with its expanded state. Open, the body follows under a line. The
// owner keeps the open flag: a press only runs the toggle, which calls setOpen.

#include "kit/foundation/press.h"

#include <functional>

class QVariantAnimation;
class QVBoxLayout;

namespace velto::kit {

class DashDisclosureHeader : public DashPressable
{
    Q_OBJECT
public:
    explicit DashDisclosureHeader(QWidget *parent = nullptr);

    void setTexts(const QString &title, const QString &subtitle);
    void setOpen(bool open);
    [[nodiscard]] const QString &title() const { return m_title; }
    [[nodiscard]] const QString &subtitle() const { return m_subtitle; }
    // How far the chevron has turned: 0 pointing down, 1 pointing up.
    [[nodiscard]] double turn() const { return m_turn; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state) override;

private:
    QString m_title;
    QString m_subtitle;
    double m_turn = 0;
    QVariantAnimation *m_turning = nullptr;
};

class DashDisclosure : public QWidget
{
    Q_OBJECT
public:
    explicit DashDisclosure(const QString &title = {}, const QString &subtitle = {},
                            QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    void setOnToggle(std::function<void()> onToggle);
    void setOpen(bool open);
    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] DashDisclosureHeader *header() const { return m_header; }
    // What the section holds, under the line; hidden while closed.
    [[nodiscard]] QWidget *body() const { return m_body; }
    [[nodiscard]] QVBoxLayout *bodyColumn() const { return m_bodyColumn; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DashDisclosureHeader *m_header;
    QWidget *m_line;
    QWidget *m_body;
    QVBoxLayout *m_bodyColumn;
    bool m_open = false;
};

} // namespace velto::kit
