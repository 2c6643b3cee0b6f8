#pragma once
// Reading the parts of a zip archive (an .xlsx) as streams, on zlib.
//
// The program cannot use a zip library that brings its own copy of
// minizip: the grid export's libxlsxwriter calls the system minizip by the
// same function names, and in one process one of the two then calls into
// the other. Only what a workbook needs is read: stored and deflated
// entries of a plain (not zip64, not encrypted) archive. An entry is
// inflated as it is read, so its size costs no memory; its checksum is
// checked at its end.
#include <QHash>
#include <QIODevice>
#include <QString>
#include <memory>

namespace data {

class ZipReader {
public:
    // More entries than this is no workbook; refused at open.
    static constexpr int MaxEntries = 10000;

    explicit ZipReader(const QString &path);
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    // Reads the archive's directory; false with a Turkish reason when it
    // is no archive this reader can read.
    bool open(QString *why);
    bool contains(const QString &name) const { return m_entries.contains(name); }
    // The size the directory claims (a crafted file may lie; the stream
    // does not trust it).
    qint64 declaredSize(const QString &name) const;

    // The entry as a sequential device; null with a reason when it cannot
    // be read. A damaged stream or a wrong checksum ends the device with an
    // error (read() returns -1 and failed() is set).
    class Entry : public QIODevice {
    public:
        virtual bool failed() const = 0;
    };
    std::unique_ptr<Entry> openEntry(const QString &name, QString *why) const;

private:
    struct Record {
        quint16 flags = 0;
        quint16 method = 0;
        quint32 crc = 0;
        quint32 packed = 0;
        quint32 size = 0;
        quint32 localOffset = 0;
    };
    QString m_path;
    QHash<QString, Record> m_entries;
};

} // namespace data
