/*
 * Edits one product row in its own RecordSession. The constructor reads the row by ID, or inserts
 * and posts a new one in the given group. It then builds three tabs (general, notes, picture),
 * fills the group and unit lookups and loads the row into the widgets. onTamam requires a group,
 * runs store, which writes only what changed, and posts and commits through a SaveScope. onIptal
 * cancels the session. The two "Ekle" buttons open navigator editors, then re-read the matching
 * lookup and select what the editor returned.
 */
#include "stock/TFrm_Stok_Kart.h"

#include "common/Command.h"
#include "common/Navigator.h"
#include "common/Prompt.h"
#include "data/DataModule.h"
#include "data/RecordSession.h"
#include "data/SaveScope.h"
#include "db/Dataset.h"
#include "common/LookupCombo.h"
#include "common/NumberBox.h"
#include "stock/PictureBox.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace stock {

namespace {
const QString Id = QStringLiteral("ID");

// Treats an invalid and a null QVariant alike as no value.
bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// A text field's value as it is to be stored: an untouched empty field
// keeps a NULL.
QVariant textValue(const QString &shown, const QVariant &stored)
{
    // Examples: stored NULL and an empty box keeps NULL, stored "" and an empty box stores "", and
    // stored NULL with "abc" typed stores "abc".
    if (shown.isEmpty() && isNull(stored))
        return stored;
    return shown;
}

void limitTo(QLineEdit *edit, const db::Dataset &ds, const QString &field)
{
    const int i = ds.fieldIndex(field);
    // The edit is limited only when the column is found and reports a positive length. A missing
    // field (index -1) or length 0 leaves the QLineEdit default.
    if (i >= 0 && ds.columns()[i].length > 0)
        edit->setMaxLength(ds.columns()[i].length);
}
} // namespace

QString TFrm_Stok_Kart::regionPriceNote()
{
    return QStringLiteral("* Müşterilerinizi bölgelere ayırdığınızda \"Bölge Tanımları\" bölümünde tanımladığınız fiyata "
                          "göre müsteriye geçerli fiyat oluşturulacaktır.");
}

TFrm_Stok_Kart::TFrm_Stok_Kart(data::TFrm_DataModule &dm, common::Navigator *navigator, qint64 id, qint64 groupId,
                               QWidget *parent)
    : StockDialog(parent), m_dm(dm), m_navigator(navigator), m_session(std::make_unique<data::RecordSession>(dm))
{
    m_ds = m_session->copy(*dm.Tbl_Stok_Kart);
    m_ds->clearSql();
    // The copied table's SQL is replaced, so this dataset holds only the one product whose ID
    // matches the parameter.
    m_ds->addSql(QStringLiteral("select * from stok where ID = :ID"));
    m_ds->setParam(Id, id);
    m_ds->open();
    if (id < 0) {
        // Posted at once, so the product has its key; "İptal" takes it back.
        m_ds->insert();
        m_id = m_ds->keyValue();
        // The parameter follows the new key so that re-reading finds the inserted row instead of
        // ID -1.
        m_ds->setParam(Id, m_id);
        // With groupId -1 no STOK_GRUP_ID is written, so the group combo starts empty and onTamam
        // asks for one.
        if (groupId >= 0)
            m_ds->setValue(QStringLiteral("STOK_GRUP_ID"), groupId);
        m_ds->post();
        m_new = true;
        m_found = true;
    } else {
        m_found = !m_ds->isEmpty();
        m_id = id;
    }

    m_groups = m_session->create();
    m_groups->setSelectSql(QStringLiteral("select pr_id, pr_name from stok_grup order by pr_id"));
    m_units = m_session->copy(*dm.Tbl_Birim);
    build();
    // The lookups are filled after build, which creates the combos, and before load, so load can
    // select the stored group and unit.
    readGroups();
    readUnits();
    if (m_found)
        load();
    m_pages->setCurrentIndex(0);
    m_group->setFocus();
}

TFrm_Stok_Kart::~TFrm_Stok_Kart() = default;

QVariant TFrm_Stok_Kart::open(data::TFrm_DataModule &dm, common::Navigator *navigator, qint64 id, qint64 groupId,
                              QWidget *parent)
{
    TFrm_Stok_Kart card(dm, navigator, id, groupId, parent);
    // A missing product shows the message and returns an invalid value without showing the card.
    if (!card.found()) {
        common::Prompt::instance().info(parent, QStringLiteral("Kayıt Bulunumadı !"));
        return {};
    }
    // Only an accepted card returns its key. For a new product that is the key taken at insert
    // time.
    return card.exec() == Accepted ? card.productId() : QVariant();
}

void TFrm_Stok_Kart::build()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));

    // --- Genel Bilgiler
    auto *general = new QWidget(m_pages);
    auto *form = new QFormLayout;
    // Auto-default is turned off so that pressing Enter in a field does not click an "Ekle"
    // button.
    auto addButton = [this](const QString &objectName) {
        auto *b = new QPushButton(QStringLiteral("Ekle"), this);
        b->setObjectName(objectName);
        b->setAutoDefault(false);
        return b;
    };
    auto row = [](QWidget *field, QWidget *beside) {
        auto *l = new QHBoxLayout;
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(field, 1);
        if (beside)
            l->addWidget(beside);
        return l;
    };
    // Each call adds one form row whose caption label has the given widget as its buddy, so the
    // label's shortcut focuses that widget.
    auto label = [&form](const QString &text, QWidget *buddy, QLayout *field) {
        auto *l = new QLabel(text);
        l->setBuddy(buddy);
        form->addRow(l, field);
    };

    m_group = new common::LookupCombo(this);
    m_group->setObjectName(QStringLiteral("Grp_Kategori"));
    QPushButton *addGroup = addButton(QStringLiteral("Btn_Grup_Ekle"));
    label(QStringLiteral("Kategori :"), m_group, row(m_group, addGroup));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Ed_Stok_Adi"));
    limitTo(m_name, *m_ds, QStringLiteral("STOK_ADI"));
    label(QStringLiteral("Ürün Tanımı :"), m_name, row(m_name, nullptr));
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("Ed_Stok_Kodu"));
    limitTo(m_code, *m_ds, QStringLiteral("STOK_KODU"));
    label(QStringLiteral("Ürün Kodu :"), m_code, row(m_code, nullptr));

    auto *prices = new QGroupBox(QStringLiteral(" Ürün Fiyat Bilgisi "), general);
    auto *priceForm = new QFormLayout(prices);
    // Three rows of two boxes make six price boxes, numbered in order. For example, pair 1, k 0
    // gives 1*2+0+1 = 3, so the box is Ed_Fiyat_3 and its caption reads "Ürün Fiyat 3-4" with
    // m_prices[2] as buddy.
    for (int pair = 0; pair < 3; ++pair) {
        auto *l = new QHBoxLayout;
        for (int k = 0; k < 2; ++k) {
            auto *box = new common::NumberBox(m_dm.para_ondalik_format, this);
            box->setObjectName(QStringLiteral("Ed_Fiyat_%1").arg(pair * 2 + k + 1));
            m_prices << box;
            l->addWidget(box);
        }
        auto *caption = new QLabel(QStringLiteral("Ürün Fiyat %1-%2 :").arg(pair * 2 + 1).arg(pair * 2 + 2));
        caption->setBuddy(m_prices[pair * 2]);
        priceForm->addRow(caption, l);
    }

    // The VAT rate uses a fixed format of 2, independent of the module's money format used by the
    // prices.
    m_vat = new common::NumberBox(data::NumberFormat(2), this);
    m_vat->setObjectName(QStringLiteral("Ed_Kdv_Orani"));
    m_vatIncluded = new QCheckBox(QStringLiteral("KDV Dahil"), this);
    m_vatIncluded->setObjectName(QStringLiteral("Chk_Kdv_Dahil"));
    m_unit = new common::LookupCombo(this);
    m_unit->setObjectName(QStringLiteral("Grp_Birim"));
    QPushButton *addUnit = addButton(QStringLiteral("Btn_Birim_Ekle"));

    auto *lower = new QFormLayout;
    auto *vatLabel = new QLabel(QStringLiteral("Kdv Oranı :"));
    vatLabel->setBuddy(m_vat);
    lower->addRow(vatLabel, row(m_vat, m_vatIncluded));
    auto *unitLabel = new QLabel(QStringLiteral("Ölçü Birimi :"));
    unitLabel->setBuddy(m_unit);
    lower->addRow(unitLabel, row(m_unit, addUnit));

    auto *footer = new QWidget(general);
    auto *footerLayout = new QHBoxLayout(footer);
    auto *icon = new QLabel(footer);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
    auto *note = new QLabel(regionPriceNote(), footer);
    note->setWordWrap(true);
    footerLayout->addWidget(icon, 0, Qt::AlignTop);
    footerLayout->addWidget(note, 1);

    auto *generalLayout = new QVBoxLayout(general);
    generalLayout->addLayout(form);
    generalLayout->addWidget(prices);
    generalLayout->addLayout(lower);
    generalLayout->addStretch(1);
    generalLayout->addWidget(footer);
    m_pages->addTab(general, QStringLiteral("Genel Bilgiler"));

    // --- Notlar
    m_notes = new QPlainTextEdit(m_pages);
    m_notes->setObjectName(QStringLiteral("Memo_Notlar"));
    m_pages->addTab(m_notes, QStringLiteral("Notlar"));

    // --- Resim
    auto *picturePage = new QWidget(m_pages);
    m_picture = new PictureBox(picturePage);
    m_picture->setObjectName(QStringLiteral("Img_Resim"));
    auto *hint = new QLabel(QStringLiteral("Resim eklemek için sağ tıklayıp \"Yükle\" butonuna tıklayınız."), picturePage);
    auto *pictureLayout = new QVBoxLayout(picturePage);
    pictureLayout->addWidget(m_picture, 1);
    pictureLayout->addWidget(hint);
    m_pages->addTab(picturePage, QStringLiteral("Resim"));

    auto *ok = new QPushButton(QStringLiteral("Tamam"), this);
    ok->setObjectName(QStringLiteral("Btn_Tamam"));
    auto *cancelButton = new QPushButton(QStringLiteral("İptal"), this);
    cancelButton->setObjectName(QStringLiteral("Btn_Iptal"));
    // Neither button is a default button, so Enter does not accept or cancel the card.
    for (QPushButton *b : {ok, cancelButton})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);

    // Tab order as the fields are read.
    QList<QWidget *> order{m_group, addGroup, m_name, m_code};
    for (common::NumberBox *b : std::as_const(m_prices))
        order << b;
    order << m_vat << m_vatIncluded << m_unit << addUnit;
    // Chains each widget to the next. The notes tab and the picture tab are not part of this
    // chain.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(ok, &QPushButton::clicked, this, &TFrm_Stok_Kart::onTamam);
    connect(cancelButton, &QPushButton::clicked, this, &TFrm_Stok_Kart::onIptal);
    connect(addGroup, &QPushButton::clicked, this, &TFrm_Stok_Kart::onGrupEkle);
    connect(addUnit, &QPushButton::clicked, this, &TFrm_Stok_Kart::onBirimEkle);
    finish(QStringLiteral("TFrm_Stok_Kart"), QStringLiteral("Kayıt Bilgileri"));
}

void TFrm_Stok_Kart::readGroups()
{
    // Closing and reopening re-runs the query, so groups added in the group editor appear.
    m_groups->close();
    m_groups->open();
    m_group->fill(*m_groups, QStringLiteral("PR_ID"), QStringLiteral("PR_NAME"));
}

void TFrm_Stok_Kart::readUnits()
{
    m_units->close();
    m_units->open();
    // The unit text is both the key and the caption, so the product row stores the unit name, not
    // the unit's ID.
    m_unit->fill(*m_units, QStringLiteral("BIRIM"), QStringLiteral("BIRIM"));
}

void TFrm_Stok_Kart::load()
{
    m_group->setValue(m_ds->value(QStringLiteral("STOK_GRUP_ID")));
    m_name->setText(m_ds->value(QStringLiteral("STOK_ADI")).toString());
    m_code->setText(m_ds->value(QStringLiteral("STOK_KODU")).toString());
    for (int i = 0; i < m_prices.size(); ++i)
        m_prices[i]->setValue(m_ds->value(QStringLiteral("FIYAT_%1").arg(i + 1)));
    m_vat->setValue(m_ds->value(QStringLiteral("KDV_ORANI")));
    // KDV_DAHIL is kept as text, and only exactly "True" checks the box; NULL or any other text
    // leaves it unchecked.
    m_vatIncluded->setChecked(m_ds->value(QStringLiteral("KDV_DAHIL")).toString() == QStringLiteral("True"));
    m_unit->setValue(m_ds->value(QStringLiteral("BIRIM")));
    m_notes->setPlainText(m_ds->value(QStringLiteral("NOTLAR")).toString());
    // RESIM goes to the picture box as raw bytes.
    m_picture->setBytes(m_ds->value(QStringLiteral("RESIM")).toByteArray());
}

bool TFrm_Stok_Kart::store()
{
    // Every box first: a refused one leaves the row as it was.
    QList<std::optional<QVariant>> prices;
    // All number boxes are read before ds.edit(), so a refused box returns with no field of the
    // row changed.
    for (common::NumberBox *b : std::as_const(m_prices)) {
        prices << (b->isChanged() ? b->takeValue() : std::optional<QVariant>(QVariant()));
        if (!prices.constLast())
            return false;
    }
    std::optional<QVariant> vat = m_vat->isChanged() ? m_vat->takeValue() : std::optional<QVariant>(QVariant());
    if (!vat)
        return false;

    db::Dataset &ds = *m_ds;
    ds.edit();
    // Short helper so each write below names only the field and the value.
    auto set = [&ds](const QString &field, const QVariant &value) { ds.setValue(field, value); };
    set(QStringLiteral("STOK_GRUP_ID"), m_group->value());
    set(QStringLiteral("STOK_ADI"), textValue(m_name->text(), ds.value(QStringLiteral("STOK_ADI"))));
    set(QStringLiteral("STOK_KODU"), textValue(m_code->text(), ds.value(QStringLiteral("STOK_KODU"))));
    // Price boxes the operator did not touch leave their FIYAT fields untouched, including NULLs.
    for (int i = 0; i < m_prices.size(); ++i)
        if (m_prices[i]->isChanged())
            set(QStringLiteral("FIYAT_%1").arg(i + 1), *prices[i]);
    if (m_vat->isChanged())
        set(QStringLiteral("KDV_ORANI"), *vat);
    const QVariant included = ds.value(QStringLiteral("KDV_DAHIL"));
    // The field is written only when the box differs from the stored text. For example, stored
    // NULL with the box unchecked compares false with false, so NULL stays.
    if (m_vatIncluded->isChecked() != (included.toString() == QStringLiteral("True")))
        set(QStringLiteral("KDV_DAHIL"), m_vatIncluded->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    set(QStringLiteral("BIRIM"), m_unit->value());
    // Notes are stored with CR LF line breaks; the box shows plain breaks,
    // so an untouched note is left exactly as it was.
    const QVariant notes = ds.value(QStringLiteral("NOTLAR"));
    QString shownNotes = notes.toString();
    // Example: stored "a\r\nb" is compared as "a\nb". If the box still shows "a\nb", NOTLAR is not
    // written at all.
    shownNotes.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (m_notes->toPlainText() != shownNotes)
        set(QStringLiteral("NOTLAR"), textValue(m_notes->toPlainText().replace(u'\n', QStringLiteral("\r\n")), notes));
    if (m_picture->isChanged())
        set(QStringLiteral("RESIM"), m_picture->bytes().isEmpty() ? QVariant() : QVariant(m_picture->bytes()));
    return true;
}

void TFrm_Stok_Kart::onTamam()
{
    common::runCommand(this, [&] {
        // The group is checked before store, so a missing group leaves the row as it was and shows
        // the first tab.
        if (isNull(m_group->value())) {
            common::Prompt::instance().warning(this, QStringLiteral("Bir grup seçiniz."));
            m_pages->setCurrentIndex(0);
            m_group->setFocus();
            return;
        }
        if (!store())
            return;
        // A refused save keeps the product and what was typed: the operator
        // may try again or cancel.
        data::SaveScope save(*m_session, data::SaveScope::Finish::Close, data::SaveScope::OnError::UndoScope);
        // The row is posted inside the scope before the commit. Any failure there is left to the
        // scope's UndoScope handling and to runCommand.
        save.post(*m_ds);
        save.commit();
        done(Accepted);
    });
}

void TFrm_Stok_Kart::onIptal()
{
    common::runCommand(this, [&] { m_session->cancel(); });
    done(Rejected);
}

void TFrm_Stok_Kart::onGrupEkle()
{
    // Without a navigator both "Ekle" buttons do nothing.
    if (!m_navigator)
        return;
    // The group editor opens with the current group. Its result is the group to select, or an
    // invalid or null value when none was chosen.
    const QVariant chosen = m_navigator->open(common::nav::StockGroups, {{QStringLiteral("groupId"), m_group->value()}}, this);
    common::runCommand(this, [&] {
        // The groups are re-read even when nothing was chosen, so groups added in the editor still
        // appear.
        readGroups();
        if (!isNull(chosen))
            m_group->setValue(chosen);
    });
    m_group->setFocus();
}

void TFrm_Stok_Kart::onBirimEkle()
{
    if (!m_navigator)
        return;
    QVariant current;
    // The editor takes a unit ID while the combo holds unit text, so the ID is found by matching
    // BIRIM. When several rows match, the last one wins.
    for (int r = 0; r < m_units->rowCount(); ++r)
        if (m_units->value(r, QStringLiteral("BIRIM")).toString() == m_unit->value().toString())
            current = m_units->value(r, Id);
    const QVariant chosen = m_navigator->open(common::nav::Units, {{QStringLiteral("id"), current}}, this);
    common::runCommand(this, [&] {
        readUnits();
        if (isNull(chosen))
            return;
        // The returned ID is turned back into its BIRIM text, the value the combo uses.
        for (int r = 0; r < m_units->rowCount(); ++r)
            if (m_units->value(r, Id).toLongLong() == chosen.toLongLong())
                m_unit->setValue(m_units->value(r, QStringLiteral("BIRIM")));
    });
    // Focus returns to the unit combo whether or not a unit was chosen.
    m_unit->setFocus();
}

} // namespace stock
