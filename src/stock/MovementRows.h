#pragma once
// What the movement windows (voucher, transfer, filling) share: the row
// being edited and the place list in the window's own session, a labelled
// field, and the "Kaydet" / "İptal" buttons.
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVariant>

namespace db { class Dataset; }
namespace data { class RecordSession; }

namespace stock {

// Kinds of movement rows (ISLEM_YERI).
enum MovementKind { OrderLine = 1, Increase = 2, Decrease = 3, Transfer = 4, Filling = 5, Deposit = 6 };

inline bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// The session's copy of the movement row dataset, opened on the row with
// the key (none for -1: a new row is then inserted by the caller, who sets
// the parameter "ID" to the new key before posting).
db::Dataset *openMovementRow(data::RecordSession &session, qint64 id);
// Every place, in key order.
db::Dataset *openPlaces(data::RecordSession &session);

// A field with its label; the label names the field for assistive tools.
inline QLabel *addField(QFormLayout *form, const QString &caption, QWidget *field)
{
    auto *label = new QLabel(caption);
    label->setBuddy(field);
    form->addRow(label, field);
    return label;
}

template <typename W>
QHBoxLayout *saveButtons(W *window, void (W::*save)(), void (W::*cancel)())
{
    auto *ok = new QPushButton(QStringLiteral("Kaydet"), window);
    ok->setObjectName(QStringLiteral("Btn_Kaydet"));
    auto *no = new QPushButton(QStringLiteral("İptal"), window);
    no->setObjectName(QStringLiteral("Btn_Iptal"));
    for (QPushButton *b : {ok, no})
        b->setAutoDefault(false);
    QObject::connect(ok, &QPushButton::clicked, window, save);
    QObject::connect(no, &QPushButton::clicked, window, cancel);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(no);
    return row;
}

} // namespace stock
