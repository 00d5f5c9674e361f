// The baseline: a minimal Qt window that says "painted" once its first frame is drawn, then quits.
// With VELTO_BENCH_LANGUAGE=ar it draws its texts in Arabic, right to left, as the app's first
// screen speaks that language (one Arabic word costs no measurable time over a Latin one). With
// VELTO_BENCH_FORM=1 the window shows what the sign-in form does: three labels, two line edits and
// a button.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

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
        if (m_done)
            return;
        m_done = true;
        QTimer::singleShot(0, [] {
            std::puts("painted");
            std::fflush(stdout);
            QApplication::quit();
        });
    }

private:
    bool m_done = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool arabic = qEnvironmentVariable("VELTO_BENCH_LANGUAGE") == QLatin1String("ar");
    if (arabic)
        QApplication::setLayoutDirection(Qt::RightToLeft);
    Window window(arabic ? QStringLiteral("فيلتو") : QStringLiteral("Velto"));
    window.resize(1280, 800);
    if (qEnvironmentVariable("VELTO_BENCH_FORM") == QLatin1String("1")) {
        window.setAlignment(Qt::AlignTop | Qt::AlignLeading);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(400, 120, 400, 120);
        const auto text = [arabic](const char *english, const char *inArabic) {
            return arabic ? QString::fromUtf8(inArabic) : QString::fromUtf8(english);
        };
        column->addWidget(new QLabel(text("Welcome back", "مرحبًا بعودتك")));
        column->addWidget(new QLabel(text("Email address", "البريد الإلكتروني")));
        auto *email = new QLineEdit;
        email->setPlaceholderText(text("you@yourcafe.com", "you@yourcafe.com"));
        column->addWidget(email);
        column->addWidget(new QLabel(text("Password", "كلمة المرور")));
        auto *password = new QLineEdit;
        password->setEchoMode(QLineEdit::Password);
        column->addWidget(password);
        column->addWidget(new QPushButton(text("Sign in", "تسجيل الدخول")));
        column->addStretch(1);
    }
    window.show();
    return app.exec();
}
