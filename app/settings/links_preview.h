// The phone-sized preview beside the links editor: the organisation's links page as the service
// publishes it (not the unsaved edits), with its brand colours kept readable. Every link opens
// through the app's link opener; a target the opener would refuse is drawn as plain text.
#pragma once

#include "settings/data/links.h"

#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace velto::pages {
class FirstFrame;
} // namespace velto::pages

namespace velto::settings {

class LinksPreview : public QWidget
{
public:
    // The width inside the frame from which the page takes its wide layout.
    static constexpr int kWideWidth = 768;

    explicit LinksPreview(QString orgId, QWidget *parent = nullptr);

    // The page's content (null while loading or failed), for tests.
    [[nodiscard]] QWidget *content() const { return m_content; }
    [[nodiscard]] bool wide() const { return m_builtWide.value_or(false); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void update();
    void show(QWidget *content);
    [[nodiscard]] QWidget *buildPage(const api::PublicLinksPage &page, bool wide);
    [[nodiscard]] QWidget *buildButtons(const api::PublicLinksPage &page, bool wide,
                                        const QString &accent);
    [[nodiscard]] QWidget *buildSocials(const api::PublicLinksPage &page, const QString &accent);
    [[nodiscard]] QWidget *buildVisit(const api::PublicLinksPage &page, const QString &accent);
    [[nodiscard]] QWidget *linkFace(const QString &href, QWidget *face);

    QString m_orgId;
    QWidget *m_frame = nullptr;
    QScrollArea *m_scroll = nullptr;
    QPointer<QWidget> m_content;
    std::optional<bool> m_builtWide;
    std::optional<QString> m_builtShape;
    pages::FirstFrame *m_firstFrame = nullptr;
    platform::widgets::ProviderWatcher m_watcher;
};

} // namespace velto::settings
