// kuryon-admin: what the first-start dialog does, without windows, for
// scripts and tests.
#include "data/Bootstrap.h"
#include "data/DemoData.h"
#include "data/Schema.h"
#include "data/SheetImport.h"
#include "data/Workbook.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Shutdown.h"
#include "db/Transaction.h"
#include "report/PrintCommand.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <pthread.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// SIGINT and SIGTERM stop a command part-way: every connection is closed at
// once, which rolls back the command's open transaction, and the program
// says so in place of the error the cut call would give; the exit code is
// 128 + the signal. The signals are blocked in every thread and taken by one
// watcher thread, so Firebird's own handler for them never runs.
class SignalStop {
public:
    SignalStop()
    {
        sigemptyset(&s_set);
        sigaddset(&s_set, SIGINT);
        sigaddset(&s_set, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &s_set, nullptr);
        s_tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &s_term) == 0;
        std::thread(watch).detach();
    }
    // Also at every return from main: an exit must not race the stop.
    ~SignalStop() { holdIfStopping(); }

    // While a stop is under way the watcher ends the program; the caller
    // waits for it instead of reporting the failure the stop caused.
    static void holdIfStopping()
    {
        while (s_stopping)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }

private:
    static void watch()
    {
        int sig = 0;
        if (sigwait(&s_set, &sig) != 0)
            return;
        s_stopping = true;
        if (s_tty) // the password prompt may have turned echo off
            tcsetattr(STDIN_FILENO, TCSANOW, &s_term);
        const char *name = sig == SIGINT ? "SIGINT" : "SIGTERM";
        std::fprintf(stderr, "\nİşlem durduruldu (%s); yarım kalan değişiklikler geri alınıyor.\n", name);
        if (db::closeAllConnections())
            std::fprintf(stderr, "Yarım kalan değişiklikler geri alındı, hiçbiri kaydedilmedi.\n");
        else
            std::fprintf(stderr, "Veri tabanı bağlantıları zamanında kapanmadı; yarım kalan değişiklikler kaydedilmedi.\n");
        std::_Exit(128 + sig);
    }

    static inline sigset_t s_set;
    static inline termios s_term{};
    static inline bool s_tty = false;
    static inline std::atomic<bool> s_stopping{false};
};

int usage()
{
    std::cerr << "Kullanım:\n"
                 "  kuryon-admin [seçenekler] init-data KLASÖR\n"
                 "  kuryon-admin [seçenekler] add-firm KLASÖR KOD [ÜNVAN]\n"
                 "  kuryon-admin [seçenekler] add-user KLASÖR AD      (şifre standart girişten okunur)\n"
                 "  kuryon-admin [seçenekler] demo KLASÖR KOD\n"
                 "  kuryon-admin [seçenekler] import-customers KLASÖR KOD DOSYA --group GRUP --rows İLK-SON\n"
                 "                            [--map ALAN=KOLON,...]\n"
                 "  kuryon-admin [seçenekler] import-products KLASÖR KOD DOSYA --group GRUP --rows İLK-SON\n"
                 "                            [--map ALAN=KOLON,...]\n"
                 "  kuryon-admin [seçenekler] print KLASÖR KOD order SİPARİŞ_NO --pdf DOSYA [--home KLASÖR]\n"
                 "  kuryon-admin [seçenekler] print KLASÖR KOD day-end BAŞLANGIÇ BİTİŞ --pdf DOSYA [--home KLASÖR]\n"
                 "      (tarihler YYYY-AA-GG; şablon --home klasörünün Rapor/ klasöründen, yoksa programınki)\n"
                 "Seçenekler:\n"
                 "  --db-user AD              veri tabanı kullanıcısı (varsayılan SYSDBA)\n"
                 "  --db-password-file DOSYA  veri tabanı şifresinin bulunduğu dosya\n"
                 "KLASÖR yerel bir klasör ya da sunucu yolu (sunucu:/klasör) olabilir.\n"
                 "Aktarım: DOSYA bir .xls ya da .xlsx çalışma kitabı, ilk sayfası okunur; kolonlar 1'den\n"
                 "sayılır, adı verilmeyen alanlar aktarılmaz (örnek: --map CARI_ADI=2,TELEFON_1=3).\n"
                 "Satırların hepsi tek işlemde kaydedilir; okunamayan bir hücrede hiçbiri kaydedilmez.\n";
    return 2;
}

// One line of standard input; nullopt when it is longer than a password may
// be (read no further than that: the rest is never held in memory).
std::optional<QString> readPasswordFromStdin()
{
    termios old{};
    const bool tty = isatty(STDIN_FILENO);
    if (tty) {
        std::cerr << "Şifre: " << std::flush;
        tcgetattr(STDIN_FILENO, &old);
        termios silent = old;
        silent.c_lflag &= static_cast<tcflag_t>(~ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    std::string line;
    bool tooLong = false;
    for (int ch = std::cin.get(); ch != EOF && ch != '\n'; ch = std::cin.get()) {
        // room for a trailing carriage return
        if (line.size() > std::size_t(data::MaxPasswordBytes)) {
            tooLong = true;
            break;
        }
        line.push_back(char(ch));
    }
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        std::cerr << "\n";
    }
    while (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (tooLong || line.size() > std::size_t(data::MaxPasswordBytes))
        return std::nullopt;
    return QString::fromStdString(line);
}

// Notes on standard output, refused upgrade steps on standard error;
// false when a step was refused.
bool printReport(const data::BootstrapReport &report)
{
    for (const QString &note : report.notes)
        std::cout << note.toStdString() << "\n";
    for (const QString &warning : report.warnings)
        std::cerr << "Uyarı: " << warning.toStdString() << "\n";
    return report.warnings.isEmpty();
}

// The firm's DATA_YOL, or empty when the code is not registered.
QString firmFile(const QString &folder, const QString &code, const data::Credentials &cred)
{
    db::Connection c;
    c.open(data::paramsFor(data::registryPath(folder), cred));
    db::Transaction tr(c);
    return db::Query::scalar(c, tr, QStringLiteral("SELECT FIRST 1 DATA_YOL FROM FIRMA_TANIM WHERE FIRMA_KODU = :K ORDER BY ID"),
                             {{QStringLiteral("K"), code}})
        .toString();
}

// The firm database of a registered code, upgraded like the login does;
// empty (with the reason on standard error) when there is none.
QString firmDatabase(const QString &folder, const QString &code, const data::Credentials &cred)
{
    const QString file = firmFile(folder, code, cred);
    if (file.isEmpty()) {
        std::cerr << "Firma bulunamadı: " << code.toStdString() << "\n";
        return QString();
    }
    if (!data::isPlainFileName(file)) {
        std::cerr << "Firmanın veri tabanı adı geçersiz: " << file.toStdString() << "\n";
        return QString();
    }
    const QString path = data::firmDatabasePath(folder, file);
    const QString upgraded =
        data::describeUpgrade(data::prepareDatabase(path, cred, data::firmSchema()), data::firmSchema(), path);
    if (!upgraded.isEmpty())
        std::cout << upgraded.toStdString() << "\n";
    return path;
}

// import-customers / import-products KLASÖR KOD DOSYA --group --rows [--map]:
// the import window's work in one transaction, committed only when every
// row was written.
int importCommand(data::ImportKind kind, const QStringList &args, const data::Credentials &cred)
{
    if (args.size() < 4)
        return usage();
    QString group, rows, map;
    bool haveGroup = false, haveRows = false, haveMap = false;
    for (int i = 4; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return usage();
        const QString &opt = args[i];
        bool *seen = opt == QStringLiteral("--group") ? &haveGroup
                     : opt == QStringLiteral("--rows") ? &haveRows
                     : opt == QStringLiteral("--map")  ? &haveMap
                                                       : nullptr;
        if (!seen || *seen)
            return usage();
        *seen = true;
        (opt == QStringLiteral("--group") ? group : opt == QStringLiteral("--rows") ? rows : map) = args[i + 1];
    }
    if (!haveGroup || !haveRows)
        return usage();
    // Everything the operator typed is checked before the database is touched.
    data::ImportPlan plan;
    plan.kind = kind;
    data::parseRowRange(rows, &plan.firstRow, &plan.lastRow);
    plan.columns = data::parseColumnMap(kind, map);

    const QString path = firmDatabase(args[1], args[2], cred);
    if (path.isEmpty())
        return 1;
    const std::unique_ptr<data::Workbook> book = data::Workbook::open(args[3]);
    db::Connection c;
    c.open(data::paramsFor(path, cred));
    db::Transaction tr(c);
    plan.groupId = data::findImportGroup(c, tr, kind, group);
    // A failure leaves through the exception; closing the connection then
    // rolls every row back.
    const int count = data::importRows(c, tr, *book, plan);
    tr.commit();
    book->close();
    std::cout << data::importDoneText().toStdString() << " " << count
              << (kind == data::ImportKind::Customers ? " müşteri" : " ürün") << " aktarıldı.\n";
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Before any thread starts, so every thread inherits the blocked signals.
    const SignalStop stop;
    // Printing lays out text, which needs the font system of a GUI
    // application; it draws on no screen, so none is needed.
    bool printing = false;
    for (int i = 1; i < argc; ++i)
        printing = printing || std::string(argv[i]) == "print";
    if (printing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> appHolder(printing ? new QGuiApplication(argc, argv) : new QCoreApplication(argc, argv));
    QCoreApplication &app = *appHolder;
    QStringList args = app.arguments().mid(1);
    data::Credentials cred;
    while (!args.isEmpty() && args.first().startsWith(QStringLiteral("--"))) {
        const QString opt = args.takeFirst();
        if (args.isEmpty())
            return usage();
        if (opt == QStringLiteral("--db-user")) {
            cred.user = args.takeFirst();
        } else if (opt == QStringLiteral("--db-password-file")) {
            QFile f(args.takeFirst());
            if (!f.open(QIODevice::ReadOnly)) {
                std::cerr << "Şifre dosyası okunamadı\n";
                return 1;
            }
            cred.password = QString::fromUtf8(f.readLine()).trimmed();
        } else {
            return usage();
        }
    }
    if (args.size() < 2)
        return usage();
    const QString cmd = args[0];
    const QString folder = args[1];
    try {
        if (folder.trimmed().isEmpty()) {
            std::cerr << "Veri klasörü adı boş olamaz.\n";
            return 1;
        }
        if (cmd == QStringLiteral("init-data") && args.size() == 2) {
            const bool clean = printReport(data::initDataFolder(folder, cred));
            std::cout << "Veri klasörü hazır: " << folder.toStdString() << "\n";
            // The folder works, but an upgrade waits for the operator.
            if (!clean)
                return 1;
        } else if (cmd == QStringLiteral("add-firm") && (args.size() == 3 || args.size() == 4)) {
            data::BootstrapReport report = data::initDataFolder(folder, cred);
            const QString name = data::addFirm(folder, args[2], args.value(3), cred, &report);
            printReport(report);
            std::cout << "Firma eklendi: " << args[2].toStdString() << " -> " << name.toStdString() << "\n";
        } else if (cmd == QStringLiteral("add-user") && args.size() == 3) {
            const std::optional<QString> pw = readPasswordFromStdin();
            if (!pw) {
                std::cerr << "Şifre en fazla " << data::MaxPasswordBytes << " bayt olabilir.\n";
                return 1;
            }
            if (pw->isEmpty()) {
                std::cerr << "Şifre boş olamaz\n";
                return 1;
            }
            data::checkUserName(args[2]);
            printReport(data::prepareRegistry(folder, cred));
            data::addUser(folder, args[2], *pw, cred);
            std::cout << "Kullanıcı eklendi: " << args[2].toStdString() << "\n";
        } else if (cmd == QStringLiteral("import-customers")) {
            return importCommand(data::ImportKind::Customers, args, cred);
        } else if (cmd == QStringLiteral("import-products")) {
            return importCommand(data::ImportKind::Products, args, cred);
        } else if (cmd == QStringLiteral("demo") && args.size() == 3) {
            data::BootstrapReport report = data::initDataFolder(folder, cred);
            QString file = firmFile(folder, args[2], cred);
            if (file.isEmpty())
                file = data::addFirm(folder, args[2], QStringLiteral("Örnek Su ve Tüp Bayii"), cred, &report);
            printReport(report);
            if (!data::isPlainFileName(file)) {
                std::cerr << "Firmanın veri tabanı adı geçersiz: " << file.toStdString() << "\n";
                return 1;
            }
            const QString path = data::firmDatabasePath(folder, file);
            const QString upgraded = data::describeUpgrade(data::prepareDatabase(path, cred, data::firmSchema()),
                                                           data::firmSchema(), path);
            if (!upgraded.isEmpty())
                std::cout << upgraded.toStdString() << "\n";
            db::Connection c;
            c.open(data::paramsFor(path, cred));
            {
                db::Transaction tr(c);
                if (db::Query::scalar(c, tr, QStringLiteral("SELECT COUNT(*) FROM CARI")).toLongLong() > 0) {
                    std::cerr << "Firmada zaten kayıt var; örnek veri eklenmedi\n";
                    return 1;
                }
            }
            data::fillDemoData(c);
            std::cout << "Örnek veriler yüklendi: " << args[2].toStdString() << "\n";
        } else if (cmd == QStringLiteral("print") && args.size() >= 5) {
            QString message;
            const int rc = report::printCommand(folder, args[2], args.mid(3), cred, &message);
            if (rc == 2)
                return usage();
            (rc == 0 ? std::cout : std::cerr) << message.toStdString() << "\n";
            return rc;
        } else {
            return usage();
        }
    } catch (const db::Error &e) { // no window here: the message goes to standard error
        SignalStop::holdIfStopping();
        std::cerr << e.userText().toStdString() << "\n";
        return 1;
    }
    return 0;
}
