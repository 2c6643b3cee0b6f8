#pragma once
// How pages and cards open one another without linking to each other's
// libraries: a window asks the navigator ("open the customer card for id
// 12"), and the library that owns that window has registered a handler for
// the request (see WindowRegistry). The main window owns the navigator.
//
// Requests are named; the arguments travel in a map. The common ones have
// typed helpers below; a new request needs only a name (and a caption in
// Navigator.cpp for the notice shown while no library handles it).
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>
#include <functional>

namespace data { class TFrm_DataModule; }

namespace common {

class Navigator;

// Request names.
namespace nav {
// The customer card: "id" (-1 for a new customer). Result: the customer's
// id once saved, invalid when left without saving. For a new customer the
// opener may add "origin" (1 customer list, 5 order card, 6 call
// notification), "phone" (the first phone number) and "groupId" (the
// group; the first group when missing).
inline const QString CustomerCard = QStringLiteral("cari.kart");
// The order card of an existing order: "id"; "modal" true for the cash book
// and the ledger, which wait until the card is closed.
inline const QString OrderCard = QStringLiteral("siparis.kart");
// A new order for an incoming call: "line", "phone", "customerId" (-1 when
// the number is unknown).
inline const QString NewOrderForCall = QStringLiteral("siparis.cagri");
// A new order: "customerId" (optional, -1 for none). Result: the id of the
// order the card opened on (kept only if the operator saves it), invalid
// when no card opened.
inline const QString NewOrder = QStringLiteral("siparis.yeni");
// The customer search window. Result: the chosen customer's id (the last
// customer saved in a card opened from the window), invalid when closed
// without a choice.
inline const QString CustomerSearch = QStringLiteral("cari.arama");
// The customer group editor: "groupId" (optional) to focus. Result: the
// chosen group's id when one was chosen.
inline const QString CustomerGroups = QStringLiteral("cari.grup");
// The notes window: "kind" (1 customer, 2 product), "id". Result: true
// when the notes were saved.
inline const QString Notes = QStringLiteral("notlar");
// The lookup-table editors. Result: the chosen row's id when one was chosen.
inline const QString Couriers = QStringLiteral("tanim.personel");
inline const QString Regions = QStringLiteral("tanim.bolge");
inline const QString DeliveryPlaces = QStringLiteral("tanim.teslim_yeri");
inline const QString PaymentTypes = QStringLiteral("tanim.odeme_tipi");
inline const QString Units = QStringLiteral("tanim.birim");
// The product group editor: "groupId" (optional) to focus.
inline const QString StockGroups = QStringLiteral("stok.grup");
// The product card: "id" (-1 for a new product), "groupId" (the group a
// new product starts in, optional). Result: the product's id once saved.
inline const QString ProductCard = QStringLiteral("stok.kart");
// The product import from a workbook.
inline const QString ProductImport = QStringLiteral("stok.excel");
// The deposit voucher of a stock movement row: "id".
inline const QString DepositVoucher = QStringLiteral("stok.zimmet");
// The settings window, the user list and the firm's own card.
inline const QString Settings = QStringLiteral("ayarlar");
inline const QString Users = QStringLiteral("kullanicilar");
inline const QString OwnFirm = QStringLiteral("sirketim");
// Not a window: the telephone number of the order card open at the moment,
// handled by the library of the order card. Result: the order's TELEFON,
// invalid when no order card is open. Ask canOpen() first.
inline const QString OpenOrderPhone = QStringLiteral("siparis.acik.telefon");
// Customers read from a spreadsheet.
inline const QString CustomerImport = QStringLiteral("cari.aktar");
// The printout of an order: "id", "mode" ("onizleme" preview, "yazdir"
// print, "tasarla" design the template).
inline const QString OrderPrint = QStringLiteral("siparis.yazdir");
// The day-end report: "from", "to" (dates, optional; today when missing).
inline const QString DayEndReport = QStringLiteral("rapor.gunsonu");
} // namespace nav

struct NavRequest {
    QString what;
    QVariantMap args;
    // The window that asks; what opens is placed over it.
    QWidget *from = nullptr;
    Navigator *navigator = nullptr;
    data::TFrm_DataModule *dataModule = nullptr;

    QVariant arg(const QString &name, const QVariant &fallback = QVariant()) const { return args.value(name, fallback); }
    // "id" as a number, -1 when missing.
    qint64 id() const { return args.value(QStringLiteral("id"), -1).toLongLong(); }
};

// A handler opens its window and returns what the caller may need (a new
// record's id, a choice), or an invalid value.
using NavHandler = std::function<QVariant(const NavRequest &)>;

// An incoming call, as the order card needs it.
struct CallInfo {
    QString line;
    QString phone;
    qint64 customerId = -1;
};

class Navigator : public QObject {
    Q_OBJECT
public:
    // host: the window things open over when the caller names none (the
    // main window); dm: the data module handlers work with.
    Navigator(data::TFrm_DataModule *dm, QWidget *host, QObject *parent = nullptr);

    void setHandler(const QString &what, NavHandler handler);
    void setHandlers(const QHash<QString, NavHandler> &handlers);
    bool canOpen(const QString &what) const { return m_handlers.contains(what); }

    // Runs the request's handler through the command runner. Without a
    // handler the operator is told that the window is not there; a database
    // failure in the handler is shown as an error. Both give an invalid result.
    QVariant open(const QString &what, const QVariantMap &args = {}, QWidget *from = nullptr);

    QVariant openCustomerCard(qint64 id, QWidget *from = nullptr);
    QVariant openOrderCard(qint64 id, QWidget *from = nullptr);
    QVariant newOrderForCall(const CallInfo &call, QWidget *from = nullptr);

    // What the operator reads for a request nobody handles yet.
    static QString notAvailableText(const QString &what);

    data::TFrm_DataModule *dataModule() const { return m_dm; }
    QWidget *host() const { return m_host; }

private:
    data::TFrm_DataModule *m_dm;
    QPointer<QWidget> m_host;
    QHash<QString, NavHandler> m_handlers;
};

} // namespace common
