// The customer card's controls: four tabs of fields, the balance tab and
// the two buttons.
#include "customers/Picture.h"
#include "customers/TFrm_Cari_Kart.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace customers {

namespace {
// Creates a line edit owned by parent and gives it the object name passed in. Every field on the
// card is made here or through readOnlyBox, so each one has an object name.
QLineEdit *lineEdit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// Tab moves the focus to the next field instead of typing a tab character. A height of 0 or less
// leaves the height free: the notes memo passes 0 and fills its tab, while the two address memos
// pass 60 and stay 60 px tall.
QPlainTextEdit *memo(QWidget *parent, const QString &name, int height)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setTabChangesFocus(true);
    if (height > 0)
        m->setFixedHeight(height);
    return m;
}

// The balance figures are shown here but can't be typed into. The boxes are right-aligned, and
// NoFocus takes them out of the Tab order and keeps clicks from focusing them.
QLineEdit *readOnlyBox(QWidget *parent, const QString &name)
{
    QLineEdit *e = lineEdit(parent, name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// A combo box that lists keys by caption, with its "Ekle" button beside it.
QWidget *comboWithButton(QWidget *parent, QComboBox *box, QPushButton *button)
{
    // Zero margins let the row line up with the plain fields in the same form layout. A stretch of
    // 1 gives the combo box all the spare width, and the button keeps its natural size.
    auto *row = new QWidget(parent);
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(box, 1);
    l->addWidget(button);
    return row;
}

// Two phone fields share one form row; the zero margins keep the row aligned with the single-field
// rows.
QWidget *pair(QWidget *parent, QWidget *a, QWidget *b)
{
    auto *row = new QWidget(parent);
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(a);
    l->addWidget(b);
    return row;
}

// A word-wrapped label whose text colour is set through the palette's WindowText role, not through
// a style sheet.
QLabel *hint(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0x1f, 0x4e, 0x9a));
    l->setPalette(p);
    return l;
}
} // namespace

// Builds the tabs in the order General, Other, Notes, Picture, Balance, so that is their index
// order in Pgc_Kart. Each builder assigns the member widgets it creates, so m_texts has to be
// filled after every tab exists; filled earlier, it would record null pointers.
void TFrm_Cari_Kart::buildForm()
{
    Pgc_Kart = new QTabWidget(this);
    Pgc_Kart->setObjectName(QStringLiteral("Pgc_Kart"));
    Pgc_Kart->addTab(buildGeneralTab(), QStringLiteral("Genel Bilgiler"));
    Pgc_Kart->addTab(buildOtherTab(), QStringLiteral("Diğer Bilgiler"));
    // The notes tab is built here with height 0, so Mem_Notlar takes the whole page.
    auto *notes = new QWidget(Pgc_Kart);
    Mem_Notlar = memo(notes, QStringLiteral("Mem_Notlar"), 0);
    auto *nl = new QVBoxLayout(notes);
    nl->addWidget(Mem_Notlar);
    Pgc_Kart->addTab(notes, QStringLiteral("Notlar"));
    Pgc_Kart->addTab(buildPictureTab(), QStringLiteral("Resim"));
    Pgc_Kart->addTab(buildBalanceTab(), QStringLiteral("Bakiye"));

    Btn_Tamam = new QPushButton(QStringLiteral("Tamam"), this);
    Btn_Tamam->setObjectName(QStringLiteral("Btn_Tamam"));
    Btn_Iptal = new QPushButton(QStringLiteral("İptal"), this);
    Btn_Iptal->setObjectName(QStringLiteral("Btn_Iptal"));
    // With autoDefault off, a button does not become the default button when it gets focus.
    // ClickFocus still lets a mouse click focus it.
    for (QPushButton *b : {Btn_Tamam, Btn_Iptal}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::ClickFocus); // not in the Tab order of the fields
    }
    // The leading stretch pushes Tamam and İptal to the right edge.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Btn_Tamam);
    buttons->addWidget(Btn_Iptal);

    auto *main = new QVBoxLayout(this);
    main->addWidget(Pgc_Kart, 1);
    main->addLayout(buttons);

    // Pairs each free-text widget with its column name. There are 10 fixed entries, then 6 phones
    // and 3 special fields, 19 in all. The loops number from 1: i = 0 gives TELEFON_1 and
    // OZEL_ALAN_1, i = 5 gives TELEFON_6.
    m_texts = {
        {Edt_Cari_Kodu, QStringLiteral("CARI_KODU")},
        {Edt_Cari_Adi, QStringLiteral("CARI_ADI")},
        {Mem_Acik_Adres, QStringLiteral("ACIK_ADRES")},
        {Mem_Adres_Tarifi, QStringLiteral("ADRES_TARIFI")},
        {Edt_Fatura_Unvani, QStringLiteral("FATURA_UNVANI")},
        {Edt_Fatura_Adres, QStringLiteral("FATURA_ADRES")},
        {Edt_Vergi_Dairesi, QStringLiteral("VERGI_DAIRESI")},
        {Edt_Vergi_No, QStringLiteral("VERGI_NO")},
        {Edt_Email, QStringLiteral("EMAIL")},
        {Mem_Notlar, QStringLiteral("NOTLAR")},
    };
    for (int i = 0; i < 6; ++i)
        m_texts.append({Edt_Telefon[i], QStringLiteral("TELEFON_%1").arg(i + 1)});
    for (int i = 0; i < 3; ++i)
        m_texts.append({Edt_Ozel_Alan[i], QStringLiteral("OZEL_ALAN_%1").arg(i + 1)});
}

// The "Genel Bilgiler" page holds the group picker with its add button, the code and name, six
// phones and the two address memos, with the hints pinned to the bottom.
QWidget *TFrm_Cari_Kart::buildGeneralTab()
{
    auto *tab = new QWidget(this);
    Cmb_Grup = new QComboBox(tab);
    Cmb_Grup->setObjectName(QStringLiteral("Cmb_Grup"));
    Btn_Grup_Ekle = new QPushButton(QStringLiteral("Ekle"), tab);
    Btn_Grup_Ekle->setObjectName(QStringLiteral("Btn_Grup_Ekle"));
    Btn_Grup_Ekle->setAutoDefault(false);
    Edt_Cari_Kodu = lineEdit(tab, QStringLiteral("Edt_Cari_Kodu"));
    Edt_Cari_Adi = lineEdit(tab, QStringLiteral("Edt_Cari_Adi"));

    auto *top = new QFormLayout;
    top->addRow(QStringLiteral("Müşteri Grubu :"), comboWithButton(tab, Cmb_Grup, Btn_Grup_Ekle));
    top->addRow(QStringLiteral("Müşteri Kodu :"), Edt_Cari_Kodu);
    top->addRow(QStringLiteral("Adı/Ünvanı :"), Edt_Cari_Adi);

    auto *phones = new QGroupBox(QStringLiteral(" Telefon Bilgileri "), tab);
    phones->setObjectName(QStringLiteral("Grp_Telefon"));
    auto *pl = new QFormLayout(phones);
    // All six phone edits are created before any row is added, because each row places two of
    // them: indices 0-1, 2-3 and 4-5 under the labels 1-2, 3-4 and 5-6.
    for (int i = 0; i < 6; ++i)
        Edt_Telefon[i] = lineEdit(phones, QStringLiteral("Edt_Telefon_%1").arg(i + 1));
    pl->addRow(QStringLiteral("Telefon No 1-2 :"), pair(phones, Edt_Telefon[0], Edt_Telefon[1]));
    pl->addRow(QStringLiteral("Telefon No 3-4 :"), pair(phones, Edt_Telefon[2], Edt_Telefon[3]));
    pl->addRow(QStringLiteral("Telefon No 5-6 :"), pair(phones, Edt_Telefon[4], Edt_Telefon[5]));

    auto *address = new QGroupBox(QStringLiteral(" Adres Bilgileri "), tab);
    address->setObjectName(QStringLiteral("Grp_Adres"));
    auto *al = new QFormLayout(address);
    Mem_Acik_Adres = memo(address, QStringLiteral("Mem_Acik_Adres"), 60);
    Mem_Adres_Tarifi = memo(address, QStringLiteral("Mem_Adres_Tarifi"), 60);
    al->addRow(QStringLiteral("Açık Adres :"), Mem_Acik_Adres);
    al->addRow(QStringLiteral("Adres Tarifi :"), Mem_Adres_Tarifi);

    auto *hints = new QWidget(tab);
    hints->setObjectName(QStringLiteral("Pnl_Ipucu"));
    auto *hl = new QVBoxLayout(hints);
    hl->setContentsMargins(4, 2, 4, 2);
    hl->addWidget(hint(hints, QStringLiteral("*Müşterilerinize ait telefon numaralarını çağrı cihazına gelen formata göre kaydedin.")));
    hl->addWidget(hint(hints, QStringLiteral("*Bölgelere yerleştirilen müşteriler, Bölge Tanımları'nda o bölge için tanımlanan fiyat seviyesinden fiyat alır.")));

    auto *l = new QVBoxLayout(tab);
    l->addLayout(top);
    l->addWidget(phones);
    l->addWidget(address);
    // The stretch takes the spare height, so the hint panel stays at the bottom of the tab.
    l->addStretch(1);
    l->addWidget(hints);
    return tab;
}

// The "Diğer Bilgiler" page holds the region picker, the four invoice fields, three numbered
// special fields and the e-mail field.
QWidget *TFrm_Cari_Kart::buildOtherTab()
{
    auto *tab = new QWidget(this);
    Cmb_Bolge = new QComboBox(tab);
    Cmb_Bolge->setObjectName(QStringLiteral("Cmb_Bolge"));
    // The card itself is installed as the combo's event filter, so its eventFilter sees the
    // combo's events before the combo does.
    Cmb_Bolge->installEventFilter(this); // Delete clears the region
    Btn_Bolge_Ekle = new QPushButton(QStringLiteral("Ekle"), tab);
    Btn_Bolge_Ekle->setObjectName(QStringLiteral("Btn_Bolge_Ekle"));
    Btn_Bolge_Ekle->setAutoDefault(false);
    auto *top = new QFormLayout;
    top->addRow(QStringLiteral("Bölge Adı :"), comboWithButton(tab, Cmb_Bolge, Btn_Bolge_Ekle));

    auto *invoice = new QGroupBox(QStringLiteral(" Fatura Bilgileri "), tab);
    invoice->setObjectName(QStringLiteral("Grp_Fatura"));
    auto *il = new QFormLayout(invoice);
    Edt_Fatura_Unvani = lineEdit(invoice, QStringLiteral("Edt_Fatura_Unvani"));
    Edt_Fatura_Adres = lineEdit(invoice, QStringLiteral("Edt_Fatura_Adres"));
    Edt_Vergi_Dairesi = lineEdit(invoice, QStringLiteral("Edt_Vergi_Dairesi"));
    Edt_Vergi_No = lineEdit(invoice, QStringLiteral("Edt_Vergi_No"));
    il->addRow(QStringLiteral("Fatura Ünvanı :"), Edt_Fatura_Unvani);
    il->addRow(QStringLiteral("Fatura Adresi : "), Edt_Fatura_Adres);
    il->addRow(QStringLiteral("Vergi Dairesi :"), Edt_Vergi_Dairesi);
    il->addRow(QStringLiteral("Vergi No :"), Edt_Vergi_No);

    auto *rest = new QFormLayout;
    // Object names and labels count from 1: Edt_Ozel_Alan[0] is "Edt_Ozel_Alan_1" and is labelled
    // "Özel Alan 1 :".
    for (int i = 0; i < 3; ++i) {
        Edt_Ozel_Alan[i] = lineEdit(tab, QStringLiteral("Edt_Ozel_Alan_%1").arg(i + 1));
        rest->addRow(QStringLiteral("Özel Alan %1 :").arg(i + 1), Edt_Ozel_Alan[i]);
    }
    Edt_Email = lineEdit(tab, QStringLiteral("Edt_Email"));
    rest->addRow(QStringLiteral("E-Posta :"), Edt_Email);

    auto *l = new QVBoxLayout(tab);
    l->addLayout(top);
    l->addWidget(invoice);
    l->addLayout(rest);
    l->addStretch(1);
    return tab;
}

// The PictureBox gets stretch 1, so it takes all the height above the hint.
QWidget *TFrm_Cari_Kart::buildPictureTab()
{
    auto *tab = new QWidget(this);
    Img_Resim = new PictureBox(tab);
    auto *l = new QVBoxLayout(tab);
    l->addWidget(Img_Resim, 1);
    l->addWidget(hint(tab, QStringLiteral("*Resim yüklemek için resmin üzerine sağ tıklayıp \"Resim Yükle...\" seçeneğini seçiniz.")));
    return tab;
}

// All five boxes come from readOnlyBox, so nothing on this tab can be edited or focused; the
// trailing stretch keeps the form at the top.
QWidget *TFrm_Cari_Kart::buildBalanceTab()
{
    auto *tab = new QWidget(this);
    Edt_Borc = readOnlyBox(tab, QStringLiteral("Edt_Borc"));
    Edt_Alacak = readOnlyBox(tab, QStringLiteral("Edt_Alacak"));
    Edt_Bakiye = readOnlyBox(tab, QStringLiteral("Edt_Bakiye"));
    Edt_Son_Siparis_Tarih = readOnlyBox(tab, QStringLiteral("Edt_Son_Siparis_Tarih"));
    Edt_Son_Siparis_Gun = readOnlyBox(tab, QStringLiteral("Edt_Son_Siparis_Gun"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Borcu :"), Edt_Borc);
    form->addRow(QStringLiteral("Alacağı :"), Edt_Alacak);
    form->addRow(QStringLiteral("Bakiye :"), Edt_Bakiye);
    form->addRow(QStringLiteral("Son Sipariş Tarihi :"), Edt_Son_Siparis_Tarih);
    form->addRow(QStringLiteral("Son Sipariş Gün :"), Edt_Son_Siparis_Gun);
    auto *l = new QVBoxLayout(tab);
    l->addLayout(form);
    l->addStretch(1);
    return tab;
}

} // namespace customers
