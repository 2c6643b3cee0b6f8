/*
 * Small dialog that edits the note of the order line the dataset is on, writing each keystroke
 * into that row at once.
 */
#include "orders/TFrm_Satir_Aciklama.h"

#include "common/Command.h"
#include "common/EnterAsTab.h"
#include "db/Dataset.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orders {

TFrm_Satir_Aciklama::TFrm_Satir_Aciklama(db::Dataset &lines, QWidget *parent) : QDialog(parent), m_lines(lines)
{
    setObjectName(QStringLiteral("Frm_Satir_Aciklama"));
    setWindowTitle(QStringLiteral("Satır Açıklama Bilgisi"));
    auto *lay = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Satır Açıklama :"), this));
    edSatirAciklama = new QLineEdit(this);
    edSatirAciklama->setObjectName(QStringLiteral("edSatirAciklama"));
    edSatirAciklama->setMinimumWidth(360);
    // The edit is limited to the column's declared length only when the field exists and reports a
    // length above zero.
    const int i = lines.fieldIndex(QStringLiteral("SATIR_ACIKLAMA"));
    if (i >= 0 && lines.columns()[i].length > 0)
        edSatirAciklama->setMaxLength(lines.columns()[i].length);
    edSatirAciklama->setText(lines.value(QStringLiteral("SATIR_ACIKLAMA")).toString());
    row->addWidget(edSatirAciklama, 1);
    lay->addLayout(row);
    auto *tamam = new QPushButton(QStringLiteral("Tamam"), this);
    tamam->setObjectName(QStringLiteral("btnTamam"));
    tamam->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(tamam);
    lay->addLayout(buttons);
    // textEdited fires for the operator's typing, not for the setText above, so opening the dialog
    // writes nothing; an emptied field is stored as null rather than an empty string.
    connect(edSatirAciklama, &QLineEdit::textEdited, this, [this](const QString &text) {
        common::runCommand(this, [&] {
            m_lines.setValue(QStringLiteral("SATIR_ACIKLAMA"), text.isEmpty() ? QVariant() : QVariant(text));
        });
    });
    // "Tamam" only closes: the text is already in the dataset, and nothing here undoes it when the
    // dialog is left another way.
    connect(tamam, &QPushButton::clicked, this, &QDialog::accept);
    common::EnterAsTab::install(this);
}

} // namespace orders
