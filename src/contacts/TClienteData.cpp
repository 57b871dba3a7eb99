#include "contacts/TClienteData.h"

#include "data/DB.Utils.h"
#include "data/TransacaoUnica.h"
#include "data/TConnection.h"
#include "data/fb/FbStatement.h"


TClienteData *ClienteData = nullptr;

namespace {

// The columns a picker or a look-up needs.
const QString ColunasViewCliente = QStringLiteral(
    "cli.ID, cli.NOME, cli.RAZAO_SOCIAL,\n"
    "  case when cli.NOME is null or cli.NOME = '' then cli.RAZAO_SOCIAL else cli.NOME end as NOMESTR,\n"
    "  case when cli.RAZAO_SOCIAL is null or cli.RAZAO_SOCIAL = '' then cli.NOME else cli.RAZAO_SOCIAL end"
    " as NOMESTRRS,\n"
    "  case when cli.TIPO_PESSOA = 1 then cli.CNPJ else cli.CPF end as CPFSTR,\n"
    "  cli.TIPO_PESSOA, cli.TIPO_CLIENTE, cli.CPF, cli.CNPJ, cli.INSCESTADUAL, cli.TELEFONE, cli.CELULAR,\n"
    "  cli.EMAIL, cli.WEB, cli.CONTATO, cli.ENDERECO, cli.ENDERECO_NUM, cli.ENDERECO_COMP, cli.BAIRRO, cli.CEP,\n"
    "  cli.CIDADE_ID, cid.NOME as CIDADE_NOME, uf.SIGLA as ESTADO_SIGLA, cli.PLANCONTA_ID, cli.CCUSTO_ID,\n"
    "  cli.INATIVO\n");
const QString JuncaoCidade = QStringLiteral(
    "left join CIDADE cid on cid.ID = cli.CIDADE_ID\n"
    "left join ESTADO uf on uf.ID = cid.ESTADO_ID\n");

const QString SqlViewCliente = QStringLiteral("select ") + ColunasViewCliente + QStringLiteral("from CLIENTE cli\n")
    + JuncaoCidade + QStringLiteral("where %Condition1\norder by cli.NOME");
const QString SqlViewOneCli = QStringLiteral("select ") + ColunasViewCliente + QStringLiteral("from CLIENTE cli\n")
    + JuncaoCidade + QStringLiteral("where cli.ID = :pId");
// The search text reaches the statement as a parameter (a pattern with wildcards).
const QString SqlSelClienteFin = QStringLiteral("select ") + ColunasViewCliente
    + QStringLiteral("from CLIENTE cli\n") + JuncaoCidade
    + QStringLiteral("where %Condition1 and (lower(cli.NOME) like :pTexto or lower(cli.RAZAO_SOCIAL) like :pTexto)\n"
                     "order by cli.TIPO_CLIENTE, cli.TIPO_PESSOA, cli.NOME");
const QString SqlClienteEnd = QStringLiteral(
    "select first 1 e.LOGRADOURO, e.NUMERO, e.COMPLEMENTO, e.BAIRRO, e.CEP, cid.NOME as CIDADE, uf.SIGLA as UF\n"
    "from ENDERECOS e\n"
    "left join CIDADE cid on cid.ID = e.CIDADE_ID\n"
    "left join ESTADO uf on uf.ID = cid.ESTADO_ID\n"
    "where e.CLIENTE_ID = :pID");
const QString SqlClienteNome = QStringLiteral("select NOME, RAZAO_SOCIAL from CLIENTE where ID = :pId");

QString blankToEmpty(const QVariant &v) { return v.isValid() ? v.toString() : QString(); }

} // namespace

TClienteData::TClienteData(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("TClienteData"));
    ClienteData = this;
    qrViewCliente.setObjectName(QStringLiteral("qrViewCliente"));
    qrViewCliente.setHSQL(SqlViewCliente);
    qrViewOneCli.setObjectName(QStringLiteral("qrViewOneCli"));
    qrViewOneCli.setSQL(SqlViewOneCli);
    qrSelClienteFin.setObjectName(QStringLiteral("qrSelClienteFin"));
    qrSelClienteFin.setHSQL(SqlSelClienteFin);
    qrCliente_End.setObjectName(QStringLiteral("qrCliente_End"));
    qrCliente_End.setSQL(SqlClienteEnd);
}

TClienteData::~TClienteData()
{
    if (ClienteData == this)
        ClienteData = nullptr;
}

void TClienteData::GetClienteDados(int aCliId)
{
    qrViewOneCli.close();
    qrViewOneCli.paramByName(QStringLiteral("pId")).setValue(aCliId);
    qrViewOneCli.open();
}

QString TClienteData::GetClienteNome(int aClienteId)
{
    if (aClienteId <= 0)
        return QString();
    const QList<QVariantList> rows = ConsultarLinhas(SqlClienteNome, {{QStringLiteral("pId"), aClienteId}});
    if (rows.isEmpty())
        return QString();
    const QVariant nome = rows.first().value(0);
    return nome.isValid() && !nome.isNull() ? nome.toString() : blankToEmpty(rows.first().value(1));
}

QString TClienteData::GetClienteEndereco(int ClienteId)
{
    qrCliente_End.close();
    qrCliente_End.paramByName(QStringLiteral("pID")).setValue(ClienteId);
    qrCliente_End.open();
    QString texto;
    auto campo = [this](const char *n) { return qrCliente_End.fieldByName(QString::fromLatin1(n)).asString(); };
    if (!qrCliente_End.isEmpty() && !campo("LOGRADOURO").isEmpty())
        texto = campo("LOGRADOURO") + QStringLiteral(", ") + campo("NUMERO") + QStringLiteral("  ")
            + campo("COMPLEMENTO") + QStringLiteral("\r\n") + campo("BAIRRO") + QStringLiteral(" - ") + campo("CIDADE")
            + QStringLiteral(" - ") + campo("UF") + QStringLiteral(" - ") + campo("CEP");
    qrCliente_End.close();
    return texto;
}

void TClienteData::PesquisarSelCliente(const QString &aTexto)
{
    qrSelClienteFin.close();
    qrSelClienteFin.paramByName(QStringLiteral("pTexto"))
        .setValue(QLatin1Char('%') + aTexto.trimmed().toLower() + QLatin1Char('%'));
    qrSelClienteFin.open();
}
