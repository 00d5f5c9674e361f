#include "menu/pricing_cell.h"

#include "menu/data/price_text.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/icon.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/typography.h"
#include "state/format/menu_text.h"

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

namespace {

// The inherited price's mark: a corner arrow pointing at the price, turned in a right-to-left
// page.
class PricingInheritMark : public QWidget
{
public:
    explicit PricingInheritMark(int size) { setFixedSize(size, size); }

protected:
    void paintEvent(QPaintEvent *) override
    {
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
};

// A cell's caption: one line whose text is laid out once per text and font and kept, and whose
// size does not follow its text, so a key that changes the caption neither shapes its text for
// the layout nor moves what is beside it. Its text is the label's, as read by tests and
// assistive tools.
class PricingCaption : public QLabel
{
public:
    [[nodiscard]] QSize sizeHint() const override { return {0, fontMetrics().height()}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (text().isEmpty())
            return;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QString key = text() + QLatin1Char('\n') + font().key() + (rtl ? u'r' : u'l');
        auto found = m_laid.find(key);
        if (found == m_laid.end()) {
            // Each cell holds a few captions at most (inherited, own, the branch's or the
            // catalogue's): nothing to evict.
            QStaticText laid(text());
            laid.setTextFormat(Qt::PlainText);
            QTextOption option;
            option.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
            option.setWrapMode(QTextOption::NoWrap);
            laid.setTextOption(option);
            laid.prepare(QTransform(), font());
            found = m_laid.insert(key, laid);
        }
        const QRect box = contentsRect();
        const QSizeF size = found->size();
        const qreal x = rtl ? box.right() + 1 - size.width() : box.left();
        const qreal y = box.top() + (box.height() - size.height()) / 2;
        QPainter painter(this);
        painter.setClipRect(box);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::WindowText));
        painter.drawStaticText(QPointF(x, y), *found);
    }

private:
    QHash<QString, QStaticText> m_laid;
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
    if (m_tone.isValid())
        painter.fillRect(rect(), m_tone);
    const QColor divider = design::VeltoTheme::of(this).colors().divider;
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
    column->setSpacing(2);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    column->addLayout(row);
    m_price = new kit::DashTextInput;
    m_price->setObjectName(QStringLiteral("pricing-price-") + key);
    m_price->setTextDirection(Qt::LeftToRight);
    m_price->setOnChanged([this](const QString &text) {
        // A keystroke that cannot become a price puts back the text before it.
        if (!typableGroupedPrice(text)) {
            m_price->setValue(m_typed);
            return;
        }
        m_typed = text;
        setError(std::nullopt);
        if (m_onChange)
            m_onChange(std::nullopt, text);
    });
    row->addWidget(m_price, 1);
    m_clear = new kit::DashIconButton(QStringLiteral("x"), m_texts.clear);
    m_clear->setObjectName(QStringLiteral("pricing-clear-") + key);
    m_clear->setVariant(kit::DashButtonVariant::Ghost);
    m_clear->setIconSizePx(14);
    m_clear->setFixedSize(28, 28);
    m_clear->setAction([this] {
        if (m_onClear)
            m_onClear();
    });
    row->addWidget(m_clear);
    m_eye = new kit::DashIconButton(QStringLiteral("eye"), m_texts.hide);
    m_eye->setObjectName(QStringLiteral("pricing-eye-") + key);
    m_eye->setVariant(kit::DashButtonVariant::Ghost);
    m_eye->setIconSizePx(16);
    m_eye->setFixedSize(28, 28);
    m_eye->setAction([this] {
        if (m_onChange)
            m_onChange(!m_available, std::nullopt);
    });
    row->addWidget(m_eye);
    // The caption row: the cell's own price, or a mark of where the price it shows comes from.
    m_large = large;
    auto *caption = new QHBoxLayout;
    caption->setContentsMargins(0, 0, 0, 0);
    caption->setSpacing(4);
    m_mark = pricingInheritMark(12);
    // The mark's room is kept while it hides: the caption does not lay out again on each key
    // that flips the cell between inherited and own.
    QSizePolicy keep = m_mark->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_mark->setSizePolicy(keep);
    caption->addWidget(m_mark);
    m_hint = new PricingCaption;
    m_hint->setFont(design::DashType::small().font());
    m_hint->setObjectName(QStringLiteral("pricing-hint-") + key);
    caption->addWidget(m_hint, 1);
    column->addLayout(caption);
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

void PricingCellControl::setError(const std::optional<QString> &error)
{
    m_error->setText(error.value_or(QString()));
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
        m_hint->setFont((own ? design::DashType::smallMedium() : design::DashType::small()).font());
        const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
        QPalette palette = m_hint->palette();
        palette.setColor(QPalette::WindowText, own ? colors.text : colors.textMuted);
        m_hint->setPalette(palette);
        m_mark->setVisible(!own);
    }
    if (draft.available != m_available || m_eye->iconName().isEmpty()) {
        m_available = draft.available;
        m_eye->setIcon(m_available ? QStringLiteral("eye") : QStringLiteral("eye-off"));
        m_eye->setSemanticLabel(m_available ? m_texts.hide : m_texts.show);
        m_price->setInvalid(false);
    }
    m_clear->setVisible(m_editable && cell.priceOverridden && !dirty);
}

namespace {

class PricingDot : public QWidget
{
public:
    PricingDot()
    {
        setFixedSize(8, 8);
        setObjectName(QStringLiteral("pricing-dirty-dot"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(design::VeltoTheme::of(this).colors().warning);
        painter.drawEllipse(rect());
    }
};

} // namespace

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
    // Its room is kept while it hides, so lighting it repaints the dot and moves no text.
    QSizePolicy keep = m_dot->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_dot->setSizePolicy(keep);
    m_dot->hide();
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
    m_dot->setVisible(dirty);
}

QString PricingItemHead::name() const
{
    return m_name->text();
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
