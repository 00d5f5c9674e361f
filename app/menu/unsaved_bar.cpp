#include "menu/unsaved_bar.h"

#include "kit/buttons.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace velto::menu {

MenuUnsavedBar::MenuUnsavedBar(const QString &discardLabel, const QString &saveLabel,
                               std::function<void()> onDiscard, std::function<void()> onSave,
                               QWidget *page)
    : QWidget(page)
{
    setObjectName(QStringLiteral("menu-unsaved-bar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 6, 6, 6);
    row->setSpacing(8);
    m_message = new QLabel;
    m_message->setFont(design::DashType::smallMedium().font());
    row->addWidget(m_message, 1);
    m_discard = new kit::DashButton(discardLabel);
    m_discard->setObjectName(QStringLiteral("menu-unsaved-discard"));
    m_discard->setVariant(kit::DashButtonVariant::Ghost);
    m_discard->setButtonSize(kit::DashButtonSize::Compact);
    m_discard->setAction(std::move(onDiscard));
    row->addWidget(m_discard);
    m_save = new kit::DashButton(saveLabel);
    m_save->setObjectName(QStringLiteral("menu-unsaved-save"));
    m_save->setVariant(kit::DashButtonVariant::Primary);
    m_save->setButtonSize(kit::DashButtonSize::Compact);
    m_save->setAction(std::move(onSave));
    row->addWidget(m_save);
    page->installEventFilter(this);
    place();
    raise();
}

void MenuUnsavedBar::setMessage(const QString &message)
{
    if (m_message->text() == message)
        return;
    m_message->setText(message);
    place();
}

QString MenuUnsavedBar::message() const
{
    return m_message->text();
}

void MenuUnsavedBar::setSaving(bool saving)
{
    m_discard->setEnabled(!saving);
    m_save->setEnabled(!saving);
    m_save->setLoading(saving);
}

bool MenuUnsavedBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void MenuUnsavedBar::place()
{
    QWidget *page = parentWidget();
    if (!page)
        return;
    const int room = std::max(0, page->width() - 24);
    const QSize wanted = sizeHint();
    const int width = std::min(room, wanted.width());
    resize(width, wanted.height());
    move((page->width() - width) / 2, page->height() - wanted.height() - 16);
    raise();
}

void MenuUnsavedBar::paintEvent(QPaintEvent *)
{
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(colors.surfaceRaised);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}

} // namespace velto::menu
