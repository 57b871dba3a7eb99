/*
 * Runs three catalogue queries as soon as the object is built and keeps them open until it is
 * destroyed. The destructor only closes them: each query is a child of the object, so Qt deletes
 * it afterwards.
 */
#include "accounts/ContaLookups.h"

#include "data/TIBQuery.h"

namespace {
const QString SqlViewTipoConta = QStringLiteral("select ID, DESCRICAO, SUB_TIPO from TIPOCONTA order by DESCRICAO");
const QString SqlViewMoeda = QStringLiteral("select ID, SIGLA, NOME, COTACAO from MOEDA order by NOME");
const QString SqlViewBanco = QStringLiteral("select ID, COD_COMP, NOME from BANCO order by COD_COMP, NOME");

// The result belongs to owner and comes back already open; callers must not delete it.
TIBQuery *abrir(QObject *owner, const char *name, const QString &sql)
{
    auto *q = new TIBQuery(owner);
    q->setObjectName(QString::fromLatin1(name));
    q->setSQL(sql);
    q->open();
    return q;
}
} // namespace

ContaLookups::ContaLookups(QObject *parent) : QObject(parent)
{
    qrViewTipoConta = abrir(this, "qrViewTipoConta", SqlViewTipoConta);
    qrViewMoeda = abrir(this, "qrViewMoeda", SqlViewMoeda);
    qrViewBanco = abrir(this, "qrViewBanco", SqlViewBanco);
}

ContaLookups::~ContaLookups()
{
    qrViewTipoConta->close();
    qrViewMoeda->close();
    qrViewBanco->close();
}
