/*
 * Reads a zip archive's central directory into a table keyed by entry name, then serves single
 * entries as read-only sequential devices. open() must succeed before contains(), declaredSize()
 * or openEntry() find anything, because m_entries is filled only there. openEntry() opens its own
 * QFile, checks the entry's local header and seeks past it to the data. It then hands that file to
 * EntryDevice, which copies stored data or inflates deflated data chunk by chunk while keeping a
 * running CRC-32. Each device owns its own file handle.
 */
#include "data/ZipReader.h"

#include <QFile>
#include <QtEndian>
#include <zlib.h>

#include <algorithm>

namespace data {
namespace {

constexpr quint32 EndSignature = 0x06054b50;
constexpr quint32 CentralSignature = 0x02014b50;
constexpr quint32 LocalSignature = 0x04034b50;
// Caps the directory read in open(); a larger declared directory is treated as broken rather than
// read into memory.
constexpr qint64 MaxDirectoryBytes = 16LL * 1024 * 1024;

quint16 u16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}
quint32 u32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

// Streams one entry's data from a file already positioned at its first data byte. m_left counts
// the packed bytes not yet read from the file. The data ends when m_left hits zero for a stored
// entry, or when zlib reports stream end for a deflated one.
class EntryDevice : public ZipReader::Entry {
public:
    EntryDevice(std::unique_ptr<QFile> file, quint16 method, quint32 packed, quint32 crc)
        : m_file(std::move(file)), m_method(method), m_left(packed), m_crc(crc)
    {
        if (m_method == 8) {
            m_zs.zalloc = Z_NULL;
            m_zs.zfree = Z_NULL;
            m_zs.opaque = Z_NULL;
            m_zs.avail_in = 0;
            m_zs.next_in = Z_NULL;
            // Negative window bits select raw deflate with no zlib header, which is how zip stores
            // method 8; if init fails the device still opens but every read fails.
            if (inflateInit2(&m_zs, -MAX_WBITS) != Z_OK)
                m_failed = true;
            else
                m_zsOpen = true;
        }
        open(QIODevice::ReadOnly);
    }
    ~EntryDevice() override
    {
        if (m_zsOpen)
            inflateEnd(&m_zs);
    }

    bool failed() const override { return m_failed; }
    bool isSequential() const override { return true; }

protected:
    // Returns -1 both at a clean end and on error; failed() tells the two apart. Each chunk is
    // folded into m_sum before the end check, so the CRC is compared only once the last bytes have
    // been counted.
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_failed)
            return -1;
        if (m_done || maxSize <= 0)
            return m_done ? -1 : 0;
        qint64 n = m_method == 0 ? readStored(data, maxSize) : readDeflated(data, maxSize);
        if (n < 0) {
            m_failed = true;
            return -1;
        }
        m_sum = crc32(m_sum, reinterpret_cast<const Bytef *>(data), uInt(n));
        if (m_done && m_sum != m_crc) {
            m_failed = true;
            return -1;
        }
        // A final call that produced no bytes reports end rather than a zero-length read.
        return n == 0 && m_done ? -1 : n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // Never asks for more than m_left, so reading stops at the entry's packed size even though the
    // file continues. A short or failed read while m_left is still above zero is an error.
    qint64 readStored(char *data, qint64 maxSize)
    {
        const qint64 n = m_file->read(data, std::min<qint64>(maxSize, m_left));
        if (n <= 0)
            return m_left == 0 ? (m_done = true, 0) : -1;
        m_left -= n;
        if (m_left == 0)
            m_done = true;
        return n;
    }

    qint64 readDeflated(char *data, qint64 maxSize)
    {
        m_zs.next_out = reinterpret_cast<Bytef *>(data);
        // avail_out is a uInt, so a request is clamped to 1 GiB; a 4 GiB maxSize yields at most
        // 1073741824 bytes this call.
        m_zs.avail_out = uInt(std::min<qint64>(maxSize, 1 << 30));
        while (m_zs.avail_out > 0) {
            // Refill the input buffer only when zlib has consumed all of it, and never read past
            // the entry's packed bytes.
            if (m_zs.avail_in == 0 && m_left > 0) {
                const qint64 n = m_file->read(m_in, std::min<qint64>(sizeof m_in, m_left));
                if (n <= 0)
                    return -1;
                m_left -= n;
                m_zs.next_in = reinterpret_cast<Bytef *>(m_in);
                m_zs.avail_in = uInt(n);
            }
            const uInt before = m_zs.avail_out;
            const int rc = inflate(&m_zs, Z_NO_FLUSH);
            if (rc == Z_STREAM_END) {
                m_done = true;
                break;
            }
            // Z_BUF_ERROR is accepted only when zlib ran out of input that the file still holds;
            // the next loop turn refills it.
            if (rc != Z_OK && !(rc == Z_BUF_ERROR && m_zs.avail_in == 0 && m_left > 0))
                return -1;
            // nothing more to give and nothing left to read: cut short
            if (m_zs.avail_out == before && m_zs.avail_in == 0 && m_left == 0)
                return -1;
            // Returning as soon as some output exists answers small reads promptly instead of
            // waiting to fill the whole buffer.
            if (m_zs.avail_out < before)
                break; // hand over what is there
        }
        // The byte count is how far next_out advanced from the start of the caller's buffer.
        return qint64(reinterpret_cast<char *>(m_zs.next_out) - data);
    }

    std::unique_ptr<QFile> m_file;
    quint16 m_method;
    qint64 m_left;
    quint32 m_crc;
    // Starts from zlib's initial CRC value and is updated in readData().
    uLong m_sum = crc32(0L, Z_NULL, 0);
    z_stream m_zs{};
    bool m_zsOpen = false;
    bool m_done = false;
    bool m_failed = false;
    // Staging buffer for compressed input; it lives inside the device, so each open entry carries
    // 64 KiB.
    char m_in[64 * 1024];
};

} // namespace

ZipReader::ZipReader(const QString &path) : m_path(path) {}
ZipReader::~ZipReader() = default;

// Scans backward from the file's tail for the end record, checks the directory's declared place
// and size, then walks each 46-byte central header to fill m_entries. Every failure sets *why and
// returns false, and entries parsed before it stay in m_entries. why is written without a null
// check.
bool ZipReader::open(QString *why)
{
    const QString broken = QStringLiteral("dosya bozuk ya da bir Excel çalışma kitabı değil");
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = file.errorString();
        return false;
    }
    const qint64 size = file.size();
    // The directory's end record is within the last 64 kB + 22 bytes.
    const qint64 tail = std::min<qint64>(size, 65557);
    file.seek(size - tail);
    const QByteArray end = file.read(tail);
    qsizetype at = -1;
    // Scanning from the end finds the last signature, and starting at size minus 22 keeps the
    // whole fixed record in range; a 1000-byte file is read whole and offsets 978 down to 0 are
    // checked.
    for (qsizetype i = end.size() - 22; i >= 0; --i) {
        if (u32(end.constData() + i) == EndSignature) {
            at = i;
            break;
        }
    }
    if (at < 0) {
        *why = broken;
        return false;
    }
    const char *e = end.constData() + at;
    const quint16 count = u16(e + 10);
    const quint32 dirSize = u32(e + 12);
    const quint32 dirOffset = u32(e + 16);
    // These all-ones values mean the real numbers are held in a zip64 record, which this reader
    // does not parse.
    if (count == 0xFFFF || dirOffset == 0xFFFFFFFF) {
        *why = QStringLiteral("desteklenmeyen bir biçimde (zip64) kaydedilmiş");
        return false;
    }
    if (count > MaxEntries) {
        *why = QStringLiteral("bir Excel çalışma kitabı değil (içinde %1 parça var)").arg(count);
        return false;
    }
    // Adding in 64 bits keeps offset plus size from wrapping: offset 4294967000 plus size 1000 is
    // compared as 4294968000, not as 704.
    if (qint64(dirOffset) + dirSize > size || dirSize > MaxDirectoryBytes || !file.seek(dirOffset)) {
        *why = broken;
        return false;
    }
    const QByteArray dir = file.read(dirSize);
    qsizetype p = 0;
    // Each header is bounds-checked before its fixed fields and again before its name, since every
    // length comes from the file.
    for (int i = 0; i < count; ++i) {
        if (p + 46 > dir.size() || u32(dir.constData() + p) != CentralSignature) {
            *why = broken;
            return false;
        }
        const char *h = dir.constData() + p;
        Record r;
        r.flags = u16(h + 8);
        r.method = u16(h + 10);
        r.crc = u32(h + 16);
        r.packed = u32(h + 20);
        r.size = u32(h + 24);
        const quint16 nameLen = u16(h + 28), extraLen = u16(h + 30), commentLen = u16(h + 32);
        r.localOffset = u32(h + 42);
        if (p + 46 + nameLen > dir.size()) {
            *why = broken;
            return false;
        }
        const QByteArray rawName(h + 46, nameLen);
        const QString name = (r.flags & 0x800) ? QString::fromUtf8(rawName) : QString::fromLatin1(rawName);
        // When a name repeats, the first record is kept.
        if (!m_entries.contains(name))
            m_entries.insert(name, r);
        // Skip the variable-length name, extra and comment fields to reach the next header.
        p += 46 + nameLen + extraLen + commentLen;
    }
    return true;
}

qint64 ZipReader::declaredSize(const QString &name) const
{
    // A missing name yields a default Record, so the result is 0.
    return m_entries.value(name).size;
}

std::unique_ptr<ZipReader::Entry> ZipReader::openEntry(const QString &name, QString *why) const
{
    const auto it = m_entries.constFind(name);
    if (it == m_entries.cend()) {
        *why = QStringLiteral("yok");
        return nullptr;
    }
    const Record &r = *it;
    // Bit 0 of the flags marks an encrypted entry, which is refused.
    if (r.flags & 0x1) {
        *why = QStringLiteral("şifreli");
        return nullptr;
    }
    if (r.method != 0 && r.method != 8) {
        *why = QStringLiteral("desteklenmeyen bir sıkıştırmayla kaydedilmiş");
        return nullptr;
    }
    auto file = std::make_unique<QFile>(m_path);
    char local[30];
    // The local header's own name and extra lengths, at offsets 26 and 28, may differ from the
    // central ones, so the data start is computed from them as offset + 30 + both lengths.
    if (!file->open(QIODevice::ReadOnly) || !file->seek(r.localOffset) || file->read(local, 30) != 30
        || u32(local) != LocalSignature || !file->seek(qint64(r.localOffset) + 30 + u16(local + 26) + u16(local + 28))) {
        *why = QStringLiteral("bozuk");
        return nullptr;
    }
    // The device takes ownership of the positioned file; packed and crc come from the central
    // directory record.
    return std::make_unique<EntryDevice>(std::move(file), r.method, r.packed, r.crc);
}

} // namespace data
