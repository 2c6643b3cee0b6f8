/*
 * Builds the concrete lookup editors from three base windows, each given a Lookup kind and its
 * captions. The grid editors only pass GridEditor a descriptor of kind, object name and three
 * captions. The record windows add their fields with addText and addChoice and then call finish,
 * which sizes the window from those fields and so comes last. The list windows pass their base a
 * column list and a factory that opens the matching record window for an id. The region record
 * window and the region list both use priceTiers, so the drop-down and the grid column give each
 * stored tier the same label.
 */
#include "definitions/LookupWindows.h"

#include "data/DataModule.h"
#include "data/RecordSession.h"
#include "db/Dataset.h"

namespace definitions {

using common::GridColumn;

TFrm_Birim::TFrm_Birim(data::TFrm_DataModule &dm, QWidget *parent)
    : GridEditor(dm, {Lookup::Units, QStringLiteral("TFrm_Birim"), QStringLiteral("Birim Tanımları"),
                      QStringLiteral("Birim"), QStringLiteral("Kodu")},
                 parent)
{
}

TFrm_TeslimYeri::TFrm_TeslimYeri(data::TFrm_DataModule &dm, QWidget *parent)
    : GridEditor(dm, {Lookup::Places, QStringLiteral("TFrm_TeslimYeri"), QStringLiteral("Teslim Yeri Tanımları"),
                      QStringLiteral("Teslim Yeri"), QStringLiteral("Depo Kodu")},
                 parent)
{
}

TFrm_OdemeTipi::TFrm_OdemeTipi(data::TFrm_DataModule &dm, QWidget *parent)
    : GridEditor(dm, {Lookup::PaymentTypes, QStringLiteral("TFrm_OdemeTipi"), QStringLiteral("Ödeme Tipi Tanımları"),
                      QStringLiteral("Ödeme Tipi"), QStringLiteral("Depo Kodu")},
                 parent)
{
}

TFrm_Personel_Kayit::TFrm_Personel_Kayit(data::TFrm_DataModule &dm, qint64 id, QWidget *parent)
    : RecordEditor(dm, Lookup::Couriers, id, parent)
{
    // Each addText adds a row below the previous one, so the order of these calls is the order of
    // the fields on the form.
    addText(QStringLiteral("Adı/Soyadı :"), QStringLiteral("PERSONEL"), QStringLiteral("Ed_Personel"));
    addText(QStringLiteral("Gsm No :"), QStringLiteral("GSM"), QStringLiteral("Ed_Gsm"));
    addText(QStringLiteral("E-Posta :"), QStringLiteral("EMAIL"), QStringLiteral("Ed_Email"));
    finish(QStringLiteral("TFrm_Personel_Kayit"), QStringLiteral("Personel Kayıt"));
}

// The values are ints 1 to 6, for example {3, "Fiyat 3"}. addChoice compares them with the stored
// column through toLongLong, so an integer column holding 3 selects "Fiyat 3".
QList<QPair<QVariant, QString>> TFrm_Bolge_Kayit::priceTiers()
{
    QList<QPair<QVariant, QString>> tiers;
    for (int i = 1; i <= 6; ++i)
        tiers.append({i, QStringLiteral("Fiyat %1").arg(i)});
    return tiers;
}

TFrm_Bolge_Kayit::TFrm_Bolge_Kayit(data::TFrm_DataModule &dm, qint64 id, QWidget *parent)
    : RecordEditor(dm, Lookup::Regions, id, parent)
{
    // The couriers as the statement orders them, by name.
    db::Dataset *couriers = session().copy(*dm.Tbl_Personel_Liste);
    // The list is read through this window's own session and transaction. An empty courier table
    // gives an empty drop-down, and a region can then only be saved without a responsible courier.
    couriers->open();
    QList<QPair<QVariant, QString>> courierChoices;
    for (int r = 0; r < couriers->rowCount(); ++r)
        courierChoices.append({couriers->value(r, QStringLiteral("ID")), couriers->value(r, QStringLiteral("PERSONEL")).toString()});
    // The choices already hold the values read, so the dataset can be closed before the fields are
    // built.
    couriers->close();

    addText(QStringLiteral("Bölge Tanımı :"), QStringLiteral("BOLGE"), QStringLiteral("Ed_Bolge"));
    // PERSONEL_ID stores a courier's ID, the value half of each choice.
    addChoice(QStringLiteral("Bölge Sorumlusu :"), QStringLiteral("PERSONEL_ID"), QStringLiteral("Cb_Personel"), courierChoices);
    addChoice(QStringLiteral("Bölge Fiyat Kademesi :"), QStringLiteral("FIYAT_KADEMESI"), QStringLiteral("Cb_Kademe"), priceTiers());
    finish(QStringLiteral("TFrm_Bolge_Kayit"), QStringLiteral("Bölge Kayıt"));
}

QList<GridColumn> TFrm_Personel_Tanim::columns()
{
    // The hidden ID column only orders the rows by key. The other columns show the fields, and the
    // numbers are their widths.
    return {
        GridColumn::integer(QStringLiteral("Kodu"), QStringLiteral("ID")).hidden().sortedByDefault(),
        GridColumn::text(QStringLiteral("Adı/Soyadı"), QStringLiteral("PERSONEL"), 200),
        GridColumn::text(QStringLiteral("Gsm No"), QStringLiteral("GSM"), 110),
        GridColumn::text(QStringLiteral("E-Posta"), QStringLiteral("EMAIL"), 180),
    };
}

TFrm_Personel_Tanim::TFrm_Personel_Tanim(data::TFrm_DataModule &dm, QWidget *parent)
    : ListEditor(dm, Lookup::Couriers, columns(),
                 [&dm](qint64 id, QWidget *owner) { return new TFrm_Personel_Kayit(dm, id, owner); }, parent)
{
    finish(QStringLiteral("TFrm_Personel_Tanim"), QStringLiteral("Personel Listesi"), QSize(560, 420));
}

QList<GridColumn> TFrm_Bolge_Tanim::columns()
{
    // The MapEntry list has no icons and is built from priceTiers, so the grid shows "Fiyat n" for
    // stored tier n, as the record window's drop-down does.
    QList<GridColumn::MapEntry> tiers;
    for (const auto &[value, label] : TFrm_Bolge_Kayit::priceTiers())
        tiers.append({value, label, QIcon()});
    // "Bölge Sorumlusu" reads the PERSONEL column, which the region list dataset has to supply,
    // not the stored PERSONEL_ID.
    return {
        GridColumn::integer(QStringLiteral("Kodu"), QStringLiteral("ID")).hidden().sortedByDefault(),
        GridColumn::text(QStringLiteral("Bölge Tanımı"), QStringLiteral("BOLGE"), 200),
        GridColumn::text(QStringLiteral("Bölge Sorumlusu"), QStringLiteral("PERSONEL"), 160),
        GridColumn::mapped(QStringLiteral("Bölge Fiyat Kademesi"), QStringLiteral("FIYAT_KADEMESI"), tiers, 130),
    };
}

TFrm_Bolge_Tanim::TFrm_Bolge_Tanim(data::TFrm_DataModule &dm, QWidget *parent)
    : ListEditor(dm, Lookup::Regions, columns(),
                 [&dm](qint64 id, QWidget *owner) { return new TFrm_Bolge_Kayit(dm, id, owner); }, parent)
{
    finish(QStringLiteral("TFrm_Bolge_Tanim"), QStringLiteral("Bölge Listesi"), QSize(560, 420));
}

} // namespace definitions
