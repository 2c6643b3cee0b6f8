#pragma once
// "Kayıt Bilgileri": the one window in which a customer is created or
// edited. It works in a record session of its own, so an order card or a
// voucher open beside it never loses rows to its "İptal", nor it to theirs.
//
// A new customer is inserted and posted in the card's transaction before the
// card shows (so its key exists for the editors opened from it), with the
// next customer code drawn from the counter. "Tamam" checks the order's
// phone (while an order card is open) and the group, writes the row and the
// counter and commits; "İptal" undoes everything, the counter included.
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace common { class Navigator; }
namespace data {
class RecordSession;
class TFrm_DataModule;
} // namespace data
namespace db { class Dataset; }

namespace customers {

class PictureBox;

class TFrm_Cari_Kart : public QDialog {
    Q_OBJECT
public:
    // Who asked for a new customer; None when a customer is edited.
    enum class CardOrigin { None = 0, List = 1, OrderCard = 5, CallerPopup = 6 };

    struct Request {
        qint64 id = -1;           // -1: a new customer
        CardOrigin origin = CardOrigin::None;
        QString phone;            // new customer: TELEFON_1
        QVariant groupId;         // new customer: CARI_GRUP_ID (invalid: the first group)
        static Request fromArgs(const QVariantMap &args);
    };

    // The navigator's handler: prepares the card, shows it modally and
    // returns the customer's id once saved (invalid otherwise). A second
    // card while one is open is refused.
    static QVariant open(data::TFrm_DataModule &dm, common::Navigator &navigator, const Request &request,
                         QWidget *from = nullptr);

    TFrm_Cari_Kart(data::TFrm_DataModule &dm, common::Navigator &navigator, QWidget *parent = nullptr);
    ~TFrm_Cari_Kart() override;

    // Reads the customer, or inserts and posts a new one. False (after telling
    // the operator) when the customer is no longer there.
    bool prepare(const Request &request);

    // "Tamam". True when the customer was saved and the card closed.
    bool save();
    // "İptal" and Esc: nothing is kept.
    void reject() override;

    // Reads a picture file into the picture box: false, with "Resim dosyası
    // okunamadı !", when it is not a picture (nothing changes then).
    bool loadPicture(const QString &file);

    qint64 customerId() const { return m_id; }
    // The drawn customer code, for a new customer.
    QString drawnCode() const { return m_drawnCode; }
    // The id once saved, invalid before.
    QVariant savedId() const { return m_savedId; }
    db::Dataset *record() const { return m_card; }

    // --- the card's state the openers read, as long as the process runs
    // Who opened the card now showing (None when none shows or for an edit).
    static CardOrigin cardOrigin() { return s_origin; }
    // The card now showing holds a new customer with a drawn code.
    static bool isNewCustomer() { return s_isNew; }
    // The last customer saved from a card opened by the order card or by the
    // call notification; -1 before any (and while such a card is open).
    static qint64 newCustomerId(CardOrigin origin);
    // The card open at the moment, if any.
    static TFrm_Cari_Kart *current() { return s_current; }

    // --- controls
    QTabWidget *Pgc_Kart;
    QComboBox *Cmb_Grup;
    QPushButton *Btn_Grup_Ekle;
    QLineEdit *Edt_Cari_Kodu, *Edt_Cari_Adi;
    QLineEdit *Edt_Telefon[6];
    QPlainTextEdit *Mem_Acik_Adres, *Mem_Adres_Tarifi;
    QComboBox *Cmb_Bolge;
    QPushButton *Btn_Bolge_Ekle;
    QLineEdit *Edt_Fatura_Unvani, *Edt_Fatura_Adres, *Edt_Vergi_Dairesi, *Edt_Vergi_No;
    QLineEdit *Edt_Ozel_Alan[3];
    QLineEdit *Edt_Email;
    QPlainTextEdit *Mem_Notlar;
    PictureBox *Img_Resim;
    QLineEdit *Edt_Borc, *Edt_Alacak, *Edt_Bakiye, *Edt_Son_Siparis_Tarih, *Edt_Son_Siparis_Gun;
    QPushButton *Btn_Tamam, *Btn_Iptal;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A text control and the column it edits.
    struct TextField {
        QWidget *control;
        QString column;
    };

    void buildForm();
    QWidget *buildGeneralTab();
    QWidget *buildOtherTab();
    QWidget *buildPictureTab();
    QWidget *buildBalanceTab();
    void readGroups();
    void readRegions();
    static void selectKey(QComboBox *box, const QVariant &key);
    void showRecord();
    void showBalance();
    void writeRecord();
    // The phone of the order card open now; empty when none is open.
    QString openOrderPhone() const;
    bool phoneTakenTwice(const QString &phone) const;
    void onGrupEkle();
    void onBolgeEkle();
    void onLoadPicture();
    void finish();

    data::TFrm_DataModule &m_dm;
    common::Navigator &m_nav;
    data::RecordSession *m_session;
    db::Dataset *m_card = nullptr;
    db::Dataset *m_groups = nullptr;
    db::Dataset *m_regions = nullptr;
    QList<TextField> m_texts;
    QByteArray m_picture;
    Request m_request;
    qint64 m_id = -1;
    bool m_isNew = false;
    QString m_drawnCode;
    QVariant m_savedId;

    static CardOrigin s_origin;
    static bool s_isNew;
    static qint64 s_newIdForOrder;
    static qint64 s_newIdForPopup;
    static QPointer<TFrm_Cari_Kart> s_current;
};

} // namespace customers
