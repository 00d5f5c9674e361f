/*
 * Tests how reduced motion is decided, first from desktop settings files and then from an explicit
 * override. Each settings case gets its own temporary config folder and environment, so the cases
 * can't affect one another. The override is static state shared by the whole process.
 */
#include "design/tokens/motion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velto::design;

namespace {

// Makes the missing parent folders first, since QFile won't create them. The file is closed on
// return, so its content is written out before anything reads it.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

TEST(Motion, ReadsTheDesktopAnimationSwitch)
{
    struct Row
    {
        const char *name;
        const char *desktop;
        const char *file;
        const char *content;
        bool reduced;
    };
    // Only a factor of exactly 0 reads as reduced: 0.5 still animates.
    const Row rows[] = {
        {"no settings", "GNOME", nullptr, nullptr, false},
        {"gtk off", "GNOME", "gtk-3.0/settings.ini", "[Settings]\ngtk-enable-animations=false\n",
         true},
        {"gtk 0", "XFCE", "gtk-3.0/settings.ini", "[Settings]\ngtk-enable-animations=0\n", true},
        {"gtk on", "GNOME", "gtk-3.0/settings.ini", "[Settings]\ngtk-enable-animations=true\n",
         false},
        {"gtk4 wins", "GNOME", "gtk-4.0/settings.ini", "[Settings]\ngtk-enable-animations=false\n",
         true},
        {"kde factor 0", "KDE", "kdeglobals", "[KDE]\nAnimationDurationFactor=0\n", true},
        {"kde slow", "KDE", "kdeglobals", "[KDE]\nAnimationDurationFactor=0.5\n", false},
        // KDE's file is read only on KDE.
        {"kde file elsewhere", "GNOME", "kdeglobals", "[KDE]\nAnimationDurationFactor=0\n", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        if (row.file)
            writeFile(dir.path() + "/" + row.file, row.content);
        // Starts empty and holds just these two variables, so nothing is copied in from the
        // process's own environment.
        QProcessEnvironment environment;
        environment.insert("XDG_CONFIG_HOME", dir.path());
        environment.insert("XDG_CURRENT_DESKTOP", row.desktop);
        EXPECT_EQ(dashPlatformReducedMotion(environment), row.reduced);
    }
}

TEST(Motion, OverrideWinsOverThePlatform)
{
    DashMotion::setReduced(true);
    EXPECT_TRUE(DashMotion::reduced());
    // Reduced motion turns any duration into 0, so 320 ms becomes 0; otherwise it passes through
    // unchanged.
    EXPECT_EQ(DashMotion::of(std::chrono::milliseconds(320)).count(), 0);
    // Also leaves the shared switch off for tests that run later in this process.
    DashMotion::setReduced(false);
    EXPECT_FALSE(DashMotion::reduced());
    EXPECT_EQ(DashMotion::of(std::chrono::milliseconds(320)).count(), 320);
}
