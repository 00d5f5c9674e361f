// A count's editor at its own address, "/inventory/counts/:stocktakeId", with a way back to the
// counts, where its variance report opens once it is finalised.
#pragma once

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QWidget>

#include <memory>

namespace velto::inventory {

class CountEditor;

class CountEditorPage : public QWidget
{
public:
    CountEditorPage(platform::ProviderContainer &container,
                    std::shared_ptr<platform::widgets::PageNavigator> navigator,
                    QString stocktakeId, QWidget *parent = nullptr);

    [[nodiscard]] CountEditor *editor() const { return m_editor; }

private:
    CountEditor *m_editor = nullptr;
};

} // namespace velto::inventory
