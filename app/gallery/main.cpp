// The kit gallery: every component of the kit in light and dark, English and Arabic. With
// --shot DIR it writes one PNG per page, theme and language and exits.

#include "gallery/pages.h"

#include "kit/controls.h"
#include "kit/foundation/l10n.h"
#include "kit/select.h"

#include "design/fonts.h"
#include "design/theme.h"
#include "design/tokens/motion.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCommandLineParser>
#include <QDir>
#include <QScrollArea>

namespace {

using namespace velto;

// The window: a bar of switches (page, theme, language) above the page.
class GalleryWindow : public QWidget
{
public:
    // Builds the default page at once, so the window has content even if showPage is not called.
    GalleryWindow()
    {
        resize(1280, 900);
        rebuild();
    }

    // Sets all three choices before a single rebuild, so no mixed state is built in between.
    void showPage(const QString &page, bool dark, bool arabic)
    {
        m_page = page;
        m_dark = dark;
        m_arabic = arabic;
        rebuild();
    }

    // Throws away everything in the window and builds it again from m_page, m_dark and m_arabic,
    // the only state that lasts. The switches just change one of these and ask for another run.
    void rebuild()
    {
        // The theme comes first because pages read colours while they are being built;
        // controlsPage, for one, fixes its icon colour then.
        design::VeltoTheme::setCurrent(m_dark);
        const design::VeltoTheme &theme = design::VeltoTheme::current();
        QApplication::setPalette(theme.palette());
        setPalette(theme.palette());
        setAutoFillBackground(true);
        setLocale(m_arabic ? QLocale(QLocale::Arabic, QLocale::Egypt) : QLocale(QLocale::English));
        setLayoutDirection(m_arabic ? Qt::RightToLeft : Qt::LeftToRight);
        // The old layout has to go too, since Qt does not install a second layout on a widget that
        // has one. On the first run both pointers are null and deleting them does nothing.
        delete m_content;
        delete layout();
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(16, 12, 16, 12);
        m_content = new QWidget(this);
        auto *inner = new QVBoxLayout(m_content);
        inner->setContentsMargins(0, 0, 0, 0);
        auto *bar = new QHBoxLayout;
        std::vector<kit::DashOption> pages;
        for (const QString &name : gallery::galleryPageNames()) {
            kit::DashOption option;
            option.value = name;
            option.label = name;
            pages.push_back(option);
        }
        auto *pageSwitch = new kit::DashSegmentedControl(pages, m_content);
        // The value is set before the handler is attached, so filling in the switch cannot ask for
        // a rebuild.
        pageSwitch->setValue(m_page);
        pageSwitch->setOnChanged([this](const QVariant &v) {
            m_page = v.toString();
            // The rebuild is queued because it deletes m_content and with it the switch whose
            // handler is running now; it must wait until that handler has returned. The other two
            // switches do the same.
            QMetaObject::invokeMethod(
                this, [this] { rebuild(); }, Qt::QueuedConnection);
        });
        auto *themeSwitch = new kit::DashSwitch(m_content);
        themeSwitch->setValue(m_dark);
        themeSwitch->setLabel("Dark");
        themeSwitch->setOnChanged([this](bool dark) {
            m_dark = dark;
            QMetaObject::invokeMethod(
                this, [this] { rebuild(); }, Qt::QueuedConnection);
        });
        auto *languageSwitch = new kit::DashSwitch(m_content);
        languageSwitch->setValue(m_arabic);
        languageSwitch->setLabel("Arabic");
        languageSwitch->setOnChanged([this](bool arabic) {
            m_arabic = arabic;
            QMetaObject::invokeMethod(
                this, [this] { rebuild(); }, Qt::QueuedConnection);
        });
        bar->addWidget(pageSwitch);
        bar->addStretch();
        bar->addWidget(themeSwitch);
        bar->addWidget(languageSwitch);
        inner->addLayout(bar);
        QWidget *page = gallery::buildGalleryPage(m_page, m_arabic, this);
        // These three pages are given the space under the bar directly; all others are put into a
        // scroll area and may be taller than the window.
        if (m_page == "page" || m_page == "overlays" || m_page == "table") {
            inner->addWidget(page, 1);
        } else {
            auto *scroll = new QScrollArea(m_content);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidgetResizable(true);
            scroll->setWidget(page);
            inner->addWidget(scroll, 1);
        }
        column->addWidget(m_content);
        // The kit's texts and formats, with the gallery's rules for the date and cost components;
        // installed once the page is built, so every component below rebuilds with it.
        const QString language = m_arabic ? QStringLiteral("ar") : QStringLiteral("en");
        kit::DashKitLocalizations::install(
            this,
            kit::DashKitLocalizations(kit::DashKitStrings::forLanguage(language),
                                      kit::dashFormatIn(language), gallery::galleryRules(), {}));
    }

private:
    QWidget *m_content = nullptr;
    QString m_page = "controls";
    bool m_dark = false;
    bool m_arabic = false;
};

// Takes each page in two themes and two languages, so ten pages would give forty pictures, with
// names like table-dark-ar.png. The result is the exit code: 0 once at least one picture was
// saved, 1 if none was.
int writeShots(const QString &directory)
{
    QDir().mkpath(directory);
    int written = 0;
    for (const QString &page : gallery::galleryPageNames()) {
        for (bool dark : {false, true}) {
            for (bool arabic : {false, true}) {
                // A new window for each picture, so dialogs and toasts opened for one do not stand
                // in the next.
                GalleryWindow window;
                window.showPage(page, dark, arabic);
                window.QWidget::show();
                // Lets the page be shown and laid out before overlays are opened over it.
                QApplication::processEvents();
                gallery::openGalleryOverlays(page, arabic, &window);
                // One round of events can post further ones, so several rounds run before the
                // picture is taken. The event loop of main is not running in this mode.
                for (int i = 0; i < 5; ++i)
                    QApplication::processEvents();
                const QString file
                    = QStringLiteral("%1/%2-%3-%4.png")
                          .arg(directory, page, dark ? "dark" : "light", arabic ? "ar" : "en");
                if (window.grab().save(file))
                    ++written;
                else
                    qWarning("Cannot write %s", qPrintable(file));
            }
        }
    }
    qInfo("Wrote %d gallery pictures to %s", written, qPrintable(directory));
    return written > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("velto_gallery");
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption shot("shot", "Write every gallery page as a PNG into DIR and exit.", "DIR");
    parser.addOption(shot);
    // Ends the program itself for --help or an unknown option, so nothing below runs then.
    parser.process(app);
    // Fonts need the application object and should be there before the first widget measures text.
    design::ensureVeltoFonts();
    if (parser.isSet(shot)) {
        // Pictures show the settled state: no entrances or spinners mid-turn.
        design::DashMotion::setReduced(true);
        // Returns without app.exec(), which is why writeShots handles events itself.
        return writeShots(parser.value(shot));
    }
    GalleryWindow window;
    window.show();
    return app.exec();
}
