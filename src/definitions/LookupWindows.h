/*
 * Each class only adds a constructor to its base. The record windows take the row's id and the
 * others take only the data module and parent. The static helpers are public so a list can build
 * its columns in its base's initializer and the region list can reuse the region window's tiers.
 */
#pragma once
// The five lookup editors: three grid editors (units, places, payment
// types) and two list windows with their record windows (couriers, regions).
#include "definitions/GridEditor.h"
#include "definitions/ListEditor.h"
#include "definitions/RecordEditor.h"

namespace definitions {

class TFrm_Birim : public GridEditor {
    Q_OBJECT
public:
    explicit TFrm_Birim(data::TFrm_DataModule &dm, QWidget *parent = nullptr);
};

class TFrm_TeslimYeri : public GridEditor {
    Q_OBJECT
public:
    explicit TFrm_TeslimYeri(data::TFrm_DataModule &dm, QWidget *parent = nullptr);
};

class TFrm_OdemeTipi : public GridEditor {
    Q_OBJECT
public:
    explicit TFrm_OdemeTipi(data::TFrm_DataModule &dm, QWidget *parent = nullptr);
};

class TFrm_Personel_Kayit : public RecordEditor {
    Q_OBJECT
public:
    TFrm_Personel_Kayit(data::TFrm_DataModule &dm, qint64 id, QWidget *parent = nullptr);
};

class TFrm_Bolge_Kayit : public RecordEditor {
    Q_OBJECT
public:
    // A negative id opens the window on a new row, which RecordEditor inserts and posts at once.
    TFrm_Bolge_Kayit(data::TFrm_DataModule &dm, qint64 id, QWidget *parent = nullptr);
    // "Fiyat 1" ... "Fiyat 6" for the tiers 1 ... 6.
    static QList<QPair<QVariant, QString>> priceTiers();
};

class TFrm_Personel_Tanim : public ListEditor {
    Q_OBJECT
public:
    explicit TFrm_Personel_Tanim(data::TFrm_DataModule &dm, QWidget *parent = nullptr);
    // Static because it is called while the base class is being constructed, before the object
    // exists.
    static QList<common::GridColumn> columns();
};

class TFrm_Bolge_Tanim : public ListEditor {
    Q_OBJECT
public:
    explicit TFrm_Bolge_Tanim(data::TFrm_DataModule &dm, QWidget *parent = nullptr);
    static QList<common::GridColumn> columns();
};

} // namespace definitions
