#pragma once
// "kuryon-admin print": an order slip or the day-end report of a firm to a
// PDF file, without windows. Printing here never marks an order printed.
#include "data/Bootstrap.h"

#include <QStringList>

namespace db {
class Connection;
class Transaction;
} // namespace db

namespace report {

struct ReportData;

// The firm's money and quantity formats from its settings row.
void applyFirmFormats(db::Connection &c, db::Transaction &tr, ReportData &data);

// args: "order NUMBER --pdf FILE [--home DIR]" or
// "day-end FROM TO --pdf FILE [--home DIR]" (dates YYYY-MM-DD). Templates
// come from Rapor/ under the home given, else the shipped ones. Returns 0
// when the file was written, 2 for a wrong command line, 1 for anything
// else, with the Turkish reason in *message (written nothing then).
// Database failures throw db::Error.
int printCommand(const QString &dataFolder, const QString &firmCode, const QStringList &args,
                 const data::Credentials &cred, QString *message);

} // namespace report
