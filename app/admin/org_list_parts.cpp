#include "admin/org_list_parts.h"

#include "pages/list_export.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/table_cells.h"
#include "state/i18n/strings.h"
#include "state/providers/export_cover.h"

#include <QHBoxLayout>
#include <QPointer>

#include <QCoroTask>

namespace velto::admin {

QString orgListTextOrDash(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? *text : QStringLiteral("—");
}

QString orgListStatusText(const state::Translator &t, bool active)
{
    return t(active ? QStringLiteral("common.active") : QStringLiteral("common.inactive"));
}

QWidget *orgListCell(QWidget *parent, int spacing)
{
    auto *cell = new QWidget(parent);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return cell;
}

void bindOrgListPhone(QWidget *cell, const std::optional<QString> &phone,
                      const kit::DashCellContext &context)
{
    kit::dashClearCell(cell);
    const design::VeltoColors &colors
        = context.colors ? *context.colors : design::VeltoTheme::of(cell).colors();
    const bool has = phone && !phone->isEmpty();
    auto *text = new design::VeltoClippedText(orgListTextOrDash(phone), cell);
    // Read left to right, yet at the page's start edge like the column's other texts.
    text->setTextDirection(Qt::LeftToRight);
    if (!has)
        text->setColor(colors.textMuted);
    cell->layout()->addWidget(text);
}

void bindOrgListStatus(QWidget *cell, const state::Translator &t, bool active)
{
    kit::dashClearCell(cell);
    cell->layout()->addWidget(new kit::DashStatusPill(
        orgListStatusText(t, active),
        active ? design::DashTone::Success : design::DashTone::Neutral, cell));
    static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
}

kit::DashButton *orgListNewButton(const state::Translator &t, const QString &name,
                                  std::function<void()> onTap, std::function<void()> onIntent)
{
    auto *button = new kit::DashButton(t(QStringLiteral("common.new")));
    button->setObjectName(name + QStringLiteral("-new"));
    button->setIcon(QStringLiteral("plus"));
    button->setVariant(kit::DashButtonVariant::Primary);
    button->setAction(std::move(onTap));
    button->setOnIntent(std::move(onIntent));
    return button;
}

OrgListExport::OrgListExport(QWidget *page, platform::ProviderContainer &container,
                             const QString &name, std::function<state::ExcelConfig()> workbook,
                             std::function<bool()> hasRows, std::function<void()> changed)
    : m_page(page)
    , m_container(container)
    , m_workbook(std::move(workbook))
    , m_hasRows(std::move(hasRows))
    , m_changed(std::move(changed))
    , m_button(new kit::DashExportButton([this] { run(); }))
{
    m_button->setObjectName(name + QStringLiteral("-export"));
}

void OrgListExport::show() const
{
    m_button->setLoading(m_running);
    m_button->setExportEnabled(m_hasRows() && !m_running);
}

void OrgListExport::run()
{
    if (m_running || !m_hasRows())
        return;
    m_running = true;
    m_changed();
    // The export goes with its page: the page owns this, so a page still there means this is.
    const QPointer<QWidget> page(m_page);
    // The organisation's own people and branches.
    state::ExcelConfig workbook = m_workbook();
    if (!workbook.cover)
        workbook.cover = state::organisationCover(m_container);
    auto task = pages::exportWorkbook(page, &m_container, std::move(workbook));
    QCoro::connect(std::move(task), m_page, [this, page] {
        if (!page)
            return;
        m_running = false;
        m_changed();
    });
}

} // namespace velto::admin
