/*
 * Makes each page of a section inside a new frame and remembers, per section id, the frame made
 * last. When the same path is built again in another language and its route keeps the page, the
 * page moves from the old frame to the new one; otherwise the page maker runs. A seam's route is
 * an ordinary route whose maker asks the container for the page first.
 */
#include "pages/section_frame.h"

#include "pages/page_route.h"

#include "platform/provider.h"
#include "platform/router_location.h"
#include "platform/widgets/providers.h"
#include "state/i18n/providers.h"

#include <QLayout>

#include <map>

namespace velto::pages {

namespace {

// The frame each section last made, so that a route built again on a language switch finds the
// page it shows.
struct FrameMemory
{
    // The pointers turn null when a frame is deleted, so a remembered frame may go at any time.
    std::map<QString, QPointer<SectionFrame>> last;
};

const platform::Provider<std::shared_ptr<FrameMemory>> frameMemoryProvider{
    "sectionFrameMemoryProvider",
    [](const platform::Ref &) { return std::make_shared<FrameMemory>(); }};

} // namespace

// The language is read once and not watched: it must stay what it was at the making, for the route
// to tell a language switch from a plain rebuild.
SectionFrame::SectionFrame(QString path, QWidget *parent)
    : QWidget(parent)
    , m_path(std::move(path))
    , m_madeInLanguage(platform::widgets::containerOf(this).read(state::tProvider).language())
{}

void SectionFrame::setPageHost(QWidget *host)
{
    m_pageHost = host;
}

void SectionFrame::adoptPageOf(SectionFrame &previous)
{
    QWidget *page = previous.m_page;
    previous.m_page = nullptr;
    // The old frame's deletion would delete its children, so the page leaves it before the new
    // frame takes it.
    if (page)
        page->setParent(nullptr);
    setPage(page);
}

void SectionFrame::setPage(QWidget *page)
{
    delete m_page;
    m_page = page;
    if (!page)
        return;
    // The host is used unchecked, so setPageHost must have run before a page is set.
    page->setParent(m_pageHost);
    m_pageHost->layout()->addWidget(page);
    // Changing a widget's parent hides it, so an adopted page would stay invisible without this.
    page->show();
}

Section::Section(QString id, SectionFrameMaker makeFrame)
    : m_id(std::move(id))
    , m_makeFrame(std::move(makeFrame))
{}

shell::DashRoute Section::route(const QString &path, shell::SectionPageMaker makePage,
                                shell::DashPrefetch prefetch, OnLanguage onLanguage) const
{
    return shell::dashRoute(
        path,
        [id = m_id, makeFrame = m_makeFrame, makePage = std::move(makePage),
         onLanguage](const shell::DashRouteContext &context) -> QWidget * {
            auto &container = platform::widgets::containerOf(context.parent);
            auto navigator = routeNavigator(container);
            const QString current = platform::Location::parse(context.location).path();
            SectionFrame *frame = makeFrame(navigator, current, context.parent);
            const auto memory = container.read(frameMemoryProvider);
            // Read before the next line overwrites the entry; a section's first route finds null
            // here.
            SectionFrame *previous = memory->last[id];
            memory->last[id] = frame;
            if (onLanguage == OnLanguage::KeepPage && previous && previous->page()
                && previous->path() == current
                && previous->madeInLanguage() != frame->madeInLanguage()) {
                frame->adoptPageOf(*previous);
                return frame;
            }
            frame->setPage(makePage(context, frame->pageHost(), navigator));
            return frame;
        },
        std::move(prefetch));
}

shell::DashRoute Section::seamRoute(const QString &path, const shell::SectionPageSeam &seam,
                                    shell::SectionPageMaker fallback, OnLanguage onLanguage) const
{
    // The seam is held by reference and must outlive the route; the fallback is moved into it.
    return route(
        path,
        [&seam, fallback = std::move(fallback)](
            const shell::DashRouteContext &context, QWidget *parent,
            const std::shared_ptr<platform::widgets::PageNavigator> &navigator) {
            const std::optional<shell::SectionPage> given
                = platform::widgets::containerOf(parent).read(seam);
            if (given && given->make)
                return given->make(context, parent, navigator);
            return fallback(context, parent, navigator);
        },
        {}, onLanguage);
}

} // namespace velto::pages
