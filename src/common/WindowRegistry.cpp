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
    auto it = std::find_if(m_pages.begin(), m_pages.end(), [&](const PageEntry &e) { return e.id == id; });
    if (it != m_pages.end())
        *it = PageEntry{id, tab, std::move(create)};
    else
        m_pages.append(PageEntry{id, tab, std::move(create)});
}

void WindowRegistry::removePage(const QString &id)
{
    m_pages.removeIf([&](const PageEntry &e) { return e.id == id; });
}

void WindowRegistry::setHandler(const QString &what, NavHandler handler)
{
    if (handler)
        m_handlers.insert(what, std::move(handler));
    else
        m_handlers.remove(what);
}

void WindowRegistry::clear()
{
    m_pages.clear();
    m_handlers.clear();
}

} // namespace common
