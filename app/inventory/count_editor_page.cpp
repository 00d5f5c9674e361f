/*
 * Puts one CountEditor in a titled page whose back button leads to the list of counts, and gives
 * it the callback that, once the count is finalised, goes back there and shows the variance
 * report.
 */
#include "inventory/count_editor_page.h"

#include "inventory/count_dialogs.h"
#include "inventory/count_editor.h"

#include "kit/page.h"
#include "state/i18n/providers.h"

#include <QPointer>
#include <QVBoxLayout>

namespace velto::inventory {

CountEditorPage::CountEditorPage(platform::ProviderContainer &container,
                                 std::shared_ptr<platform::widgets::PageNavigator> navigator,
                                 QString stocktakeId, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("count-editor-page"));
    const state::Translator t = container.read(state::tProvider);
    // The callback may run after this page has been destroyed; then neither the navigation nor the
    // report happens.
    QPointer<CountEditorPage> self(this);
    // Finalised, the count's report opens over the counts.
    m_editor
        = new CountEditor(container, stocktakeId, [self, navigator, &container](const QString &id) {
              if (!self)
                  return;
              // Fetched before go(), since leaving the address may take this page with it; the
              // report is given the window instead.
              QWidget *window = self->window();
              navigator->go(QStringLiteral("/inventory/counts"));
              showVarianceReport(window, container, id);
          });
    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("inventory.stocktakes.openCount"));
    header.onBack = [navigator] { navigator->go(QStringLiteral("/inventory/counts")); };
    auto *scaffold
        = new kit::DashPageScaffold(std::move(header), m_editor, kit::DashPageWidth::Full);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);
}

} // namespace velto::inventory
