#include "db/Query.h"

#include "db/Connection.h"
#include "db/Decimal.h"
#include "db/Fb.h"
#include "db/Transaction.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstring>
#include <ibase.h>
#include <vector>

namespace db {

using namespace Firebird;

QString parseNamedParams(const QString &sql, QStringList *names)
{
    QString out;
    out.reserve(sql.size());
    const int n = sql.size();
    int i = 0;
    auto isIdent = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const int end = sql.indexOf(u'\n', i);
            const int stop = end < 0 ? n : end;
            out += sql.mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const int end = sql.indexOf(QStringLiteral("*/"), i + 2);
            const int stop = end < 0 ? n : end + 2;
            out += sql.mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c == u':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
            int j = i + 1;
            while (j < n && isIdent(sql[j]))
                ++j;
            if (names)
                names->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += u'?';
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

namespace {

unsigned baseType(unsigned t)
{
    return t & ~1u;
}

QVariant readBlob(IAttachment *att, ITransaction *tra, const ISC_QUAD *id, bool text)
{
    fb::Status st;
    IBlob *blob = att->openBlob(&st, tra, const_cast<ISC_QUAD *>(id), 0, nullptr);
    st.check();
    QByteArray data;
    char buf[32768];
    for (;;) {
        unsigned got = 0;
        const int rc = blob->getSegment(&st, sizeof buf, buf, &got);
        if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT) {
            data.append(buf, static_cast<int>(got));
            continue;
        }
        break;
    }
    if (st.failed()) {
        blob->release();
        st.raise();
    }
    blob->close(&st);
    if (text)
        return QString::fromUtf8(data);
    return data;
}

ISC_QUAD writeBlob(IAttachment *att, ITransaction *tra, const QByteArray &data)
{
    fb::Status st;
    ISC_QUAD id{};
    IBlob *blob = att->createBlob(&st, tra, &id, 0, nullptr);
    st.check();
    const char *p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const unsigned chunk = static_cast<unsigned>(std::min<qsizetype>(left, 32768));
        blob->putSegment(&st, chunk, p);
        if (st.failed()) {
            blob->cancel(&st);
            st.raise();
        }
        p += chunk;
        left -= chunk;
    }
    blob->close(&st);
    st.check();
    return id;
}

} // namespace

struct Query::Impl {
    IStatement *stmt = nullptr;
    IResultSet *rs = nullptr;
    IMessageMetadata *inMeta = nullptr;   // as prepared
    IMessageMetadata *outMeta = nullptr;
    std::vector<unsigned char> outBuf;
    QVector<Column> columns;
    QHash<QString, int> columnIndex;
    unsigned type = 0;

    void closeCursor()
    {
        if (rs) {
            fb::Status st;
            rs->close(&st);
            if (st.failed())
                rs->release();
            rs = nullptr;
        }
    }
    void free()
    {
        closeCursor();
        if (inMeta) inMeta->release();
        if (outMeta) outMeta->release();
        inMeta = outMeta = nullptr;
        if (stmt) {
            fb::Status st;
            stmt->free(&st);
            if (st.failed())
                stmt->release();
            stmt = nullptr;
        }
        columns.clear();
        columnIndex.clear();
    }
};

Query::Query(Connection &conn, Transaction &tr) : d(std::make_unique<Impl>()), m_conn(&conn), m_tr(&tr) {}

Query::~Query()
{
    d->free();
}

void Query::setTransaction(Transaction &tr)
{
    d->closeCursor();
    m_tr = &tr;
}

bool Query::isPrepared() const
{
    return d->stmt != nullptr;
}

void Query::prepare(const QString &sql, bool namedParams)
{
    d->free();
    m_paramNames.clear();
    m_sql = sql;
    const QByteArray text = (namedParams ? parseNamedParams(sql, &m_paramNames) : sql).toUtf8();
    if (!m_conn->isOpen())
        throw Error(QStringLiteral("Veritabanı bağlantısı açık değil"));
    fb::Status st;
    IStatement *stmt = m_conn->handle()->prepare(&st, m_tr->handle(), 0, text.constData(), 3,
                                                 IStatement::PREPARE_PREFETCH_METADATA);
    st.check();
    d->stmt = stmt;
    d->type = stmt->getType(&st);
    d->inMeta = stmt->getInputMetadata(&st);
    d->outMeta = stmt->getOutputMetadata(&st);
    st.check();
    const unsigned count = d->outMeta->getCount(&st);
    d->outBuf.assign(d->outMeta->getMessageLength(&st), 0);
    for (unsigned i = 0; i < count; ++i) {
        Column c;
        c.name = QString::fromUtf8(d->outMeta->getAlias(&st, i)).trimmed().toUpper();
        c.field = QString::fromUtf8(d->outMeta->getField(&st, i)).trimmed().toUpper();
        c.relation = QString::fromUtf8(d->outMeta->getRelation(&st, i)).trimmed().toUpper();
        const unsigned t = baseType(d->outMeta->getType(&st, i));
        const int scale = d->outMeta->getScale(&st, i);
        const unsigned len = d->outMeta->getLength(&st, i);
        const unsigned cs = d->outMeta->getCharSet(&st, i);
        switch (t) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            c.kind = scale < 0 ? Column::Kind::Decimal : Column::Kind::Integer;
            c.scale = -scale;
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            c.kind = Column::Kind::Double;
            break;
        case SQL_TEXT:
        case SQL_VARYING:
            c.kind = Column::Kind::Text;
            c.length = cs == 4 ? static_cast<int>(len / 4) : static_cast<int>(len);
            break;
        case SQL_TYPE_DATE:
            c.kind = Column::Kind::Date;
            break;
        case SQL_TYPE_TIME:
            c.kind = Column::Kind::Time;
            break;
        case SQL_TIMESTAMP:
            c.kind = Column::Kind::Timestamp;
            break;
        case SQL_BLOB:
            c.kind = d->outMeta->getSubType(&st, i) == 1 ? Column::Kind::TextBlob : Column::Kind::BinaryBlob;
            break;
        case SQL_BOOLEAN:
            c.kind = Column::Kind::Boolean;
            break;
        default:
            c.kind = Column::Kind::Other;
        }
        if (!d->columnIndex.contains(c.name))
            d->columnIndex.insert(c.name, static_cast<int>(i));
        d->columns.append(c);
    }
    st.check();
    m_row.fill(QVariant(), static_cast<int>(count));
}

bool Query::hasParam(const QString &name) const
{
    return m_paramNames.contains(name.toUpper());
}

void Query::setParam(const QString &name, const QVariant &value)
{
    m_params.insert(name.toUpper(), value);
}

QVariant Query::param(const QString &name) const
{
    return m_params.value(name.toUpper());
}

void Query::clearParams()
{
    m_params.clear();
}

bool Query::isSelect() const
{
    return d->type == isc_info_sql_stmt_select || d->type == isc_info_sql_stmt_select_for_upd;
}

void Query::execute()
{
    if (!d->stmt)
        throw Error(QStringLiteral("Sorgu hazırlanmadı"));
    d->closeCursor();
    m_affected = 0;
    fb::Status st;
    ITransaction *tra = m_tr->handle();
    IAttachment *att = m_conn->handle();

    // Describe the values we send; the server converts them to the
    // parameters' own types (and reports what does not convert).
    const unsigned count = static_cast<unsigned>(m_paramNames.size());
    IMessageMetadata *meta = nullptr;
    std::vector<unsigned char> inBuf;
    std::vector<QByteArray> texts(count);
    if (count > 0) {
        IMetadataBuilder *b = d->inMeta->getBuilder(&st);
        st.check();
        for (unsigned i = 0; i < count; ++i) {
            const QVariant v = m_params.value(m_paramNames[static_cast<int>(i)]);
            if (!v.isValid() || v.isNull())
                continue; // keep the prepared type; the null flag says it all
            const int tid = v.typeId();
            if (tid == qMetaTypeId<Decimal>()) {
                const Decimal dv = v.value<Decimal>();
                b->setType(&st, i, SQL_INT64);
                b->setLength(&st, i, 8);
                b->setScale(&st, i, -dv.scale());
            } else if (tid == QMetaType::Int || tid == QMetaType::LongLong || tid == QMetaType::UInt
                       || tid == QMetaType::Short || tid == QMetaType::UShort || tid == QMetaType::ULongLong) {
                b->setType(&st, i, SQL_INT64);
                b->setLength(&st, i, 8);
                b->setScale(&st, i, 0);
            } else if (tid == QMetaType::Double || tid == QMetaType::Float) {
                b->setType(&st, i, SQL_DOUBLE);
                b->setLength(&st, i, 8);
                b->setScale(&st, i, 0);
            } else if (tid == QMetaType::Bool) {
                b->setType(&st, i, SQL_BOOLEAN);
                b->setLength(&st, i, 1);
            } else if (tid == QMetaType::QDate) {
                b->setType(&st, i, SQL_TYPE_DATE);
                b->setLength(&st, i, 4);
            } else if (tid == QMetaType::QTime) {
                b->setType(&st, i, SQL_TYPE_TIME);
                b->setLength(&st, i, 4);
            } else if (tid == QMetaType::QDateTime) {
                b->setType(&st, i, SQL_TIMESTAMP);
                b->setLength(&st, i, 8);
            } else if (tid == QMetaType::QByteArray) {
                b->setType(&st, i, SQL_BLOB);
                b->setSubType(&st, i, 0);
                b->setLength(&st, i, 8);
            } else {
                texts[i] = v.toString().toUtf8();
                const bool blobTarget = baseType(d->inMeta->getType(&st, i)) == SQL_BLOB;
                if (blobTarget) {
                    b->setType(&st, i, SQL_BLOB);
                    b->setSubType(&st, i, 1);
                    b->setLength(&st, i, 8);
                } else {
                    b->setType(&st, i, SQL_VARYING);
                    b->setLength(&st, i, static_cast<unsigned>(std::max<qsizetype>(texts[i].size(), 1)));
                    b->setCharSet(&st, i, 4); // UTF8
                }
            }
        }
        st.check();
        meta = b->getMetadata(&st);
        b->release();
        st.check();
        inBuf.assign(meta->getMessageLength(&st), 0);
        for (unsigned i = 0; i < count; ++i) {
            const QVariant v = m_params.value(m_paramNames[static_cast<int>(i)]);
            unsigned char *field = inBuf.data() + meta->getOffset(&st, i);
            auto *nullFlag = reinterpret_cast<short *>(inBuf.data() + meta->getNullOffset(&st, i));
            if (!v.isValid() || v.isNull()) {
                *nullFlag = -1;
                continue;
            }
            *nullFlag = 0;
            const unsigned t = baseType(meta->getType(&st, i));
            switch (t) {
            case SQL_INT64: {
                ISC_INT64 x = v.typeId() == qMetaTypeId<Decimal>() ? v.value<Decimal>().units() : v.toLongLong();
                std::memcpy(field, &x, 8);
                break;
            }
            case SQL_DOUBLE: {
                double x = v.toDouble();
                std::memcpy(field, &x, 8);
                break;
            }
            case SQL_BOOLEAN:
                *field = v.toBool() ? 1 : 0;
                break;
            case SQL_TYPE_DATE: {
                const QDate dt = v.toDate();
                ISC_DATE x = fb::util()->encodeDate(dt.year(), dt.month(), dt.day());
                std::memcpy(field, &x, 4);
                break;
            }
            case SQL_TYPE_TIME: {
                const QTime tm = v.toTime();
                ISC_TIME x = fb::util()->encodeTime(tm.hour(), tm.minute(), tm.second(), tm.msec() * 10);
                std::memcpy(field, &x, 4);
                break;
            }
            case SQL_TIMESTAMP: {
                const QDateTime dt = v.toDateTime();
                ISC_TIMESTAMP x;
                x.timestamp_date = fb::util()->encodeDate(dt.date().year(), dt.date().month(), dt.date().day());
                x.timestamp_time = fb::util()->encodeTime(dt.time().hour(), dt.time().minute(),
                                                          dt.time().second(), dt.time().msec() * 10);
                std::memcpy(field, &x, 8);
                break;
            }
            case SQL_BLOB: {
                const QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : texts[i];
                ISC_QUAD id = writeBlob(att, tra, bytes);
                std::memcpy(field, &id, sizeof id);
                break;
            }
            case SQL_VARYING: {
                const QByteArray &s = texts[i];
                const unsigned short len = static_cast<unsigned short>(std::min<qsizetype>(s.size(), 65533));
                std::memcpy(field, &len, 2);
                std::memcpy(field + 2, s.constData(), len);
                break;
            }
            default:
                break;
            }
        }
        st.check();
    }

    if (isSelect()) {
        IResultSet *rs = d->stmt->openCursor(&st, tra, meta, count ? inBuf.data() : nullptr, d->outMeta, 0);
        if (meta)
            meta->release();
        st.check();
        d->rs = rs;
    } else {
        const bool hasOut = d->outMeta && d->outMeta->getCount(&st) > 0;
        d->stmt->execute(&st, tra, meta, count ? inBuf.data() : nullptr, hasOut ? d->outMeta : nullptr,
                         hasOut ? d->outBuf.data() : nullptr);
        if (meta)
            meta->release();
        st.check();
        m_affected = static_cast<qint64>(d->stmt->getAffectedRecords(&st));
        st.check();
        if (hasOut) {
            // EXECUTE PROCEDURE / RETURNING: expose the single row.
            d->rs = nullptr;
        }
    }
    if (!isSelect() && !d->columns.isEmpty())
        decodeRow(); // EXECUTE PROCEDURE or RETURNING: one row, read at once
}

bool Query::next()
{
    if (!d->rs)
        return false;
    fb::Status st;
    const int rc = d->rs->fetchNext(&st, d->outBuf.data());
    st.check();
    if (rc != IStatus::RESULT_OK) {
        d->closeCursor();
        return false;
    }
    decodeRow();
    return true;
}

void Query::decodeRow()
{
    fb::Status st;
    IMessageMetadata *m = d->outMeta;
    unsigned char *buf = d->outBuf.data();
    ITransaction *tra = m_tr->handle();
    for (int i = 0; i < d->columns.size(); ++i) {
        const unsigned ui = static_cast<unsigned>(i);
        if (*reinterpret_cast<short *>(buf + m->getNullOffset(&st, ui))) {
            m_row[i] = QVariant();
            continue;
        }
        const unsigned char *p = buf + m->getOffset(&st, ui);
        const unsigned t = baseType(m->getType(&st, ui));
        const int scale = m->getScale(&st, ui);
        switch (t) {
        case SQL_SHORT: {
            ISC_SHORT x;
            std::memcpy(&x, p, 2);
            m_row[i] = scale < 0 ? QVariant::fromValue(Decimal(x, -scale)) : QVariant(qint64(x));
            break;
        }
        case SQL_LONG: {
            ISC_LONG x;
            std::memcpy(&x, p, 4);
            m_row[i] = scale < 0 ? QVariant::fromValue(Decimal(x, -scale)) : QVariant(qint64(x));
            break;
        }
        case SQL_INT64: {
            ISC_INT64 x;
            std::memcpy(&x, p, 8);
            m_row[i] = scale < 0 ? QVariant::fromValue(Decimal(x, -scale)) : QVariant(qint64(x));
            break;
        }
        case SQL_FLOAT: {
            float x;
            std::memcpy(&x, p, 4);
            m_row[i] = double(x);
            break;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double x;
            std::memcpy(&x, p, 8);
            m_row[i] = x;
            break;
        }
        case SQL_TEXT: {
            const unsigned len = m->getLength(&st, ui);
            const bool octets = m->getCharSet(&st, ui) == 1;
            if (octets) {
                m_row[i] = QByteArray(reinterpret_cast<const char *>(p), static_cast<int>(len));
            } else {
                // CHAR values come padded with blanks; nobody wants them.
                int n = static_cast<int>(len);
                while (n > 0 && p[n - 1] == ' ')
                    --n;
                m_row[i] = QString::fromUtf8(reinterpret_cast<const char *>(p), n);
            }
            break;
        }
        case SQL_VARYING: {
            unsigned short len;
            std::memcpy(&len, p, 2);
            if (m->getCharSet(&st, ui) == 1)
                m_row[i] = QByteArray(reinterpret_cast<const char *>(p + 2), len);
            else
                m_row[i] = QString::fromUtf8(reinterpret_cast<const char *>(p + 2), len);
            break;
        }
        case SQL_TYPE_DATE: {
            ISC_DATE x;
            std::memcpy(&x, p, 4);
            unsigned y, mo, dd;
            fb::util()->decodeDate(x, &y, &mo, &dd);
            m_row[i] = QDate(static_cast<int>(y), static_cast<int>(mo), static_cast<int>(dd));
            break;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME x;
            std::memcpy(&x, p, 4);
            unsigned h, mi, s, fr;
            fb::util()->decodeTime(x, &h, &mi, &s, &fr);
            m_row[i] = QTime(static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s), static_cast<int>(fr / 10));
            break;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP x;
            std::memcpy(&x, p, 8);
            unsigned y, mo, dd, h, mi, s, fr;
            fb::util()->decodeDate(x.timestamp_date, &y, &mo, &dd);
            fb::util()->decodeTime(x.timestamp_time, &h, &mi, &s, &fr);
            m_row[i] = QDateTime(QDate(static_cast<int>(y), static_cast<int>(mo), static_cast<int>(dd)),
                                 QTime(static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s), static_cast<int>(fr / 10)));
            break;
        }
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, p, sizeof id);
            m_row[i] = readBlob(m_conn->handle(), tra, &id, m->getSubType(&st, ui) == 1);
            break;
        }
        case SQL_BOOLEAN:
            m_row[i] = *p != 0;
            break;
        default:
            m_row[i] = QVariant();
        }
    }
    st.check();
}

void Query::close()
{
    d->closeCursor();
}

bool Query::isOpen() const
{
    return d->rs != nullptr;
}

int Query::columnCount() const
{
    return static_cast<int>(d->columns.size());
}

const QVector<Column> &Query::columns() const
{
    return d->columns;
}

int Query::columnIndex(const QString &name) const
{
    return d->columnIndex.value(name.toUpper(), -1);
}

QVariant Query::value(int i) const
{
    return (i >= 0 && i < m_row.size()) ? m_row[i] : QVariant();
}

QVariant Query::value(const QString &name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Alan bulunamadı: %1").arg(name));
    return m_row[i];
}

QVariant Query::scalar(Connection &conn, Transaction &tr, const QString &sql, const QHash<QString, QVariant> &params)
{
    Query q(conn, tr);
    q.prepare(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.execute();
    QVariant v = q.next() ? q.value(0) : QVariant();
    q.close();
    return v;
}

} // namespace db
