#pragma once
// Who is calling: the customer one of whose six phone columns holds exactly
// the trimmed number. No other normalisation: "0532..." and "532..." are
// different numbers to the shop.
#include <QString>

namespace data { class TFrm_DataModule; }

namespace calls {

struct Caller {
    QString id = QStringLiteral("-1"); // the missing customer
    QString code;
    QString name;
    QString address;
    bool known() const { return id != QLatin1String("-1"); }
};

// An empty number, no match and a database failure all give the unknown
// caller, so a call is never lost. With several matches the database's
// first row wins.
Caller lookUpCaller(data::TFrm_DataModule &dm, const QString &phoneNumber);

} // namespace calls
