#pragma once
// Where the window libraries (orders, customers, calls, cash, stock, ...)
// put their list pages and navigator handlers. Each library has one
// registerWindows(common::WindowRegistry &) function; the program calls them
// all from app (static initialisers in static libraries would be dropped by
// the linker). The main window creates the pages and its navigator from
// the registry, so it names no page and no library names another.
#include "common/Navigator.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

class QObject;
class QWidget;

namespace data { class TFrm_DataModule; }

namespace common {

class ListPage;
class PagePanel;

// The main window's tabs, in the order of its page control.
enum class MainTab { Siparis = 0, Cariler = 1, Stoklar = 2, Kasa = 3, GunlukSiparis = 4 };

// What a page is made with.
struct PageContext {
    data::TFrm_DataModule &dataModule;
    Navigator &navigator;
};

using PageFactory = std::function<ListPage *(const PageContext &context, QWidget *parent)>;

struct PageEntry {
    QString id;
    MainTab tab;
    PageFactory create;
};

// Something that works beside the main window for the whole run (the
// caller-ID control and its status poll): made once, when the main window
// is first shown and the data module is active. The main window owns what
// it returns (null: nothing to keep).
using ServiceFactory = std::function<QObject *(const PageContext &context, QWidget *mainWindow)>;

struct ServiceEntry {
    QString id;
    ServiceFactory create;
};

using PanelFactory = std::function<PagePanel *(const PageContext &context, QWidget *parent)>;

// A panel shown inside the page `pageId`, on its tab `caption`.
struct PanelEntry {
    QString pageId;
    QString caption;
    PanelFactory create;
};

class WindowRegistry {
public:
    // The program's registry, filled at start by app.
    static WindowRegistry &global();

    // A page on a tab, created when the main window is, in the order of
    // registration. Registering an id again replaces the entry.
    void addPage(const QString &id, MainTab tab, PageFactory create);
    void removePage(const QString &id);
    const QList<PageEntry> &pages() const { return m_pages; }

    // A service, in the order of registration; again replaces.
    void addService(const QString &id, ServiceFactory create);
    const QList<ServiceEntry> &services() const { return m_services; }

    // The handler of a navigator request; again replaces, null removes.
    void setHandler(const QString &what, NavHandler handler);
    const QHash<QString, NavHandler> &handlers() const { return m_handlers; }

    // A panel for another library's page (see PagePanel); again replaces.
    void addPanel(const QString &pageId, const QString &caption, PanelFactory create);
    QList<PanelEntry> panels(const QString &pageId) const;

    void clear();

private:
    QList<PageEntry> m_pages;
    QList<ServiceEntry> m_services;
    QHash<QString, NavHandler> m_handlers;
    QList<PanelEntry> m_panels;
};

} // namespace common
