#include "app/ChaveAcessoArquivo.h"

#include "data/TConnection.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QFileInfo>
#include <exception>

namespace {

const QString SqlChaveAcesso = QStringLiteral("select first 1 TIPO_ACESSO, CHAVE_ACESSO from CONFIG");

} // namespace

QString LerChaveAcessoArquivo(const QString &aBancoDados)
{
    // Attaching never creates a file, but a missing one is not worth the engine's error.
    if (aBancoDados.trimmed().isEmpty()
        || (!TConnection::NomeDeServidor(aBancoDados) && !QFileInfo(aBancoDados).isFile()))
        return QString();
    QString chave;
    try {
        fb::Database db;
        db.attach(aBancoDados);
        try {
            fb::Transaction tr(db, fb::TransactionParams::fromWords({"read", "read_committed", "rec_version", "nowait"}));
            const QList<QVariantList> linhas = fb::queryRows(db, tr, SqlChaveAcesso);
            tr.commit();
            if (!linhas.isEmpty() && linhas.first().size() == 2 && linhas.first().at(0).toInt() == 1)
                chave = linhas.first().at(1).toString();
        } catch (const std::exception &) {
            chave.clear();
        }
        db.detach();
    } catch (const std::exception &) {
        // Not a data file this engine reads: nothing to protect.
    }
    return chave;
}
