/*
 * Builds the appearance page as a column of list cards: theme and language, the signed-in account,
 * then the legal links and the version. The constructor makes the lasting frame; rebuild() empties
 * the body and refills it from the watched providers. The theme and language controls write to
 * their notifiers, and the watcher's callback runs rebuild() again, so the providers hold the
 * choice. A resize also rebuilds when the window crosses the width that decides between labelled
 * and icon-only theme segments.
 */
#include "settings/appearance_page.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/foundation/press.h"
#include "kit/foundation/styled_label.h"
#include "kit/page.h"
#include "kit/select.h"
#include "kit/tinted_box.h"
#include "platform/future.h"
#include "shell/services.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/session/state.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace velto::settings {

namespace {

constexpr int kSectionGap = 32;

// One theme choice: its value, its translation key with an English fallback, and its icon name.
struct ThemeRow
{
    shell::ThemePref pref;
    const char *key;
    const char *fallback;
    const char *icon;
};
// Both forms of the theme control and themeIcon() walk this table. A theme needs a row here to be
// offered, and the row order is the segment order.
constexpr ThemeRow kThemes[] = {{shell::ThemePref::Light, "theme.light", "Light", "sun"},
                                {shell::ThemePref::Dark, "theme.dark", "Dark", "moon"},
                                {shell::ThemePref::System, "theme.system", "System", "monitor"}};

// Translates a key, passing the fallback as the default value. The key is read as Latin-1 and the
// fallback as UTF-8, so only the fallback may hold other letters.
QString textOf(const state::Translator &t, const char *key, const char *fallback)
{
    state::TranslateOptions options;
    options.defaultValue = QString::fromUtf8(fallback);
    return t(QString::fromLatin1(key), options);
}

// A 36-point round or square tile with centred text.
class TextTile : public QWidget
{
public:
    TextTile(QString text, bool round, QWidget *parent)
        : QWidget(parent)
        , m_text(std::move(text))
        , m_round(round)
    {
        setFixedSize(36, 36);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The colours are looked up at each paint and not stored, so a repaint after a theme
        // change uses the new ones.
        const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        if (m_round)
            shape.addEllipse(QRectF(rect()));
        else
            shape.addRoundedRect(QRectF(rect()), 10, 10);
        // The sunken fill: the list card is itself the surface colour, where that would not show.
        painter.fillPath(shape, m_round ? c.surfaceMuted : c.accent);
        painter.setFont(m_round ? design::DashType::smallMedium().font()
                                : design::DashType::bodyStrong().font());
        painter.setPen(m_round ? c.text : c.onAccent);
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    // Picks the shape, fill, font and text colour together: round for the account's initials,
    // square for the app's letter.
    bool m_round;
};

// One icon-only theme segment: the accent behind the current one, the selection fill under the
// pointer, a focus ring while focused.
class GlyphSegment : public kit::DashPressable
{
public:
    GlyphSegment(QString icon, bool current, QWidget *parent)
        : kit::DashPressable(parent)
        , m_icon(std::move(icon))
        , m_current(current)
    {
        // Three segments of 40 by 38 inside margins of 3 make 126 by 44, which matches the fixed
        // height of the box in glyphSegments(). Change one and the other has to follow.
        setFixedSize(40, 38);
        setFocusPolicy(Qt::StrongFocus);
        // Painting goes by m_current; this passes the same fact on to the base class.
        setSelected(current);
    }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const kit::DashPressState &state) override
    {
        const design::VeltoColors &c = colors();
        QPainterPath shape;
        shape.addRoundedRect(rect, 7, 7);
        // The current segment is tested first, so its accent fill stays as it is while the pointer
        // is over it.
        if (m_current)
            painter.fillPath(shape, c.accent);
        else if (state.highlighted())
            painter.fillPath(shape, c.inkSoft);
        // The icon is a 16-unit square around the centre: on a 40 by 38 face at the origin the
        // centre is (20, 19) and the icon starts at (12, 11).
        design::paintVeltoIcon(
            painter, QRectF(rect.center().x() - 8, rect.center().y() - 8, 16, 16), m_icon,
            m_current ? c.onAccent : c.textMuted, c.canvas, layoutDirection() == Qt::RightToLeft);
        // Painted last, so that neither the fill nor the icon covers the ring.
        kit::dashFocusRing(painter, rect, state, 7, c);
    }

private:
    QString m_icon;
    bool m_current;
};

// The icon-only theme choice of narrow windows.
QWidget *glyphSegments(platform::ProviderContainer &container, shell::ThemePref current,
                       const state::Translator &t, QWidget *parent)
{
    // The box of the icon-only segments: 44 high, corners of 10, in the sunken fill as the
    // initials': a surface fill would not show on the card.
    auto *box = new kit::DashPaintedBox([](const design::VeltoColors &c) { return c.surfaceMuted; },
                                        nullptr, 10, parent);
    box->setObjectName(QStringLiteral("app-theme-glyphs"));
    box->setAccessibleName(textOf(t, "settings.themeHint", "Theme"));
    box->setFixedHeight(44);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(0);
    // Holds the box at its layout's size hint, so the row cannot stretch it and leave a gap beside
    // the segments.
    row->setSizeConstraint(QLayout::SetFixedSize);
    for (const auto &theme : kThemes) {
        auto *segment
            = new GlyphSegment(QString::fromLatin1(theme.icon), theme.pref == current, box);
        // The segment shows no text, so the theme's name is given here for assistive tools.
        segment->setSemanticLabel(textOf(t, theme.key, theme.fallback));
        segment->setProperty("themeIcon", QString::fromLatin1(theme.icon));
        // The handler copies its own theme but holds the container by reference, so the container
        // has to outlive the segment. The write runs detached: the tap returns at once.
        segment->setOnTap([&container, pref = theme.pref] {
            platform::runDetached(container.notifier(shell::themePrefProvider).set(pref),
                                  "set the theme");
        });
        row->addWidget(segment);
    }
    return box;
}

// A row of a list card: a leading icon or tile, a title over an optional subtitle, and a control
// or text at the end.
QWidget *settingRow(const QString &objectName, QWidget *leading, const QString &title,
                    const QString &subtitle, QWidget *trailing, QWidget *parent)
{
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
    auto *row = new QWidget(parent);
    row->setObjectName(objectName);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    if (leading) {
        leading->setParent(row);
        layout->addWidget(leading, 0, Qt::AlignVCenter);
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *titleLabel = kit::styledLabel(title, design::DashType::bodyMedium(), c.text, row);
    // Titles and subtitles can hold a user's name or email. Plain text stops Qt from reading
    // markup in them, so "<b>Mona</b>" appears exactly as stored.
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setObjectName(QStringLiteral("row-title"));
    kit::dashKeepAtStart(titleLabel);
    texts->addWidget(titleLabel);
    // An empty subtitle makes no label, so no blank line or spacing is left under the title.
    if (!subtitle.isEmpty()) {
        QLabel *sub = kit::styledLabel(subtitle, design::DashType::small(), c.textMuted, row);
        sub->setTextFormat(Qt::PlainText);
        sub->setObjectName(QStringLiteral("row-subtitle"));
        kit::dashKeepAtStart(sub);
        texts->addWidget(sub);
    }
    // The texts take all the spare width, which pushes the trailing control to the end of the row.
    layout->addLayout(texts, 1);
    if (trailing) {
        trailing->setParent(row);
        layout->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    return row;
}

// Gives the icon that leads the theme row. A value missing from kThemes gets the System icon.
QString themeIcon(shell::ThemePref pref)
{
    for (const auto &theme : kThemes) {
        if (theme.pref == pref)
            return QString::fromLatin1(theme.icon);
    }
    return QStringLiteral("monitor");
}

// Stacks a card under an optional heading in one box. The box owns both, so rebuild() removes a
// whole section by deleting one widget.
QWidget *section(const QString &heading, kit::DashListCard *card, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (!heading.isEmpty())
        column->addWidget(new kit::DashSectionHeader(heading, box));
    card->setParent(box);
    column->addWidget(card);
    return box;
}

} // namespace

// The order matters: the body needs its layout and the scaffold its object name before the first
// rebuild(), which reaches for both. The providers are first watched inside that call.
AppearancePage::AppearancePage(QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, [this] { rebuild(); })
{
    m_body = new QWidget;
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSectionGap);
    auto *scaffold
        = new kit::DashPageScaffold({}, m_body, kit::DashPageWidth::Reading, false, this);
    scaffold->setObjectName(QStringLiteral("appearance-scaffold"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);
    rebuild();
}

void AppearancePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // m_builtLabelled records the form chosen by the last build, so resizing on one side of the
    // limit costs no rebuild. The test has to stay the same as the one in rebuild(); if they
    // differed, a resize could rebuild the page each time.
    if (m_builtLabelled != (window()->width() >= kLabelledThemeWidth))
        rebuild();
}

// Reads the watched providers, then replaces every section. No widget inside the body survives a
// call, so pointers to them must not be kept; the scaffold and the body themselves stay.
void AppearancePage::rebuild()
{
    auto &container = m_watcher.container();
    const state::Translator t = m_watcher.watch(state::tProvider);
    const shell::ThemePref pref = m_watcher.watch(shell::themePrefProvider);
    const QString language = m_watcher.watch(state::localeProvider);
    const state::SessionValue session = m_watcher.watch(state::currentSessionProvider);
    const shell::ShellLinks links = m_watcher.watch(shell::shellLinksProvider);
    // Child widgets with no direction of their own inherit this one, so the rows mirror when the
    // language runs right to left.
    setLayoutDirection(t.textDirection());
    // The title and description are the route's own keys ("nav.*"), so the rail, the palette and
    // the page name it with one text.
    if (auto *scaffold
        = findChild<kit::DashPageScaffold *>(QStringLiteral("appearance-scaffold"))) {
        scaffold->setTitle(textOf(t, "nav.appearance", "Appearance"));
        scaffold->setSubtitle(textOf(t, "nav.appearanceDesc", ""));
    }

    // The cast relies on the constructor having given the body a QVBoxLayout.
    auto *column = static_cast<QVBoxLayout *>(m_body->layout());
    // takeAt() passes ownership of the layout item to the caller but leaves the widget with its
    // parent, so both are deleted here. It returns null once the column is empty, which ends the
    // loop.
    while (QLayoutItem *item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();

    auto *first = new kit::DashListCard;
    const bool labelled = window()->width() >= kLabelledThemeWidth;
    m_builtLabelled = labelled;
    QWidget *themeControl = nullptr;
    if (labelled) {
        std::vector<kit::DashOption> options;
        for (const auto &theme : kThemes) {
            // The theme's enum value, as an int, identifies the option. setValue() and the change
            // handler below use the same int, and the handler casts it back to a ThemePref.
            kit::DashOption option
                = kit::dashOption(int(theme.pref), textOf(t, theme.key, theme.fallback));
            option.icon = QString::fromLatin1(theme.icon);
            options.push_back(std::move(option));
        }
        auto *segmented = new kit::DashSegmentedControl(std::move(options));
        segmented->setObjectName(QStringLiteral("app-theme-control"));
        segmented->setLabel(textOf(t, "settings.themeHint", "Theme"));
        segmented->setValue(int(pref));
        segmented->setOnChanged([&container](const QVariant &value) {
            platform::runDetached(
                container.notifier(shell::themePrefProvider).set(shell::ThemePref(value.toInt())),
                "set the theme");
        });
        themeControl = segmented;
    } else {
        themeControl = glyphSegments(container, pref, t, first);
    }
    first->addRow(settingRow(QStringLiteral("app-theme"),
                             new design::VeltoIcon(themeIcon(pref), 18),
                             textOf(t, "settings.themeHint", "Theme"), {}, themeControl, first));
    // Each language is named in its own script and not translated, so readers can find theirs
    // whatever the page is in. The option values are the locale codes stored by the provider.
    auto *languages = new kit::DashSegmentedControl(
        {kit::dashOption(QStringLiteral("en"), QStringLiteral("English")),
         kit::dashOption(QStringLiteral("ar"), QString::fromUtf8("العربية"))});
    languages->setObjectName(QStringLiteral("app-language-control"));
    languages->setLabel(t(QStringLiteral("nav.language")));
    languages->setValue(language);
    languages->setOnChanged([&container](const QVariant &value) {
        platform::runDetached(container.notifier(state::localeProvider).set(value.toString()),
                              "set the language");
    });
    first->addRow(settingRow(QStringLiteral("app-language"),
                             new design::VeltoIcon(QStringLiteral("languages"), 18),
                             t(QStringLiteral("nav.language")), {}, languages, first));
    column->addWidget(section({}, first, m_body));

    // With no session there is no account to describe, and the section is left out.
    if (session) {
        const state::SessionUser &user = session->user;
        auto *account = new kit::DashListCard;
        QWidget *pill = nullptr;
        // An empty role gets no pill. Otherwise the role's own text is the default: "cashier"
        // looks up "roles.cashier" and shows "cashier" if there is no such text.
        if (!user.role.isEmpty()) {
            state::TranslateOptions roleText;
            roleText.defaultValue = user.role;
            pill = new kit::DashStatusPill(t(QStringLiteral("roles.") + user.role, roleText),
                                           design::DashTone::Neutral);
            pill->setObjectName(QStringLiteral("app-account-role"));
        }
        account->addRow(settingRow(
            QStringLiteral("app-account"), new TextTile(state::initials(user.name), true, nullptr),
            user.name, user.email && !user.email->isEmpty() ? *user.email : QString::fromUtf8("—"),
            pill, account));
        column->addWidget(section(textOf(t, "settings.account", "Account"), account, m_body));
    }

    auto *about = new kit::DashListCard;
    // A copy of the privacy link with only its path replaced, so the retention page keeps the same
    // scheme and host.
    QUrl retention = links.privacy;
    retention.setPath(QStringLiteral("/legal/retention"));
    const std::pair<const char *, QUrl> documents[] = {{"legal.privacy", links.privacy},
                                                       {"legal.terms", links.terms},
                                                       {"legal.retention", retention}};
    for (const auto &[key, url] : documents) {
        auto *open = new design::VeltoIcon(QStringLiteral("external-link"), 16);
        open->setColor(c.textFaint);
        QWidget *row = settingRow(QStringLiteral("app-") + QString::fromLatin1(key),
                                  new design::VeltoIcon(QStringLiteral("file-text"), 18),
                                  t(QString::fromLatin1(key)), {}, open, about);
        // The finished row is wrapped in a pressable that takes over its object name. The name is
        // copied before the row's own is cleared, so a lookup finds the pressable and not the row.
        auto *press = new kit::DashPressable(about);
        press->setObjectName(row->objectName());
        row->setObjectName({});
        auto *pressLayout = new QVBoxLayout(press);
        pressLayout->setContentsMargins(0, 0, 0, 0);
        row->setParent(press);
        // The row covers the whole pressable and would get the clicks itself; with this set, they
        // pass through to the pressable beneath.
        row->setAttribute(Qt::WA_TransparentForMouseEvents);
        pressLayout->addWidget(row);
        press->setSemanticLabel(t(QString::fromLatin1(key)));
        // The address is copied into the handler because the documents array is gone once
        // rebuild() returns.
        press->setOnTap([&container, url] { shell::openLink(container, url); });
        about->addRow(press);
    }
    QLabel *version = kit::styledLabel(QStringLiteral("v1.0.0"), design::DashType::mono(),
                                       c.textMuted, nullptr);
    // The tile's letter is the first character of the translated app name, so it changes with the
    // language. An empty legal notice drops the subtitle.
    about->addRow(settingRow(QStringLiteral("app-version"),
                             new TextTile(t(QStringLiteral("app.name")).left(1), false, nullptr),
                             t(QStringLiteral("app.name")), textOf(t, "settings.legalNotice", ""),
                             version, about));
    column->addWidget(section(textOf(t, "settings.about", "About"), about, m_body));
}

} // namespace velto::settings
