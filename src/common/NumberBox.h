#pragma once
// A box for a money value, a quantity or a rate, typed the shop's way
// ("1.234,50"). Characters that can never be part of a number are not
// taken at all; a text that still does not read as a number (or lies below
// the box's minimum) is refused when the window wants the value: the
// operator is told and the cursor goes back into the box. An empty box
// stands for no value (NULL).
#include "data/NumberFormat.h"

#include <QLineEdit>
#include <QVariant>
#include <optional>

namespace common {

class NumberBox : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberBox(const data::NumberFormat &format, QWidget *parent = nullptr);

    void setFormat(const data::NumberFormat &format);
    void setMinimum(std::optional<db::Decimal> minimum) { m_minimum = minimum; }

    // Shows a stored value (NULL: empty).
    void setValue(const QVariant &value);
    // Whether the text differs from the value last shown: a value stored
    // with more decimals than the box shows is written back only when the
    // operator typed another.
    bool isChanged() const { return text() != m_shown; }
    // What the box holds: a db::Decimal, a null QVariant for an empty box,
    // nullopt when the text is refused.
    std::optional<QVariant> value() const;
    // The value, or a refusal told to the operator with the cursor back in
    // the box (nullopt).
    std::optional<QVariant> takeValue();

    // What the operator reads for a refused text.
    static QString notANumberText();
    static QString belowMinimumText(const QString &minimum);

signals:
    // The operator left the box, or pressed Enter, with a value that reads.
    void valueEdited();

private:
    data::NumberFormat m_format;
    std::optional<db::Decimal> m_minimum;
    QString m_shown;
};

// A stored number as an exact decimal (integers and doubles too).
std::optional<db::Decimal> decimalOf(const QVariant &value);

} // namespace common
