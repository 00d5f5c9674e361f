// The baseline: a minimal Qt window that says "painted" once its first frame is drawn, then quits.
// With VELTO_BENCH_LANGUAGE=ar it draws its texts in Arabic, right to left, as the app's first
// screen speaks that language (one Arabic word costs no measurable time over a Latin one). With
// VELTO_BENCH_FORM=1 the window shows what the sign-in form does: three labels, two line edits and
// a button, in Qt's default font. With VELTO_BENCH_FORM=styled it shows every text the sign-in
// page's first frame draws, each in the face, size and weight the page draws it in (the bundled
// sans faces and the icon font, registered from mapped files as the app registers them from its
// own bytes), in plain Qt widgets.
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr auto kSayPainted = QEvent::Type(QEvent::User + 1);

class Window : public QLabel
{
public:
    explicit Window(const QString &text)
        : QLabel(text)
    {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        if (std::exchange(m_done, true))
            return;
        // As the app's probe: once this frame is out, ahead of anything else queued.
        QCoreApplication::postEvent(this, new QEvent(kSayPainted), Qt::HighEventPriority);
    }
    void customEvent(QEvent *event) override
    {
        if (event->type() != kSayPainted)
            return;
        std::puts("painted");
        std::fflush(stdout);
        QApplication::quit();
    }

private:
    bool m_done = false;
};

QString text(bool arabic, const char *english, const char *inArabic)
{
    return arabic ? QString::fromUtf8(inArabic) : QString::fromUtf8(english);
}

void addPlainForm(Window &window, bool arabic)
{
    window.setAlignment(Qt::AlignTop | Qt::AlignLeading);
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(400, 120, 400, 120);
    column->addWidget(new QLabel(text(arabic, "Welcome back", "مرحبًا بعودتك")));
    column->addWidget(new QLabel(text(arabic, "Email address", "البريد الإلكتروني")));
    auto *email = new QLineEdit;
    email->setPlaceholderText(QStringLiteral("you@yourcafe.com"));
    column->addWidget(email);
    column->addWidget(new QLabel(text(arabic, "Password", "كلمة المرور")));
    auto *password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    column->addWidget(password);
    column->addWidget(new QPushButton(text(arabic, "Sign in", "تسجيل الدخول")));
    column->addStretch(1);
}

// The font files stay mapped for the process, as the app's own bytes do.
std::vector<std::unique_ptr<QFile>> g_fontFiles;

bool registerFont(const QString &path)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return false;
    const uchar *bytes = file->map(0, file->size());
    if (!bytes)
        return false;
    const int id = QFontDatabase::addApplicationFontFromData(
        QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), file->size()));
    g_fontFiles.push_back(std::move(file));
    return id >= 0;
}

bool registerPageFonts()
{
    const QDir programs(QCoreApplication::applicationDirPath());
    const QDir sans(programs.absoluteFilePath(QStringLiteral(VELTO_BENCH_SANS_FONTS_DIR)));
    bool ok = true;
    for (const char *face : {"Regular", "Medium", "SemiBold", "Bold"})
        ok = registerFont(sans.absoluteFilePath(
                 QStringLiteral("IBMPlexSansArabic-%1.ttf").arg(QLatin1String(face))))
             && ok;
    return registerFont(programs.absoluteFilePath(QStringLiteral(VELTO_BENCH_ICON_FONT))) && ok;
}

QFont sans(int weight, int pixels)
{
    QFont font(QStringLiteral("IBM Plex Sans Arabic"));
    font.setPixelSize(pixels);
    font.setWeight(QFont::Weight(weight));
    return font;
}

QLabel *label(const QString &words, const QFont &font)
{
    auto *label = new QLabel(words);
    label->setFont(font);
    return label;
}

// An icon of the page: one glyph of the icon font at the page's icon size.
QLabel *icon(char16_t codepoint)
{
    QFont font(QStringLiteral("lucide"));
    font.setPixelSize(16);
    return label(QString(QChar(codepoint)), font);
}

QWidget *brandPanel(bool arabic)
{
    auto *panel = new QWidget;
    panel->setFixedWidth(704);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(64, 64, 64, 64);
    column->addWidget(label(text(arabic, "Velto", "فيلتو"), sans(600, 14)));
    column->addWidget(
        label(text(arabic, "Coffee Shop Management", "إدارة المقاهي"), sans(400, 12)));
    column->addStretch(1);
    column->addWidget(label(text(arabic, "Welcome back", "مرحبًا بعودتك"), sans(700, 48)));
    column->addWidget(
        label(text(arabic, "Sign in to your account to continue", "سجّل الدخول إلى حسابك للمتابعة"),
              sans(400, 14)));
    column->addStretch(2);
    column->addWidget(label(
        text(arabic, "© 2026 Velto. All rights reserved.", "© ٢٠٢٦ فيلتو. جميع الحقوق محفوظة."),
        sans(400, 12)));
    return panel;
}

QPushButton *button(const QString &words)
{
    auto *button = new QPushButton(words);
    button->setFont(sans(500, 14));
    return button;
}

QWidget *formPanel(bool arabic)
{
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(104, 40, 104, 40);
    auto *corner = new QHBoxLayout;
    corner->addStretch(1);
    corner->addWidget(icon(0xe11d));
    corner->addWidget(label(arabic ? QStringLiteral("EN") : QStringLiteral("ع"), sans(600, 12)));
    column->addLayout(corner);
    // The wordmark: the name alone in English; in Arabic beside the symbol, in a heading face.
    column->addWidget(arabic ? label(QString::fromUtf8("فيلتو"), sans(700, 30))
                             : label(QStringLiteral("velto"), sans(600, 28)),
                      0, Qt::AlignHCenter);
    column->addWidget(label(text(arabic, "Welcome back", "مرحبًا بعودتك"), sans(700, 28)));
    column->addWidget(
        label(text(arabic, "Sign in to your account to continue", "سجّل الدخول إلى حسابك للمتابعة"),
              sans(400, 14)));
    column->addWidget(label(text(arabic, "Email address", "البريد الإلكتروني"), sans(500, 14)));
    auto *email = new QLineEdit;
    email->setFont(sans(400, 14));
    email->setPlaceholderText(QStringLiteral("you@yourcafe.com"));
    column->addWidget(email);
    column->addWidget(label(text(arabic, "Password", "كلمة المرور"), sans(500, 14)));
    auto *passwordRow = new QHBoxLayout;
    auto *password = new QLineEdit;
    password->setFont(sans(400, 14));
    password->setEchoMode(QLineEdit::Password);
    password->setPlaceholderText(QString(8, QChar(0x2022)));
    passwordRow->addWidget(password);
    passwordRow->addWidget(icon(0xe0ba));
    column->addLayout(passwordRow);
    auto *submitRow = new QHBoxLayout;
    submitRow->addWidget(icon(0xe10d));
    submitRow->addWidget(button(text(arabic, "Sign in", "تسجيل الدخول")), 1);
    column->addLayout(submitRow);
    column->addWidget(label(text(arabic, "No account?", "ليس لديك حساب؟"), sans(400, 12)), 0,
                      Qt::AlignHCenter);
    auto *signUpRow = new QHBoxLayout;
    signUpRow->addStretch(1);
    signUpRow->addWidget(icon(0xe04d));
    signUpRow->addWidget(button(text(arabic, "Sign up free", "سجّل مجانًا")));
    signUpRow->addStretch(1);
    column->addLayout(signUpRow);
    auto *legal = new QHBoxLayout;
    legal->addStretch(1);
    for (const QString &words : {text(arabic, "Privacy", "الخصوصية"), QStringLiteral("·"),
                                 text(arabic, "Terms", "الشروط")})
        legal->addWidget(label(words, sans(400, 12)));
    legal->addStretch(1);
    column->addLayout(legal);
    column->addStretch(1);
    return panel;
}

void addStyledPage(Window &window, bool arabic)
{
    auto *row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(brandPanel(arabic));
    row->addWidget(formPanel(arabic), 1);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool arabic = qEnvironmentVariable("VELTO_BENCH_LANGUAGE") == QLatin1String("ar");
    if (arabic)
        QApplication::setLayoutDirection(Qt::RightToLeft);
    const QString form = qEnvironmentVariable("VELTO_BENCH_FORM");
    const bool styled = form == QLatin1String("styled");
    if (styled) {
        if (!registerPageFonts()) {
            std::fputs("minimal window: cannot register the page's fonts\n", stderr);
            return 1;
        }
        QApplication::setFont(sans(400, 14));
    }
    Window window(styled ? QString() : text(arabic, "Velto", "فيلتو"));
    window.resize(1280, 800);
    if (styled)
        addStyledPage(window, arabic);
    else if (form == QLatin1String("1"))
        addPlainForm(window, arabic);
    window.show();
    return app.exec();
}
