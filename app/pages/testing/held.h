// Checks that a read mark's note says its figures are kept from an earlier answer.
#pragma once

#include "state/i18n/strings.h"

#include <gtest/gtest.h>

#include <QString>

namespace velto::pages::testing {

// The note opens with the held words, in the page's language, before the time they carry.
inline void expectSaysHeld(const QString &text, const state::Translator &t)
{
    const QString words = t(QStringLiteral("shell.heldCard"));
    const QString lead = words.left(words.indexOf(QStringLiteral("{{")));
    EXPECT_FALSE(lead.trimmed().isEmpty());
    EXPECT_TRUE(text.startsWith(lead)) << text.toStdString();
}

} // namespace velto::pages::testing
