#pragma once
// Where templates lie (Rapor/ under the program's home) and the ones the
// program ships: "Rp1" the order slip (A4; "Rp1_80mm" for a receipt
// printer), "Rp10" the day-end report.
#include "report/Template.h"

namespace report {

// "Rp1" -> "Rp1.xml"
QString templateFileName(const QString &code);
QString templatePath(const QString &folder, const QString &code);

// The template built into the program for a code; emptyTemplate() for a
// code without one.
Template shippedTemplate(const QString &code);
bool hasShippedTemplate(const QString &code);

// Copies each shipped template into the folder (made when missing) unless
// a file of that name is there. Returns the names copied.
QStringList installDefaultTemplates(const QString &folder);

// The template of a code from the folder. A missing file gives
// emptyTemplate() and sets *missing; a file that cannot be read throws
// TemplateError.
Template templateFor(const QString &folder, const QString &code, bool *missing = nullptr);

} // namespace report
