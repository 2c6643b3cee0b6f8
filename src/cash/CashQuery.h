#pragma once
// The cash book's statement: every money row (debit and credit notes are
// no money and never listed) matching the criteria, each criterion bound as
// a parameter. Typed text is matched with the Turkish folding of the filter
// row, with %, _ and quotes taken literally.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace cash {

// Movement types (HAREKET_TIPI) and their labels.
enum MovementType {
    CustomerCollection = 1,
    CustomerPayment = 2,
    PersonnelPayment = 3,
    PersonnelToTill = 4,
    GeneralExpense = 5,
    OtherOut = 6,
    OtherIn = 7,
    EscrowOut = 8,
    EscrowBack = 9,
};
// The grid's and the voucher's wording.
QString movementLabel(int type);
// The wording of the criteria's multi-choice, where it differs.
QString movementChoiceLabel(int type);
// 1 income, 2 expense; 0 for no type.
int directionOf(int type);
bool takesCustomer(int type);
bool takesPersonnel(int type);

// The ticked types as the filter text: a single blank when none, else a
// blank and the values joined with "," in list order (" 1,3").
QString movementFilterText(const QList<int> &ticked);

struct CashCriteria {
    QString documentNo;   // evrak_no
    QString customer;     // cari
    QDate from, to;       // ftarih, etarih: applied only when both are given
    QString typeFilter = QStringLiteral(" ");
    QVariant direction;   // giris_cikis
    QVariant personnel;   // personel
    QVariant place;       // islem_yeri
    QVariant paymentType; // odeme_tipi
};

struct CashStatement {
    QString sql;
    QHash<QString, QVariant> params;
};

CashStatement cashStatement(const CashCriteria &criteria);
// The income and expense totals (GELIR, GIDER) of the same rows, in one
// aggregate: the list reads its rows a screen at a time.
CashStatement cashTotals(const CashCriteria &criteria);

} // namespace cash
