/*
 * Makes the text labels shared by the assistant's views and looks up their translations. A label
 * takes its colour from the theme when made and again when its palette or parent changes, while
 * the factory function sets its font and wrapping once.
 */
#include "reports/orvika_widgets.h"

#include "design/tokens/colors.h"

#include <QEvent>

namespace velto::reports {

namespace {

// Keeps a label's tone through theme changes.
class TonedLabel : public QLabel
{
public:
    TonedLabel(const QString &text, OrvikaTone tone, QWidget *parent)
        : QLabel(text, parent)
        , m_tone(tone)
    {
        applyTone();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
            applyTone();
    }

private:
    void applyTone()
    {
        // setPalette sends a palette change back through changeEvent, which calls this method
        // again; the flag ends that loop after one pass.
        if (m_applying)
            return;
        m_applying = true;
        const design::VeltoColors &colors = design::VeltoColors::of(this);
        // Starts from the current palette, so roles other than the text colour keep their values.
        QPalette shown = palette();
        shown.setColor(QPalette::WindowText, m_tone == OrvikaTone::Muted    ? colors.textMuted
                                             : m_tone == OrvikaTone::Danger ? colors.danger
                                                                            : colors.text);
        setPalette(shown);
        m_applying = false;
    }

    OrvikaTone m_tone;
    bool m_applying = false;
};

} // namespace

QLabel *orvikaText(const QString &text, const design::VeltoTextStyle &style, OrvikaTone tone,
                   QWidget *parent)
{
    auto *label = new TonedLabel(text, tone, parent);
    // Questions, answers and titles are the user's and the service's words.
    label->setTextFormat(Qt::PlainText);
    label->setFont(style.font());
    label->setWordWrap(true);
    return label;
}

QString orvikaT(const state::Translator &t, const char *key,
                std::initializer_list<std::pair<const char *, boost::json::value>> args)
{
    state::TranslateOptions options;
    // A name given twice keeps its last value; without arguments the key is looked up with default
    // options.
    for (const auto &[name, value] : args)
        options.args[name] = value;
    return t(QString::fromLatin1(key), options);
}

const design::VeltoTextStyle &orvikaCaption()
{
    return design::VeltoType::labelSm();
}

} // namespace velto::reports
