#include "contacts/TTarefasData.h"

#include "data/THIBQuery.h"

TTarefasData *TarefasData = nullptr;

namespace {

const QString SqlQtdeTarefas = QStringLiteral(
    "select count( tar.id ) as QTDE\n"
    "from TAREFAS tar\n"
    "where tar.STATUS = 0 and %Condition1");

} // namespace

TTarefasData::TTarefasData(QObject *parent)
    : QObject(parent), qrQtdeTarefas(new THIBQuery(this))
{
    setObjectName(QStringLiteral("TTarefasData"));
    qrQtdeTarefas->setObjectName(QStringLiteral("qrQtdeTarefas"));
    qrQtdeTarefas->setHSQL(SqlQtdeTarefas);
    TarefasData = this;
}

TTarefasData::~TTarefasData()
{
    if (TarefasData == this)
        TarefasData = nullptr;
}

int TTarefasData::TarefasAbertas()
{
    qrQtdeTarefas->close();
    qrQtdeTarefas->MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("0=0"));
    qrQtdeTarefas->open();
    const int qtde = qrQtdeTarefas->fieldByName(QStringLiteral("QTDE")).asInteger();
    qrQtdeTarefas->close();
    return qtde;
}
