#pragma once
// The one way a data file is replaced: the new file is made complete under a name of its
// own in the target's folder, flushed to disk and renamed over the target in one step, so
// that at every moment the target is the old file or the new one, never missing or torn.
// The caller makes sure nobody has the target open (SingleInstance::DataFileInUse) and has
// closed its own connection.

#include <QString>

// True when the data file must not be replaced now: another process holds it
// (SingleInstance::DataFileInUse) or this process's own connection is open on it.
bool ArquivoDadosOcupado(const QString &aArquivo);

// An unused name for a work file in aDestino's folder (hidden, ending ".tmp").
QString NomeTemporarioAoLado(const QString &aDestino);

// Puts the finished file aNovo (in aDestino's folder) in place of aDestino. False, with the
// reason in aErro, leaves aDestino as it was and aNovo where it was.
bool SubstituirArquivo(const QString &aNovo, const QString &aDestino, QString *aErro = nullptr);

// Copies aOrigem under a work name beside aDestino, proves the copy opens as a database
// when aProvar (a file that does not open must not replace a good one), and puts it in
// place of aDestino with aDestino's permissions. False on any failure, aDestino unchanged and the work file removed.
bool CopiarSubstituindo(const QString &aOrigem, const QString &aDestino, bool aProvar, QString *aErro = nullptr);

// Opens the database file, runs a query on it and closes it; raises the engine's error.
void ProvarArquivoDados(const QString &aArquivo);
