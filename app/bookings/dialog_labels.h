#pragma once

// The booking dialog's shared text helpers: the width test and its labels, used by the form and by
// its slot and table choices.

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace velto::bookings::dialog_parts {

inline bool wide(const QWidget *context)
{
    const QWidget *top = context ? context->window() : nullptr;
    return !top || top->width() >= 640;
}

inline QLabel *dialogLabel(const QString &text, const design::VeltoTextStyle &style,
                           bool muted = false)
{
    auto *label = new QLabel(text);
    label->setFont(style.font());
    label->setWordWrap(true);
    if (muted) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, design::VeltoTheme::of(label).colors().textMuted);
        label->setPalette(palette);
    }
    return label;
}

} // namespace velto::bookings::dialog_parts
