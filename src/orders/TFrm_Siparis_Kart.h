#pragma once
// The order card: the one window in which an order is entered or changed.
// It works in a transaction of its own: every change is posted at once, so
// the database prices the lines and keeps the totals, and the card shows
// what it derived by re-reading the rows; "Kaydet" makes the whole order
// permanent, "İptal" throws it away. At most one card is open; it stays on
// top of the main window without blocking it (modal only for the cash book
// and the customer ledger).
//
// The card opens the customer card and search window, the printout and the
// other libraries' windows through the navigator only.
#include "data/CellFormatter.h"

#include <QDialog>
#include <QPointer>
#include <QSet>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimeEdit;
class QToolButton;
class QTreeWidget;

namespace common { class Navigator; }
namespace data {
class RecordSession;
class TFrm_DataModule;
} // namespace data
namespace db { class Dataset; }

namespace orders {

class CustomerChooser;
class EditGrid;
class EditGridModel;

class TFrm_Siparis_Kart : public QDialog {
    Q_OBJECT
public:
    // --- entry points; both refuse while a card is open and then return null.
    // A new order, posted in the card's transaction before the card shows:
    // KAYNAK 1 from a call, 2 by the operator; customer -1 for none.
    static TFrm_Siparis_Kart *OpenNewOrder(data::TFrm_DataModule &dm, common::Navigator *navigator, int kaynak,
                                           qint64 cariId, const QString &hatNo = {}, const QString &telefon = {},
                                           QWidget *parent = nullptr);
    // A stored order. Modal: shown modally and returns when the card has
    // closed (the result is then null; what matters is in the database).
    static TFrm_Siparis_Kart *OpenExistingOrder(data::TFrm_DataModule &dm, common::Navigator *navigator, qint64 id,
                                                bool modal, QWidget *parent = nullptr);
    // The open card, null when none.
    static TFrm_Siparis_Kart *current();
    static QString refusalText() { return QStringLiteral("Tamamlanmayan siparişiniz var !"); }

    ~TFrm_Siparis_Kart() override;

    // --- card state
    bool NewOrderMode = false;
    bool CardShown = false;
    qint64 NewCustomerId = -1;
    qint64 orderId() const;

    // --- the card's datasets, all on its own transaction
    db::Dataset *Tbl_Siparis, *Tbl_Siparis_Satir, *Tbl_Siparis_Tahsilat, *Tbl_StokGrup, *Tbl_StokListe, *Tbl_Cari_Rapor,
        *Tbl_Personel, *Tbl_TeslimYeri, *Tbl_Odeme;
    data::RecordSession &session() const { return *m_session; }

    // --- controls
    QDateEdit *edTarih;
    QTimeEdit *edSaat;
    CustomerChooser *cbCari;
    QPushButton *btnCariEkle, *btnCariKart, *btnCariAra;
    QComboBox *cbDurum;
    QPlainTextEdit *memTeslimAdresi, *memAdresTarifi, *memNotlar;
    QLineEdit *edCariKodu, *edTelefon, *edHatNo;
    QLabel *imgResim;
    QLabel *lblSiparisNo, *lblTelefonNo, *lblBakiye;
    QTabWidget *pgSiparis;
    QTreeWidget *tvStokGrup;
    EditGrid *grdStok, *grdSatir, *grdTahsilat;
    QPushButton *btnUrunEkle, *btnUrunSil, *btnFiyatSec, *btnSatirAciklama, *btnCariUrunSec;
    QLabel *lblAraToplam, *lblKdv, *lblToplam;
    // delivery tab
    QComboBox *cbPersonel;
    QDateEdit *edTeslim;
    QTimeEdit *edTeslimSaat;
    QLineEdit *edTeslimSuresi;
    QCheckBox *chkTahsilEdildi, *chkTeslimEdildi;
    QLabel *lblSiparisToplam, *lblTahsilat, *lblSiparisBakiye, *lblTahsilatToplam;
    QPushButton *btnTahsilatEkle, *btnTahsilatSil;
    // notes tabs
    QPlainTextEdit *memSiparisNotlar, *memCariNotlar;
    // bottom
    QPushButton *btnIptal, *btnKaydet, *btnOnIzleme, *btnYazdir, *btnTasarla;
    QToolButton *btnHarita;
    QMenu *pmHarita;
    QCheckBox *chkYazdirildi;

    // --- commands
    void onUrunEkle();
    void onUrunSil();
    void onFiyatSec();
    void onSatirAciklama();
    void onCariUrunSec();
    void onKaydet();
    void onIptal();
    void onCariEkle();
    void onCariKart();
    void onCariAra();
    void onTahsilatEkle();
    void onTahsilatSil();
    void onTahsilEdildi(bool checked);
    void onTeslimEdildi(bool checked);
    // "Ön İzleme" ("onizleme"), "Yazdır" ("yazdir"), "Çıktı Tasarla"
    // ("tasarla"): through nav::OrderPrint, with this card's session, so
    // the printout shows the unsaved lines too.
    void onPrint(const QString &mode);
    // The operator chose a customer in the chooser (-1: cleared).
    void onCustomerChosen(qint64 id);

    // --- what the price picker and the customer's product history do on
    // the card's lines
    // Appends a line of one unit of the product, as "Ürün Ekle >>" does.
    void appendLine(qint64 stokId);
    // Sets the focused line's unit price; the line is posted and re-read.
    void setLinePrice(const QVariant &price);
    // Re-reads the header (posting what is being edited in it) and shows it.
    void refreshHeader();

    // The grids' models, for the windows that work on the lines.
    EditGridModel *linesModel() const { return m_linesModel; }
    data::CellFormatter formatter() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Esc does not close the card: "Kaydet" and "İptal" do.
    void reject() override;

private:
    TFrm_Siparis_Kart(data::TFrm_DataModule &dm, common::Navigator *navigator, QWidget *parent);
    static bool refuseSecond(QWidget *parent);

    // building (TFrm_Siparis_Kart_Ui.cpp)
    void buildUi();
    QWidget *buildHeader();
    QWidget *buildDetailTab();
    QWidget *buildDeliveryTab();
    QWidget *buildBottom();
    void buildDatasets();
    void openDetails();
    void wireControls();
    void applyFormats();

    // showing what the datasets hold
    void loadHeader();
    void loadCustomerPanel();
    void loadPhoto();
    void loadLookups();
    void loadGroups();
    void onGroupChanged();
    void updateCollectionsSum();
    QString lineTitle(int record) const;

    // the operator's edits of header fields
    void setHeaderValue(const QString &field, const QVariant &value);
    void postDateTime(const QString &field, const QVariant &value);
    void postHeader();
    // A new order whose number a saved order has is given the next number
    // no saved order has, with a warning.
    void renumberIfTaken();
    bool postLine();
    bool writeLineCell(int record, const QString &field, const QVariant &value);
    bool writeCollectionCell(int record, const QString &field, const QVariant &value);
    void appendCollection(const QVariant &amount);
    void openCustomerReport(qint64 id);
    void noteWritten(const QString &table, const QVariant &key);
    void deleteFocusedRow(db::Dataset *ds, EditGrid *grid, const QString &table);

    // ending
    bool save();
    void discard();
    void closeCard();
    void onDisconnecting();
    bool askKeepOnExit();

    data::TFrm_DataModule &m_dm;
    QPointer<common::Navigator> m_navigator;
    std::unique_ptr<data::RecordSession> m_session;
    EditGridModel *m_stokModel = nullptr, *m_linesModel = nullptr, *m_collectionsModel = nullptr;
    QPointer<QWidget> m_host;
    bool m_loading = false;
    bool m_closing = false;
    qint64 m_photoCustomer = -2;
    QString m_orderNumber; // handed out when a new order opened
    QList<QPair<QString, QVariant>> m_written;
};

} // namespace orders
