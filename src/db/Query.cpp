/*
 * Runs one SQL statement through Firebird: prepare() reads the statement type and the layout of
 * every result column once; execute() encodes the named parameters into a message built from the
 * prepared input metadata and either opens a cursor for a SELECT or runs the statement directly.
 * next() fetches cursor rows, and decodeRow() turns the output buffer into QVariants held in
 * m_row, which value() reads. The Impl behind d owns the statement, cursor and metadata holders,
 * so replacing it frees them. The order is prepare, setParam, execute, then next for SELECTs.
 */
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

namespace {

// Firebird SQL types carry the nullable flag in their lowest bit; clearing it gives the base type,
// so a nullable VARYING matches SQL_VARYING.
unsigned baseType(unsigned t)
{
    return t & ~1u;
}

// Text longer than this many bytes cannot travel as VARCHAR (the server's
// limit; the message keeps the length in 16 bits and would wrap it). Such
// text goes as a text BLOB, which the server converts to the parameter's
// type: a column too short for it reports truncation like any other.
constexpr qsizetype kMaxVaryingBytes = 32765;
constexpr unsigned kUtf8 = 4;

// Reads a whole blob into memory; text blobs are decoded as UTF-8, other blobs come back as
// QByteArray.
QVariant readBlob(IAttachment *att, ITransaction *tra, ISC_QUAD id, bool text)
{
    fb::Status st;
    fb::Ref<IBlob> blob(att->openBlob(&st, tra, &id, 0, nullptr));
    QByteArray data;
    char buf[32768];
    for (;;) {
        unsigned got = 0;
        // RESULT_SEGMENT means the buffer filled with part of a segment, so it is appended like a
        // whole one; any other result ends the loop, and failures throw through Status.
        const int rc = blob->getSegment(&st, sizeof buf, buf, &got);
        if (rc != IStatus::RESULT_OK && rc != IStatus::RESULT_SEGMENT)
            break;
        data.append(buf, static_cast<qsizetype>(got));
    }
    blob->close(&st);
    // close() has finished the blob, so the holder lets go of it instead of cancelling it a second
    // time.
    blob.release();
    if (text)
        return QString::fromUtf8(data);
    return data;
}

// Creates a blob in the given transaction, writes data in pieces of at most 32768 bytes and
// returns the id the server filled in; empty data gives an empty blob.
ISC_QUAD writeBlob(IAttachment *att, ITransaction *tra, const QByteArray &data)
{
    fb::Status st;
    ISC_QUAD id{};
    fb::Ref<IBlob> blob(att->createBlob(&st, tra, &id, 0, nullptr));
    // A failed segment throws its own error and the holder cancels the blob
    // quietly, so the first failure is the one reported.
    const char *p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const unsigned chunk = static_cast<unsigned>(std::min<qsizetype>(left, 32768));
        blob->putSegment(&st, chunk, p);
        p += chunk;
        left -= chunk;
    }
    blob->close(&st);
    blob.release();
    return id;
}

// Where one result column lives in the output message, read once at prepare.
struct OutField {
    // The base type, with the nullable bit already cleared at prepare.
    unsigned type = 0;
    int subType = 0;
    // Firebird's scale, zero or negative; -2 means two decimals.
    int scale = 0;
    unsigned charSet = 0;
    unsigned length = 0;
    // Byte positions of the value and of its 16-bit null flag inside outBuf.
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

Column::Kind kindOf(const OutField &f)
{
    switch (f.type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // Integer types with a negative scale are NUMERIC or DECIMAL columns and travel as
        // Decimal; a zero scale gives a plain integer.
        return f.scale < 0 ? Column::Kind::Decimal : Column::Kind::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return Column::Kind::Double;
    case SQL_TEXT:
    case SQL_VARYING:
        return Column::Kind::Text;
    case SQL_TYPE_DATE:
        return Column::Kind::Date;
    case SQL_TYPE_TIME:
        return Column::Kind::Time;
    case SQL_TIMESTAMP:
        return Column::Kind::Timestamp;
    case SQL_BLOB:
        // Only sub-type 1 is a text blob; any other sub-type reads as binary.
        return f.subType == 1 ? Column::Kind::TextBlob : Column::Kind::BinaryBlob;
    case SQL_BOOLEAN:
        return Column::Kind::Boolean;
    default:
        return Column::Kind::Other;
    }
}

// NULL travels as the null flag: an empty variant, or an empty date or time
// (a date field left blank), which has no value the server could take.
bool isNullParam(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QDate: return !v.toDate().isValid();
    case QMetaType::QTime: return !v.toTime().isValid();
    case QMetaType::QDateTime: return !v.toDateTime().isValid();
    default: return false;
    }
}

// Every integer-valued QVariant type listed here is sent as a 64-bit integer at scale 0.
bool isIntegerType(int tid)
{
    return tid == QMetaType::Int || tid == QMetaType::LongLong || tid == QMetaType::UInt || tid == QMetaType::Short
        || tid == QMetaType::UShort || tid == QMetaType::ULongLong;
}

} // namespace

struct Query::Impl {
    fb::Ref<IStatement> stmt;
    fb::Ref<IResultSet> rs; // declared after stmt: closed before it is freed
    fb::Ref<IMessageMetadata> inMeta; // as prepared
    fb::Ref<IMessageMetadata> outMeta;
    std::vector<unsigned char> outBuf;
    std::vector<OutField> outFields;
    // columns and outFields run in parallel, one entry per output position.
    QVector<Column> columns;
    // Maps upper-cased alias to position; when two columns share an alias, the first one keeps the
    // name.
    QHash<QString, int> columnIndex;
    // The statement type reported at prepare, read by isSelect().
    unsigned type = 0;

    void closeCursor() { rs.reset(); }

    // The message carrying the values of one execution.
    struct InMessage {
        fb::Ref<IMessageMetadata> meta;
        std::vector<unsigned char> buf;
    };
    InMessage encode(const QStringList &names, const QHash<QString, QVariant> &values, IAttachment *att,
                     ITransaction *tra) const;
};

Query::Query(Connection &conn, Transaction &tr) : d(std::make_unique<Impl>()), m_conn(&conn), m_tr(&tr) {}

Query::~Query() = default;

void Query::setTransaction(Transaction &tr)
{
    // An open cursor belongs to the previous transaction, so it is closed before the switch.
    d->closeCursor();
    m_tr = &tr;
}

bool Query::isPrepared() const
{
    return bool(d->stmt);
}

void Query::prepare(const QString &sql, bool namedParams)
{
    // Dropping the old Impl first means a failure below leaves the query unprepared rather than
    // still holding the previous statement.
    d = std::make_unique<Impl>(); // frees the previous statement
    m_paramNames.clear();
    m_row.clear();
    m_sql = sql;
    QStringList names;
    // With namedParams the text sent is what parseNamedParams returns, and names receives the
    // parameter names it reports.
    const QByteArray text = (namedParams ? parseNamedParams(sql, &names) : sql).toUtf8();
    if (!m_conn->isOpen())
        throw Error(QStringLiteral("Veritabanı bağlantısı açık değil"));
    // Built aside and kept only when complete: a failure part-way leaves
    // nothing half-described, and the holders free what was made.
    auto fresh = std::make_unique<Impl>();
    fb::Status st;
    // Dialect 3, and PREPARE_PREFETCH_METADATA so the type, input and output metadata come back
    // with the prepare.
    fresh->stmt.reset(m_conn->handle()->prepare(&st, m_tr->handle(), 0, text.constData(), 3,
                                                IStatement::PREPARE_PREFETCH_METADATA));
    fresh->type = fresh->stmt->getType(&st);
    fresh->inMeta.reset(fresh->stmt->getInputMetadata(&st));
    fresh->outMeta.reset(fresh->stmt->getOutputMetadata(&st));
    IMessageMetadata *m = fresh->outMeta.get();
    const unsigned count = m->getCount(&st);
    // One zeroed buffer for the whole output message; every fetch overwrites it in place.
    fresh->outBuf.assign(m->getMessageLength(&st), 0);
    for (unsigned i = 0; i < count; ++i) {
        OutField f;
        f.type = baseType(m->getType(&st, i));
        f.subType = m->getSubType(&st, i);
        f.scale = m->getScale(&st, i);
        f.charSet = m->getCharSet(&st, i);
        f.length = m->getLength(&st, i);
        f.offset = m->getOffset(&st, i);
        f.nullOffset = m->getNullOffset(&st, i);
        Column c;
        // Alias, field and relation names are trimmed and upper-cased, so columnIndex() lookups
        // ignore case.
        c.name = QString::fromUtf8(m->getAlias(&st, i)).trimmed().toUpper();
        c.field = QString::fromUtf8(m->getField(&st, i)).trimmed().toUpper();
        c.relation = QString::fromUtf8(m->getRelation(&st, i)).trimmed().toUpper();
        c.kind = kindOf(f);
        if (c.kind == Column::Kind::Decimal || c.kind == Column::Kind::Integer)
            c.scale = -f.scale;
        if (c.kind == Column::Kind::Text)
            c.length = static_cast<int>(f.charSet == kUtf8 ? f.length / 4 : f.length);
        if (!fresh->columnIndex.contains(c.name))
            fresh->columnIndex.insert(c.name, static_cast<int>(i));
        fresh->columns.append(c);
        fresh->outFields.push_back(f);
    }
    d = std::move(fresh);
    m_paramNames = names;
    // One empty value per column until a row is decoded.
    m_row.fill(QVariant(), static_cast<int>(count));
}

bool Query::hasParam(const QString &name) const
{
    // Parameter names are compared upper-cased here and in setParam/param, so case never matters.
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
    // SELECT ... FOR UPDATE also opens a cursor.
    return d->type == isc_info_sql_stmt_select || d->type == isc_info_sql_stmt_select_for_upd;
}

// Describes the values we send; the server converts them to the parameters'
// own types (and reports what does not convert or does not fit).
Query::Impl::InMessage Query::Impl::encode(const QStringList &names, const QHash<QString, QVariant> &values,
                                           IAttachment *att, ITransaction *tra) const
{
    // A statement without parameters gets an empty message, and execute() then passes a null
    // buffer.
    InMessage msg;
    const unsigned count = static_cast<unsigned>(names.size());
    if (count == 0)
        return msg;
    fb::Status st;
    std::vector<QByteArray> texts(count);
    {
        // The builder starts from the prepared input types; only non-null values have their slot's
        // type replaced.
        fb::Ref<IMetadataBuilder> b(inMeta->getBuilder(&st));
        for (unsigned i = 0; i < count; ++i) {
            const QVariant v = values.value(names[static_cast<int>(i)]);
            if (isNullParam(v))
                continue; // keep the prepared type; the null flag says it all
            const int tid = v.typeId();
            if (tid == qMetaTypeId<Decimal>()) {
                b->setType(&st, i, SQL_INT64);
                b->setLength(&st, i, 8);
                // A Decimal goes at its own scale: Decimal(1250, 2) is declared as INT64 with
                // scale -2 and arrives as 12.50.
                b->setScale(&st, i, -v.value<Decimal>().scale());
            } else if (isIntegerType(tid)) {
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
                // Every other QVariant type is sent as its toString() text in UTF-8.
                texts[i] = v.toString().toUtf8();
                const bool blobTarget = baseType(inMeta->getType(&st, i)) == SQL_BLOB;
                // Text goes as a text blob when the parameter itself is a blob or the text is
                // longer than VARCHAR allows.
                if (blobTarget || texts[i].size() > kMaxVaryingBytes) {
                    b->setType(&st, i, SQL_BLOB);
                    b->setSubType(&st, i, 1);
                    b->setLength(&st, i, 8);
                    b->setCharSet(&st, i, kUtf8);
                } else {
                    // The real length, so a value too long for its column is
                    // the server's truncation error.
                    b->setType(&st, i, SQL_VARYING);
                    // At least one byte is declared, so an empty text still has a field; its
                    // 2-byte length written below is 0.
                    b->setLength(&st, i, static_cast<unsigned>(std::max<qsizetype>(texts[i].size(), 1)));
                    b->setCharSet(&st, i, kUtf8);
                }
            }
        }
        // The builder is released at the end of this block, once the final metadata has been taken
        // from it.
        msg.meta.reset(b->getMetadata(&st));
    }
    IMessageMetadata *meta = msg.meta.get();
    msg.buf.assign(meta->getMessageLength(&st), 0);
    for (unsigned i = 0; i < count; ++i) {
        const QVariant v = values.value(names[static_cast<int>(i)]);
        // Offsets come from the built metadata, not the prepared one, since types and lengths may
        // differ.
        unsigned char *field = msg.buf.data() + meta->getOffset(&st, i);
        auto *nullFlag = reinterpret_cast<short *>(msg.buf.data() + meta->getNullOffset(&st, i));
        if (isNullParam(v)) {
            *nullFlag = -1;
            continue;
        }
        *nullFlag = 0;
        switch (baseType(meta->getType(&st, i))) {
        case SQL_INT64: {
            // Decimals send their raw units, matching the scale set on the slot above.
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
            // Firebird keeps time fractions in ten-thousandths of a second, so 250 ms becomes
            // 2500.
            ISC_TIME x = fb::util()->encodeTime(tm.hour(), tm.minute(), tm.second(), tm.msec() * 10);
            std::memcpy(field, &x, 4);
            break;
        }
        case SQL_TIMESTAMP: {
            const QDateTime dt = v.toDateTime();
            ISC_TIMESTAMP x;
            x.timestamp_date = fb::util()->encodeDate(dt.date().year(), dt.date().month(), dt.date().day());
            x.timestamp_time = fb::util()->encodeTime(dt.time().hour(), dt.time().minute(), dt.time().second(),
                                                      dt.time().msec() * 10);
            std::memcpy(field, &x, 8);
            break;
        }
        case SQL_BLOB: {
            const QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : texts[i];
            // The blob is written here, inside the same transaction, before the statement runs,
            // and only its id goes in the message.
            const ISC_QUAD id = writeBlob(att, tra, bytes);
            std::memcpy(field, &id, sizeof id);
            break;
        }
        case SQL_VARYING: {
            const QByteArray &s = texts[i];
            // A 2-byte length, then the bytes.
            const auto len = static_cast<unsigned short>(s.size()); // at most kMaxVaryingBytes
            std::memcpy(field, &len, 2);
            std::memcpy(field + 2, s.constData(), len);
            break;
        }
        default:
            break;
        }
    }
    return msg;
}

void Query::execute()
{
    if (!d->stmt)
        throw Error(QStringLiteral("Sorgu hazırlanmadı"));
    // Any earlier cursor is closed before running again, and the affected count is reset so a
    // SELECT reports 0.
    d->closeCursor();
    m_affected = 0;
    ITransaction *tra = m_tr->handle();
    const Impl::InMessage in = d->encode(m_paramNames, m_params, m_conn->handle(), tra);
    const unsigned char *inBuf = in.meta ? in.buf.data() : nullptr;
    fb::Status st;
    if (isSelect()) {
        // For a SELECT only the cursor is opened here; rows are read by next() into outBuf.
        d->rs.reset(d->stmt->openCursor(&st, tra, in.meta.get(), const_cast<unsigned char *>(inBuf),
                                        d->outMeta.get(), 0));
        return;
    }
    const bool hasOut = !d->columns.isEmpty();
    // Statements without output columns pass no output message; with them, the single row lands
    // straight in outBuf.
    d->stmt->execute(&st, tra, in.meta.get(), const_cast<unsigned char *>(inBuf),
                     hasOut ? d->outMeta.get() : nullptr, hasOut ? d->outBuf.data() : nullptr);
    m_affected = static_cast<qint64>(d->stmt->getAffectedRecords(&st));
    if (hasOut)
        decodeRow(); // EXECUTE PROCEDURE or RETURNING: one row, read at once
}

bool Query::next()
{
    if (!d->rs)
        return false;
    fb::Status st;
    int rc = IStatus::RESULT_ERROR;
    try {
        // rc starts as RESULT_ERROR, so the check below still ends the cursor if fetchNext returns
        // without storing a result.
        rc = d->rs->fetchNext(&st, d->outBuf.data());
    } catch (const Error &) {
        d->closeCursor(); // a cursor that failed is done
        throw;
    }
    // Anything but RESULT_OK, such as no more rows, closes the cursor, so isOpen() turns false
    // once the rows run out.
    if (rc != IStatus::RESULT_OK) {
        d->closeCursor();
        return false;
    }
    decodeRow();
    return true;
}

void Query::decodeRow()
{
    const unsigned char *buf = d->outBuf.data();
    for (int i = 0; i < d->columns.size(); ++i) {
        const OutField &f = d->outFields[static_cast<size_t>(i)];
        // A non-zero null flag gives an empty QVariant, whatever the column's type.
        if (*reinterpret_cast<const short *>(buf + f.nullOffset)) {
            m_row[i] = QVariant();
            continue;
        }
        const unsigned char *p = buf + f.offset;
        const auto number = [&](qint64 x) {
            // Scaled integers become Decimal: raw 1250 at scale -2 is Decimal(1250, 2), that is
            // 12.50; unscaled ones become qint64.
            return f.scale < 0 ? QVariant::fromValue(Decimal(x, -f.scale)) : QVariant(x);
        };
        switch (f.type) {
        case SQL_SHORT: {
            ISC_SHORT x;
            std::memcpy(&x, p, 2);
            m_row[i] = number(x);
            break;
        }
        case SQL_LONG: {
            ISC_LONG x;
            std::memcpy(&x, p, 4);
            m_row[i] = number(x);
            break;
        }
        case SQL_INT64: {
            ISC_INT64 x;
            std::memcpy(&x, p, 8);
            m_row[i] = number(x);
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
            const auto *text = reinterpret_cast<const char *>(p);
            if (f.charSet == 1) { // OCTETS
                m_row[i] = QByteArray(text, static_cast<qsizetype>(f.length));
            } else {
                // CHAR values come padded with blanks; nobody wants them.
                qsizetype n = f.length;
                while (n > 0 && text[n - 1] == ' ')
                    --n;
                m_row[i] = QString::fromUtf8(text, n);
            }
            break;
        }
        case SQL_VARYING: {
            unsigned short len;
            std::memcpy(&len, p, 2);
            const auto *text = reinterpret_cast<const char *>(p + 2);
            if (f.charSet == 1)
                m_row[i] = QByteArray(text, len);
            else
                m_row[i] = QString::fromUtf8(text, len);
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
            // Ten-thousandths are divided by 10 to give QTime milliseconds.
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
            // Blobs are read at once with the query's own connection and transaction, so each
            // row's blob values are loaded whole.
            m_row[i] = readBlob(m_conn->handle(), m_tr->handle(), id, f.subType == 1);
            break;
        }
        case SQL_BOOLEAN:
            m_row[i] = *p != 0;
            break;
        default:
            m_row[i] = QVariant();
        }
    }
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
    // Out-of-range indexes give an empty QVariant, while value(name) throws for an unknown name.
    return (i >= 0 && i < m_row.size()) ? m_row[i] : QVariant();
}

QVariant Query::value(const QString &name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Alan bulunamadı: %1").arg(name));
    // The index comes from columnIndex, and m_row holds one entry per column after prepare, so it
    // is in range.
    return m_row[i];
}

namespace {
void executeWith(Query &q, const QString &sql, const QHash<QString, QVariant> &params)
{
    // prepare() is called with its default namedParams argument, declared in the header, and every
    // supplied pair is then set.
    q.prepare(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.execute();
}
} // namespace

QVariant Query::scalar(Connection &conn, Transaction &tr, const QString &sql, const QHash<QString, QVariant> &params)
{
    Query q(conn, tr);
    executeWith(q, sql, params);
    // The first column of the first row, or an empty QVariant when the query returns no row.
    QVariant v = q.next() ? q.value(0) : QVariant();
    q.close();
    return v;
}

void Query::executeCommitted(Connection &conn, const QString &sql, const QHash<QString, QVariant> &params)
{
    Transaction tr(conn);
    {
        // The inner scope destroys the query, freeing its statement, before the commit; commit
        // runs only when execution did not throw.
        Query q(conn, tr);
        executeWith(q, sql, params);
    }
    tr.commit();
}

} // namespace db
