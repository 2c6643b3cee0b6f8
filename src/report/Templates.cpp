/*
 * Maps a template code to its file name and path, reads the templates built into the program's
 * resources, and copies them into a folder. Every resource path is built by resourcePath, which
 * registers the resource bundle first so ":/report/templates/" paths resolve. templateFor reads
 * from the folder and reports a missing file through its flag.
 */
#include "report/Templates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Kept outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void initReportResources()
{
    Q_INIT_RESOURCE(report);
}

namespace report {

namespace {
// The codes with a built-in template, copied by installDefaultTemplates in this order.
const QStringList kShipped{QStringLiteral("Rp1"), QStringLiteral("Rp1_80mm"), QStringLiteral("Rp10")};

QString resourcePath(const QString &code)
{
    initReportResources();
    return QStringLiteral(":/report/templates/") + templateFileName(code);
}
} // namespace

QString templateFileName(const QString &code)
{
    return code + QStringLiteral(".xml");
}

QString templatePath(const QString &folder, const QString &code)
{
    return QDir(folder).filePath(templateFileName(code));
}

bool hasShippedTemplate(const QString &code)
{
    return kShipped.contains(code);
}

Template shippedTemplate(const QString &code)
{
    if (!hasShippedTemplate(code))
        return emptyTemplate();
    return loadTemplate(resourcePath(code));
}

QStringList installDefaultTemplates(const QString &folder)
{
    QStringList copied;
    // mkpath also succeeds for a folder that already exists; if it fails, nothing is copied and
    // the empty list is returned.
    if (!QDir().mkpath(folder))
        return copied;
    for (const QString &code : kShipped) {
        const QString target = templatePath(folder, code);
        // An existing file is never overwritten, so a shop's edits survive each install at start.
        if (QFileInfo::exists(target))
            continue;
        if (QFile::copy(resourcePath(code), target)) {
            // resource files are read-only; the copy is the shop's to change
            QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                              | QFileDevice::ReadOther);
            copied << templateFileName(code);
        }
    }
    return copied;
}

Template templateFor(const QString &folder, const QString &code, bool *missing)
{
    const QString path = templatePath(folder, code);
    const bool absent = !QFileInfo::exists(path);
    if (missing)
        *missing = absent;
    if (absent)
        return emptyTemplate();
    return loadTemplate(path);
}

} // namespace report
