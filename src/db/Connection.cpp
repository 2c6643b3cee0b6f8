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
    if (colon <= 0)
        return false;
    const QString host = database.left(colon);
    return !host.contains(u'/') || QRegularExpression(QStringLiteral("^[^/]+/\\d+$")).match(host).hasMatch();
}

namespace {

IXpbBuilder *buildDpb(fb::Status &st, const ConnectionParams &p, bool creating, int pageSize)
{
    IXpbBuilder *dpb = fb::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    st.check();
    dpb->insertString(&st, isc_dpb_user_name, p.user.toUtf8().constData());
    if (!p.password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, p.password.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, p.charset.toUtf8().constData());
    dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    dpb->insertTag(&st, isc_dpb_utf8_filename);
    if (creating) {
        dpb->insertInt(&st, isc_dpb_page_size, pageSize);
        dpb->insertString(&st, isc_dpb_set_db_charset, "UTF8");
        dpb->insertInt(&st, isc_dpb_force_write, 1);
    }
    st.check();
    return dpb;
}

} // namespace

Connection::Connection() = default;

Connection::~Connection()
{
    try {
        close();
    } catch (...) {
    }
}

Connection::Connection(Connection &&o) noexcept : m_att(o.m_att), m_params(std::move(o.m_params))
{
    o.m_att = nullptr;
}

Connection &Connection::operator=(Connection &&o) noexcept
{
    if (this != &o) {
        try {
            close();
        } catch (...) {
        }
        m_att = o.m_att;
        m_params = std::move(o.m_params);
        o.m_att = nullptr;
    }
    return *this;
}

void Connection::open(const ConnectionParams &params)
{
    close();
    fb::Status st;
    IXpbBuilder *dpb = buildDpb(st, params, false, 0);
    IProvider *prov = fb::master()->getDispatcher();
    const QByteArray name = params.database.toUtf8();
    IAttachment *att = prov->attachDatabase(&st, name.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    dpb->dispose();
    prov->release();
    st.check();
    m_att = att;
    m_params = params;
}

void Connection::create(const ConnectionParams &params, int pageSize)
{
    close();
    fb::Status st;
    IXpbBuilder *dpb = buildDpb(st, params, true, pageSize);
    IProvider *prov = fb::master()->getDispatcher();
    const QByteArray name = params.database.toUtf8();
    IAttachment *att = prov->createDatabase(&st, name.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    dpb->dispose();
    prov->release();
    st.check();
    m_att = att;
    m_params = params;
}

void Connection::close()
{
    if (!m_att)
        return;
    fb::Status st;
    m_att->detach(&st);
    if (st.failed()) {
        // A connection whose server went away cannot detach cleanly; drop it.
        m_att->release();
        m_att = nullptr;
        st.raise();
    }
    m_att = nullptr;
}

bool Connection::isOpen() const
{
    return m_att != nullptr;
}

QStringList splitScript(const QString &script)
{
    QStringList out;
    QString term = QStringLiteral(";");
    QString cur;
    const int n = script.size();
    int i = 0;
    auto flush = [&]() {
        const QString s = cur.trimmed();
        if (!s.isEmpty()) {
            static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                                    QRegularExpression::CaseInsensitiveOption);
            const auto m = setTerm.match(s);
            if (m.hasMatch())
                term = m.captured(1);
            else
                out << s;
        }
        cur.clear();
    };
    while (i < n) {
        const QChar c = script[i];
        if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            while (i < n && script[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            const int end = script.indexOf(QStringLiteral("*/"), i + 2);
            const int stop = end < 0 ? n : end + 2;
            cur += script.mid(i, stop - i); // keep comments inside PSQL bodies harmless
            i = stop;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            int j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            cur += script.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (script.mid(i, term.size()) == term) {
            i += term.size();
            flush();
            continue;
        }
        // "SET TERM ^ ;" ends with the old terminator only when that is ";".
        cur += c;
        ++i;
    }
    flush();
    return out;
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
