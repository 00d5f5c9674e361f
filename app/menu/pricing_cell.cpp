#include "menu/pricing_cell.h"

#include "menu/data/price_text.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/icon.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/typography.h"
#include "state/format/menu_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QStaticText>
#include <QTextOption>
#include <QVBoxLayout>

namespace velto::menu {

// The inherited price's mark: a corner arrow pointing at the price, turned in a right-to-left
// page. Put out by painting nothing rather than by hiding, which would lay its row out again.
class PricingInheritMark : public QWidget
{
public:
    explicit PricingInheritMark(int size) { setFixedSize(size, size); }
    void setShown(bool shown)
    {
        if (shown == m_shown)
            return;
        m_shown = shown;
        update();
    }
    [[nodiscard]] bool shown() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_shown)
            return;
        // The glyph is drawn as a scaled outline, dear for a 12-pixel mark that every cell under
        // a shown or hidden bar paints again: drawn once per look and kept.
        const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const qreal ratio = devicePixelRatioF();
        if (m_drawn.isNull() || m_drawnRtl != rtl || m_drawnColor != colors.textMuted
            || m_drawnKnockout != colors.surface || m_drawn.devicePixelRatio() != ratio
            || m_drawn.deviceIndependentSize() != QSizeF(size())) {
            m_drawn = QPixmap(size() * ratio);
            m_drawn.setDevicePixelRatio(ratio);
            m_drawn.fill(Qt::transparent);
            QPainter drawing(&m_drawn);
            if (rtl) {
                drawing.translate(width(), 0);
                drawing.scale(-1, 1);
            }
            design::paintVeltoIcon(drawing, QRectF(rect()), QStringLiteral("corner-down-right"),
                                   colors.textMuted, colors.surface, false);
            m_drawnRtl = rtl;
            m_drawnColor = colors.textMuted;
            m_drawnKnockout = colors.surface;
        }
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_drawn);
    }

private:
    QPixmap m_drawn;
    bool m_drawnRtl = false;
    QColor m_drawnColor;
    QColor m_drawnKnockout;
    bool m_shown = true;
};

// A cell's caption: one line whose text is laid out once per text and font and kept, and whose
// size does not follow its text, so a key that changes the caption neither shapes its text for
// the layout nor moves what is beside it. Its text is the label's, as read by tests and
// assistive tools. A price of the cell's own is told by a heavier, darker text, chosen as it is
// painted: a font or palette set on the label would send it events and lay its row out again.
class PricingCaption : public QLabel
{
public:
    [[nodiscard]] QSize sizeHint() const override { return {0, fontMetrics().height()}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }
    void setOwn(bool own)
    {
        if (own == m_own)
            return;
        m_own = own;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (text().isEmpty())
            return;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QFont font
            = (m_own ? design::DashType::smallMedium() : design::DashType::small()).font();
        // Keyed by the look rather than by the font's own key, which is a string built anew.
        const QString key
            = text() + QLatin1Char('\n') + (m_own ? u'o' : u'i') + (rtl ? u'r' : u'l');
        auto found = m_laid.find(key);
        if (found == m_laid.end() || found->font != font) {
            // Each cell holds a few captions at most (inherited, own, the branch's or the
            // catalogue's): nothing to evict.
            QStaticText laid(text());
            laid.setTextFormat(Qt::PlainText);
            QTextOption option;
            option.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
            option.setWrapMode(QTextOption::NoWrap);
            laid.setTextOption(option);
            laid.prepare(QTransform(), font);
            found = m_laid.insert(key, Laid{laid, font});
        }
        const QRect box = contentsRect();
        const QSizeF size = found->text.size();
        const qreal x = rtl ? box.right() + 1 - size.width() : box.left();
        const qreal y = box.top() + (box.height() - size.height()) / 2;
        QPainter painter(this);
        painter.setClipRect(box);
        const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
        painter.setPen(m_own ? colors.text : colors.textMuted);
        painter.setFont(font);
        painter.drawStaticText(QPointF(x, y), found->text);
    }

private:
    struct Laid
    {
        QStaticText text;
        QFont font;
    };
    QHash<QString, Laid> m_laid;
    bool m_own = false;
};

namespace {

// Between a cell's price line and its caption.
constexpr int kCellSpacing = 2;

// The caption row: the mark at the start side, the caption after it. It places them itself, as
// its height never changes and its width is its cell's: a reworded caption asks a layout for
// room, which would lay the cell out again on each key that flips it. The mark's room is kept
// while it is out, so the caption does not move either.
class PricingCaptionRow : public QWidget
{
public:
    PricingCaptionRow()
        : m_mark(new PricingInheritMark(12))
        , m_caption(new PricingCaption)
    {
        m_mark->setParent(this);
        m_caption->setParent(this);
        m_caption->setFont(design::DashType::small().font());
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    [[nodiscard]] PricingInheritMark *mark() const { return m_mark; }
    [[nodiscard]] PricingCaption *caption() const { return m_caption; }
    [[nodiscard]] QSize sizeHint() const override
    {
        return {m_mark->width() + kGap, std::max(m_mark->height(), m_caption->sizeHint().height())};
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::LayoutDirectionChange)
            place();
    }

private:
    static constexpr int kGap = 4;
    void place()
    {
        const int side = m_mark->width();
        const int room = std::max(0, width() - side - kGap);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        m_mark->move(rtl ? width() - side : 0, (height() - m_mark->height()) / 2);
        m_caption->setGeometry(rtl ? 0 : side + kGap, 0, room, height());
    }

    PricingInheritMark *m_mark;
    PricingCaption *m_caption;
};

} // namespace

QWidget *pricingInheritMark(int size)
{
    return new PricingInheritMark(size);
}

PricingMatrixCell::PricingMatrixCell(int width, QWidget *child, bool startDivider, bool topDivider,
                                     QWidget *parent)
    : QWidget(parent)
    , m_start(startDivider)
    , m_top(topDivider)
{
    setFixedWidth(width);
    // It fills all of itself, so a cell retinted or seen again from under the save bar does not
    // paint the matrix behind it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    if (child)
        layout->addWidget(child);
}

void PricingMatrixCell::setTone(const QColor &tone)
{
    if (tone == m_tone)
        return;
    m_tone = tone;
    update();
}

void PricingMatrixCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    // Untinted, a cell shows the surface of the card it stands on.
    painter.fillRect(rect(), m_tone.isValid() ? m_tone : colors.surface);
    const QColor divider = colors.divider;
    if (m_top)
        painter.fillRect(QRect(0, 0, width(), 1), divider);
    if (m_start) {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        painter.fillRect(QRect(rtl ? width() - 1 : 0, 0, 1, height()), divider);
    }
}

PricingCellControl::PricingCellControl(const QString &key, bool large, PricingCellTexts texts,
                                       Change onChange, std::function<void()> onClear,
                                       QWidget *parent)
    : QWidget(parent)
    , m_key(key)
    , m_texts(std::move(texts))
    , m_onChange(std::move(onChange))
    , m_onClear(std::move(onClear))
{
    setObjectName(QStringLiteral("pricing-cell-") + key);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kCellSpacing);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    column->addLayout(row);
    m_price = new kit::DashTextInput;
    m_price->setObjectName(QStringLiteral("pricing-price-") + key);
    m_price->setTextDirection(Qt::LeftToRight);
    m_price->setOnChanged([this](const QString &text) {
        // Every key stays; a price that does not read is refused when it is committed.
        m_typed = text;
        setError(std::nullopt);
        if (m_onChange)
            m_onChange(std::nullopt, text);
    });
    row->addWidget(m_price, 1);
    m_price->setLabel(m_texts.priceLabel);
    m_clear = new PricingCellButton(QStringLiteral("x"), 24);
    m_clear->setObjectName(QStringLiteral("pricing-clear-") + key);
    m_clear->setSemanticLabel(m_texts.clearOverride);
    m_clear->setHint(m_texts.clearOverride);
    m_clear->setQuiet(true);
    m_clear->setOnTap([this] {
        if (m_onClear)
            m_onClear();
    });
    row->addWidget(m_clear);
    // The card's eye is the larger one.
    m_eye = new PricingCellButton(QStringLiteral("eye"), large ? 36 : 28);
    m_eye->setObjectName(QStringLiteral("pricing-eye-") + key);
    m_eye->setOnTap([this] {
        if (m_onChange)
            m_onChange(!m_available, std::nullopt);
    });
    row->addWidget(m_eye);
    // The caption row: the cell's own price, or a mark of where the price it shows comes from.
    m_large = large;
    auto *caption = new PricingCaptionRow;
    m_mark = caption->mark();
    m_hint = caption->caption();
    m_hint->setObjectName(QStringLiteral("pricing-hint-") + key);
    m_mark->setObjectName(QStringLiteral("pricing-mark-") + key);
    column->addWidget(caption);
    m_captionRow = caption;
    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("pricing-error-") + key);
    m_error->setWordWrap(true);
    m_error->setFont(design::DashType::small().font());
    QPalette palette = m_error->palette();
    palette.setColor(QPalette::WindowText, design::VeltoTheme::of(this).colors().errorText());
    m_error->setPalette(palette);
    m_error->hide();
    column->addWidget(m_error);
}

int PricingCellControl::neededHeight()
{
    static const int needed = [] {
        const kit::DashTextInput box;
        const PricingCaptionRow caption;
        return box.sizeHint().height() + kCellSpacing + caption.sizeHint().height();
    }();
    return needed;
}

void PricingCellControl::setError(const std::optional<QString> &error)
{
    m_error->setText(error.value_or(QString()));
    // The row keeps its height: the reason stands where the caption was, not squeezing the price.
    m_captionRow->setVisible(!error.has_value());
    m_error->setVisible(error.has_value());
    m_price->setInvalid(error.has_value());
}

void PricingCellControl::setState(const ResolvedCell &cell, const PricingDraft &draft, bool dirty,
                                  const QString &currencyLabel)
{
    // The user's typing already equals the draft; only a different text replaces it.
    m_typed = draft.price;
    if (m_price->text() != draft.price)
        m_price->setValue(draft.price);
    const QString price = state::egpText(cell.price);
    if (price != m_placeholder) {
        m_placeholder = price;
        m_price->setPlaceholder(price);
    }
    // As the cell holds it: its own price as typed, else the price it would inherit.
    QString hint;
    const bool own = !draft.price.trimmed().isEmpty();
    if (own) {
        hint = m_texts.own;
    } else {
        hint = cell.priceFromBranch ? m_texts.fromBranch : m_texts.fromCatalog;
        hint.replace(QStringLiteral("{{price}}"),
                     state::egpText(cell.inheritedPrice) + QLatin1Char(' ') + currencyLabel);
    }
    if (hint != m_hintText || own != m_own) {
        m_hintText = hint;
        m_own = own;
        m_price->setToolTip(hint);
        m_hint->setToolTip(hint);
        // A card has the room for the whole sentence; a matrix cell says where in a word.
        m_hint->setText(m_large || own         ? hint
                        : cell.priceFromBranch ? m_texts.branchShort
                                               : m_texts.catalogShort);
        m_hint->setOwn(own);
        m_mark->setShown(!own);
    }
    if (draft.available != m_available || !m_eyeStated) {
        m_eyeStated = true;
        m_available = draft.available;
        m_eye->setIcon(m_available ? QStringLiteral("eye") : QStringLiteral("eye-off"));
        // Read as the target's state, held for what a press does.
        m_eye->setSemanticLabel(m_available ? m_texts.available : m_texts.hidden);
        m_eye->setHint(m_available ? m_texts.markHidden : m_texts.markAvailable);
        m_eye->setChecked(m_available);
        m_eye->setDanger(!m_available);
        m_price->setInvalid(false);
    }
    // An availability inherited and unchanged reads quieter than one of the cell's own.
    m_eye->setQuiet(!cell.availabilityOverridden && !dirty);
    m_clear->setVisible(m_editable && cell.priceOverridden && !dirty);
}

// Lit and put out by painting or not, never by hiding, which would lay the head out again.
class PricingDot : public QWidget
{
public:
    PricingDot()
    {
        setFixedSize(8, 8);
        setObjectName(QStringLiteral("pricing-dirty-dot"));
    }
    void setLit(bool lit)
    {
        m_lit = lit;
        update();
    }
    [[nodiscard]] bool lit() const { return m_lit; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_lit)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(design::VeltoTheme::of(this).colors().warning);
        painter.drawEllipse(rect());
    }

private:
    bool m_lit = false;
};

PricingItemHead::PricingItemHead(const QString &name, const QString &icon, bool expandable,
                                 QWidget *parent)
    : kit::DashPressable(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    if (expandable) {
        m_chevron = new kit::DashIcon(kit::DashDirectionalIcon::forward(), 16);
        row->addWidget(m_chevron);
        setButtonRole(true);
        setExpanded(false);
    }
    auto *tile = new QWidget;
    tile->setFixedSize(28, 28);
    auto *tileLayout = new QHBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(new kit::DashIcon(icon, 16), 0, Qt::AlignCenter);
    row->addWidget(tile);
    m_name = new QLabel(name);
    m_name->setFont(design::DashType::bodyMedium().font());
    m_name->setMinimumWidth(0);
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    texts->addStretch(1);
    texts->addWidget(m_name);
    m_hint = new QLabel;
    m_hint->setFont(design::DashType::small().font());
    m_hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette muted = m_hint->palette();
    muted.setColor(QPalette::WindowText, design::VeltoTheme::of(this).colors().textMuted);
    m_hint->setPalette(muted);
    m_hint->hide();
    texts->addWidget(m_hint);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    m_dot = new PricingDot;
    row->addWidget(m_dot);
    setSemanticLabel(name);
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PricingItemHead::setHints(QString expand, QString collapse)
{
    m_expand = std::move(expand);
    m_collapse = std::move(collapse);
    setOpen(m_open);
}

void PricingItemHead::setOpen(bool open)
{
    m_open = open;
    if (!m_expand.isEmpty()) {
        const QString &hint = open ? m_collapse : m_expand;
        m_hint->setText(hint);
        m_hint->show();
        setSemanticLabel(m_name->text() + QStringLiteral(", ") + hint);
    }
    if (!m_chevron)
        return;
    if (open)
        m_chevron->setName(QStringLiteral("chevron-down"));
    else
        m_chevron->setName(kit::DashDirectionalIcon::forward());
    setExpanded(open);
}

void PricingItemHead::setDirty(bool dirty)
{
    if (dirty == m_dirty)
        return;
    m_dirty = dirty;
    m_dot->setLit(dirty);
}

QString PricingItemHead::name() const
{
    return m_name->text();
}

PricingCellButton::PricingCellButton(const QString &icon, int face, QWidget *parent)
    : kit::DashPressable(parent)
    , m_icon(icon)
    , m_face(face)
{
    setFixedSize(design::VeltoSize::touch, design::VeltoSize::touch);
    setButtonRole(true);
    connect(this, &kit::DashPressable::pressStateChanged, this, [this] { update(); });
}

void PricingCellButton::setIcon(const QString &icon)
{
    if (icon != m_icon) {
        m_icon = icon;
        update();
    }
}

void PricingCellButton::setFace(int face)
{
    if (face != m_face) {
        m_face = face;
        update();
    }
}

void PricingCellButton::setDanger(bool danger)
{
    if (danger != m_danger) {
        m_danger = danger;
        update();
    }
}

void PricingCellButton::setQuiet(bool quiet)
{
    if (quiet != m_quiet) {
        m_quiet = quiet;
        update();
    }
}

void PricingCellButton::paintFace(QPainter &painter, const QRectF &rect,
                                  const kit::DashPressState &state)
{
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    if (!state.enabled)
        painter.setOpacity(0.5);
    const QRectF face(rect.center() - QPointF(m_face / 2.0, m_face / 2.0), QSizeF(m_face, m_face));
    painter.setRenderHint(QPainter::Antialiasing);
    QColor glyph = m_quiet ? c.textFaint : c.text;
    if (m_danger) {
        painter.setPen(QPen(design::withAlpha(c.danger, 0.3), 1));
        painter.setBrush(design::withAlpha(c.danger, 0.1));
        painter.drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        glyph = c.danger;
    } else if (state.hovered || state.pressed) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.inkSoft);
        painter.drawRoundedRect(face, 6, 6);
        glyph = c.text;
    }
    const QRectF mark(face.center() - QPointF(7, 7), QSizeF(14, 14));
    design::paintVeltoIcon(painter, mark, m_icon, glyph, Qt::transparent,
                           layoutDirection() == Qt::RightToLeft);
    kit::dashFocusRing(painter, face, state, 6, c);
}

void PricingCellControl::setEditable(bool editable)
{
    m_editable = editable;
    m_price->setEnabled(editable);
    m_eye->setEnabled(editable);
    m_clear->setEnabled(editable);
    if (!editable)
        m_clear->setVisible(false);
}

} // namespace velto::menu
