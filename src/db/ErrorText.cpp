// The Turkish sentence for the database failures an operator meets. Decided
// by Firebird's error codes (any code of the status vector: the first is
// often a general one) and SQLSTATE, never by reading the English text.
#include "db/Error.h"

#include <ibase.h>
#include <initializer_list>

namespace db {

namespace {

bool hasAny(const Error &e, std::initializer_list<long> codes)
{
    for (long c : codes)
        if (e.hasCode(c))
            return true;
    return false;
}

} // namespace

QString Error::summary() const
{
    const QString lost = QStringLiteral("Veritabanı bağlantısı kesildi ya da kurulamadı. Ağı ve sunucuyu "
                                        "denetleyip yeniden deneyin; sürmezse programı kapatıp yeniden açın.");
    // A file that cannot be opened also says "connection" (SQLSTATE 08001).
    if (hasAny(*this, {isc_io_open_err}))
        return QStringLiteral("Veritabanı dosyası bulunamadı ya da açılamadı.");
    if (hasAny(*this, {isc_login}) || m_sqlState == QLatin1StringView("28000"))
        return QStringLiteral("Veritabanı kullanıcı adı ya da şifresi yanlış.");
    // A lost connection can come wrapped in any other failure: before the rest.
    if (hasAny(*this, {isc_att_shutdown, isc_shutdown, isc_shutinprog, isc_network_error, isc_net_read_err,
                       isc_net_write_err, isc_net_connect_err, isc_lost_db_connection, isc_conn_lost}))
        return lost;
    if (hasAny(*this, {isc_lock_conflict, isc_deadlock, isc_update_conflict, isc_lock_timeout}))
        return QStringLiteral("Kayıt şu anda başka bir kullanıcı ya da pencere tarafından değiştiriliyor. "
                              "Biraz sonra yeniden deneyin.");
    if (hasAny(*this, {isc_unique_key_violation, isc_no_dup}))
        return QStringLiteral("Bu değer zaten kayıtlı; aynı değer ikinci kez girilemez.");
    if (hasAny(*this, {isc_foreign_key_references_present}))
        return QStringLiteral("Bu kayda bağlı başka kayıtlar var; önce onlar silinmeli ya da değiştirilmeli.");
    if (hasAny(*this, {isc_foreign_key, isc_foreign_key_target_doesnt_exist}))
        return QStringLiteral("Girilen değer bağlı olduğu listede yok; önce o kayıt eklenmeli.");
    if (hasAny(*this, {isc_string_truncation, isc_blob_truncation}) || m_sqlState == QLatin1StringView("22001"))
        return QStringLiteral("Girilen metin alanın alabileceğinden uzun; kısaltıp yeniden deneyin.");
    if (m_sqlState.startsWith(QLatin1StringView("08")))
        return lost;
    return {};
}

QString Error::userText() const
{
    const QString s = summary();
    if (s.isEmpty())
        return m_message;
    return s + QStringLiteral("\n\nAyrıntı: ") + m_message;
}

} // namespace db
