// Times the customer import from a workbook as an operator meets it:
//   bench_import FIRM.FDB [ROWS]
// writes an .xlsx of ROWS customers (10,000 unless told) with all sixteen
// fields filled, phones typed as numbers; reads it alone; then imports it
// through the import window (offscreen), every field mapped, into one
// group, and reports the time, how often the progress bar moved and the
// longest wait between two moves. The import is committed: run it on a
// copy of the bench database.
#include "common/Prompt.h"
#include "BenchUtil.h"
#include "customers/TFrm_Cari_Excel.h"
#include "data/DataModule.h"
#include "data/SheetImport.h"
#include "data/Workbook.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSpinBox>
#include <QTemporaryDir>
#include <cstdio>
#include <xlsxwriter.h>

namespace {

using bench::ms;

void writeSheet(const QString &path, int rows)
{
    const QByteArray file = path.toUtf8();
    // The workbook gets one sheet. Row 0 holds the sixteen titles, and rows 1 to `rows` hold the
    // customers.
    lxw_workbook *book = workbook_new(file.constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    const char *titles[] = {"Kod", "Adı", "Tel 1", "Tel 2", "Tel 3", "Tel 4", "Tel 5", "Tel 6",
                            "Adres", "Tarif", "E-Posta", "Fatura Ünvan", "Fatura Adres", "Vergi Dairesi", "Vergi No", "Not"};
    for (int c = 0; c < 16; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), titles[c], nullptr);
    auto text = [&](int r, int c, const QString &s) {
        worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), s.toUtf8().constData(), nullptr);
    };
    for (int r = 1; r <= rows; ++r) {
        // Codes are zero-padded to five digits. For example, row 7 becomes A00007.
        text(r, 0, QStringLiteral("A%1").arg(r, 5, 10, QLatin1Char('0')));
        text(r, 1, QStringLiteral("Müşteri Çağlayan Şükrüoğlu %1").arg(r));
        for (int c = 2; c < 8; ++c)
            worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), 5320000000.0 + r * 10 + c, nullptr);
        text(r, 8, QStringLiteral("Atatürk Mah. Gül Sok. No:%1 Daire:3 Üsküdar").arg(r));
        text(r, 9, QStringLiteral("Eczanenin yanı, ikinci kat"));
        text(r, 10, QStringLiteral("musteri%1@example.com").arg(r));
        text(r, 11, QStringLiteral("Şükrüoğlu Ticaret Ltd. Şti. %1").arg(r));
        text(r, 12, QStringLiteral("İstiklal Cad. %1 Beyoğlu İstanbul").arg(r));
        text(r, 13, QStringLiteral("Kadıköy"));
        // Column 14 (tax number) is also written as a number.
        worksheet_write_number(sheet, lxw_row_t(r), 14, 1234567000.0 + r, nullptr);
        text(r, 15, QStringLiteral("Öğleden sonra arayınız; damacana kapıya bırakılır."));
    }
    // Closing the workbook is what writes the .xlsx to disk.
    workbook_close(book);
}

} // namespace

int main(int argc, char **argv)
{
    // The platform must be set before QApplication is constructed, because that is when the
    // platform is chosen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_import FIRM.FDB [ROWS]\n");
        return 2;
    }
    const QString firm = QString::fromLocal8Bit(argv[1]);
    // The row count is never below 1. A non-numeric argument parses as 0 and becomes 1.
    const int rows = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10000;
    // The scripted prompt records the texts of any prompts. They are printed if the import fails.
    auto &prompt = common::ScriptedPrompt::installNew();
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("musteriler.xlsx"));
    try {
        QElapsedTimer t;
        t.start();
        writeSheet(xlsx, rows);
        std::printf("workbook of %d customers written in %.0f ms (%lld kB)\n", rows, ms(t),
                    QFileInfo(xlsx).size() / 1024);

        t.restart();
        {
            auto book = data::Workbook::open(xlsx);
            // Cell (2, 3) is row 1, column 2 of the written sheet, so it should read 5320000012.
            // The check shows whether a number-typed phone comes back as plain digits.
            if (book->cell(2, 3) != QStringLiteral("5320000012"))
                std::printf("unexpected phone text: %s\n", qPrintable(book->cell(2, 3)));
        }
        const double read = ms(t);

        db::ConnectionParams p;
        p.database = firm;
        data::TFrm_DataModule dm;
        dm.connectTo(p);
        dm.activate();
        qint64 group = -1;
        {
            db::Transaction tr(dm.IBDatabase);
            // The customers go into the group with the smallest PR_ID.
            group = db::Query::scalar(dm.IBDatabase, tr, QStringLiteral("SELECT MIN(PR_ID) FROM CARI_GRUP")).toLongLong();
            const qint64 before = db::Query::scalar(dm.IBDatabase, tr, QStringLiteral("SELECT COUNT(*) FROM CARI")).toLongLong();
            std::printf("database: %s, %lld customers, group %lld\n", qPrintable(firm), before, group);
        }

        customers::TFrm_Cari_Excel w(dm);
        int column = 0;
        // The import fields are mapped to sheet columns 1, 2, 3, … in the order `importFields`
        // returns them. This matches the sheet only while that order matches the titles written
        // above.
        for (const data::ImportField &f : data::importFields(data::ImportKind::Customers))
            w.columnBox(f.column)->setValue(++column);
        // The import starts at row 2 to skip the title row and ends at `rows + 1`. For example,
        // 10,000 customers cover rows 2 to 10,001.
        w.Spn_Baslangic->setValue(2);
        w.Spn_Bitis->setValue(rows + 1);
        w.focusGroup(group);
        w.show();
        QApplication::processEvents();

        int moves = 0;
        double firstMove = -1, lastMove = 0, longestGap = 0;
        QElapsedTimer run;
        // The first signal records when the bar first moved. Each later one records the gap since
        // the previous signal, and the longest gap is kept.
        QObject::connect(&w, &common::ImportWindow::progressed, &w, [&](int, int) {
            const double now = ms(run);
            if (firstMove < 0)
                firstMove = now;
            else
                longestGap = std::max(longestGap, now - lastMove);
            lastMove = now;
            ++moves;
        });
        run.start();
        const bool ok = w.importFile(xlsx);
        const double total = ms(run);
        // The run counts as failed if the import reports failure or imported a different number of
        // customers than were written.
        if (!ok || w.imported() != rows) {
            std::printf("import failed: %s\n", qPrintable(prompt.texts().join(QStringLiteral(" | "))));
            return 1;
        }
        std::printf("workbook read alone                 %8.0f ms\n", read);
        std::printf("import of %d customers (window)  %8.0f ms   target 10000 ms %s\n", rows, total,
                    total <= 10000 ? "ok" : "MISSED");
        std::printf("progress bar moved %d times: first after %.0f ms (the workbook read), then at most %.0f ms apart\n",
                    moves, firstMove, longestGap);
        // Throughput is rows over seconds. For example, 10,000 rows in 8,000 ms gives 1,250 rows
        // per second.
        std::printf("rows per second: %.0f\n", rows / (total / 1000.0));
    } catch (const db::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.userText()));
        return 1;
    }
    return 0;
}
