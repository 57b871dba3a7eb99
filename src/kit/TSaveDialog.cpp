/*
 * Holds the settings of a save dialog and runs it through the gateway, after turning the filter of
 * label|pattern pairs into Qt's form.
 */
#include "kit/TSaveDialog.h"

#include "base/Gateway.h"

#include <QDir>
#include <QStringList>

QString TSaveDialog::QtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Takes the parts in pairs: "Texto|*.txt;*.log" becomes "Texto (*.txt *.log)". A last label
    // without a pattern is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return out.join(QStringLiteral(";;"));
}

bool TSaveDialog::Execute(QWidget *parent)
{
    QString start = InitialDir;
    if (!FileName.isEmpty())
        start = InitialDir.isEmpty() ? FileName : QDir(InitialDir).filePath(FileName);
    const QString chosen = kit::Gateway::GetSaveFileName(parent, Title, start, QtFilter(Filter), DefaultExt);
    // An empty answer means no file was chosen, and FileName keeps its old value.
    if (chosen.isEmpty())
        return false;
    FileName = chosen;
    return true;
}
