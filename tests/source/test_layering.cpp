// The folders of src/ form layers; a file may include its own folder and the
// layers below it, never one above, and a page library never another page
// library (they reach one another through the main window's navigator).
// Layers, bottom up:
//   db <- data <- app/core <- common <- pages <- shell <- app
// app/core (program home, settings files, the firm registry module) sits
// above data and below common: the windows below the login use it, and it
// uses nothing but db and data. db, data and app/core include no widget
// header.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QHash<QString, int> &layers()
{
    static const QHash<QString, int> table{
        {QStringLiteral("db"), 0},
        {QStringLiteral("data"), 1},
        {QStringLiteral("app/core"), 2},
        // the report engine without windows, beside app/core
        {QStringLiteral("report"), 2},
        {QStringLiteral("common"), 3},
        // page libraries, one level
        {QStringLiteral("orders"), 4},
        {QStringLiteral("customers"), 4},
        {QStringLiteral("calls"), 4},
        {QStringLiteral("cash"), 4},
        {QStringLiteral("stock"), 4},
        {QStringLiteral("definitions"), 4},
        {QStringLiteral("admin"), 4},
        {QStringLiteral("reports"), 4},
        {QStringLiteral("shell"), 5},
        {QStringLiteral("app"), 6},
    };
    return table;
}

// Folders below which nothing of the widget library may be included.
bool widgetFree(const QString &folder)
{
    return layers().value(folder, 99) <= layers().value(QStringLiteral("app/core"));
}

// The layer folder of a path relative to src/ ("app/core/Settings.h" ->
// "app/core", "app/main/kuryon.cpp" -> "app", "db/Fb.h" -> "db").
QString folderOf(const QString &relPath)
{
    const QStringList parts = relPath.split(u'/');
    if (parts.size() < 2)
        return QString();
    if (parts[0] == QLatin1String("app") && parts.size() > 2 && parts[1] == QLatin1String("core"))
        return QStringLiteral("app/core");
    return parts[0];
}

QStringList widgetHeaders()
{
    QDir dir(QLibraryInfo::path(QLibraryInfo::HeadersPath) + QStringLiteral("/QtWidgets"));
    return dir.entryList(QDir::Files);
}

// Every include that breaks the layering under srcRoot, as
// "file:line: text (reason)"; files outside any known folder are reported
// too, so a new folder gets its place in the table.
QStringList violations(const QString &srcRoot)
{
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^">]+)[">])"));
    static const QStringList widgets = widgetHeaders();
    QStringList found;
    QDir root(srcRoot);
    QDirIterator it(srcRoot, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = root.relativeFilePath(path);
        const QString from = folderOf(rel);
        if (from.isEmpty())
            continue; // files directly in src/
        if (!layers().contains(from)) {
            found << QStringLiteral("%1: folder \"%2\" has no layer; give it one in the layering test").arg(rel, from);
            continue;
        }
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            found << QStringLiteral("%1: cannot be read").arg(rel);
            continue;
        }
        int lineNo = 0;
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine());
            ++lineNo;
            const QRegularExpressionMatch m = include.match(line);
            if (!m.hasMatch())
                continue;
            const QString target = m.captured(2);
            const QString where = QStringLiteral("%1:%2: %3").arg(rel).arg(lineNo).arg(line.trimmed());
            if (m.captured(1) == QLatin1String("<")) {
                const QString name = target.section(u'/', -1);
                const bool widget = target.startsWith(QLatin1String("QtWidgets/"))
                    || (!target.contains(u'/') && widgets.contains(name));
                if (widget && widgetFree(from))
                    found << where + QStringLiteral(" (widget header in %1)").arg(from);
                continue;
            }
            const QString to = folderOf(target);
            if (to.isEmpty() || !layers().contains(to) || to == from)
                continue;
            const int a = layers().value(from), b = layers().value(to);
            if (b > a)
                found << where + QStringLiteral(" (%1 is above %2)").arg(to, from);
            else if (b == a)
                found << where + QStringLiteral(" (page library %1 includes page library %2)").arg(from, to);
        }
    }
    found.sort();
    return found;
}

void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

} // namespace

class TestLayering : public QObject {
    Q_OBJECT
private slots:
    void sourceTreeKeepsLayers();
    void scanner_data();
    void scanner();
};

void TestLayering::sourceTreeKeepsLayers()
{
    const QString src = qEnvironmentVariable("KURYON_SOURCE_DIR") + QStringLiteral("/src");
    QVERIFY2(QFileInfo::exists(src + QStringLiteral("/db")), qPrintable(src));
    QVERIFY2(widgetHeaders().contains(QStringLiteral("QWidget")), "Qt's widget headers were not found");
    const QStringList bad = violations(src);
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join(u'\n')));
}

void TestLayering::scanner_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("data includes db") << "data/A.cpp" << QByteArray("#include \"db/Query.h\"\n") << true;
    QTest::newRow("same folder") << "common/A.cpp" << QByteArray("#include \"common/B.h\"\n") << true;
    QTest::newRow("shell includes a page") << "shell/A.cpp" << QByteArray("#include \"orders/P.h\"\n") << true;
    QTest::newRow("app includes app/core") << "app/A.cpp" << QByteArray("#include \"app/core/Settings.h\"\n") << true;
    QTest::newRow("main program includes app") << "app/main/m.cpp" << QByteArray("#include \"app/Program.h\"\n") << true;
    QTest::newRow("common includes app/core") << "common/A.cpp" << QByteArray("#include \"app/core/Settings.h\"\n") << true;
    QTest::newRow("widget header in common") << "common/A.h" << QByteArray("#include <QWidget>\n") << true;
    QTest::newRow("core header in data") << "data/A.h" << QByteArray("#include <QObject>\n#include <QtCore/QString>\n") << true;

    QTest::newRow("db includes data") << "db/A.cpp" << QByteArray("#include \"data/Bootstrap.h\"\n") << false;
    QTest::newRow("data includes common") << "data/A.h" << QByteArray("  #  include \"common/Prompt.h\"\n") << false;
    QTest::newRow("common includes a page") << "common/A.cpp" << QByteArray("#include \"orders/P.h\"\n") << false;
    QTest::newRow("page includes shell") << "orders/A.cpp" << QByteArray("#include \"shell/TFrm_Ana_Form.h\"\n") << false;
    QTest::newRow("page includes page") << "customers/A.cpp" << QByteArray("#include \"orders/P.h\"\n") << false;
    QTest::newRow("app/core includes common") << "app/core/A.cpp" << QByteArray("#include \"common/Prompt.h\"\n") << false;
    QTest::newRow("app/core includes app") << "app/core/A.cpp" << QByteArray("#include \"app/TFrm_Giris.h\"\n") << false;
    QTest::newRow("shell includes app") << "shell/A.cpp" << QByteArray("#include \"app/Program.h\"\n") << false;
    QTest::newRow("widget header in data") << "data/A.cpp" << QByteArray("#include <QDialog>\n") << false;
    QTest::newRow("widget module path in db") << "db/A.h" << QByteArray("#include <QtWidgets/QTableView>\n") << false;
    QTest::newRow("unplaced folder") << "invoices/A.cpp" << QByteArray("#include \"db/Query.h\"\n") << false;
}

void TestLayering::scanner()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, text);
    QFETCH(bool, allowed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A clean neighbour, so the scan sees more than the planted file.
    writeFile(dir.filePath(QStringLiteral("data/Clean.cpp")), "#include \"data/Clean.h\"\n#include \"db/Error.h\"\n");
    writeFile(dir.filePath(file), "// planted\n" + text);
    const QStringList bad = violations(dir.path());
    if (allowed) {
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(u'\n')));
    } else {
        QCOMPARE(bad.size(), 1);
        QVERIFY2(bad.first().startsWith(file + u':'), qPrintable(bad.first()));
    }
}

QTEST_GUILESS_MAIN(TestLayering)
#include "test_layering.moc"
