/*
 * Builds the widgets an organisation's forms and table share, and lays some of them out in one or
 * two columns by the width of the window. OrgPairedRows does that layout for both the social links
 * and the template cards. A tapped card only reports its key; the mark moves when the form's value
 * comes back through the editor's show step to setSelected(). The logo tile stands apart: it
 * paints initials until a picture has loaded.
 */
#include "admin/org_form_editors.h"

#include "admin/data/org_form.h"

#include "pages/form_choices.h"

#include "kit/form_fields.h"
#include "kit/foundation/press.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/window_watch.h"
#include "kit/overlays.h"
#include "kit/uploader.h"
#include "platform/net_fetch/fetch.h"
#include "state/forms/form_spec.h"
#include "state/i18n/strings.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <vector>

namespace velto::admin {

OrgPairedRows::OrgPairedRows(QWidget *parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(design::VeltoSpace::md);
}

// Replaces the widgets shown and takes them over as children. The pointers must not be null, and a
// widget present in both lists is kept as it is.
void OrgPairedRows::setItems(std::vector<QWidget *> items)
{
    for (QWidget *item : m_items) {
        // Later: the tap of an old card may be what asked for the new ones.
        if (std::find(items.begin(), items.end(), item) == items.end()) {
            // Deletion waits for the event loop, so without hiding it the old widget would stay on
            // screen beside the new ones until then.
            item->hide();
            item->deleteLater();
        }
    }
    m_items = std::move(items);
    for (QWidget *item : m_items)
        item->setParent(this);
    // Forced, because the number of columns is usually unchanged here and arrange() would
    // otherwise return before placing the new items.
    arrange(true);
}

void OrgPairedRows::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    arrange();
}

void OrgPairedRows::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

// The window can change width without this widget being resized, so its resizes are followed too.
// The event is passed on, not consumed.
bool OrgPairedRows::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        arrange();
    return QWidget::eventFilter(watched, event);
}

// Chooses one or two columns and refills the grid only when that choice changes or force is set,
// which keeps a stream of resize events cheap.
void OrgPairedRows::arrange(bool force)
{
    // The dialog may be made before it joins its window.
    kit::dashWatchWindow(this, this, m_window);
    const bool fullScreen
        = kit::DashSurfaceScope::maybeOf(this) == kit::DashSurfaceMode::FullScreen;
    // A widget with no parent is its own window, and its width says nothing about the dialog's, so
    // it stays in one column. The limit is inclusive: 640 pairs, 639 does not.
    const bool paired = !fullScreen && window() != this && window()->width() >= 640;
    if (paired == m_paired && !force)
        return;
    m_paired = paired;
    // This only detaches the widgets from the grid; they stay children of this one and are added
    // again below.
    for (QWidget *item : m_items)
        m_grid->removeWidget(item);
    const int columns = m_paired ? 2 : 1;
    // Fills row by row. With five items in two columns, item 3 goes to row 1, column 1, and item 4
    // to row 2, column 0.
    for (std::size_t i = 0; i < m_items.size(); ++i)
        m_grid->addWidget(m_items[i], int(i) / columns, int(i) % columns);
    m_grid->setColumnStretch(0, 1);
    // The second column keeps its share even when its last cell is empty, so an odd last item
    // stays half wide. In one column the stretch must go back to 0, or the empty column would
    // still take half.
    m_grid->setColumnStretch(1, m_paired ? 1 : 0);
    updateGeometry();
}

// The fields become children of the rows and are paired in the order given: the first with the
// second, the third with the fourth.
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
    lines->addWidget(kit::wrappedStyledLabel(
        t(QStringLiteral("orgs.socialLinksHint")), design::DashType::small(),
        design::VeltoTheme::of(this).colors().textMuted, heading));
    column->addWidget(heading);
    m_rows = new OrgPairedRows(this);
    m_rows->setItems(fields);
    column->addWidget(m_rows);
}

// The label of a module is looked up under its key, so a new entry in orgModuleKeys() also needs a
// text at "orgs.editor.modules.<key>".
pages::FormChoices *orgModulesChoices(pages::FormView &form, const state::Translator &t)
{
    auto *modules = new pages::FormChoices(form, orgKeys::modules, t);
    std::vector<kit::DashOption> options;
    for (const QString &key : orgModuleKeys())
        options.push_back(kit::dashOption(key, t(QStringLiteral("orgs.editor.modules.") + key)));
    modules->setOptions(std::move(options));
    return modules;
}

namespace {

// One template to choose: a radio of its group, pressed anywhere.
class OrgTemplateCard : public kit::DashPressable
{
public:
    OrgTemplateCard(const QString &name, const QString &hint)
    {
        setMinimumHeight(44);
        setSemanticLabel(name);
        setChecked(false);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(2);
        column->addWidget(kit::styledLabel(name, design::DashType::bodyStrong(), this));
        if (!hint.isEmpty())
            column->addWidget(
                kit::wrappedStyledLabel(hint, design::DashType::small(),
                                        design::VeltoTheme::of(this).colors().textMuted, this));
        // In a pair, the taller card sets the height of both; the stretch keeps the shorter one's
        // text at the top.
        column->addStretch(1);
        // Clicks on the labels must reach the card itself. This runs last because it covers only
        // the children that exist by now.
        for (QWidget *child : findChildren<QWidget *>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // The choice is kept twice: m_selected drives the painting, setChecked() the state of the
    // pressable base.
    void setChosen(bool chosen)
    {
        m_selected = chosen;
        setChecked(chosen);
        update();
    }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const kit::DashPressState &state) override
    {
        const design::VeltoColors &c = colors();
        painter.setRenderHint(QPainter::Antialiasing);
        // A one-pixel pen is centred on its path, so the half-pixel inset keeps the whole border
        // inside: a width of 100 is drawn from 0.5 to 99.5 and the stroke covers 0 to 100.
        const QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(box, 8, 8);
        // The chosen look wins over the highlight, so hovering over the chosen card does not
        // change its fill.
        if (m_selected)
            painter.fillPath(path, design::withAlpha(c.accent, 0.05));
        else if (state.highlighted())
            painter.fillPath(path, c.inkSoft);
        painter.setPen(QPen(m_selected ? c.accent : c.border, 1));
        painter.drawPath(path);
        kit::dashFocusRing(painter, box, state, 8, c);
    }

private:
    bool m_selected = false;
};

} // namespace

QString orgTemplateHint(const state::Translator &t, const QString &key)
{
    if (key == QLatin1String("restaurant"))
        return t(QStringLiteral("orgs.editor.wizard.restaurantHint"));
    if (key == QLatin1String("cafe"))
        return t(QStringLiteral("orgs.editor.wizard.cafeHint"));
    return {};
}

OrgTemplateCards::OrgTemplateCards(const state::Translator &t,
                                   std::function<void(const QString &)> choose, QWidget *parent)
    : QWidget(parent)
    , m_t(t)
    , m_choose(std::move(choose))
{
    setObjectName(QStringLiteral("wizard-templates"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(design::VeltoSpace::sm);
    m_rows = new OrgPairedRows(this);
    column->addWidget(m_rows);
    m_failure = kit::wrappedStyledLabel(QString(), design::DashType::small(),
                                        design::VeltoTheme::of(this).colors().errorText(), this);
    m_failure->setObjectName(QStringLiteral("wizard-templates-failure"));
    m_failure->hide();
    column->addWidget(m_failure);
}

void OrgTemplateCards::setTemplates(std::vector<Shape> shapes)
{
    // An equal list leaves the cards alone; rebuilding would destroy them and any keyboard focus
    // they hold.
    if (shapes == m_shapes)
        return;
    m_shapes = std::move(shapes);
    rebuild();
}

// The key is stored even when no card has it yet, so the selection may arrive before the
// templates: rebuild() marks the matching card later.
void OrgTemplateCards::setSelected(const QString &key)
{
    m_selected = key;
    for (const auto &[shapeKey, card] : m_cards) {
        // The cast holds because rebuild() alone fills m_cards, and only with OrgTemplateCard. The
        // header can name just QWidget, as the card's class is local to this source.
        if (card)
            static_cast<OrgTemplateCard *>(card.data())->setChosen(shapeKey == key);
    }
}

// Empty words hide the line again. The cards are not touched.
void OrgTemplateCards::setFailure(const QString &words)
{
    m_failure->setText(words);
    m_failure->setVisible(!words.isEmpty());
}

void OrgTemplateCards::rebuild()
{
    std::vector<QWidget *> cards;
    m_cards.clear();
    for (const Shape &shape : m_shapes) {
        auto *card = new OrgTemplateCard(shape.name, orgTemplateHint(m_t, shape.key));
        card->setObjectName(QStringLiteral("wizard-template-") + shape.key);
        card->setChosen(shape.key == m_selected);
        // The callback and the key are copied, so a tap depends neither on the list of shapes nor
        // on this object's members. The callback must not be empty, since calling an empty
        // std::function throws.
        card->setOnTap([choose = m_choose, key = shape.key] { choose(key); });
        cards.push_back(card);
        m_cards.emplace_back(shape.key, QPointer<QWidget>(card));
    }
    // All the cards are new, so setItems() retires the whole previous set, possibly during a tap
    // on one of them.
    m_rows->setItems(std::move(cards));
}

pages::FormEditor orgTemplateEditor(const state::Translator &t,
                                    std::function<void(const QString &)> choose,
                                    OrgTemplateCards *&cards)
{
    auto *field = new kit::DashFormField;
    field->setLabel(t(QStringLiteral("orgs.editor.wizard.template")));
    // Written to the caller's pointer first; the show step below then captures a copy of that
    // pointer, not the reference.
    cards = new OrgTemplateCards(t, std::move(choose));
    field->setInput(cards, [](bool) {});
    pages::FormEditor editor;
    editor.widget = field;
    editor.show = [cards](const QVariant &value) { cards->setSelected(value.toString()); };
    editor.showError = [field](const std::optional<QString> &error) { field->setErrorText(error); };
    return editor;
}

// "Velto" gives "VE", "a" gives "A", and an empty name gives an empty text.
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

// May be called again with the same values: an unchanged address keeps its picture and any load
// under way, while the initials are always refreshed. Addresses are compared after trimming.
void OrgLogoTile::setOrg(const QString &name, const QString &logo)
{
    m_initials = orgInitials(name);
    const QString address = logo.trimmed();
    if (address != m_logo) {
        m_logo = address;
        // Cleared at once, so the initials, and not the former logo, show while the new one loads.
        m_image = QImage();
        // Dropping a load aborts nothing: the replaced address's picture would land later.
        if (m_load)
            m_load->abort();
        m_load.reset();
        if (!address.isEmpty()) {
            m_load = kit::dashLoadImage(
                address, this,
                [this](const QImage &image) {
                    m_image = image;
                    update();
                },
                kit::dashDevicePixels(*this, size()));
        }
    }
    update();
}

void OrgLogoTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A load that fails leaves the image null, so the initials need no error path of their own.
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
