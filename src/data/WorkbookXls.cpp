// The .xls reader (the older binary format) through FreeXL, which gives
// text as UTF-8 whatever code page the sheet was written in, and tells
// dates from numbers by the cells' formats.
#include "data/Workbook.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <freexl.h>

namespace data {
namespace {

// Turns a FreeXL return code into the Turkish reason the WorkbookError shows. Codes not listed
// here are shown with their number.
QString freexlReason(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("dosya bulunamadı ya da okunamıyor");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("bellek yetmedi");
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return QStringLiteral("metinlerin kodlaması tanınmadı");
    default:
        return QStringLiteral("dosya bozuk ya da desteklenmeyen bir Excel sürümü (hata %1)").arg(code);
    }
}

class XlsWorkbook : public Workbook {
public:
    XlsWorkbook(const QString &path, const Limits &limits) : m_name(QFileInfo(path).fileName())
    {
        // The size is checked before FreeXL sees the file, so an oversized file is never parsed.
        // m_handle is still null at this point, so fail's close does nothing.
        if (QFileInfo(path).size() > limits.fileBytes)
            fail(QStringLiteral("çok büyük: %1 MB'tan büyük.").arg(limits.fileBytes / (1024 * 1024)));
        // FreeXL takes the path as bytes of the local file-name encoding.
        const QByteArray local = QFile::encodeName(path);
        int rc = freexl_open(local.constData(), &m_handle);
        if (rc != FREEXL_OK) {
            m_handle = nullptr;
            fail(QStringLiteral("okunamadı: %1.").arg(freexlReason(rc)));
        }
        unsigned int value = 0;
        // A workbook FreeXL reports as password-protected is refused, with the advice to remove
        // the password and save again.
        if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &value) == FREEXL_OK && value == FREEXL_BIFF_OBFUSCATED)
            fail(QStringLiteral("şifreli; şifresini kaldırıp yeniden kaydediniz."));
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &value) != FREEXL_OK || value == 0)
            fail(QStringLiteral("okunamadı: çalışma kitabında sayfa yok."));
        // Only the first worksheet is selected. Its dimensions bound every later cell() call.
        rc = freexl_select_active_worksheet(m_handle, 0);
        unsigned short columns = 0;
        if (rc == FREEXL_OK)
            rc = freexl_worksheet_dimensions(m_handle, &m_rows, &columns);
        if (rc != FREEXL_OK)
            fail(QStringLiteral("okunamadı: %1.").arg(freexlReason(rc)));
        // Kept as int so that cell() compares it with its signed column argument.
        m_columns = columns;
    }
    ~XlsWorkbook() override { close(); }

    QString cell(int row, int column) const override
    {
        // Rows and columns out of range, and a closed book, read empty without asking FreeXL.
        // FreeXL counts from 0, hence the -1 on both.
        if (!m_handle || row < 1 || column < 1 || unsigned(row) > m_rows || column > m_columns)
            return QString();
        FreeXL_CellValue v;
        if (freexl_get_cell_value(m_handle, unsigned(row - 1), static_cast<unsigned short>(column - 1), &v) != FREEXL_OK)
            return QString();
        switch (v.type) {
        case FREEXL_CELL_INT:
            return QString::number(v.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return numberText(v.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            return QString::fromUtf8(v.value.text_value);
        // FreeXL gives dates as year-month-day text; they are reformatted to day.month.year. Text
        // that does not parse is returned unchanged.
        case FREEXL_CELL_DATE: {
            const QDate d = QDate::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd"));
            return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString::fromUtf8(v.value.text_value);
        }
        case FREEXL_CELL_DATETIME: {
            const QDateTime at = QDateTime::fromString(QString::fromLatin1(v.value.text_value),
                                                       QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!at.isValid())
                return QString::fromUtf8(v.value.text_value);
            // A date-time at midnight shows only its date, as dateText does for the .xlsx reader.
            return at.time() == QTime(0, 0) ? at.date().toString(QStringLiteral("dd.MM.yyyy"))
                                            : at.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        }
        // Time cells are returned as the text FreeXL gives, not reformatted.
        case FREEXL_CELL_TIME:
            return QString::fromUtf8(v.value.text_value);
        default:
            return QString();
        }
    }

    // Reads 0 once close() has released the handle, in line with cell() reading empty.
    int rowCount() const override { return m_handle ? int(m_rows) : 0; }

    // Safe to call again: the handle is nulled, so the destructor's call after an earlier close()
    // does nothing.
    void close() override
    {
        if (m_handle)
            freexl_close(m_handle);
        m_handle = nullptr;
    }

private:
    // A throwing constructor never runs the destructor, so the handle is released here before the
    // throw.
    [[noreturn]] void fail(const QString &why)
    {
        close();
        throw WorkbookError(QStringLiteral("\"%1\" %2").arg(m_name, why));
    }

    QString m_name;
    // Null before a successful open and after close; cell() and rowCount() check it before any
    // FreeXL call.
    const void *m_handle = nullptr;
    unsigned int m_rows = 0;
    int m_columns = 0;
};

} // namespace

namespace detail {
std::unique_ptr<Workbook> openXls(const QString &path, const Workbook::Limits &limits)
{
    return std::make_unique<XlsWorkbook>(path, limits);
}
} // namespace detail

} // namespace data
