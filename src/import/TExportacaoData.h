#pragma once
// The export data module: where an exported list is proposed (the desktop, under the list's
// name without accents and the day's date), which file each format writes (.xlsx for
// "xls", ";"-separated text for "csv") and the message that reports it. The grids' export
// (TExportacaoDataViews::ExportarGrid) asks the user and reads the grid; the reports give
// their tables straight to Gravar.

#include "import/TabelaExportacao.h"

#include <QDate>
#include <QObject>
#include <QString>

class TExportacaoData : public QObject
{
    Q_OBJECT
public:
    explicit TExportacaoData(QObject *parent = nullptr);
    ~TExportacaoData() override;

    // The file extension anExtension writes: "xls" writes today's workbook, "xlsx"; the
    // others stand as given.
    static QString ExtensaoArquivo(const QString &anExtension);
    // aNomeArquivo without accents + "_" + "_ddmmyyyy" + "." + the file extension.
    static QString NomeProposto(const QString &aNomeArquivo, const QString &anExtension, const QDate &aHoje);
    static QString NomeProposto(const QString &aNomeArquivo, const QString &anExtension);
    // The user's desktop, or the home folder when there is none.
    static QString PastaProposta();
    // Writes aTabela to aArquivo as anExtension ("xls" or "csv"); false, with nothing
    // written, for any other. A file that cannot be written raises TextFile::Error.
    static bool Gravar(const QString &anExtension, const QString &aArquivo, const TTabelaExportacao &aTabela);
    // "Dados exportados para "<file>"."
    static QString MensagemExportado(const QString &aArquivo);
};

// The one global instance (set while a TExportacaoData exists).
extern TExportacaoData *ExportacaoData;
