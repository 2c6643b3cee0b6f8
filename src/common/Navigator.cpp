/*
 * Routes named open requests to handlers that other libraries register. open picks the parent (the
 * caller's widget, else the host window) and looks up the handler. When none is registered, it
 * shows a notice naming the window by its caption from the table below. Otherwise it builds a
 * NavRequest, runs a copy of the handler through runCommand and returns what the handler returned.
 * The typed helpers only pack their arguments into the map under fixed names.
 */
#include "common/Navigator.h"

#include "common/Command.h"
#include "common/Prompt.h"

#include <QWidget>

namespace common {

namespace {
// Names of the windows behind the requests, for the notice.
QString captionOf(const QString &what)
{
    static const QHash<QString, QString> captions{
        {nav::CustomerCard, QStringLiteral("Cari kartı")},
        {nav::OrderCard, QStringLiteral("Sipariş kartı")},
        {nav::NewOrderForCall, QStringLiteral("Çağrıdan yeni sipariş")},
        {nav::NewOrder, QStringLiteral("Yeni sipariş")},
        {nav::CustomerSearch, QStringLiteral("Cari arama")},
        {nav::CustomerGroups, QStringLiteral("Cari grupları")},
        {nav::Notes, QStringLiteral("Notlar")},
        {nav::Couriers, QStringLiteral("Personel tanımları")},
        {nav::Regions, QStringLiteral("Bölge tanımları")},
        {nav::DeliveryPlaces, QStringLiteral("Teslim yeri tanımları")},
        {nav::PaymentTypes, QStringLiteral("Ödeme tipi tanımları")},
        {nav::Units, QStringLiteral("Birim tanımları")},
        {nav::StockGroups, QStringLiteral("Stok grupları")},
        {nav::ProductCard, QStringLiteral("Ürün kartı")},
        {nav::ProductImport, QStringLiteral("Excel'den ürün aktarımı")},
        {nav::DepositVoucher, QStringLiteral("Zimmet fişi")},
        {nav::Settings, QStringLiteral("Genel ayarlar")},
        {nav::Users, QStringLiteral("Kullanıcı tanımları")},
        {nav::OwnFirm, QStringLiteral("Şirketim")},
        {nav::OpenOrderPhone, QStringLiteral("Açık sipariş kartı")},
        {nav::CustomerImport, QStringLiteral("Cari aktarımı")},
        {nav::OrderPrint, QStringLiteral("Sipariş çıktısı")},
        {nav::DayEndReport, QStringLiteral("Gün sonu raporu")},
    };
    // An unknown request name falls back to a generic caption, so the notice still reads as a
    // sentence.
    return captions.value(what, QStringLiteral("İstenen pencere"));
}
} // namespace

Navigator::Navigator(data::TFrm_DataModule *dm, QWidget *host, QObject *parent)
    : QObject(parent), m_dm(dm), m_host(host)
{
}

void Navigator::setHandler(const QString &what, NavHandler handler)
{
    // An empty handler removes the entry, so canOpen answers false for that name again.
    if (handler)
        m_handlers.insert(what, std::move(handler));
    else
        m_handlers.remove(what);
}

void Navigator::setHandlers(const QHash<QString, NavHandler> &handlers)
{
    // Replaces every registered handler at once; a name missing from the new map is no longer
    // handled.
    m_handlers = handlers;
}

QString Navigator::notAvailableText(const QString &what)
{
    return QStringLiteral("%1 açılamadı: bu pencere programın bu sürümünde henüz yok.").arg(captionOf(what));
}

QVariant Navigator::open(const QString &what, const QVariantMap &args, QWidget *from)
{
    // m_host is a guarded pointer that reads null once the host widget is destroyed; the notice
    // and the request then get no parent.
    QWidget *parent = from ? from : m_host.data();
    const auto it = m_handlers.constFind(what);
    if (it == m_handlers.cend()) {
        Prompt::instance().info(parent, notAvailableText(what));
        // A default QVariant is invalid, which callers read as nothing opened.
        return {};
    }
    NavRequest request{what, args, parent, this, m_dm};
    // A copy: the handler may register or replace handlers while it runs.
    const NavHandler handler = it.value();
    QVariant result;
    // result is written only when the handler returns; if runCommand ends the run early, it stays
    // invalid.
    runCommand(parent, [&] { result = handler(request); });
    return result;
}

QVariant Navigator::openCustomerCard(qint64 id, QWidget *from)
{
    return open(nav::CustomerCard, {{QStringLiteral("id"), id}}, from);
}

QVariant Navigator::openOrderCard(qint64 id, QWidget *from)
{
    return open(nav::OrderCard, {{QStringLiteral("id"), id}}, from);
}

QVariant Navigator::newOrderForCall(const CallInfo &call, QWidget *from)
{
    return open(nav::NewOrderForCall,
                {{QStringLiteral("line"), call.line},
                 {QStringLiteral("phone"), call.phone},
                 {QStringLiteral("customerId"), call.customerId}},
                from);
}

} // namespace common
