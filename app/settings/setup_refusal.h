// The whole page a settings page shows instead of itself when the user may not use it: the page's
// title over an empty state saying why.
#pragma once

#include "kit/page.h"

#include <QString>

namespace velto::settings {

struct SetupRefusal
{
    QString title;   // the page's own title, translated
    QString heading; // translated
    QString body;    // translated; none when empty
    QString icon;
    QString name; // the empty state's element key
};

class SetupRefusalPane : public kit::DashPageScaffold
{
public:
    explicit SetupRefusalPane(const SetupRefusal &refusal, QWidget *parent = nullptr);
};

} // namespace velto::settings
