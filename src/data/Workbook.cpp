#include "data/Workbook.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace data {

namespace detail {
// WorkbookXlsx.cpp and WorkbookXls.cpp.
std::unique_ptr<Workbook> openXlsx(const QString &path, const Workbook::Limits &limits);
std::unique_ptr<Workbook> openXls(const QString &path, const Workbook::Limits &limits);
} // namespace detail

Workbook::~Workbook() = default;

std::unique_ptr<Workbook> Workbook::open(const QString &path)
{
    return open(path, Limits());
}

std::unique_ptr<Workbook> Workbook::open(const QString &path, const Limits &limits)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw WorkbookError(QStringLiteral("\"%1\" dosyası açılamadı: %2").arg(name, file.errorString()));
    const QByteArray head = file.read(8);
    file.close();
    // A zip archive is the newer format, the compound file the older one.
    if (head.startsWith("PK\x03\x04"))
        return detail::openXlsx(path, limits);
    if (head == QByteArray::fromHex("D0CF11E0A1B11AE1"))
        return detail::openXls(path, limits);
    throw WorkbookError(QStringLiteral("\"%1\" bir Excel çalışma kitabı değil (.xls ya da .xlsx olmalı).").arg(name));
}

QString Workbook::numberText(double value)
{
    if (!std::isfinite(value))
        return QString();
    // Whole numbers as their digits: a phone number typed as a number must
    // never come out as 5.32E+09 or with decimals.
    if (value == std::floor(value) && std::fabs(value) < 9.0e15)
        return QString::number(static_cast<qint64>(value));
    // Fifteen significant digits, as the sheet shows them: 0.1+0.2 reads
    // 0,3, not the binary tail.
    const double magnitude = std::fabs(value);
    const int before = magnitude >= 1 ? int(std::floor(std::log10(magnitude))) + 1 : 0;
    const int decimals = std::clamp(15 - before, 0, 15);
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    text.replace(u'.', u',');
    return text;
}

QString Workbook::dateText(double serial, DateShown shown, bool system1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466.0) // past 31.12.9999
        return numberText(serial);
    qint64 days = static_cast<qint64>(std::floor(serial));
    qint64 seconds = std::llround((serial - double(days)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    if (shown == DateShown::Time)
        return time.toString(QStringLiteral("HH:mm:ss"));
    QDate date;
    if (system1904)
        date = QDate(1904, 1, 1).addDays(days);
    else // the 1900 system counts a 29 February 1900 that never was
        date = days < 61 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
    QString text = date.toString(QStringLiteral("dd.MM.yyyy"));
    if (shown == DateShown::DateTime && seconds != 0)
        text += u' ' + time.toString(QStringLiteral("HH:mm:ss"));
    return text;
}

} // namespace data
