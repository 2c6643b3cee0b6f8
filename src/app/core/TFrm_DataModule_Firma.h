#pragma once
// The firm registry module: the connection to FIRMA.FDB, its transaction
// and the datasets over the firms and the users. The login reads the firm
// list and looks users up here; the firm and user windows edit through it.
#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "db/Transaction.h"

#include <QObject>

namespace app {

class TFrm_DataModule_Firma : public QObject {
    Q_OBJECT
public:
    explicit TFrm_DataModule_Firma(QObject *parent = nullptr);
    ~TFrm_DataModule_Firma() override;

    // Closes everything and attaches to a registry database.
    void connectTo(const db::ConnectionParams &params);
    // Closes the datasets, rolls back what is pending and detaches.
    void disconnect();
    bool isConnected() const { return IBDatabase.isOpen(); }

    // The registry module of the run (the one made last and still alive):
    // the firm and user windows, opened through the navigator, work on it.
    static TFrm_DataModule_Firma *current();

    db::Connection IBDatabase;
    // write, nowait, rec_version, read_committed
    db::Transaction IBTransaction{IBDatabase};

    db::Dataset *Tbl_Firma_Tanim;  // firm window: edits FIRMA_TANIM
    db::Dataset *Tbl_Kullanici;    // users window: edits KULLANICI
    db::Dataset *Tbl_Firmalar;     // login: firm list and look-up (read-only)
    db::Dataset *Tbl_Kullanicilar; // login: user look-up (read-only)

    db::DatasetModel *Ds_Firma_Tanim;
    db::DatasetModel *Ds_Kullanici;
    db::DatasetModel *Ds_Firmalar;

private:
    db::Dataset *make(const QString &sql, const QString &table);
    QList<db::Dataset *> m_all;
};

} // namespace app
