/*
 * Keeps the pages, services, panels and navigator handlers that the main window reads when it
 * builds itself. Each add replaces an entry with the same key in place, so the entry keeps its
 * original position; otherwise the entry is appended. Panels are keyed by page id and caption
 * together, and handlers by request name in a hash. global gives the one process-wide registry,
 * and clear empties all four collections.
 */
#include "common/WindowRegistry.h"

#include <algorithm>

namespace common {

WindowRegistry &WindowRegistry::global()
{
    static WindowRegistry registry;
    return registry;
}

void WindowRegistry::addPage(const QString &id, MainTab tab, PageFactory create)
{
    // Replacing in place keeps the first registration's position, and position decides the page
    // order.
    auto it = std::find_if(m_pages.begin(), m_pages.end(), [&](const PageEntry &e) { return e.id == id; });
    if (it != m_pages.end())
        *it = PageEntry{id, tab, std::move(create)};
    else
        m_pages.append(PageEntry{id, tab, std::move(create)});
}

void WindowRegistry::removePage(const QString &id)
{
    // Removes every entry with that id; add keeps there from being more than one.
    m_pages.removeIf([&](const PageEntry &e) { return e.id == id; });
}

void WindowRegistry::addService(const QString &id, ServiceFactory create)
{
    auto it = std::find_if(m_services.begin(), m_services.end(), [&](const ServiceEntry &e) { return e.id == id; });
    if (it != m_services.end())
        it->create = std::move(create);
    else
        m_services.append(ServiceEntry{id, std::move(create)});
}

void WindowRegistry::setHandler(const QString &what, NavHandler handler)
{
    // Passing a null handler unregisters the request name.
    if (handler)
        m_handlers.insert(what, std::move(handler));
    else
        m_handlers.remove(what);
}

void WindowRegistry::addPanel(const QString &pageId, const QString &caption, PanelFactory create)
{
    auto it = std::find_if(m_panels.begin(), m_panels.end(),
                           [&](const PanelEntry &e) { return e.pageId == pageId && e.caption == caption; });
    if (it != m_panels.end())
        *it = PanelEntry{pageId, caption, std::move(create)};
    else
        m_panels.append(PanelEntry{pageId, caption, std::move(create)});
}

QList<PanelEntry> WindowRegistry::panels(const QString &pageId) const
{
    QList<PanelEntry> out;
    // Matching entries come back in registration order; an unknown page id gives an empty list.
    for (const PanelEntry &e : m_panels)
        if (e.pageId == pageId)
            out << e;
    return out;
}

void WindowRegistry::clear()
{
    m_pages.clear();
    m_services.clear();
    m_handlers.clear();
    m_panels.clear();
}

} // namespace common
