// The order card's datasets, controls and their wiring.
#include "orders/TFrm_Siparis_Kart.h"

#include "app/core/Settings.h"
#include "common/EnterAsTab.h"
#include "common/Prompt.h"
#include "common/Shell.h"
#include "data/DataModule.h"
#include "data/RecordSession.h"
#include "db/Dataset.h"
#include "orders/CustomerChooser.h"
#include "orders/EditGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace orders {

namespace {
using Kind = EditColumn::Kind;

// Builds the list from Latin-1 literals as given; their case is not changed, so the names are
// written here exactly as the column names.
QStringList upperList(std::initializer_list<const char *> names)
{
    QStringList l;
    for (const char *n : names)
        l << QString::fromLatin1(n);
    return l;
}

// focusable is passed true only for İptal and Kaydet, so they alone among these buttons take
// keyboard focus.
QPushButton *commandButton(const QString &caption, const char *name, QWidget *parent, bool focusable = false)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // With autoDefault off, a focused button never becomes the dialog's default, so Enter is not
    // turned into a click on it.
    b->setAutoDefault(false);
    // Enter moves on like Tab; a command the keyboard reaches otherwise
    // must not be pressed on the way.
    if (!focusable)
        b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A right-aligned caption set in the column to the left of its field.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// A fixed-height multi-line editor in which Tab leaves the editor instead of typing a tab
// character.
QPlainTextEdit *memo(const char *name, QWidget *parent, int height)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setTabChangesFocus(true);
    m->setFixedHeight(height);
    return m;
}

// A field for reading only; with no focus Tab and Enter pass it by.
QLineEdit *readOnlyField(const char *name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// A right-aligned, framed label at least 110 pixels wide for amounts, bold unless bold is false.
QLabel *valueLabel(const char *name, QWidget *parent, bool bold = true)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    l->setFrameShape(QFrame::StyledPanel);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// A date or time that may be empty: the earliest value stands for none and
// shows as a blank.
template <typename Edit>
Edit *nullableEdit(const char *name, QWidget *parent)
{
    auto *e = new Edit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // The single space shows while the editor holds its minimum; the handlers in wireControls
    // write that minimum as a null value.
    e->setSpecialValueText(QStringLiteral(" "));
    return e;
}
} // namespace

void TFrm_Siparis_Kart::buildDatasets()
{
    // Every dataset comes from the card's session, compares text with the TR_TR collation and is
    // marked read-only or writable here; update tables are set on the writable ones below.
    auto make = [this](const QString &sql, bool readOnly) {
        db::Dataset *ds = m_session->create();
        ds->setTextCollation(QStringLiteral("TR_TR"));
        ds->setSelectSql(sql);
        ds->setReadOnly(readOnly);
        return ds;
    };
    // One order: the card never needs the others.
    Tbl_Siparis = make(QStringLiteral("SELECT\nsiparis.*,\nCARI.CARI_KODU,\nCARI.CARI_ADI,\nCARI.RESIM,\nCARI.NOTLAR AS CARI_NOTLAR\n"
                                      "FROM\nSiparis\nLEFT join CARI on (Siparis.CARI_ID=CARI.id)\nwhere siparis.id = :id"),
                       false);
    // Changes go to SIPARIS with ID as key and GEN_SIPARIS_ID named as its generator.
    Tbl_Siparis->setUpdateTable(QStringLiteral("SIPARIS"), QStringLiteral("ID"), QStringLiteral("GEN_SIPARIS_ID"));
    // The key is qualified with its table because the select joins CARI.
    Tbl_Siparis->setKeyExpression(QStringLiteral("SIPARIS.ID"));
    // Only these columns are written back; CARI_KODU, CARI_ADI, RESIM and CARI_NOTLAR come from
    // the join and are not written.
    Tbl_Siparis->setWrittenColumns(upperList({"ID", "KAYNAK", "DURUM", "TARIH", "SAAT", "CARI_ID", "PERSONEL_ID",
                                              "TESLIMAT_ADRESI", "ADRES_TARIFI", "ARA_TOPLAM", "KDV", "TOPLAM", "TAHSILAT",
                                              "BAKIYE", "TESLIM", "TESLIM_SAAT", "HATNO", "TELEFON", "TAHSIL_EDILDI", "NOTLAR",
                                              "TESLIM_EDILDI", "TESLIM_SURESI", "SIPARIS_NO", "YAZDIRILDI"}));

    // All three order datasets take the same :id, the order's key; lines and collections come in
    // ID order.
    Tbl_Siparis_Satir = make(QStringLiteral("SELECT\nsiparis_Stok.*,\nstok.stok_adi,\nstok.birim\nFROM Siparis_stok\n"
                                            "LEFT join stok on (siparis_stok.stok_id = stok.id)\nwhere siparis_id=:id\n"
                                            "ORDER BY siparis_stok.ID"),
                             false);
    Tbl_Siparis_Satir->setUpdateTable(QStringLiteral("SIPARIS_STOK"), QStringLiteral("ID"), QStringLiteral("GEN_SIPARIS_STOK_ID"));
    // STOK_ADI and BIRIM come from the joined stok table and are not among the written columns.
    Tbl_Siparis_Satir->setWrittenColumns(upperList({"ID", "SIPARIS_ID", "STOK_ID", "MIKTAR", "BIRIM_FIYAT", "STOK_FIYAT", "TUTAR",
                                                    "KDV_ORANI", "KDV", "SATIR_TUTAR", "TESLIM_YERI", "KDV_DURUM", "GIRIS_CIKIS",
                                                    "GIRIS_MIKTAR", "CIKIS_MIKTAR", "ISLEM_YERI", "KARSI_HESAP", "ANA_HESAP_ID",
                                                    "CARI_ID", "TARIH", "SAAT", "SATIR_ACIKLAMA"}));

    // The joined names are aliased ODEMETIPI and TESLIMYERI so they do not clash with the kasa
    // columns ODEME_TIPI and TESLIM_YERI, which the collections grid edits.
    Tbl_Siparis_Tahsilat = make(QStringLiteral("select\nkasa.*,\nodeme_tipi.odeme_tipi AS ODEMETIPI,\nteslim_yeri.teslim_yeri AS TESLIMYERI\n"
                                               "from kasa\nLEFT join odeme_tipi on (kasa.odeme_tipi = odeme_tipi.id)\n"
                                               "LEFT join teslim_yeri on (kasa.teslim_yeri = teslim_yeri.id)\nwhere kasa.siparis_id=:id\n"
                                               "ORDER BY kasa.ID"),
                                false);
    Tbl_Siparis_Tahsilat->setUpdateTable(QStringLiteral("KASA"), QStringLiteral("ID"), QStringLiteral("GEN_KASA_ID"));
    Tbl_Siparis_Tahsilat->setWrittenColumns(upperList({"ID", "TARIH", "SAAT", "CARI_ID", "PERSONEL_ID", "GELIR", "GIDER",
                                                       "GELIR_GIDER", "TUTAR", "EVRAK_NO", "SIPARIS_ID", "TESLIM_YERI", "ACIKLAMA",
                                                       "HAREKET_TIPI", "ISLEM_YERI", "OZEL_ALAN_1", "OZEL_ALAN_2", "KARSI_HESAP",
                                                       "ANA_HESAP_ID", "ODEME_TIPI"}));

    // Read-only lookups: the groups in PR_ID order for the tree, one group's products (:PR_ID) for
    // grdStok, a customer's balance, and the staff, delivery places and payment types.
    Tbl_StokGrup = make(QStringLiteral("select * from stok_grup\norder by pr_id"), true);
    // The card shows only the names: no stock figure is read for the list.
    Tbl_StokListe = make(QStringLiteral("select stok.ID, stok.STOK_KODU, stok.STOK_ADI, stok.BIRIM\nfrom stok\n"
                                        "WHERE stok_GRUP_ID=:PR_ID\nORDER BY ID"),
                         true);
    // The shared balance select is narrowed to one customer by :p1.
    Tbl_Cari_Rapor = make(data::customerBalanceSelect() + QStringLiteral("where CARI.id=:p1"), true);
    Tbl_Personel = make(QStringLiteral("select *\nfrom personel\norder by personel"), true);
    Tbl_TeslimYeri = make(QStringLiteral("select *\nfrom teslim_yeri"), true);
    Tbl_Odeme = make(QStringLiteral("select *\nfrom odeme_tipi"), true);
}

// Column 0 holds the captions, columns 1 to 3 the fields, column 4 the photo and column 5 the
// information panel; columns 1 and 3 take the spare width.
QWidget *TFrm_Siparis_Kart::buildHeader()
{
    auto *box = new QWidget(this);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);

    edTarih = new QDateEdit(box);
    edTarih->setObjectName(QStringLiteral("edTarih"));
    edTarih->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edTarih->setCalendarPopup(true);
    edSaat = new QTimeEdit(box);
    edSaat->setObjectName(QStringLiteral("edSaat"));
    edSaat->setDisplayFormat(QStringLiteral("HH:mm"));
    auto *when = new QHBoxLayout;
    when->addWidget(edTarih);
    when->addWidget(edSaat);
    when->addStretch();
    grid->addWidget(caption(QStringLiteral("Tarih/Saat :"), box), 0, 0);
    grid->addLayout(when, 0, 1, 1, 3);

    cbCari = new CustomerChooser(box);
    cbCari->setObjectName(QStringLiteral("cbCari"));
    cbCari->setMinimumWidth(220);
    btnCariEkle = commandButton(QStringLiteral("Ekle"), "btnCariEkle", box);
    btnCariKart = commandButton(QStringLiteral("Kart"), "btnCariKart", box);
    btnCariAra = commandButton(QStringLiteral("Ara"), "btnCariAra", box);
    // The three customer buttons have a fixed width, and the chooser takes the rest of the row.
    for (QPushButton *b : {btnCariEkle, btnCariKart, btnCariAra})
        b->setFixedWidth(52);
    auto *who = new QHBoxLayout;
    who->addWidget(cbCari, 1);
    who->addWidget(btnCariEkle);
    who->addWidget(btnCariKart);
    who->addWidget(btnCariAra);
    grid->addWidget(caption(QStringLiteral("Adı/Ünvanı :"), box), 1, 0);
    grid->addLayout(who, 1, 1, 1, 3);

    cbDurum = new QComboBox(box);
    cbDurum->setObjectName(QStringLiteral("cbDurum"));
    // The item order matters: wireControls stores the chosen index plus one in DURUM, so Yeni
    // Çağrı is 1 and İptal is 4.
    cbDurum->addItems({QStringLiteral("Yeni Çağrı"), QStringLiteral("Anons Edildi"), QStringLiteral("Tamamlandı"), QStringLiteral("İptal")});
    // The customer code comes from the join and is shown only.
    edCariKodu = readOnlyField("edCariKodu", box);
    grid->addWidget(caption(QStringLiteral("Sipariş Durumu :"), box), 2, 0);
    grid->addWidget(cbDurum, 2, 1);
    grid->addWidget(caption(QStringLiteral("Müşteri Kodu :"), box), 2, 2);
    grid->addWidget(edCariKodu, 2, 3);

    memTeslimAdresi = memo("memTeslimAdresi", box, 44);
    memAdresTarifi = memo("memAdresTarifi", box, 44);
    grid->addWidget(caption(QStringLiteral("Teslim Adresi :"), box), 3, 0);
    grid->addWidget(memTeslimAdresi, 3, 1, 1, 3);
    grid->addWidget(caption(QStringLiteral("Adres Tarifi :"), box), 4, 0);
    grid->addWidget(memAdresTarifi, 4, 1, 1, 3);

    // Telephone and line number are shown only; they cannot be edited on the card.
    edTelefon = readOnlyField("edTelefon", box);
    edHatNo = readOnlyField("edHatNo", box);
    edHatNo->setMaximumWidth(60);
    auto *phone = new QHBoxLayout;
    phone->addWidget(edTelefon);
    phone->addWidget(edHatNo);
    grid->addWidget(caption(QStringLiteral("Telefon/Hat No :"), box), 5, 0);
    grid->addLayout(phone, 5, 1, 1, 3);

    memNotlar = memo("memNotlar", box, 36);
    grid->addWidget(caption(QStringLiteral("Notlar:"), box), 6, 0);
    grid->addWidget(memNotlar, 6, 1, 1, 3);

    imgResim = new QLabel(box);
    imgResim->setObjectName(QStringLiteral("imgResim"));
    // A 150 by 150 frame spanning rows 0 to 4 beside the fields, in which loadPhoto shows the
    // picture.
    imgResim->setFixedSize(150, 150);
    imgResim->setFrameShape(QFrame::StyledPanel);
    imgResim->setAlignment(Qt::AlignCenter);
    grid->addWidget(imgResim, 0, 4, 5, 1, Qt::AlignTop);

    // The panel the operator reads at a glance: number, phone, balance.
    auto *panel = new QFrame(box);
    panel->setObjectName(QStringLiteral("pnlBilgi"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(0xfd, 0xf6, 0xe3));
    panel->setPalette(pal);
    auto *pl = new QGridLayout(panel);
    // Bold at the given point size; all three panel values use 11.
    auto big = [](QLabel *l, int size) {
        QFont f = l->font();
        f.setBold(true);
        f.setPointSize(size);
        l->setFont(f);
    };
    lblSiparisNo = new QLabel(panel);
    lblSiparisNo->setObjectName(QStringLiteral("lblSiparisNo"));
    lblTelefonNo = new QLabel(panel);
    lblTelefonNo->setObjectName(QStringLiteral("lblTelefonNo"));
    lblBakiye = new QLabel(panel);
    lblBakiye->setObjectName(QStringLiteral("lblBakiye"));
    // The balance is shown in red.
    lblBakiye->setStyleSheet(QStringLiteral("color: red;"));
    for (QLabel *l : {lblSiparisNo, lblTelefonNo, lblBakiye})
        big(l, 11);
    pl->addWidget(new QLabel(QStringLiteral("SİPARİŞ NO :"), panel), 0, 0);
    pl->addWidget(lblSiparisNo, 0, 1);
    pl->addWidget(new QLabel(QStringLiteral("TELEFON NO :"), panel), 1, 0);
    pl->addWidget(lblTelefonNo, 1, 1);
    pl->addWidget(new QLabel(QStringLiteral("SON BAKİYE :"), panel), 2, 0);
    pl->addWidget(lblBakiye, 2, 1);
    // The panel has a fixed width of 290 pixels; row 3 takes the spare height, so the three values
    // stay at the top.
    panel->setFixedWidth(290);
    pl->setRowStretch(3, 1);
    grid->addWidget(panel, 0, 5, 5, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return box;
}

QWidget *TFrm_Siparis_Kart::buildDetailTab()
{
    // Left to right: the group tree, the chosen group's product names, the line commands, and the
    // lines with their totals.
    auto *tab = new QWidget(this);
    auto *row = new QHBoxLayout(tab);

    tvStokGrup = new QTreeWidget(tab);
    tvStokGrup->setObjectName(QStringLiteral("tvStokGrup"));
    tvStokGrup->setHeaderLabel(QStringLiteral(" Gruplar"));
    tvStokGrup->setFixedWidth(160);
    row->addWidget(tvStokGrup);

    grdStok = new EditGrid(tab);
    grdStok->setObjectName(QStringLiteral("grdStok"));
    // The model wraps Tbl_StokListe, so buildDatasets must have run before this; only the product
    // name is shown.
    m_stokModel = new EditGridModel(Tbl_StokListe, grdStok);
    m_stokModel->setColumns({EditColumn::make(Kind::Text, QStringLiteral("Ürün Adı"), QStringLiteral("STOK_ADI"), 200)});
    grdStok->setGridModel(m_stokModel);
    grdStok->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdStok->horizontalHeader()->setStretchLastSection(true);
    grdStok->setFixedWidth(220);
    row->addWidget(grdStok);

    auto *commands = new QVBoxLayout;
    btnUrunEkle = commandButton(QStringLiteral("Ürün Ekle >>"), "btnUrunEkle", tab);
    btnUrunSil = commandButton(QStringLiteral("<< Ürün Sil"), "btnUrunSil", tab);
    btnFiyatSec = commandButton(QStringLiteral("Fiyat Seç"), "btnFiyatSec", tab);
    btnSatirAciklama = commandButton(QStringLiteral("Satır Açıklama"), "btnSatirAciklama", tab);
    btnCariUrunSec = commandButton(QStringLiteral("Cari Ürün Seç"), "btnCariUrunSec", tab);
    commands->addStretch();
    for (QPushButton *b : {btnUrunEkle, btnUrunSil, btnFiyatSec, btnSatirAciklama, btnCariUrunSec})
        commands->addWidget(b);
    commands->addStretch();
    row->addLayout(commands);

    auto *right = new QVBoxLayout;
    grdSatir = new EditGrid(tab);
    grdSatir->setObjectName(QStringLiteral("grdSatir"));
    m_linesModel = new EditGridModel(Tbl_Siparis_Satir, grdSatir);
    // A bold money column with 2 decimals for the line amount.
    EditColumn amount = EditColumn::make(Kind::Money, QStringLiteral("Tutar"), QStringLiteral("TUTAR"), 100);
    amount.bold = true;
    amount.decimals = 2;
    // Columns tied to no field that show a fixed X or =, so a line reads as quantity, unit X unit
    // price = amount; equals copies times and only swaps its text.
    EditColumn times = EditColumn::make(Kind::Fixed, QStringLiteral(""), QString(), 22);
    times.fixedText = QStringLiteral("X");
    EditColumn equals = times;
    equals.fixedText = QStringLiteral("=");
    m_linesModel->setColumns({
        EditColumn::make(Kind::Quantity, QStringLiteral("Miktar"), QStringLiteral("MIKTAR"), 70, true),
        EditColumn::make(Kind::Text, QStringLiteral("Birim"), QStringLiteral("BIRIM"), 80),
        times,
        EditColumn::make(Kind::Money, QStringLiteral("Birim Fiyat"), QStringLiteral("BIRIM_FIYAT"), 95, true),
        equals,
        amount,
    });
    // Each line's title is made by lineTitle from its record.
    m_linesModel->setTitle([this](int record) { return lineTitle(record); });
    grdSatir->setGridModel(m_linesModel);
    grdSatir->horizontalHeader()->setStretchLastSection(true);
    right->addWidget(grdSatir, 1);

    auto *totals = new QGridLayout;
    lblAraToplam = valueLabel("lblAraToplam", tab);
    lblKdv = valueLabel("lblKdv", tab);
    lblToplam = valueLabel("lblToplam", tab);
    totals->addWidget(caption(QStringLiteral("TOPLAM TUTAR :"), tab), 0, 0);
    totals->addWidget(lblAraToplam, 0, 1);
    totals->addWidget(caption(QStringLiteral("KDV TUTARI:"), tab), 1, 0);
    totals->addWidget(lblKdv, 1, 1);
    totals->addWidget(caption(QStringLiteral("GENEL TOPLAM :"), tab), 2, 0);
    totals->addWidget(lblToplam, 2, 1);
    totals->setColumnStretch(0, 1);
    right->addLayout(totals);
    row->addLayout(right, 1);
    return tab;
}

QWidget *TFrm_Siparis_Kart::buildDeliveryTab()
{
    auto *tab = new QWidget(this);
    auto *row = new QHBoxLayout(tab);
    // Left: deliverer, delivery date and time, duration, the two ticks and the order balance;
    // right: the collection commands, the collections grid and its total.
    auto *left = new QGridLayout;

    cbPersonel = new QComboBox(tab);
    cbPersonel->setObjectName(QStringLiteral("cbPersonel"));
    // This combo's events reach the card's eventFilter first.
    cbPersonel->installEventFilter(this);
    left->addWidget(caption(QStringLiteral("Teslimatçı :"), tab), 0, 0);
    left->addWidget(cbPersonel, 0, 1, 1, 2);

    edTeslim = nullableEdit<QDateEdit>("edTeslim", tab);
    edTeslim->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // The minimum date, 1 Jan 1900, is what shows blank and is written as null; the time editor
    // keeps QTimeEdit's own minimum, 00:00.
    edTeslim->setMinimumDate(QDate(1900, 1, 1));
    edTeslim->setCalendarPopup(true);
    edTeslimSaat = nullableEdit<QTimeEdit>("edTeslimSaat", tab);
    edTeslimSaat->setDisplayFormat(QStringLiteral("HH:mm"));
    left->addWidget(caption(QStringLiteral("Teslim :"), tab), 1, 0);
    left->addWidget(edTeslim, 1, 1);
    left->addWidget(edTeslimSaat, 1, 2);

    // The delivery duration is shown only.
    edTeslimSuresi = readOnlyField("edTeslimSuresi", tab);
    left->addWidget(caption(QStringLiteral("Teslim Süresi :"), tab), 2, 0);
    left->addWidget(edTeslimSuresi, 2, 1, 1, 2);

    chkTahsilEdildi = new QCheckBox(QStringLiteral("Tahsil Edildi"), tab);
    chkTahsilEdildi->setObjectName(QStringLiteral("chkTahsilEdildi"));
    chkTeslimEdildi = new QCheckBox(QStringLiteral("Teslim Edildi"), tab);
    chkTeslimEdildi->setObjectName(QStringLiteral("chkTeslimEdildi"));
    left->addWidget(chkTahsilEdildi, 3, 1);
    left->addWidget(chkTeslimEdildi, 3, 2);

    auto *balance = new QGroupBox(QStringLiteral(" Sipariş Bakiye "), tab);
    auto *bl = new QGridLayout(balance);
    lblSiparisToplam = valueLabel("lblSiparisToplam", balance);
    lblTahsilat = valueLabel("lblTahsilat", balance);
    lblSiparisBakiye = valueLabel("lblSiparisBakiye", balance);
    bl->addWidget(caption(QStringLiteral("Toplam Sipariş Tutarı :"), balance), 0, 0);
    bl->addWidget(lblSiparisToplam, 0, 1);
    bl->addWidget(caption(QStringLiteral("Tahsilat Tutarı :"), balance), 1, 0);
    bl->addWidget(lblTahsilat, 1, 1);
    bl->addWidget(caption(QStringLiteral("Sipariş Bakiyesi :"), balance), 2, 0);
    bl->addWidget(lblSiparisBakiye, 2, 1);
    left->addWidget(balance, 4, 0, 1, 3);
    left->setRowStretch(5, 1);
    row->addLayout(left);

    auto *right = new QVBoxLayout;
    auto *commands = new QHBoxLayout;
    btnTahsilatEkle = commandButton(QStringLiteral("Tahsilat Ekle"), "btnTahsilatEkle", tab);
    btnTahsilatSil = commandButton(QStringLiteral("Tahsilat Sil"), "btnTahsilatSil", tab);
    commands->addWidget(btnTahsilatEkle);
    commands->addWidget(btnTahsilatSil);
    commands->addStretch();
    right->addLayout(commands);
    grdTahsilat = new EditGrid(tab);
    grdTahsilat->setObjectName(QStringLiteral("grdTahsilat"));
    m_collectionsModel = new EditGridModel(Tbl_Siparis_Tahsilat, grdTahsilat);
    // Tahsilat Yeri and Ödeme Tipi are edited as lookups on the kasa row's own columns, not on the
    // joined names.
    m_collectionsModel->setColumns({
        EditColumn::make(Kind::Lookup, QStringLiteral("Tahsilat Yeri"), QStringLiteral("TESLIM_YERI"), 120, true),
        EditColumn::make(Kind::Lookup, QStringLiteral("Ödeme Tipi"), QStringLiteral("ODEME_TIPI"), 110, true),
        EditColumn::make(Kind::Money, QStringLiteral("İşlem Tutarı"), QStringLiteral("TUTAR"), 95, true),
        EditColumn::make(Kind::Date, QStringLiteral("Tarih"), QStringLiteral("TARIH"), 90, true),
        EditColumn::make(Kind::Time, QStringLiteral("Saat"), QStringLiteral("SAAT"), 60, true),
        EditColumn::make(Kind::Text, QStringLiteral("Evrak No"), QStringLiteral("EVRAK_NO"), 90, true),
    });
    grdTahsilat->setGridModel(m_collectionsModel);
    grdTahsilat->horizontalHeader()->setStretchLastSection(true);
    // Editing a collection cell starts on any key typed, the edit key, a click on a selected cell
    // or a double click.
    grdTahsilat->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked);
    right->addWidget(grdTahsilat, 1);
    // The collection total under the grid; updateCollectionsSum keeps it current from the
    // dataset's signals.
    lblTahsilatToplam = valueLabel("lblTahsilatToplam", tab);
    auto *footer = new QHBoxLayout;
    footer->addStretch();
    footer->addWidget(lblTahsilatToplam);
    right->addLayout(footer);
    row->addLayout(right, 1);
    return tab;
}

QWidget *TFrm_Siparis_Kart::buildBottom()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);

    btnHarita = new QToolButton(bar);
    btnHarita->setObjectName(QStringLiteral("btnHarita"));
    btnHarita->setText(QStringLiteral("Harita (Adres)"));
    btnHarita->setPopupMode(QToolButton::InstantPopup);
    btnHarita->setFocusPolicy(Qt::NoFocus);
    pmHarita = new QMenu(btnHarita);
    pmHarita->setObjectName(QStringLiteral("pmHarita"));
    // The addresses are settings; the first entry is captioned with its
    // own site's name.
    const struct {
        const char *key;
        const char *caption;
    } maps[] = {
        {"TAKSI", nullptr},
        {"HARITA_TURKIYE", "Türkiye Haritası"},
        {"MESAFE_HESAPLAMA", "Mesafe Hesaplama"},
        {"SEHIR_REHBERI", "İstanbul Şehir Rehberi"},
        {"GOOGLE_MAPS", "Google Maps"},
    };
    for (const auto &m : maps) {
        const QString key = QString::fromLatin1(m.key);
        const QUrl url(app::webAddress(key));
        QString text = m.caption ? QString::fromUtf8(m.caption) : url.host();
        if (text.startsWith(QLatin1String("www.")))
            text = text.mid(4);
        // The address is looked up again from the captured key on each click, so a changed setting
        // is used without rebuilding the menu; only the caption is fixed at build time.
        pmHarita->addAction(text, this, [key] { common::Shell::instance().openUrl(QUrl(app::webAddress(key))); });
    }
    btnHarita->setMenu(pmHarita);

    btnOnIzleme = commandButton(QStringLiteral("Ön İzleme"), "btnOnIzleme", bar);
    btnYazdir = commandButton(QStringLiteral("Yazdır"), "btnYazdir", bar);
    btnTasarla = commandButton(QStringLiteral("Çıktı Tasarla"), "btnTasarla", bar);
    chkYazdirildi = new QCheckBox(QStringLiteral("Sipariş Yazdırıldı mı ?"), bar);
    chkYazdirildi->setObjectName(QStringLiteral("chkYazdirildi"));
    // The printed tick takes no keyboard focus, so Tab and Enter skip it.
    chkYazdirildi->setFocusPolicy(Qt::NoFocus);
    // İptal and Kaydet are the only bottom buttons the keyboard reaches.
    btnIptal = commandButton(QStringLiteral("İptal"), "btnIptal", bar, true);
    btnKaydet = commandButton(QStringLiteral("Kaydet"), "btnKaydet", bar, true);
    row->addWidget(btnHarita);
    row->addWidget(btnOnIzleme);
    row->addWidget(btnYazdir);
    row->addWidget(btnTasarla);
    row->addWidget(chkYazdirildi);
    row->addStretch();
    row->addWidget(btnIptal);
    row->addWidget(btnKaydet);
    return bar;
}

void TFrm_Siparis_Kart::buildUi()
{
    // Needs buildDatasets first, as the grids' models take the datasets; the detail tab is index 0
    // and the delivery tab index 1, which onTahsilEdildi opens by number.
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(buildHeader());

    pgSiparis = new QTabWidget(this);
    pgSiparis->setObjectName(QStringLiteral("pgSiparis"));
    pgSiparis->addTab(buildDetailTab(), QStringLiteral("Sipariş Detay"));
    pgSiparis->addTab(buildDeliveryTab(), QStringLiteral("Teslimat Bilgisi"));
    auto *orderNotes = new QWidget(this);
    memSiparisNotlar = new QPlainTextEdit(orderNotes);
    memSiparisNotlar->setObjectName(QStringLiteral("memSiparisNotlar"));
    memSiparisNotlar->setTabChangesFocus(true);
    (new QVBoxLayout(orderNotes))->addWidget(memSiparisNotlar);
    pgSiparis->addTab(orderNotes, QStringLiteral("Sipariş Notlar"));
    auto *customerNotes = new QWidget(this);
    memCariNotlar = new QPlainTextEdit(customerNotes);
    memCariNotlar->setObjectName(QStringLiteral("memCariNotlar"));
    // The customer's notes come from the join and are not written by this card.
    memCariNotlar->setReadOnly(true);
    (new QVBoxLayout(customerNotes))->addWidget(memCariNotlar);
    pgSiparis->addTab(customerNotes, QStringLiteral("Müşteri Notlar"));
    lay->addWidget(pgSiparis, 1);
    lay->addWidget(buildBottom());

    resize(1100, 720);
    // The card keeps its starting size of 1100 by 720 and cannot be resized.
    setFixedSize(size());
}

void TFrm_Siparis_Kart::wireControls()
{
    // Dates and times are posted when editing finishes, not on each step of the spin box.
    connect(edTarih, &QDateEdit::editingFinished, this, [this] { postDateTime(QStringLiteral("TARIH"), edTarih->date()); });
    connect(edSaat, &QTimeEdit::editingFinished, this, [this] { postDateTime(QStringLiteral("SAAT"), edSaat->time()); });
    connect(edTeslim, &QDateEdit::editingFinished, this, [this] {
        // The blank minimum date is written as a null TESLIM; any other date as itself.
        postDateTime(QStringLiteral("TESLIM"), edTeslim->date() == edTeslim->minimumDate() ? QVariant() : QVariant(edTeslim->date()));
    });
    // Likewise a time at the editor's minimum, 00:00, is written as a null TESLIM_SAAT.
    connect(edTeslimSaat, &QTimeEdit::editingFinished, this, [this] {
        postDateTime(QStringLiteral("TESLIM_SAAT"),
                     edTeslimSaat->time() == edTeslimSaat->minimumTime() ? QVariant() : QVariant(edTeslimSaat->time()));
    });
    connect(cbCari, &CustomerChooser::chosen, this, &TFrm_Siparis_Kart::onCustomerChosen);
    connect(btnCariEkle, &QPushButton::clicked, this, &TFrm_Siparis_Kart::onCariEkle);
    connect(btnCariKart, &QPushButton::clicked, this, &TFrm_Siparis_Kart::onCariKart);
    connect(btnCariAra, &QPushButton::clicked, this, &TFrm_Siparis_Kart::onCariAra);
    // activated fires only on the operator's choice, not when the index is set in code, so loading
    // does not write back; index 2, Tamamlandı, stores 3.
    connect(cbDurum, &QComboBox::activated, this, [this](int i) { setHeaderValue(QStringLiteral("DURUM"), i + 1); });
    // Address and directions go to setHeaderValue on every change of the text.
    connect(memTeslimAdresi, &QPlainTextEdit::textChanged, this,
            [this] { setHeaderValue(QStringLiteral("TESLIMAT_ADRESI"), memTeslimAdresi->toPlainText()); });
    connect(memAdresTarifi, &QPlainTextEdit::textChanged, this,
            [this] { setHeaderValue(QStringLiteral("ADRES_TARIFI"), memAdresTarifi->toPlainText()); });
    // The header's notes and the notes tab show the same field.
    for (QPlainTextEdit *notes : {memNotlar, memSiparisNotlar}) {
        connect(notes, &QPlainTextEdit::textChanged, this, [this, notes] {
            if (m_loading)
                return;
            QPlainTextEdit *other = notes == memNotlar ? memSiparisNotlar : memNotlar;
            const bool loading = m_loading;
            // While the flag is set the other editor's own handler returns at once: typing in
            // memNotlar copies the text into memSiparisNotlar, whose handler does nothing, so
            // NOTLAR is set once per change.
            m_loading = true;
            if (other->toPlainText() != notes->toPlainText())
                other->setPlainText(notes->toPlainText());
            m_loading = loading;
            setHeaderValue(QStringLiteral("NOTLAR"), notes->toPlainText());
        });
    }
    // Choosing a group in the tree refills the product list through onGroupChanged.
    connect(tvStokGrup, &QTreeWidget::currentItemChanged, this, [this] { onGroupChanged(); });
    // Enter or a double click on a product adds it, as the button does.
    connect(grdStok, &EditGrid::enterPressed, this, &TFrm_Siparis_Kart::onUrunEkle);
    connect(grdStok, &EditGrid::doubleClicked, this, &TFrm_Siparis_Kart::onUrunEkle);
    connect(btnUrunEkle, &QPushButton::clicked, this, &TFrm_Siparis_Kart::onUrunEkle);
    connect(btnUrunSil, &QPushButton::clicked, this, &TFrm_Siparis_Kart::onUrunSil);
    // On the lines grid the same gestures remove the focused line, after the question.
    connect(grdSatir, &EditGrid::enterPressed, this, &TFrm_Siparis_Kart::onUrunSil);
    connect(grdSatir, &EditGrid::doubleClicked, this, &TFrm_Siparis_Kart::onUrunSil);
    connect(btnFiyatSec, &QPushButton::clicked, this, &TFrm_Siparis_Kart::onFiyatSec);
    connect(btnSatirAciklama, &QPushButton::clicked, this, &TFrm_Siparis_Kart::onSatirAciklama);
    connect(btnCariUrunSec, &QPushButton::clicked, this, &TFrm_Siparis_Kart::onCariUrunSec);
    // Cell edits in both grids go through these writers, which post the row at once; their result
    // tells the model whether the edit took.
    m_linesModel->setWriter([this](int r, const QString &f, const QVariant &v) { return writeLineCell(r, f, v); });
    m_collectionsModel->setWriter([this](int r, const QString &f, const QVariant &v) { return writeCollectionCell(r, f, v); });
    for (EditGridModel *m : {m_linesModel, m_collectionsModel}) {
        // A refused entry is reported together with the text that was typed.
        connect(m, &EditGridModel::refused, this, [this](const QString &text) {
            common::Prompt::instance().warning(this, QStringLiteral("\"%1\" geçerli bir sayı değil !").arg(text));
        });
    }

    // The deliverer's id is the combo item's data, not its index.
    connect(cbPersonel, &QComboBox::activated, this,
            [this](int i) { setHeaderValue(QStringLiteral("PERSONEL_ID"), cbPersonel->itemData(i)); });
    // clicked is emitted only for the operator's clicks, not for setChecked, so loading the header
    // does not run these commands.
    connect(chkTahsilEdildi, &QCheckBox::clicked, this, &TFrm_Siparis_Kart::onTahsilEdildi);
    connect(chkTeslimEdildi, &QCheckBox::clicked, this, &TFrm_Siparis_Kart::onTeslimEdildi);
    connect(btnTahsilatEkle, &QPushButton::clicked, this, &TFrm_Siparis_Kart::onTahsilatEkle);
    connect(btnTahsilatSil, &QPushButton::clicked, this, &TFrm_Siparis_Kart::onTahsilatSil);
    // The collection total is recomputed on a reset, on added or removed rows and on a changed
    // row.
    for (auto sig : {&db::Dataset::reset, &db::Dataset::rowsAppended, &db::Dataset::rowsRemoved})
        connect(Tbl_Siparis_Tahsilat, sig, this, &TFrm_Siparis_Kart::updateCollectionsSum);
    connect(Tbl_Siparis_Tahsilat, &db::Dataset::rowChanged, this, &TFrm_Siparis_Kart::updateCollectionsSum);

    // Unlike the delivered and collected ticks, the printed tick goes straight to setHeaderValue
    // as True or False.
    connect(chkYazdirildi, &QCheckBox::clicked, this, [this](bool on) {
        setHeaderValue(QStringLiteral("YAZDIRILDI"), on ? QStringLiteral("True") : QStringLiteral("False"));
    });
    connect(btnOnIzleme, &QPushButton::clicked, this, [this] { onPrint(QStringLiteral("onizleme")); });
    connect(btnYazdir, &QPushButton::clicked, this, [this] { onPrint(QStringLiteral("yazdir")); });
    connect(btnTasarla, &QPushButton::clicked, this, [this] { onPrint(QStringLiteral("tasarla")); });
    connect(btnIptal, &QPushButton::clicked, this, &TFrm_Siparis_Kart::onIptal);
    connect(btnKaydet, &QPushButton::clicked, this, &TFrm_Siparis_Kart::onKaydet);
    // A change of the money or quantity formats reformats the grids and the header.
    connect(&m_dm, &data::TFrm_DataModule::formatsChanged, this, &TFrm_Siparis_Kart::applyFormats);

    // Enter then moves focus like Tab; the date, the time and the customer chooser come first, in
    // that order.
    common::EnterAsTab::install(this);
    setTabOrder(edTarih, edSaat);
    setTabOrder(edSaat, cbCari);
}

void TFrm_Siparis_Kart::applyFormats()
{
    // All three grid models take the data module's money and quantity formats.
    for (EditGridModel *m : {m_stokModel, m_linesModel, m_collectionsModel})
        m->setFormats(m_dm.para_ondalik_format, m_dm.miktar_ondalik_format);
    // The header is reloaded only once its dataset is open; before that there is nothing to show.
    if (Tbl_Siparis->isActive())
        loadHeader();
}

} // namespace orders
