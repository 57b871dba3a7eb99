/*
 * Proposes a name and folder for an exported list and writes its table through the workbook or the
 * CSV writer. The methods are static and independent of each other; the instance exists just to
 * fill the global pointer.
 */
#include "import/TExportacaoData.h"

#include "base/kxFuncAuxUtils.h"
#include "base/kxWindows.h"
#include "data/Relogio.h"
#include "import/EscritaCsv.h"
#include "import/EscritaXlsx.h"

#include <QDir>

TExportacaoData *ExportacaoData = nullptr;

TExportacaoData::TExportacaoData(QObject *parent) : QObject(parent)
{
    ExportacaoData = this;
}

TExportacaoData::~TExportacaoData()
{
    // A newer instance may have taken the global over, so it is cleared just when it still points
    // here.
    if (ExportacaoData == this)
        ExportacaoData = nullptr;
}

QString TExportacaoData::ExtensaoArquivo(const QString &anExtension)
{
    return anExtension == QLatin1String("xls") ? QStringLiteral("xlsx") : anExtension;
}

QString TExportacaoData::NomeProposto(const QString &aNomeArquivo, const QString &anExtension, const QDate &aHoje)
{
    // For "Contas", "xls" and 7 March 2025 this gives "Contas__07032025.xlsx", with both
    // underscores.
    return RemoverAcentos(aNomeArquivo) + QLatin1Char('_') + aHoje.toString(QStringLiteral("_ddMMyyyy"))
           + QLatin1Char('.') + ExtensaoArquivo(anExtension);
}

QString TExportacaoData::NomeProposto(const QString &aNomeArquivo, const QString &anExtension)
{
    return NomeProposto(aNomeArquivo, anExtension, Relogio::Hoje());
}

QString TExportacaoData::PastaProposta()
{
    const QString desktop = GetDesktopFolder();
    if (!desktop.isEmpty() && QDir(desktop).exists())
        return desktop;
    return QDir::homePath() + QLatin1Char('/');
}

bool TExportacaoData::Gravar(const QString &anExtension, const QString &aArquivo, const TTabelaExportacao &aTabela)
{
    // Both names of the workbook format are accepted, so a caller may pass the format or the
    // extension from ExtensaoArquivo.
    if (anExtension == QLatin1String("xls") || anExtension == QLatin1String("xlsx")) {
        EscritaXlsx::Gravar(aArquivo, aTabela);
        return true;
    }
    if (anExtension == QLatin1String("csv")) {
        EscritaCsv::Gravar(aArquivo, aTabela);
        return true;
    }
    return false;
}

QString TExportacaoData::MensagemExportado(const QString &aArquivo)
{
    return QStringLiteral("Dados exportados para \"") + aArquivo + QStringLiteral("\".");
}
