#pragma once
// A made report written to a file: PDF (fonts embedded), PNG (one file per
// page: the name given for the first, "_2", "_3"... before the extension
// for the next), HTML, CSV (";" between cells, one line per printed band)
// and XLSX (one row per printed band). A file is written whole or not at
// all: a failure leaves no part of it behind.
#include "report/Renderer.h"

namespace report {

enum class ExportKind { Pdf, Png, Html, Csv, Xlsx };

// The kind a file name's extension names; Pdf when unknown.
ExportKind exportKindFor(const QString &path);
// The save dialog's filter for a kind.
QString exportFilter(ExportKind kind);

// On failure returns false and a Turkish message naming the file.
bool exportReport(const RenderedReport &r, ExportKind kind, const QString &path, QString *error = nullptr);
bool exportPdf(const RenderedReport &r, const QString &path, QString *error = nullptr);

// The texts of each printed band, cells ordered left to right (what the
// table exports write).
QList<QStringList> reportRows(const RenderedReport &r);

} // namespace report
