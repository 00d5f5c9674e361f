/*
 * Turns one exchange of the assistant's conversation into widgets and keeps them in step as the
 * exchange changes. The exchange view holds a body widget with no layout above it: setExchange
 * refills the body's column, drops the cached sizes and asks for a new layout, and resizeEvent
 * then gives the body the whole rectangle. Result cards sit in a layout of their own, which
 * survives a refill of the column around it. The free functions at the end build the greeting and
 * the placeholder without a parent, for the caller to place.
 */
#include "reports/orvika_thread.h"

#include "reports/orvika_result.h"
#include "reports/orvika_widgets.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/equal_row.h"
#include "kit/foundation/press.h"
#include "kit/foundation/styled_label.h"
#include "kit/heading_role.h"
#include "kit/icon.h"
#include "kit/live_region.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/icons.h"
#include "design/states.h"
#include "design/tokens/colors.h"

#include <QAccessible>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velto::reports {

namespace {

// The name of a running query wins over the step count. Without a query, a missing step or step 1
// reads as thinking, and step 2 or later as rethinking; step 3 with querying set still gives the
// running text.
QString workingText(const OrvikaExchange &x, const state::Translator &t)
{
    if (x.querying) {
        state::TranslateOptions options;
        options.args["what"] = x.querying->toStdString();
        return t(QStringLiteral("orvika.running"), options);
    }
    return orvikaT(t, x.step && *x.step >= 2 ? "orvika.rethinking" : "orvika.thinking");
}

// setExchange looks the label up by its object name to announce it, so the name set here and the
// one searched for there must stay the same.
QWidget *workingLine(const QString &text)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("orvika-working"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(new design::VeltoSpinner(14));
    QLabel *label = orvikaText(text, design::DashType::small(), OrvikaTone::Muted);
    label->setAccessibleName(text);
    label->setObjectName(QStringLiteral("orvika-working-text"));
    line->addWidget(label, 1);
    return row;
}

// A failed question: its reason and a retry, in the danger tint.
class FailurePanel : public QWidget
{
public:
    // Compared with the window's width, not the panel's: at 639 the parts stack, at 640 they stand
    // in a row.
    static constexpr int kRowFrom = 640;

    FailurePanel(const QString &error, std::function<void()> retry, const state::Translator &t)
    {
        setObjectName(QStringLiteral("orvika-failure"));
        m_box = new QBoxLayout(QBoxLayout::LeftToRight, this);
        m_box->setContentsMargins(12, 10, 12, 10);
        m_box->setSpacing(10);
        auto *icon = new kit::DashIcon(QStringLiteral("alert-circle"));
        icon->setColor(design::DashToneColors::foreground(design::DashTone::Danger,
                                                          design::VeltoColors::of(this)));
        m_box->addWidget(icon, 0, Qt::AlignTop | Qt::AlignLeading);
        // The shown text goes through isolate(), while the accessible name takes the error as it
        // came.
        QLabel *text
            = orvikaText(state::isolate(error), design::DashType::small(), OrvikaTone::Danger);
        text->setObjectName(QStringLiteral("orvika-failure-text"));
        text->setAccessibleName(error);
        m_box->addWidget(text, 1);
        auto *again = new kit::DashButton(orvikaT(t, "common.retry"));
        again->setObjectName(QStringLiteral("orvika-retry"));
        again->setIcon(QStringLiteral("refresh-cw"));
        again->setButtonSize(kit::DashButtonSize::Compact);
        again->setAction(std::move(retry));
        m_box->addWidget(again, 0, Qt::AlignTop | Qt::AlignLeading);
        setAccessibleName(error);
        // Comes after the accessible name is set, so the name is in place when the panel is
        // announced.
        kit::dashAnnounce(this);
    }

    [[nodiscard]] bool stacked() const { return m_box->direction() == QBoxLayout::TopToBottom; }

protected:
    // In a row from a 640 window, one above the other below it.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const int window = this->window() ? this->window()->width() : width();
        const auto direction
            = window >= kRowFrom ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        // The direction changes when the window crosses the threshold; a resize that stays on one
        // side leaves the layout alone.
        if (m_box->direction() != direction)
            m_box->setDirection(direction);
    }

    void paintEvent(QPaintEvent *) override
    {
        // Read at paint time rather than stored, so the tint follows a theme change.
        const design::VeltoColors &colors = design::VeltoColors::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.dangerSoft);
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }

private:
    QBoxLayout *m_box;
};

} // namespace

// The body and both layouts must exist before setExchange, which fills them at once. First fill
// and later updates share that one path.
OrvikaExchangeView::OrvikaExchangeView(platform::ProviderContainer &container,
                                       OrvikaExchangePtr exchange, std::function<void()> retry,
                                       QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_retry(std::move(retry))
{
    setObjectName(QStringLiteral("orvika-exchange"));
    m_body = new QWidget(this);
    m_column = new QVBoxLayout(m_body);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    m_cards = new QVBoxLayout;
    m_cards->setSpacing(12);
    setExchange(std::move(exchange));
}

// Swaps the exchange in, then refills the column in display order: question, working line, answer,
// capture time, cards, failure. The exchange must not be null, as it is dereferenced at once. The
// previous one is held until the end, to decide whether its cards can stay.
void OrvikaExchangeView::setExchange(OrvikaExchangePtr exchange)
{
    const OrvikaExchangePtr before = std::exchange(m_exchange, std::move(exchange));
    const OrvikaExchange &x = *m_exchange;
    const state::Translator t = m_container.read(state::tProvider);
    // The pieces above and below the cards are few and small: made again. The cards are kept
    // while blocks are only added, so a streamed result builds its own card and no other.
    const bool sameCards
        = before && before->answer == x.answer && before->results.size() <= x.results.size();
    while (QLayoutItem *item = m_column->takeAt(0)) {
        // m_cards is itself the layout item here, so deleting it like the others would destroy the
        // layout that is added back further down.
        if (item->layout() == m_cards)
            continue; // taken out only: the cards stay in it
        // Deleting a layout item leaves its widget alive, so the widget needs a delete of its own,
        // before the item is gone.
        delete item->widget();
        delete item;
    }
    // With the same answer, going from 2 to 3 blocks keeps both cards; going from 3 to 2, or a
    // changed answer, clears them all. On the first call there is no previous exchange and nothing
    // to clear.
    if (!sameCards) {
        while (QLayoutItem *item = m_cards->takeAt(0)) {
            delete item->widget();
            delete item;
        }
    }
    QLabel *question = orvikaText(state::isolate(x.question), design::DashType::sectionTitle());
    question->setObjectName(QStringLiteral("orvika-question"));
    question->setAccessibleName(x.question);
    kit::dashHeading(question);
    m_column->addWidget(question);
    // Waiting depends on the answer being unset, not on its text: an answer that is present but
    // empty ends the working line and gets no label below either.
    if (x.pending && !x.answer) {
        const QString text = workingText(x, t);
        QWidget *working = workingLine(text);
        m_column->addWidget(working);
        m_working.said(working->findChild<QLabel *>(QStringLiteral("orvika-working-text")), text);
    }
    if (x.answer && !x.answer->isEmpty()) {
        QLabel *answer = orvikaText(state::isolate(*x.answer), design::DashType::body(),
                                    x.kind == QLatin1String("clarify") ? OrvikaTone::Muted
                                                                       : OrvikaTone::Normal);
        answer->setObjectName(QStringLiteral("orvika-answer"));
        answer->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_column->addWidget(answer);
    }
    if (x.capturedAt && !x.results.isEmpty()) {
        const state::DashFormat format = m_container.read(state::formatProvider);
        // The raw text is the fallback: when it does not read as a date, the exception is dropped
        // and the line shows the text as it came.
        QString when = *x.capturedAt;
        try {
            when = format.fmtDateTime(state::readDateText(*x.capturedAt));
        } catch (const std::exception &) {
        }
        state::TranslateOptions options;
        options.args["when"] = when.toStdString();
        auto *asAt = new QWidget;
        asAt->setObjectName(QStringLiteral("orvika-as-at"));
        auto *line = new QHBoxLayout(asAt);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        line->addWidget(new kit::DashIcon(QStringLiteral("clock-3"), 14), 0, Qt::AlignVCenter);
        line->addWidget(orvikaText(t(QStringLiteral("orvika.asAt"), options), orvikaCaption(),
                                   OrvikaTone::Muted),
                        1);
        m_column->addWidget(asAt);
    }
    // Starts at the number of kept cards, so position i in m_cards stands for block i. With two
    // cards kept and three blocks, just i = 2 is built. A kept card is not refreshed, so this
    // relies on earlier blocks staying as they were while the answer is the same.
    for (qsizetype i = m_cards->count(); i < x.results.size(); ++i)
        m_cards->addWidget(
            new OrvikaBlockCard(m_container, x.results[i], x.capturedAt.has_value()));
    m_column->addLayout(m_cards);
    // m_retry is copied, not moved, because a later refill may build another panel that needs it.
    if (x.error)
        m_column->addWidget(new FailurePanel(*x.error, m_retry, t));
    // The sizes are dropped before updateGeometry, or the layout pass it causes would be answered
    // with the old figures.
    forgetSizes();
    updateGeometry();
}

// Answers from a ring of four width and height pairs; a miss measures the body and overwrites the
// oldest entry. Two widths asked in turn, say 700 and 320, take a slot each and are both found
// from the second round on, while a fifth distinct width replaces the first.
int OrvikaExchangeView::heightForWidth(int width) const
{
    // The layouts above ask at the column's width and at its narrowest, in turn.
    for (const auto &[w, h] : m_heights)
        if (w == width)
            return h;
    const int height = m_body->heightForWidth(width);
    m_heights[m_nextHeight] = {width, height};
    m_nextHeight = (m_nextHeight + 1) % int(m_heights.size());
    return height;
}

QSize OrvikaExchangeView::sizeHint() const
{
    if (!m_sizeHint)
        m_sizeHint = m_body->sizeHint();
    return *m_sizeHint;
}

QSize OrvikaExchangeView::minimumSizeHint() const
{
    if (!m_minimumSizeHint)
        m_minimumSizeHint = m_body->minimumSizeHint();
    return *m_minimumSizeHint;
}

void OrvikaExchangeView::forgetSizes()
{
    m_sizeHint.reset();
    m_minimumSizeHint.reset();
    // Width -1 marks an unused entry. m_nextHeight can stay where it is: with all entries empty,
    // the ring may start at any of them.
    m_heights.fill({-1, 0});
}

bool OrvikaExchangeView::event(QEvent *event)
{
    // The body has no layout above it: its layout's requests come here and are passed up.
    if (event->type() == QEvent::LayoutRequest) {
        forgetSizes();
        updateGeometry();
        return true;
    }
    return QWidget::event(event);
}

void OrvikaExchangeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Nothing else places the body; without this it would keep its old rectangle while the view
    // grew or shrank.
    m_body->setGeometry(rect());
}

namespace {

// A starter question: a card at least 44 high holding the sparkle and the question's whole text,
// wrapped; pressed anywhere, it asks.
class OrvikaStarter : public kit::DashPressable
{
public:
    OrvikaStarter(const QString &text, std::function<void()> onTap)
    {
        setMinimumHeight(44);
        setSemanticLabel(text);
        setAccessibleName(text);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(10);
        auto *icon = new design::VeltoIcon(QStringLiteral("sparkles"), 16, this);
        row->addWidget(icon, 0, Qt::AlignTop);
        QLabel *words = kit::plainTextLabel(text, design::DashType::bodyMedium(),
                                            design::VeltoColors::of(this).text, this);
        words->setObjectName(QStringLiteral("orvika-starter-text"));
        row->addWidget(words, 1);
        // A press on the icon or the words must reach the card itself. This runs after both are
        // made, as findChildren returns just the children that exist by then.
        for (QWidget *child : findChildren<QWidget *>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        setOnTap(std::move(onTap));
    }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override
    {
        // Keeps the floor of 44 when the height follows from the width: content needing 40 gives
        // 44, wrapped content needing 72 gives 72.
        return std::max(44, layout()->heightForWidth(width));
    }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const kit::DashPressState &state) override
    {
        const design::VeltoColors &c = colors();
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side, because the one-pixel border is drawn centred on the path:
        // a box 100 wide is outlined from 0.5 to 99.5 and is not cut at the edge.
        const QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(box, 8, 8);
        painter.fillPath(path, state.highlighted() ? c.inkSoft : c.surface);
        painter.setPen(QPen(c.border, 1));
        painter.drawPath(path);
        kit::dashFocusRing(painter, box, state, 8, c);
    }
};

} // namespace

QWidget *orvikaWelcome(platform::ProviderContainer &container,
                       std::function<void(const QString &)> ask)
{
    const state::Translator t = container.read(state::tProvider);
    auto *welcome = new QWidget;
    welcome->setObjectName(QStringLiteral("orvika-welcome"));
    auto *column = new QVBoxLayout(welcome);
    column->setContentsMargins(0, 24, 0, 0);
    column->setSpacing(10);
    QLabel *title = orvikaText(orvikaT(t, "orvika.welcomeTitle"), design::DashType::paneTitle());
    kit::dashHeading(title);
    column->addWidget(title);
    column->addWidget(
        orvikaText(orvikaT(t, "orvika.welcomeBody"), design::DashType::body(), OrvikaTone::Muted));
    // Two to a row of equal height from a window 640 wide, one to a row below; each card shows
    // its whole question.
    std::vector<QWidget *> starters;
    for (const char *key : {"topProducts", "branchCompare", "peakHours", "waste"}) {
        // Each key picks both the translation and the object name: waste gives
        // orvika.starters.waste here and orvika-starter-waste below.
        const QString text = t(QStringLiteral("orvika.starters.") + QString::fromLatin1(key));
        // The handler copies ask and the text, since it runs long after this function and its loop
        // variables are gone.
        auto *starter = new OrvikaStarter(text, [ask, text] { ask(text); });
        starter->setObjectName(QStringLiteral("orvika-starter-") + QString::fromLatin1(key));
        starters.push_back(starter);
    }
    auto *grid = new kit::OpsEqualRow(std::move(starters),
                                      [](int window) { return window >= 640 ? 2 : 1; });
    grid->setObjectName(QStringLiteral("orvika-starters"));
    grid->setGap(10);
    column->addWidget(grid);
    return welcome;
}

// Takes no container: nothing here depends on data or language, so it can stand before the
// conversation is read.
QWidget *orvikaThreadSkeleton()
{
    auto *skeleton = new QWidget;
    skeleton->setObjectName(QStringLiteral("orvika-thread-skeleton"));
    auto *column = new QVBoxLayout(skeleton);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new kit::DashSkeleton(280, 22));
    column->addWidget(new kit::DashSkeleton(std::nullopt, 56));
    column->addWidget(new kit::DashSkeleton(std::nullopt, 180, 12));
    return skeleton;
}

} // namespace velto::reports
