// The frame a section's pages stand in (the settings rail beside every settings page), and the
// routes of the section: its own pages, and the pages other areas give through a seam
// (shell/section_pages.h), each made inside a frame that marks the entry of its path.
#pragma once

#include "platform/widgets/page_navigator.h"
#include "shell/area.h"
#include "shell/section_pages.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace velto::pages {

// The section's frame around one page. The section's own kind lays out its navigation and calls
// setPageHost with the widget the page is laid in.
class SectionFrame : public QWidget
{
public:
    SectionFrame(QString path, QWidget *parent = nullptr);

    // The page to show; the frame takes it.
    void setPage(QWidget *page);
    // Takes the page of the frame this one replaces: the app builds a route again on a language
    // switch, and a page that follows the language itself keeps its unsaved state and place.
    void adoptPageOf(SectionFrame &previous);

    [[nodiscard]] const QString &path() const { return m_path; }
    // The language the frame was made in.
    [[nodiscard]] const QString &madeInLanguage() const { return m_madeInLanguage; }
    [[nodiscard]] QWidget *page() const { return m_page; }
    // The parent a page is made under, before setPage takes it.
    [[nodiscard]] QWidget *pageHost() const { return m_pageHost; }

protected:
    // The host must have a layout; the page is added to it.
    void setPageHost(QWidget *host);

private:
    QString m_path;
    QString m_madeInLanguage;
    QPointer<QWidget> m_page;
    QWidget *m_pageHost = nullptr;
};

// Whether a page follows a language switch itself (and so keeps what was typed in it), or is made
// again in the new language.
enum class OnLanguage { MakeAgain, KeepPage };

using SectionFrameMaker
    = std::function<SectionFrame *(std::shared_ptr<platform::widgets::PageNavigator> navigator,
                                   const QString &path, QWidget *parent)>;

class Section
{
public:
    // id tells the section's frames apart from another section's in the app's container.
    Section(QString id, SectionFrameMaker makeFrame);

    // A path of the table whose page the section's area makes.
    [[nodiscard]] shell::DashRoute route(const QString &path, shell::SectionPageMaker makePage,
                                         shell::DashPrefetch prefetch = {},
                                         OnLanguage onLanguage = OnLanguage::MakeAgain) const;
    // A path whose page another area gives through the seam; while it gives none, the fallback.
    // A given page that holds a form keeps itself over a language switch (KeepPage).
    [[nodiscard]] shell::DashRoute seamRoute(const QString &path,
                                             const shell::SectionPageSeam &seam,
                                             shell::SectionPageMaker fallback,
                                             OnLanguage onLanguage = OnLanguage::MakeAgain) const;

private:
    QString m_id;
    SectionFrameMaker m_makeFrame;
};

} // namespace velto::pages
