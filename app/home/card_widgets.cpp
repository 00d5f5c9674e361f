/*
 * Builds the small widgets and texts the home cards share. Both label helpers go through styled(),
 * which sets font and ink; they differ in the label they create, a kit label or one that cuts its
 * text to its width. The other functions give the error and empty states their object names, read
 * the router, translator and format from the provider container, and choose the words for failed
 * and saved answers.
 */
#include "home/card_widgets.h"

#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "shell/router.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"

#include "api/exception.h"
#include "platform/widgets/router.h"
#include "state/data/core_providers.h"

#include <QLabel>

namespace velto::home::card_widgets {

namespace {

// Keeps the full text apart from the shown one, since text() holds the cut version once the label
// has been resized.
class ElidedLabel : public QLabel
{
public:
    ElidedLabel(QString full, QWidget *parent)
        : QLabel(parent)
        , m_full(std::move(full))
    {
        // Ignored takes the text's width out of the layout's reckoning, so a long name does not
        // widen its card.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(kit::dashIsolateAgainst(m_full, layoutDirection()));
        kit::dashKeepAtStart(this);
    }
    [[nodiscard]] QSize minimumSizeHint() const override
    {
        // Zero width lets a row shrink below the text's length; the height stays QLabel's own so
        // the line keeps its room.
        return QSize(0, QLabel::minimumSizeHint().height());
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // Cut again from m_full and not from text(), so a label that widens gets its lost words
        // back. The layout direction is read again here too.
        setText(fontMetrics().elidedText(kit::dashIsolateAgainst(m_full, layoutDirection()),
                                         Qt::ElideRight, width()));
    }

private:
    QString m_full;
};

} // namespace

kit::DashWrapLayout *tightWrap(QWidget *owner, int spacing, int lineSpacing)
{
    auto *wrap = new kit::DashWrapLayout(owner, spacing, lineSpacing);
    wrap->setContentsMargins(0, 0, 0, 0);
    return wrap;
}

QLabel *styled(QLabel *label, const design::VeltoTextStyle &style, const QColor &color)
{
    label->setFont(style.font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QLabel *text(const QString &content, const design::VeltoTextStyle &style, const QColor &color,
             QWidget *parent)
{
    return styled(new kit::DashLabel(content, parent), style, color);
}

QLabel *elided(const QString &content, const design::VeltoTextStyle &style, const QColor &color,
               QWidget *parent)
{
    return styled(new ElidedLabel(content, parent), style, color);
}

void go(platform::ProviderContainer &container, const QString &path)
{
    container.read(shell::dashRouterProvider)->go(path);
}

QWidget *errorState(const state::Translator &t, const QString &message, std::function<void()> retry,
                    bool busy)
{
    auto *state = new kit::DashErrorState(message, std::move(retry), busy, false, nullptr,
                                          t(QStringLiteral("common.loadFailed")),
                                          t(QStringLiteral("common.retry")));
    state->setObjectName(QStringLiteral("home-error"));
    return state;
}

QString failureWords(const QString &own, const std::exception_ptr &error,
                     const state::Translator &t)
{
    // Words from clientFailureText win. An error that is no API exception, or one it has no words
    // for, falls through to the card's own.
    if (const auto *failure = api::apiExceptionOf(error))
        if (const std::optional<QString> words = state::clientFailureText(*failure, t))
            return *words;
    return own;
}

QWidget *emptyState(const QString &message)
{
    auto *state = new kit::DashEmptyState(message);
    state->setObjectName(QStringLiteral("home-empty"));
    return state;
}

state::Translator translator(platform::ProviderContainer &container)
{
    return container.read(state::tProvider);
}

std::optional<QString> savedNoteText(const std::optional<state::ReadMark> &savedAt,
                                     const state::Translator &t, const state::DashFormat &format)
{
    // No mark gives no text, which the cards' setSavedNote takes as the order to remove the note.
    if (!savedAt)
        return std::nullopt;
    state::TranslateOptions options;
    const auto instant = std::chrono::time_point_cast<std::chrono::microseconds>(savedAt->at);
    options.args["time"] = format.fmtStamp(state::DateValue(instant)).toStdString();
    return t(savedAt->held ? QStringLiteral("shell.heldCard") : QStringLiteral("shell.savedCard"),
             options);
}
state::DashFormat formatOf(platform::ProviderContainer &container)
{
    return container.read(state::formatProvider);
}

} // namespace velto::home::card_widgets
