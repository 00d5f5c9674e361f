// The baseline: a minimal Qt window that says "painted" once its first frame is drawn, then quits.
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdio>

namespace {

class Window : public QLabel
{
public:
    Window()
        : QLabel(QStringLiteral("Velto"))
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
    Window window;
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
