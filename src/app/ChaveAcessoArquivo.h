#pragma once
// The access key of a data file read from outside the main program (the backup program
// has no configuration module): a short read-only attachment of its own, detached before
// the answer is returned.

#include <QString>

// CONFIG's "CHAVE_ACESSO" when "TIPO_ACESSO" is 1 and the key is not empty; empty in
// every other case, a missing, damaged or foreign file and a missing CONFIG included, so
// a file that cannot be read never blocks the restore that repairs it.
QString LerChaveAcessoArquivo(const QString &aBancoDados);
