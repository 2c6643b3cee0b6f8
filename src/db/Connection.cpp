/*
 * Wraps one Firebird attachment. open() and create() both go through attach(), which builds a
 * database parameter block and then attaches or creates through the dispatcher provider. close()
 * detaches and throws if that fails. executeScript() runs the split statements in a single
 * transaction that is committed after each schema change.
 */
#include "db/Connection.h"

#include "db/Fb.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QRegularExpression>
#include <QStringList>
#include <ibase.h>

namespace db {

using namespace Firebird;

bool isServerPath(const QString &database)
{
    // "C:\..." never occurs here; a colon after a host (or host/port) means a server.
    const int colon = database.indexOf(u':');
    // A name such as "srv:/db.fdb" gives host "srv" and is a server path; "/data/x.fdb" has no
    // colon, and a colon at index 0 has no host.
    if (colon <= 0)
        return false;
    const QString host = database.left(colon);
    // A host containing a slash counts only in host/port form: "srv/3050:x" matches, "/a/b:x" does
    // not.
    return !host.contains(u'/') || QRegularExpression(QStringLiteral("^[^/]+/\\d+$")).match(host).hasMatch();
}

Connection::Connection() = default;

// An open attachment is detached by its holder (or dropped when the
// connection is already gone).
Connection::~Connection() = default;

Connection::Connection(Connection &&o) noexcept = default;

Connection &Connection::operator=(Connection &&o) noexcept = default;

void Connection::open(const ConnectionParams &params)
{
    attach(params, false, 0);
}

void Connection::create(const ConnectionParams &params, int pageSize)
{
    attach(params, true, pageSize);
}

void Connection::attach(const ConnectionParams &params, bool creating, int pageSize)
{
    // Any current attachment is detached first, so an error from that detach escapes before the
    // new attach is tried.
    close();
    fb::Status st;
    fb::Ref<IXpbBuilder> dpb(fb::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0));
    dpb->insertString(&st, isc_dpb_user_name, params.user.toUtf8().constData());
    if (!params.password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, params.password.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, params.charset.toUtf8().constData());
    dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    // Tells the server the file name is UTF-8, matching the toUtf8() conversion below.
    dpb->insertTag(&st, isc_dpb_utf8_filename);
    if (creating) {
        dpb->insertInt(&st, isc_dpb_page_size, pageSize);
        dpb->insertString(&st, isc_dpb_set_db_charset, "UTF8");
        dpb->insertInt(&st, isc_dpb_force_write, 1);
    }
    const unsigned length = dpb->getBufferLength(&st);
    const unsigned char *buffer = dpb->getBuffer(&st);
    fb::Ref<IProvider> provider(fb::master()->getDispatcher());
    const QByteArray name = params.database.toUtf8();
    m_att.reset(creating ? provider->createDatabase(&st, name.constData(), length, buffer)
                         : provider->attachDatabase(&st, name.constData(), length, buffer));
    // The parameters are stored only after the attach or create call has returned.
    m_params = params;
}

void Connection::close()
{
    if (!m_att)
        return;
    fb::QuietStatus st;
    m_att->detach(&st);
    // The pointer leaves m_att before the status check, so isOpen() is false whether or not detach
    // succeeded.
    IAttachment *att = m_att.release();
    if (st.failed()) {
        // A connection whose server went away cannot detach cleanly; drop it.
        att->release();
        throw fb::toError(&st);
    }
}

bool Connection::isOpen() const
{
    return bool(m_att);
}

void Connection::executeScript(const QString &script)
{
    Transaction tr(*this);
    tr.start();
    for (const QString &stmt : splitScript(script)) {
        Query q(*this, tr);
        q.prepare(stmt, false);
        q.execute();
        // DDL must be committed before later statements can use the objects.
        if (!stmt.startsWith(QStringLiteral("INSERT"), Qt::CaseInsensitive)
            && !stmt.startsWith(QStringLiteral("UPDATE"), Qt::CaseInsensitive))
            tr.commitRetaining();
    }
    tr.commit();
}

} // namespace db
