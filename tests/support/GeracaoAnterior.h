#pragma once
// A data file of the previous generation, built at test time from geracao-anterior.sql with
// isql-fb, backed up with gbak and zipped: the archive a user of the old program brings.
// Nothing binary is kept in the repository.

#include <QString>

struct TGeracaoAnterior
{
    QString Banco;    // the old-layout data file
    QString Backup;   // its gbak backup
    QString Arquivo;  // the zip archive holding the backup
};

// Whether isql-fb and gbak (firebird3.0-utils) are installed.
bool FerramentasGeracaoAnterior();
// Builds the three files in aPasta; aSqlExtra (isql statements, each ending with ";") runs
// after the script, to vary the file. Raises std::runtime_error with the tool's output.
// With aSoBanco, stops after the data file (no backup, no archive).
TGeracaoAnterior CriarGeracaoAnterior(const QString &aPasta, const QString &aSqlExtra = {}, bool aSoBanco = false);
// Extracts every entry of the zip aArquivo directly into aPasta; false when it cannot.
bool ExtrairZip(const QString &aArquivo, const QString &aPasta);
// Restores the gbak backup aBackup as the data file aBanco.
void RestaurarComGbak(const QString &aBackup, const QString &aBanco);
