// The baseline: a minimal Qt window that says "painted" once its first frame is drawn, then quits.
// With VELTO_BENCH_LANGUAGE=ar it draws the product's name in Arabic, right to left, as the app's
// first screen speaks that language (one Arabic word costs no measurable time over a Latin one).
#include <QApplication>
#include <QLabel>
#include <QTimer>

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
    window.show();
    return app.exec();
}
