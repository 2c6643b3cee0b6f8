#pragma once
// The one place a field value becomes the text a list, a report or a record
// card shows: money and quantities in the firm's formats, dates, times,
// whole numbers, flags as "Evet"/"Hayır", coded values as their labels and
// text on one line. NULL always shows as nothing.
#include "data/NumberFormat.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>

namespace data {

// A stored value and the label it is shown as ("1" -> "Yeni Çağrı").
struct ValueLabel {
    QVariant value;
    QString label;
};

class CellFormatter {
public:
    enum class Kind {
        Text,     // as stored; line breaks shown as blanks
        Date,     // dd.MM.yyyy
        Time,     // HH:mm
        Money,    // the money format
        Quantity, // the quantity format
        Integer,  // whole numbers as they are
        Flag,     // "Evet" / "Hayır"; anything else shows nothing
        Map       // the value's label; a value without one as itself
    };

    // Two-decimal money and whole quantities until told otherwise.
    CellFormatter() = default;
    CellFormatter(const NumberFormat &money, const NumberFormat &quantity) : m_money(money), m_quantity(quantity) {}

    void setFormats(const NumberFormat &money, const NumberFormat &quantity)
    {
        m_money = money;
        m_quantity = quantity;
    }
    const NumberFormat &money() const { return m_money; }
    const NumberFormat &quantity() const { return m_quantity; }

    // The display text of a value; labels are read for Kind::Map only.
    QString text(Kind kind, const QVariant &value, const QList<ValueLabel> &labels = {}) const;

    // --- the readings the texts are made from, for writers that keep the
    // value's type (a spreadsheet cell, a check box)
    static bool isNull(const QVariant &value);
    // "True", "1" or a true bool; NULL is neither true nor false.
    static bool isTrue(const QVariant &value);
    static bool isFalse(const QVariant &value);
    // The date of a date or timestamp, the time of a time or timestamp;
    // invalid for anything else.
    static QDate dateOf(const QVariant &value);
    static QTime timeOf(const QVariant &value);
    // A number of any kind as a double (for a spreadsheet), or nothing.
    static std::optional<double> numberOf(const QVariant &value);
    // Index of the value's entry among the labels, -1 when it has none.
    static int labelIndex(const QList<ValueLabel> &labels, const QVariant &value);
    // The text with every line break shown as one blank.
    static QString singleLine(const QString &text);

private:
    NumberFormat m_money{2};
    NumberFormat m_quantity{0};
};

} // namespace data
