#include "shell/sign_in.h"

#include "platform/future.h"
#include "shell/brand.h"
#include "shell/controls.h"
#include "shell/page_fade.h"
#include "shell/router.h"
#include "shell/services.h"

#include "state/authz/gates.h"
#include "state/format/email_text.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"
#include "state/session/state.h"

#include "api/exception.h"
#include "design/icons.h"
#include "design/quiet_turns.h"
#include "design/theme.h"
#include "design/tokens/motion.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/foundation/styled_label.h"
#include "kit/heading_role.h"
#include "kit/icon.h"
#include "kit/stats.h"
#include "kit/toast.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace velto::shell {

namespace d = velto::design;

bool isValidSignInLogin(const QString &text)
{
    // The \z anchor matches at the very end of the text, so a trailing newline is refused, which $
    // would let through. With Unicode properties on, \s also covers white space beyond ASCII, such
    // as a no-break space. An empty text fails on the +, and "platform" passes here although it is
    // no address.
    static const QRegularExpression name(QStringLiteral("\\A[^\\s@]+\\z"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    return state::isEmailAddress(text) || name.match(text).hasMatch();
}

// The breakpoints include their own value: 1023 stays narrow, 1024 gives a panel of 512 with
// margin 48 and headline 36, and 1280 gives 704 with 64 and 48. A narrow result keeps the struct's
// defaults, with brandWidth 0, so the sizes mean something only when wide is true.
SignInLayout signInLayout(double windowWidth)
{
    SignInLayout layout;
    layout.wide = windowWidth >= 1024;
    if (!layout.wide)
        return layout;
    const bool large = windowWidth >= 1280;
    layout.brandWidth = windowWidth * (large ? 0.55 : 0.50);
    layout.brandMargin = large ? 64 : 48;
    layout.headline = large ? 48 : 36;
    return layout;
}

// ---- Fade-up ----------------------------------------------------------------------------------

namespace {
constexpr std::chrono::milliseconds kFadeUp{160};
// The rest before each figure font loads: long enough for the loop to wait once.
constexpr int kFontRestMs = 2;
} // namespace

PageFade *playFadeUp(QWidget *child)
{
    // The 16 ms start below is a tenth of the 160 ms run, so the fade opens at 10% of its time,
    // not at zero.
    PageFade::Style style;
    style.duration = kFadeUp;
    style.curve = d::DashMotion::cubic(0.25, 1.0, 0.5, 1.0);
    style.rise = 6;
    // The first frame is already a frame into the entrance: a first frame of the whole veil
    // would show nothing and hold back the form's first sight by a frame.
    style.firstFrameAt = std::chrono::milliseconds(16);
    return PageFade::play(child, style);
}

// ---- Page -------------------------------------------------------------------------------------

namespace {

// The words of why the session ended, when the user did not end it; none when they did (or
// there was no session to end).
QString signOutReasonKey(const state::SessionNotifier &session)
{
    // Tested before the recorded reason, so a lost write is what the user reads about even when
    // the session also expired or was refused.
    if (session.writeLost())
        return QStringLiteral("shell.writeNotRecorded");
    // No recorded reason counts as Requested, which gives the empty key; buildForm then makes no
    // reason label at all.
    switch (session.lastSignOutReason().value_or(state::SignOutReason::Requested)) {
    case state::SignOutReason::Expired:
    case state::SignOutReason::Unauthorized:
        return QStringLiteral("shell.sessionEnded");
    case state::SignOutReason::OrganisationChanged:
        return QStringLiteral("shell.orgChanged");
    case state::SignOutReason::Requested:
        break;
    }
    // Reached through Requested, and also by a value outside the cases above, so an unknown reason
    // shows nothing rather than a wrong one.
    return {};
}

QLabel *errorLabel(QWidget *parent)
{
    auto *label = kit::styledLabel(QString(), d::DashType::small(),
                                   d::VeltoColors::of(parent).errorText(), parent);
    // The e-mail and password error lines both keep this name, so a lookup by name alone cannot
    // tell them apart; the members can. The failure line is renamed by buildForm.
    label->setObjectName(QStringLiteral("field-error"));
    // A message is shown letter for letter: with the automatic format, a text that looks like
    // markup would be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    // Its line is kept while hidden, so a message showing moves nothing on the form.
    QSizePolicy policy = label->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    label->setSizePolicy(policy);
    label->hide();
    return label;
}

// A wrapped label that keeps its heights for the last few widths it was asked about: a layout pass
// asks several times, taking turns between the widths of the label's minimum, hint and real room,
// and each ask wrapped and shaped the text again.
class WrappedLabel : public QLabel
{
public:
    WrappedLabel(const d::VeltoTextStyle &style, const QColor &color, QWidget *parent)
        : QLabel(parent)
    {
        kit::styleLabel(this, style, color);
        setWordWrap(true);
    }

    [[nodiscard]] int heightForWidth(int width) const override
    {
        // Besides the width, the height follows from these values. They are compared on each ask
        // instead of being cleared by setters, so setText or setFont needs no extra call here, and
        // setting an equal font again keeps the heights.
        const Key key{text(), font(), contentsMargins(), margin(), indent()};
        if (m_key != key) {
            m_key = key;
            // Heights measured for the old text or font must all go together, or a width asked
            // about earlier would return a stale height.
            m_heights.fill({});
        }
        for (const std::optional<Height> &kept : m_heights)
            if (kept && kept->width == width)
                return kept->height;
        const int height = QLabel::heightForWidth(width);
        // The four slots are filled in a ring: a fifth width overwrites slot 0, the oldest. A hit
        // does not move its slot, so the order is that of measuring, not of use.
        m_heights[m_next] = Height{width, height};
        m_next = (m_next + 1) % m_heights.size();
        return height;
    }

private:
    struct Key
    {
        QString text;
        QFont font;
        QMargins margins;
        int margin = 0;
        int indent = 0;
        bool operator==(const Key &) const = default;
    };
    struct Height
    {
        int width = 0;
        int height = 0;
    };
    // Mutable because heightForWidth is const in Qt. It is empty until the first ask, which
    // therefore counts as a change of key.
    mutable std::optional<Key> m_key;
    // An empty slot is told apart from a measured one by the optional, not by a width of 0, which
    // is a width like the others.
    mutable std::array<std::optional<Height>, 4> m_heights;
    mutable std::size_t m_next = 0;
};

// A field with its error line right under it.
QVBoxLayout *fieldBlock(QVBoxLayout *column)
{
    // Made without a parent: addLayout hands it to the column, which then owns it. The widgets put
    // into it still have the form column as their parent widget.
    auto *block = new QVBoxLayout;
    block->setSpacing(4);
    column->addLayout(block);
    return block;
}

} // namespace

// The order in the body matters: applyTexts uses the brand panel and its headline without a null
// check, so build must come first. That first applyTexts call also registers the watches; without
// it the callback given to the watcher would have nothing to react to.
DashSignInPage::DashSignInPage(platform::ProviderContainer &container,
                               const platform::widgets::RouteState &state, QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, container, [this] { applyTexts(); })
    , m_state(state)
{
    setObjectName(QStringLiteral("DashSignInPage"));
    build();
    applyTexts();
}

void DashSignInPage::build()
{
    auto &container = m_watcher.container();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // Brand panel.
    m_brand = new QWidget(this);
    m_brand->setObjectName(QStringLiteral("signin-brand"));
    d::VeltoTheme::setThemeOverride(m_brand, true);
    // A plain child widget paints no background of its own. With this on, the panel is filled with
    // its palette's Window colour, taken from the dark set whatever theme the page has.
    m_brand->setAutoFillBackground(true);
    QPalette brandPalette = m_brand->palette();
    brandPalette.setColor(QPalette::Window, d::VeltoColors::dark().sidebar);
    m_brand->setPalette(brandPalette);
    auto *brandColumn = new QVBoxLayout(m_brand);
    auto *identity = new QHBoxLayout;
    identity->setSpacing(12);
    auto *tile = new QWidget(m_brand);
    tile->setFixedSize(44, 44);
    auto *tileLayout = new QHBoxLayout(tile);
    tileLayout->setContentsMargins(8, 8, 8, 8);
    tileLayout->addWidget(new VeltoSymbol(28, true, tile));
    identity->addWidget(tile);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    const auto &dark = d::VeltoColors::dark();
    // This label and the next carry no object name: applyTexts finds them as the first and second
    // QLabel directly under m_brand. A QLabel given to m_brand before them, or a swap of the two,
    // would put the product name and tagline in the wrong place.
    names->addWidget(
        kit::styledLabel(QString(), d::DashType::bodyStrong(), dark.sidebarText, m_brand));
    names->addWidget(kit::styledLabel(QString(), d::DashType::small(), dark.sidebarMuted, m_brand));
    identity->addLayout(names);
    identity->addStretch(1);
    brandColumn->addLayout(identity);
    brandColumn->addStretch(1);
    m_brandHeadline = new WrappedLabel(d::VeltoType::display(), dark.sidebarText, m_brand);
    m_brandHeadline->setObjectName(QStringLiteral("brand-headline"));
    m_brandHeadline->setMaximumWidth(448);
    brandColumn->addWidget(m_brandHeadline);
    brandColumn->addSpacing(16);
    auto *brandSubtitle = new WrappedLabel(d::DashType::body(), dark.sidebarMuted, m_brand);
    brandSubtitle->setObjectName(QStringLiteral("brand-subtitle"));
    brandSubtitle->setMaximumWidth(448);
    brandColumn->addWidget(brandSubtitle);
    brandColumn->addSpacing(32);
    // The stretch of 6 stands against the 1 of the spacer above the headline, so most of the spare
    // height goes to the orbit and a little pushes the headline down.
    brandColumn->addWidget(new BrandOrbit(container, m_brand), 6);
    brandColumn->addSpacing(32);
    auto *brandCopyright
        = kit::styledLabel(QString(), d::DashType::small(), dark.sidebarMuted, m_brand);
    brandCopyright->setObjectName(QStringLiteral("brand-copyright"));
    brandColumn->addWidget(brandCopyright);
    row->addWidget(m_brand);

    // Form panel.
    m_formPanel = new QWidget(this);
    m_formPanel->setObjectName(QStringLiteral("signin-form"));
    auto *formStack = new QVBoxLayout(m_formPanel);
    formStack->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(m_formPanel);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so its texts wrap instead of running out sideways,
    // where no scroll bar would reach them. When the form is taller than the panel it keeps its
    // height and scrolls.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *scrolled = new QWidget(scroll);
    auto *centre = new QHBoxLayout(scrolled);
    centre->setContentsMargins(16, 40, 16, 40);
    m_column = new QWidget(scrolled);
    // Held at its maximum width in a wider row, and with no alignment set, the column is centred
    // by Qt; below that it shrinks with the panel, less 16 on each side.
    m_column->setMaximumWidth(384);
    m_column->setObjectName(QStringLiteral("signin-column"));
    centre->addWidget(m_column);
    scroll->setWidget(scrolled);
    formStack->addWidget(scroll);

    // Appearance and language in the top-end corner.
    auto *corner = new QWidget(this);
    corner->setObjectName(QStringLiteral("signin-corner"));
    auto *cornerRow = new QHBoxLayout(corner);
    cornerRow->setContentsMargins(0, 0, 0, 0);
    cornerRow->addWidget(new ThemeMenu(container, d::VeltoColors::of(this).textMuted, corner));
    cornerRow->addWidget(new LanguageToggle(container, d::VeltoColors::of(this).textMuted, corner));
    corner->adjustSize();
    // The form panel has the row's only stretch, so it takes all the width that the fixed brand
    // panel leaves, or the whole page when that panel is hidden.
    row->addWidget(m_formPanel, 1);

    // Made with the page, so that the page's first frame already shows it entering.
    buildForm();
}

// Runs once, from build, and needs m_column to exist. Most widgets are made with an empty text
// that applyTexts fills in; those it reaches by object name lose their text if the name changes
// here but not there.
void DashSignInPage::buildForm()
{
    auto &container = m_watcher.container();
    auto *column = new QVBoxLayout(m_column);
    column->setSpacing(12);
    column->addWidget(new ShellWordmark(container, 36, false, std::nullopt, m_column), 0,
                      Qt::AlignHCenter);
    m_heading = kit::styledLabel(QString(), d::DashType::pageTitle(), d::VeltoColors::of(this).text,
                                 m_column);
    m_heading->setObjectName(QStringLiteral("signin-heading"));
    kit::dashHeading(m_heading);
    column->addWidget(m_heading);
    m_subtitle
        = new WrappedLabel(d::DashType::body(), d::VeltoColors::of(this).textMuted, m_column);
    column->addWidget(m_subtitle);
    // Why the session ended when the user did not end it: a write under it lost, the service no
    // longer taking it, or the account now under another organisation.
    if (const QString reasonKey = signOutReasonKey(container.notifier(state::sessionProvider));
        !reasonKey.isEmpty()) {
        const bool lost = container.notifier(state::sessionProvider).writeLost();
        m_reason = kit::styledLabel(QString(), d::DashType::body(),
                                    lost ? d::VeltoColors::of(this).errorText()
                                         : d::VeltoColors::of(this).warning,
                                    m_column);
        m_reason->setObjectName(QStringLiteral("signin-reason"));
        // The key is kept rather than the translated words, so applyTexts can look the reason up
        // again when the language changes.
        m_reason->setProperty("textKey", reasonKey);
        m_reason->setTextFormat(Qt::PlainText);
        m_reason->setWordWrap(true);
        m_reason->setAccessibleDescription(QStringLiteral("alert"));
        column->addWidget(m_reason);
    }

    m_email = new kit::DashTextInput(QString(), m_column);
    m_email->setObjectName(QStringLiteral("signin-email"));
    m_email->setLabelShown(true);
    // The page's own copy of the text. It changes only through this callback, and validate and
    // submit read it rather than asking the field.
    m_email->setOnChanged([this](const QString &text) { m_emailText = text; });
    m_email->setOnSubmitted([this](const QString &) { submit(); });
    // The page opens ready for typing the e-mail address.
    m_email->setAutofocus(true);
    QVBoxLayout *emailBlock = fieldBlock(column);
    emailBlock->addWidget(m_email);
    m_emailError = errorLabel(m_column);
    emailBlock->addWidget(m_emailError);

    m_password = new kit::DashTextInput(QString(), m_column);
    m_password->setObjectName(QStringLiteral("signin-password"));
    m_password->setLabelShown(true);
    m_password->setPlaceholder(QString(8, QChar(0x2022)));
    m_password->setObscure(true);
    m_password->setOnChanged([this](const QString &text) { m_passwordText = text; });
    m_password->setOnSubmitted([this](const QString &) { submit(); });
    auto *eye = new kit::DashIconButton(QStringLiteral("eye"), QString(), m_column);
    eye->setObjectName(QStringLiteral("signin-eye"));
    eye->setVariant(kit::DashButtonVariant::Ghost);
    // The eye flips the flag first, since the obscuring, the icon and the spoken label all derive
    // from it. The label is renewed by applyTexts, which picks "Hide password" while the password
    // is shown.
    eye->setAction([this, eye] {
        m_passwordShown = !m_passwordShown;
        m_password->setObscure(!m_passwordShown);
        eye->setIcon(m_passwordShown ? QStringLiteral("eye-off") : QStringLiteral("eye"));
        applyTexts();
    });
    m_password->setTrailing(eye);
    QVBoxLayout *passwordBlock = fieldBlock(column);
    passwordBlock->addWidget(m_password);
    m_passwordError = errorLabel(m_column);
    passwordBlock->addWidget(m_passwordError);

    m_submit = new kit::DashButton(QString(), m_column);
    m_submit->setObjectName(QStringLiteral("signin-submit"));
    m_submit->setVariant(kit::DashButtonVariant::Primary);
    m_submit->setIcon(QStringLiteral("log-in"));
    m_submit->setExpand(true);
    m_submit->setAction([this] { submit(); });
    column->addWidget(m_submit);
    // A failed sign-in says why here too: a toast goes by unseen.
    m_failure = errorLabel(m_column);
    // Replaces the name errorLabel gave, so this line can be looked up apart from the two field
    // errors. Unlike them it also wraps, as a failure message may be longer than the column.
    m_failure->setObjectName(QStringLiteral("signin-failure"));
    m_failure->setWordWrap(true);
    column->addWidget(m_failure);

    auto *noAccount = kit::styledLabel(QString(), d::DashType::small(),
                                       d::VeltoColors::of(this).textMuted, m_column);
    noAccount->setObjectName(QStringLiteral("signin-no-account"));
    noAccount->setAlignment(Qt::AlignCenter);
    column->addWidget(noAccount);
    auto *signUp = new kit::DashButton(QString(), m_column);
    signUp->setObjectName(QStringLiteral("signin-sign-up"));
    signUp->setVariant(kit::DashButtonVariant::Ghost);
    signUp->setIcon(QStringLiteral("arrow-up-right"));
    // The link is read at the click, not when the page is made. The container is captured by
    // reference, so it has to outlive the button.
    signUp->setAction(
        [&container] { openLink(container, container.read(shellLinksProvider).signup); });
    column->addWidget(signUp, 0, Qt::AlignHCenter);
    m_narrowCopyright = kit::styledLabel(QString(), d::DashType::small(),
                                         d::VeltoColors::of(this).textMuted, m_column);
    m_narrowCopyright->setObjectName(QStringLiteral("signin-copyright"));
    m_narrowCopyright->setAlignment(Qt::AlignCenter);
    column->addWidget(m_narrowCopyright);
    column->addWidget(new DashLegalLinks(container, true, std::nullopt, m_column));
}

// Safe to repeat: it sets texts on existing widgets and makes none. Watching here, instead of just
// reading, is what brings the watcher back to this method on the next change.
void DashSignInPage::applyTexts()
{
    auto &container = m_watcher.container();
    const auto t = m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(copyrightYearProvider);
    const auto text = [&t](const char *key, const char *fallback) {
        return tx(t, QString::fromLatin1(key), QString::fromLatin1(fallback));
    };
    const QString copyright = copyrightLine(container);
    // The form's texts, once it is made.
    if (m_email) {
        m_heading->setText(text("auth.welcome", "Welcome back"));
        m_subtitle->setText(text("auth.signInSubtitle", "Sign in to your account to continue"));
        m_email->setLabel(text("auth.email", "Email address"));
        m_email->setPlaceholder(t(QStringLiteral("auth.emailPlaceholder")));
        m_password->setLabel(text("auth.password", "Password"));
        if (auto *eye = findChild<kit::DashIconButton *>(QStringLiteral("signin-eye")))
            eye->setSemanticLabel(m_passwordShown ? text("auth.hidePassword", "Hide password")
                                                  : text("auth.showPassword", "Show password"));
        m_submit->setLabel(text("auth.signIn", "Sign in"));
        if (auto *label = findChild<QLabel *>(QStringLiteral("signin-no-account")))
            label->setText(text("signup.noAccount", "No account?"));
        if (auto *button = findChild<kit::DashButton *>(QStringLiteral("signin-sign-up")))
            button->setLabel(text("signup.signUpFree", "Sign up free"));
        m_narrowCopyright->setText(copyright);
        if (m_reason)
            m_reason->setText(t(m_reason->property("textKey").toString()));
    }
    if (auto *label = m_brand->findChild<QLabel *>(QStringLiteral("brand-copyright")))
        label->setText(copyright);
    m_brandHeadline->setText(text("auth.welcome", "Welcome back"));
    if (auto *label = m_brand->findChild<QLabel *>(QStringLiteral("brand-subtitle")))
        label->setText(text("auth.signInSubtitle", "Sign in to your account to continue"));
    const auto labels = m_brand->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    if (labels.size() >= 2) {
        labels[0]->setText(text("app.name", "Velto"));
        labels[1]->setText(text("app.tagline", "Coffee Shop Management"));
    }
    // Must come before relayout, which reads the direction to choose the corner for the appearance
    // and language controls.
    setLayoutDirection(t.textDirection());
    relayout();
}

void DashSignInPage::relayout()
{
    // The breakpoints go by the window, not by the page, which may be narrower than the window
    // that holds it.
    const double windowWidth = window() != nullptr ? window()->width() : width();
    m_layout = signInLayout(windowWidth);
    // The panel takes its width, margins and headline size before it shows: showing lays it out,
    // which would otherwise measure it (and load the headline's font) at its old size first.
    if (m_layout.wide) {
        // Half widths are rounded away from zero: a window of 1279 gives 639.5, so the panel is
        // 640 wide. It is a fixed width, so the row neither stretches nor squeezes the panel.
        m_brand->setFixedWidth(int(std::lround(m_layout.brandWidth)));
        m_brand->layout()->setContentsMargins(m_layout.brandMargin, m_layout.brandMargin,
                                              m_layout.brandMargin, m_layout.brandMargin);
        QFont font = d::VeltoType::display().withSize(m_layout.headline).withHeight(1.15).font();
        m_brandHeadline->setFont(font);
    }
    m_brand->setVisible(m_layout.wide);
    if (m_email) {
        m_narrowCopyright->setVisible(!m_layout.wide);
        // Leading is the side where reading starts, so beside the panel the heading stands left in
        // a left-to-right language and right in a right-to-left one.
        const Qt::Alignment align = m_layout.wide ? Qt::AlignLeading : Qt::AlignHCenter;
        m_heading->setAlignment(align);
        m_subtitle->setAlignment(align);
    }
    if (auto *corner = findChild<QWidget *>(QStringLiteral("signin-corner"))) {
        // The form panel holds the end side of the page: its top-end corner is the page's.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // With a page 1280 wide and controls 80 wide, x is 1280 - 16 - 80 = 1184. From right to
        // left the row is mirrored and the form panel is on the left, so x is 16.
        const int x = rtl ? 16 : width() - 16 - corner->width();
        corner->move(x, 16);
        corner->raise();
    }
}

// The row follows a resize by itself, but the floating corner and the wide or narrow choice do
// not, so they are worked out again here.
void DashSignInPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void DashSignInPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The page may have been put into another window since the constructor measured it, so the
    // width is taken again before the first paint.
    relayout();
    // The brand panel relayout shows comes back into the row only on a posted layout request,
    // which the window's first paint can come before: laid out now, that frame is the page's.
    layout()->activate();
    // exchange returns the old value, so the entrance plays on the first show only; hiding and
    // showing the page again does not repeat it.
    if (!std::exchange(m_entered, true))
        playFadeUp(m_column);
}

void DashSignInPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), d::VeltoColors::of(this).canvas);
    if (m_layout.wide) {
        const auto &dark = d::VeltoColors::dark();
        const int edge = layoutDirection() == Qt::RightToLeft ? width() - m_brand->width()
                                                              : m_brand->width() - 1;
        painter.fillRect(QRect(edge, 0, 1, height()), dark.border);
    }
}

// Checks both fields before answering, so one press shows both problems. It writes the message,
// its visibility and the field's invalid mark in both directions, which also clears what an
// earlier press left behind.
bool DashSignInPage::validate()
{
    const auto t = m_watcher.container().read(state::tProvider);
    const QString required
        = tx(t, QStringLiteral("common.requiredField"), QStringLiteral("This field is required"));
    QString emailProblem;
    // Emptiness comes first: an empty text would also fail the login check and be called invalid
    // rather than missing.
    if (m_emailText.isEmpty())
        emailProblem = required;
    else if (!isValidSignInLogin(m_emailText))
        emailProblem = tx(t, QStringLiteral("auth.errors.invalidEmail"),
                          QStringLiteral("Enter a valid email"));
    // Only emptiness is checked. The password is not trimmed, so one made of spaces passes and is
    // sent as typed.
    const QString passwordProblem = m_passwordText.isEmpty() ? required : QString();
    m_emailError->setText(emailProblem);
    m_emailError->setVisible(!emailProblem.isEmpty());
    m_email->setInvalid(!emailProblem.isEmpty());
    m_passwordError->setText(passwordProblem);
    m_passwordError->setVisible(!passwordProblem.isEmpty());
    m_password->setInvalid(!passwordProblem.isEmpty());
    return emailProblem.isEmpty() && passwordProblem.isEmpty();
}

void DashSignInPage::submit()
{
    // The return key in either field and the button all end up here. The busy test stands before
    // validate, so a second press during a request neither sends again nor touches the error
    // lines.
    if (!m_email || m_busy || !validate())
        return;
    const auto returnPath = safeReturnPath(m_state.location.queryValue(QStringLiteral("redirect")));
    // Set before run is called: a QCoro task starts at once and goes on to its first real wait.
    // Were the sign-in to fail without waiting, run would clear the flag inside this call, and
    // setting it afterwards would lock the form.
    m_busy = true;
    m_submit->setLoading(true);
    m_failure->hide();
    // The coroutine gets its own copies of the texts and a guarded pointer, so it needs nothing
    // from the page after this. The container is a plain pointer and must outlive the request.
    platform::runDetached(run(QPointer<DashSignInPage>(this), &m_watcher.container(), m_emailText,
                              m_passwordText, returnPath),
                          "sign in");
    // The thread waits for the answer: the first page's figures load their fonts now, on the
    // thread that draws them, rather than in the turn that builds that page. One size a wake-up,
    // each after a rest: all of them at once held the thread 12 ms, the answer's turn on behind.
    prepareFigureFonts(
        m_watcher.container().read(state::formatProvider).fmtMoney(state::Piastres(123456789))
            + QStringLiteral(" 0123456789%"),
        kit::dashFigureFontSizes());
}

void DashSignInPage::prepareFigureFonts(QString sample, std::vector<double> sizes)
{
    // A size whose turn comes late (the answer came and the first page is building) waits for
    // the next quiet turn rather than lengthening that build.
    design::inQuietTurns(this, kFontRestMs,
                         [sample = std::move(sample), sizes = std::move(sizes)]() mutable {
                             // Covers a call with no sizes, where front would be undefined.
                             // Otherwise each turn takes one size off the front and returns
                             // whether some are left: three sizes give true, true, false.
                             if (sizes.empty())
                                 return false;
                             kit::dashPrepareFigureFont(sample, sizes.front());
                             sizes.erase(sizes.begin());
                             return !sizes.empty();
                         });
}

// Static, so that no member is reached through a page deleted during the wait; the page is used
// only through self, and only after a null check.
QCoro::Task<void> DashSignInPage::run(QPointer<DashSignInPage> self,
                                      platform::ProviderContainer *container, QString email,
                                      QString password, std::optional<QString> returnPath)
{
    // Where to tell a failure when the page itself is gone by then (the sign-in page made anew).
    const QPointer<QWidget> window = self ? self->window() : nullptr;
    // Kept until after the try block, so that the busy state and the message are dealt with in one
    // place whatever was thrown.
    std::exception_ptr failure;
    try {
        auto &session = container->notifier(state::sessionProvider);
        (void)co_await session.signIn(std::move(email), std::move(password));
    } catch (...) {
        failure = std::current_exception();
    }
    // With the page gone, a success ends here without touching the router, and a failure goes on
    // only if there is still a window to show it in. No wait follows this point, so the state of
    // self found here holds for the steps below.
    if (!self && (!failure || !window))
        co_return;
    if (!failure) {
        // The busy state stays: the page is left. Another user than the last one starts at home.
        const bool home = container->notifier(state::sessionProvider).signedInAsAnother();
        // With a return path of "/orders", the same user as before lands there, while another user
        // gets "/" and the path is dropped. Without a path both get "/".
        container->read(dashRouterProvider)
            ->go(home ? QStringLiteral("/") : returnPath.value_or(QStringLiteral("/")));
        co_return;
    }
    // The form is released before the message is worked out, so the user can try again as soon as
    // it shows.
    if (self) {
        self->m_busy = false;
        self->m_submit->setLoading(false);
    }
    // Read after the wait, so the message is in the language set now, not the one at the time of
    // the press.
    const auto t = container->read(state::tProvider);
    QString message;
    try {
        // Thrown again only to sort it by type. A status of 401 means the login was refused and
        // gets its own wording; other API errors and other exceptions share the general message.
        std::rethrow_exception(failure);
    } catch (const api::ApiException &error) {
        message = error.status() == 401 ? tx(t, QStringLiteral("auth.errors.invalid"),
                                             QStringLiteral("Invalid credentials"))
                                        : state::errorMessage(failure, t);
    } catch (...) {
        message = state::errorMessage(failure, t);
    }
    if (!self) {
        kit::DashToast::error(window, message);
        co_return;
    }
    // This line stays until a later submit passes validate and hides it; a press stopped by a
    // field error leaves it showing.
    self->m_failure->setText(message);
    self->m_failure->show();
    kit::DashToast::error(self, message);
}

} // namespace velto::shell
