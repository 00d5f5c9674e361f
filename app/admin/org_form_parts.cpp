/*
 * Builds the parts of an organisation's form: the module check boxes, the social links' section
 * and the logo tile. The module editor keeps no choice of its own making: a tick passes a new list
 * to the caller's setter, and the boxes follow what the show step is given. The social section
 * keeps its rows for life and only turns their direction as the window's width crosses a limit.
 * The tile paints initials until a picture is there.
 */
#include "admin/org_form_parts.h"

#include "admin/data/org_form.h"

#include "kit/form_fields.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/window_watch.h"
#include "kit/overlays.h"
#include "kit/uploader.h"
#include "state/forms/form_spec.h"
#include "state/i18n/strings.h"

#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <vector>

namespace velto::admin {

// Returns the field with the steps that show a value and an error. The steps hold plain pointers
// to the widgets, so they must not be called once the field has been destroyed.
pages::FormEditor orgModulesEditor(const state::Translator &t, bool showHint,
                                   std::function<void(QStringList)> set)
{
    auto *field = new kit::DashFormField;
    field->setLabel(t(QStringLiteral("orgs.editor.modules.title")));
    if (showHint)
        field->setDescription(t(QStringLiteral("orgs.editor.modules.hint")));
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(design::VeltoSpace::lg);
    // Shared because the show step writes the list and each box's callback reads it, long after
    // this function has returned.
    auto held = std::make_shared<QStringList>();
    auto checks = std::make_shared<std::vector<std::pair<QString, kit::DashCheckboxField *>>>();
    for (const QString &key : orgModuleKeys()) {
        auto *check = new kit::DashCheckboxField(t(QStringLiteral("orgs.editor.modules.") + key));
        check->setObjectName(QStringLiteral("org-module-") + key);
        // Works on a copy and leaves the held list as it is. With "a" and "b" held, ticking "c"
        // sends a, b, c, but the held list stays a, b until the show step runs; the setter
        // therefore has to bring the value back before the next tick can build on it.
        check->setOnChanged([key, held, set](bool on) {
            QStringList next = *held;
            // A ticked module goes to the end, so the list follows the order of ticking, not that
            // of the boxes. Unticking removes every copy of the key.
            if (on)
                next.push_back(key);
            else
                next.removeAll(key);
            set(next);
        });
        layout->addWidget(check);
        checks->emplace_back(key, check);
    }
    layout->addStretch(1);
    field->setInput(row, [](bool) {});
    pages::FormEditor editor;
    editor.widget = field;
    // The held list is replaced before the boxes are set, so they are all checked against the new
    // value. Modules without a box stay in the list and survive later ticks.
    editor.show = [held, checks](const QVariant &value) {
        *held = state::textsOf(value);
        for (const auto &[key, check] : *checks)
            check->setValue(held->contains(key));
    };
    editor.showError = [field](const std::optional<QString> &error) { field->setErrorText(error); };
    return editor;
}

OrgSocialSection::OrgSocialSection(const state::Translator &t, const std::vector<QWidget *> &fields,
                                   QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("org-social"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(design::VeltoSpace::md);
    auto *heading = new QWidget(this);
    auto *lines = new QVBoxLayout(heading);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    lines->addWidget(kit::styledLabel(t(QStringLiteral("orgs.socialLinks")),
                                      design::DashType::bodyMedium(), heading));
    QLabel *hint = kit::wrappedStyledLabel(
        t(QStringLiteral("orgs.socialLinksHint")), design::DashType::small(),
        design::VeltoTheme::of(this).colors().textMuted, heading);
    lines->addWidget(hint);
    column->addWidget(heading);
    // Two fields share a row: five make the rows 0 and 1, 2 and 3, and 4 alone. A field alone in
    // its row has the full width in either direction.
    for (std::size_t i = 0; i < fields.size(); i += 2) {
        auto *row = new QBoxLayout(QBoxLayout::TopToBottom);
        row->setSpacing(design::VeltoSpace::md);
        row->addWidget(fields[i], 1, Qt::AlignTop);
        if (i + 1 < fields.size())
            row->addWidget(fields[i + 1], 1, Qt::AlignTop);
        // The column owns the row from here on and the fields become children of this section;
        // m_rows only points to the layouts.
        column->addLayout(row);
        m_rows.push_back(row);
    }
}

void OrgSocialSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    arrange();
}

void OrgSocialSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

// Follows the window's resizes, which need not change this widget's own size, and lets the event
// go on to its target.
bool OrgSocialSection::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        arrange();
    return QWidget::eventFilter(watched, event);
}

// Runs on showing and on resizing, so it must stay cheap and repeatable: it turns the existing
// rows and never adds or removes a field.
void OrgSocialSection::arrange()
{
    // The dialog may be made before it joins its window.
    kit::dashWatchWindow(this, this, m_window);
    const bool fullScreen
        = kit::DashSurfaceScope::maybeOf(this) == kit::DashSurfaceMode::FullScreen;
    // Without a parent the widget is its own window, so no pairing is decided from its width. A
    // window exactly 640 wide already pairs.
    m_paired = !fullScreen && window() != this && window()->width() >= 640;
    const auto direction = m_paired ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    for (QBoxLayout *row : m_rows) {
        // Rows already facing the right way are skipped, which spares them a needless new layout.
        if (row->direction() != direction)
            row->setDirection(direction);
    }
    updateGeometry();
}

// Names of two characters or fewer are used whole: "Bo" gives "BO", "Cafe" gives "CA".
QString orgInitials(const QString &name)
{
    return (name.size() > 2 ? name.left(2) : name).toUpper();
}

OrgLogoTile::OrgLogoTile(int size, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The picture is dropped only when the trimmed address differs, so a repeated call with the same
// logo does not flicker or load again. An empty address starts no load and leaves the initials.
void OrgLogoTile::setOrg(const QString &name, const QString &logo)
{
    m_initials = orgInitials(name);
    const QString address = logo.trimmed();
    if (address != m_logo) {
        m_logo = address;
        m_image = QImage();
        m_load.reset();
        if (!address.isEmpty()) {
            m_load = kit::dashLoadImage(address, this, [this](const QImage &image) {
                m_image = image;
                update();
            });
        }
    }
    update();
}

void OrgLogoTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Null before a load ends as well as when there is no logo, so both cases fall through to the
    // initials.
    if (!m_image.isNull()) {
        kit::dashPaintCoverImage(painter, *this, m_image, 8, 0);
        return;
    }
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(path, colors.surfaceMuted);
    QFont font = design::DashType::small().font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(colors.textMuted);
    painter.drawText(rect(), Qt::AlignCenter, m_initials);
}

} // namespace velto::admin
