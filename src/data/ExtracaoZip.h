#pragma once
// Extraction of a previous-generation backup archive (a zip file) into a work folder. Every
// file entry lands under its base name directly in the folder; nothing is ever written
// outside it. An archive with an entry that could reach outside (an absolute name, "..",
// a link), an encrypted entry, or more entries or bytes than the limits allow is refused
// as a whole, before anything is written.

#include <QString>

struct TLimitesExtracao
{
    int MaxEntradas = 1000;
    qint64 MaxBytes = qint64(8) * 1024 * 1024 * 1024;
};

// Extracts aArquivo into the existing folder aPasta. Directories are not recreated; an
// entry whose base name is already a file in aPasta is refused. False with the reason
// (Portuguese, starting in lower case) in aErro.
bool ExtrairArquivoZip(const QString &aArquivo, const QString &aPasta, QString &aErro,
                       const TLimitesExtracao &aLimites = TLimitesExtracao());
