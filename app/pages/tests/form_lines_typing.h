// What the lines' tests share: the English strings of the areas the program bundles, and typing
// into a line's field as a user does (the old text erased first, the event loop turned after).
#pragma once

#include "pages/testing/area_fixture.h"

#include "kit/form_fields.h"
#include "state/i18n/strings.h"

#include <QLineEdit>
#include <QTest>

namespace velto::pages::form_lines_typing {

inline state::Translator english()
{
    return state::Translator(pages::testing::bundledAreaStrings(), QStringLiteral("en"));
}

inline void type(kit::DashTextField *field, const QString &text)
{
    QLineEdit *line = field->input()->lineEdit();
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, text);
    pages::testing::settle();
}

} // namespace velto::pages::form_lines_typing
