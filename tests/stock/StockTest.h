#pragma once
// What the stock tests share: a firm with product groups, products, places
// and a unit; the products tab over it; committed reads; and acting on a
// modal window from inside its exec().
#include "common/GridTestData.h"
#include "common/Navigator.h"
#include "data/DataModule.h"
#include "db/Decimal.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "stock/StockListPage.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace stocktest {

// Su (1) > Damacana (3); Tüp (2). Products: 1 Damacana 19 l (group 3),
// 2 Su 5 l (group 1), 3 Tüp 12 kg (group 2). Places 1 Merkez (every new
// firm has it), 2 Araç.
inline const char *kStock = R"(
INSERT INTO STOK_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (1, -1, 'Su');
INSERT INTO STOK_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (2, -1, 'Tüp');
INSERT INTO STOK_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (3, 1, 'Damacana');
INSERT INTO STOK (ID, STOK_GRUP_ID, STOK_KODU, STOK_ADI, BIRIM, FIYAT_1, KDV_ORANI, KDV_DAHIL) VALUES (1, 3, 'D19', 'Damacana 19 l', 'Adet', 40, 10, 'True');
INSERT INTO STOK (ID, STOK_GRUP_ID, STOK_KODU, STOK_ADI, BIRIM) VALUES (2, 1, 'S5', 'Su 5 l', 'Adet');
INSERT INTO STOK (ID, STOK_GRUP_ID, STOK_KODU, STOK_ADI, BIRIM) VALUES (3, 2, 'T12', 'Tüp 12 kg', 'Adet');
INSERT INTO TESLIM_YERI (ID, TESLIM_YERI) VALUES (2, 'Araç');
INSERT INTO BIRIM (ID, BIRIM) VALUES (1, 'Adet');
ALTER SEQUENCE GEN_STOK_ID RESTART WITH 9;
ALTER SEQUENCE GEN_SIPARIS_STOK_ID RESTART WITH 99;
)";

// The first column of the first row as another workstation sees it.
inline QVariant committed(const testsupport::WindowFixture &f, const QString &sql, const QHash<QString, QVariant> &params = {})
{
    db::Transaction tr(f.dm().IBDatabase);
    const QVariant v = db::Query::scalar(f.dm().IBDatabase, tr, sql, params);
    tr.rollback();
    return v;
}

inline qint64 count(const testsupport::WindowFixture &f, const QString &table, const QString &where = QStringLiteral("1=1"))
{
    return committed(f, QStringLiteral("select count(*) from %1 where %2").arg(table, where)).toLongLong();
}

// A committed value as text ("null" for NULL), numbers without trailing zeros.
inline QString text(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("null");
    if (v.metaType() == QMetaType::fromType<db::Decimal>()) {
        QString s = v.value<db::Decimal>().toString();
        if (s.contains(u'.')) {
            while (s.endsWith(u'0'))
                s.chop(1);
            if (s.endsWith(u'.'))
                s.chop(1);
        }
        return s;
    }
    return v.toString();
}

// One row of SIPARIS_STOK as committed, columns joined by " ".
inline QString movement(const testsupport::WindowFixture &f, qint64 id, const QString &columns)
{
    db::Transaction tr(f.dm().IBDatabase);
    db::Query q(f.dm().IBDatabase, tr);
    q.prepare(QStringLiteral("select %1 from siparis_stok where id = :ID").arg(columns));
    q.setParam(QStringLiteral("ID"), id);
    q.execute();
    QStringList out;
    if (q.next())
        for (const QVariant &v : q.row())
            out << text(v);
    q.close();
    tr.rollback();
    return out.isEmpty() ? QStringLiteral("none") : out.join(u' ');
}

// The firm with the stock above, the products tab shown, and a navigator
// whose requests are recorded (and answered by handlers a test sets).
struct Fixture : testsupport::WindowFixture {
    Fixture()
    {
        execute(kStock);
        page = std::make_unique<stock::StockListPage>(dm(), nav);
        page->resize(1100, 700);
        page->show();
    }
    ~Fixture()
    {
        page.reset();
    }
    // "Mevcut" of a product as the list shows it (the product's group focused).
    QString mevcut(qint64 product)
    {
        db::Dataset *list = dm().Tbl_Stok_Liste;
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->value(r, QStringLiteral("ID")).toLongLong() == product)
                return page->grid()->model()->index(r, page->grid()->columnIndex(QStringLiteral("DOLU"))).data().toString().trimmed();
        return QStringLiteral("not listed");
    }
    // Records a request and answers it.
    void handle(const QString &what, std::function<QVariant(const common::NavRequest &)> answer = {})
    {
        nav.setHandler(what, [this, what, answer](const common::NavRequest &r) -> QVariant {
            requests << what + u' ' + argsText(r.args);
            return answer ? answer(r) : QVariant();
        });
    }
    // "name=value,..." in key order.
    static QString argsText(const QVariantMap &args)
    {
        QStringList parts;
        for (auto it = args.cbegin(); it != args.cend(); ++it)
            parts << it.key() + u'=' + it.value().toString();
        return parts.join(u',');
    }

    common::Navigator nav{&dm(), nullptr};
    QStringList requests;
    std::unique_ptr<stock::StockListPage> page;
};

// Runs act on the modal window of type W once its exec() shows it; W is
// null when none came. A window act leaves open is cancelled.
template <typename W>
void onModal(std::function<void(W *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, tries] {
        W *w = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!w && ++*tries < 3000) // a loaded machine may take seconds
            return;
        timer->stop();
        timer->deleteLater();
        act(w);
        // A failed check inside act must not leave the window waiting.
        if (w && w->isVisible())
            w->reject();
    });
    timer->start();
}

} // namespace stocktest

namespace stocktest {
// Types into a box one key at a time, as an operator would.
inline void typeInto(QWidget *w, const QString &text)
{
    gridtest::type(w, text);
}
} // namespace stocktest
