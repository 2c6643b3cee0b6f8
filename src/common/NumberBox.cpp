/*
 * A line edit for decimal numbers, shown and read through a data::NumberFormat. A validator drops
 * keystrokes that bring in anything but digits, separators, minus and whitespace, and leaves other
 * text intermediate until the format can parse it. value() reads the text into a db::Decimal:
 * empty text gives a null value, and unreadable or below-minimum text gives nullopt. takeValue
 * adds the warning and puts focus back. setValue formats a stored value and remembers the shown
 * text for isChanged.
 */
#include "common/NumberBox.h"

#include "common/Prompt.h"

#include <QRegularExpression>
#include <QValidator>

namespace common {

namespace {
// Letters and other signs are not taken; what is made of digits, separators
// and a sign is left to the reading when the value is wanted.
class NumberCharacters : public QValidator {
public:
    NumberCharacters(const data::NumberFormat *format, QObject *parent) : QValidator(parent), m_format(format) {}
    State validate(QString &input, int &) const override
    {
        // Any character outside this set makes the edit Invalid, and the keystroke is dropped.
        static const QRegularExpression allowed(QStringLiteral("^[-0-9.,\\s]*$"));
        if (!allowed.match(input).hasMatch())
            return Invalid;
        // Any other text is Intermediate: it can still be typed, and value() refuses it later.
        if (input.trimmed().isEmpty() || m_format->parse(input))
            return Acceptable;
        return Intermediate;
    }

private:
    const data::NumberFormat *m_format;
};
} // namespace

std::optional<db::Decimal> decimalOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.metaType() == QMetaType::fromType<db::Decimal>())
        return value.value<db::Decimal>();
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return db::Decimal::fromInt(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return db::Decimal::fromDouble(value.toDouble(), 6);
    default:
        return db::Decimal::parse(value.toString());
    }
}

NumberBox::NumberBox(const data::NumberFormat &format, QWidget *parent) : QLineEdit(parent), m_format(format)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The validator points at this box's own m_format, so setFormat also changes what it accepts.
    setValidator(new NumberCharacters(&m_format, this));
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (value())
            emit valueEdited();
    });
}

void NumberBox::setFormat(const data::NumberFormat &format)
{
    // Read with the old format and written back with the new one, so the number stays the same
    // while its text changes; a refused text is left as typed.
    const std::optional<QVariant> held = value();
    m_format = format;
    if (held)
        setValue(*held);
}

void NumberBox::setValue(const QVariant &value)
{
    const std::optional<db::Decimal> d = decimalOf(value);
    setText(d ? m_format.format(*d).trimmed() : QString());
    m_shown = text();
}

std::optional<QVariant> NumberBox::value() const
{
    if (text().trimmed().isEmpty())
        return QVariant();
    const std::optional<db::Decimal> d = m_format.parse(text());
    if (!d || (m_minimum && *d < *m_minimum))
        return std::nullopt;
    return QVariant::fromValue(*d);
}

std::optional<QVariant> NumberBox::takeValue()
{
    std::optional<QVariant> v = value();
    if (v)
        return v;
    const bool readable = m_format.parse(text()).has_value();
    // A text the format reads but value() refused must lie below the minimum, so m_minimum is set
    // on that branch.
    common::Prompt::instance().warning(window(), readable ? belowMinimumText(m_format.format(*m_minimum).trimmed())
                                                          : notANumberText());
    setFocus();
    selectAll();
    return std::nullopt;
}

QString NumberBox::notANumberText()
{
    return QStringLiteral("Geçerli bir sayı giriniz !");
}

QString NumberBox::belowMinimumText(const QString &minimum)
{
    return QStringLiteral("En az %1 giriniz !").arg(minimum);
}

} // namespace common
