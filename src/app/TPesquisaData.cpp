#include "app/TPesquisaData.h"

#include "accounts/TCategoriaAux.h"
#include "base/kxFuncAuxUtils.h"
#include "data/BrFormat.h"
#include "data/DataSet.h"
#include "data/TDataSetModel.h"
#include "data/TConnection.h"
#include "data/THIBQuery.h"
#include "data/fb/FbStatement.h"

TPesquisaData *PesquisaData = nullptr;

namespace {

// "Contains": an upper-cased LIKE against "%text%"; "equals pStr20": the same without the
// added wildcards. "%" and "_" typed by the user keep acting as wildcards. Both patterns
// reach the query already upper-cased by the server (see DoPesquisa).
QString contem(const char *aColuna) { return QStringLiteral("upper(%1) like :pStr").arg(QLatin1String(aColuna)); }
QString igual20(const char *aColuna) { return QStringLiteral("upper(%1) like :pStr20").arg(QLatin1String(aColuna)); }

// The server's own upper case of the patterns, so that accented letters compare the same
// way as the columns' upper().
const QString SqlMaiusculas = QStringLiteral(
    "select upper(cast(:pStr as varchar(110))), upper(cast(:pStr20 as varchar(110))) from RDB$DATABASE");

QString ou(const QStringList &aCondicoes) { return QStringLiteral("(") + aCondicoes.join(QStringLiteral("\n    or ")) + QStringLiteral(")"); }

// Transactions, as the list view lists them: every row with its own type, and each transfer
// a second time as type 3 in the receiving account. The view's union would sort every
// transaction on each search; these two passes over the table give the same rows. What the
// condition asks of the payee, the account and the category is resolved beforehand into id
// lists (macros CondCliente, CondConta, CondPlano, CondDestino), so the scan reads the
// transactions table alone and joins only the rows found.
const QString CondLancamento = ou({contem("l.DESCRICAO"), QStringLiteral("l.DATA = :pDate"), QStringLiteral("l.VALOR = :pCurr"),
                                   igual20("l.NUMERO"), contem("l.OBSERVACOES"), QStringLiteral("%CondCliente ")});

const QString SqlLancamentos = QStringLiteral(
    "select cast(0 as smallint) as TIPO_REC, cast(l.TIPO as integer) as TIPO, l.ID,\n"
    "  cast(co.NOME as varchar(100)) as CONTA_NOME,\n"
    "  cast(case l.TIPO when 2 then cd.NOME else cli.NOME end as varchar(100)) as FAVORECIDO,\n"
    "  cast(l.DESCRICAO as varchar(100)) as DESCRICAO, cast(l.NUMERO as varchar(20)) as NUMERODOC,\n"
    "  l.DATA, l.VALOR, cast(l.STATUS as smallint) as STATUS,\n"
    "  cast(pc.PLANCONTA as varchar(100)) as PLANCONTA, l.PLANCONTA_ID\n"
    "from LANCAMENTOS l\n"
    "  left join CLIENTE cli on cli.ID = l.CLIENTE_ID\n"
    "  left join CONTA co on co.ID = l.CONTA_ID\n"
    "  left join CONTA cd on cd.ID = l.CONTA_TRANSF_ID\n"
    "  left join PLAN_CONTA pc on pc.ID = l.PLANCONTA_ID\n"
    "where ") + CondLancamento + QStringLiteral(" or %CondConta or %CondPlano\n"
    "union all\n"
    "select cast(0 as smallint), cast(3 as integer), l.ID, cast(cd.NOME as varchar(100)),\n"
    "  cast(co.NOME as varchar(100)), cast(l.DESCRICAO as varchar(100)), cast(l.NUMERO as varchar(20)),\n"
    "  l.DATA, l.VALOR, cast(l.STATUS as smallint), cast('Transferencia' as varchar(100)), l.PLANCONTA_ID\n"
    "from LANCAMENTOS l\n"
    "  left join CLIENTE cli on cli.ID = l.CLIENTE_ID\n"
    "  left join CONTA co on co.ID = l.CONTA_ID\n"
    "  left join CONTA cd on cd.ID = l.CONTA_TRANSF_ID\n"
    "where l.TIPO = 2 and (") + CondLancamento
    + QStringLiteral(" or %CondDestino or upper(cast('Transferencia' as varchar(20))) like :pStr)");

// Open scheduled bills (TIPO_REC 1) and incomes (2) without installments, in one pass.
const QString SqlProgramacoes = QStringLiteral(
    "select cast(case p.TIPO when 1 then 1 else 2 end as smallint) as TIPO_REC,\n"
    "  cast(p.TIPO + 20 as integer) as TIPO, p.ID,\n"
    "  cast(co.NOME as varchar(100)) as CONTA_NOME, cast(cli.NOME as varchar(100)) as FAVORECIDO,\n"
    "  cast(p.DESCRICAO as varchar(100)) as DESCRICAO, cast(p.NUMERODOC as varchar(20)) as NUMERODOC,\n"
    "  p.VENCIMENTO as DATA, p.VALOR, cast(p.STATUS as smallint) as STATUS,\n"
    "  cast(pc.PLANCONTA as varchar(100)) as PLANCONTA, p.PLANCONTA_ID\n"
    "from PROGRAMACAO p\n"
    "  left join CLIENTE cli on cli.ID = p.CLIENTE_ID\n"
    "  left join CONTA co on co.ID = p.CONTA_ID\n"
    "  left join PLAN_CONTA pc on pc.ID = p.PLANCONTA_ID\n"
    "where p.TIPO in (0, 1) and p.STATUS = 0 and coalesce(p.TEM_PARCELA, 0) = 0\n"
    "  and ") + ou({contem("p.DESCRICAO"), igual20("p.NUMERODOC"), QStringLiteral("p.VENCIMENTO = :pDate"),
                   QStringLiteral("p.VALOR = :pCurr"), contem("cli.NOME"), contem("co.NOME"), contem("cli.RAZAO_SOCIAL"),
                   contem("p.OBSERVACOES"), contem("pc.PLANCONTA"), QStringLiteral("cli.CPF = :pCPF"),
                   QStringLiteral("cli.CNPJ = :pCNPJ")});

// Contacts of the three kinds (TIPO_REC 3, 4 and 5), in one pass.
const QString SqlContatos = QStringLiteral(
    "select cast(c.TIPO_CLIENTE + 3 as smallint) as TIPO_REC, cast(c.TIPO_CLIENTE + 10 as integer) as TIPO,\n"
    "  c.ID, cast(null as varchar(100)) as CONTA_NOME, cast(c.NOME as varchar(100)) as FAVORECIDO,\n"
    "  cast(null as varchar(100)) as DESCRICAO, cast(null as varchar(20)) as NUMERODOC,\n"
    "  cast(null as date) as DATA, cast(null as double precision) as VALOR,\n"
    "  cast(null as smallint) as STATUS, cast(null as varchar(100)) as PLANCONTA,\n"
    "  cast(null as integer) as PLANCONTA_ID\n"
    "from CLIENTE c\n"
    "where c.TIPO_CLIENTE in (0, 1, 2)\n"
    "  and ") + ou({contem("c.NOME"), contem("c.RAZAO_SOCIAL"), contem("c.EMAIL"), contem("c.ENDERECO"),
                   contem("c.OBSERVACOES"), QStringLiteral("c.CPF = :pCPF"), QStringLiteral("c.CNPJ = :pCNPJ"),
                   QStringLiteral("c.TELEFONE = :pStr20")});

// The kinds never share a row, so "union all" gives the rows of a "union" without its sort.
const QString SqlPesquisa = SqlLancamentos + QStringLiteral("\nunion all\n") + SqlProgramacoes
    + QStringLiteral("\nunion all\n") + SqlContatos;

// The payees, accounts and categories whose text the search finds, for the transactions.
const QString SqlClientesAchados = QStringLiteral("select c.ID from CLIENTE c where ")
    + ou({contem("c.NOME"), contem("c.RAZAO_SOCIAL"), contem("c.EMAIL"), QStringLiteral("c.CPF = :pCPF"),
          QStringLiteral("c.CNPJ = :pCNPJ")});
const QString SqlContasAchadas = QStringLiteral("select co.ID from CONTA co where ") + contem("co.NOME");
const QString SqlPlanosAchados = QStringLiteral("select pc.ID from PLAN_CONTA pc where ") + contem("pc.PLANCONTA");

// A longer list is tested row by row against its table instead: a long IN list is read
// item by item for every transaction.
constexpr int MaxIdsNaLista = 200;

// The condition "aColuna is one of the rows found", as our own text: an id list, or the
// row's own test when the list is long.
QString condicaoIds(const QString &aColuna, const QList<QVariantList> &anIds, const QString &aTabela,
                    const QString &aTeste)
{
    if (anIds.isEmpty())
        return QStringLiteral("0=1");
    if (anIds.size() > MaxIdsNaLista)
        return QStringLiteral("exists(select 1 from %1 x where x.ID = %2 and %3)").arg(aTabela, aColuna, aTeste);
    QStringList ids;
    for (const QVariantList &l : anIds)
        ids << QString::number(l.value(0).toLongLong());
    return aColuna + QStringLiteral(" in (") + ids.join(u',') + QStringLiteral(")");
}

const QString FormatoValor = QStringLiteral("#,#,#,#,0.00;(#,#,#,#,0.00)");

TField &F(TDataSet &ds, const char *aNome) { return ds.fieldByName(QString::fromLatin1(aNome)); }

void calcular(TDataSet &ds)
{
    const int tipoRec = F(ds, "TIPO_REC").asInteger();
    const int tipo = F(ds, "TIPO").asInteger();
    const TField &planConta = F(ds, "PLANCONTA_ID");
    F(ds, "PlanContaStr")
        .setAsString(!planConta.isNull() && CategoriaAux ? CategoriaAux->GetPlanContaStr(planConta.asInteger()) : QString());
    QString favorecido = F(ds, "FAVORECIDO").asString();
    double valor = F(ds, "VALOR").asFloat();
    if (tipoRec == fpLancamentos) {
        if (tipo == 2)
            favorecido = QStringLiteral("> para: %1").arg(favorecido);
        else if (tipo == 3)
            favorecido = QStringLiteral("< de: %1").arg(favorecido);
        if (tipo == 1 || tipo == 2)
            valor = -valor;
    }
    F(ds, "FavorecidoText").setAsString(favorecido);
    if (F(ds, "VALOR").isNull())
        F(ds, "ValorCalc").clear();
    else
        F(ds, "ValorCalc").setAsFloat(valor);
}

} // namespace

TParametrosPesquisa TParametrosPesquisa::De(const QString &aTexto, const QDate &aHoje)
{
    TParametrosPesquisa p;
    const QString limpo = aTexto.trimmed();
    p.pStr = QStringLiteral("%") + aTexto + QStringLiteral("%");
    const QDate data = BrFormat::parseDate(limpo, aHoje);
    if (data.isValid())
        p.pDate = data;
    if (const std::optional<double> n = BrFormat::parseNumber(limpo))
        p.pCurr = *n;
    QString cpf;
    if (LimparCPF(aTexto, cpf))
        p.pCPF = cpf;
    // Payees keep their CNPJ without punctuation, so a CNPJ typed with its points, slash and
    // hyphen is compared in that form.
    const QString cnpj = LimparDocumento(limpo);
    if (limpo.size() < 20 && !cnpj.isEmpty())
        p.pCNPJ = cnpj;
    if (limpo.size() <= 20)
        p.pStr20 = aTexto;
    return p;
}

TPesquisaData::TPesquisaData(QObject *parent) : QObject(parent), qrPesquisa(new THIBQuery(this))
{
    setObjectName(QStringLiteral("TPesquisaData"));
    qrPesquisa->setObjectName(QStringLiteral("qrPesquisa"));
    qrPesquisa->addField(QStringLiteral("ID"), ftInteger).setRequired(true);
    qrPesquisa->addField(QStringLiteral("CONTA_NOME"), ftString, 100).setDisplayLabel(QStringLiteral("Conta"));
    qrPesquisa->addField(QStringLiteral("FAVORECIDO"), ftString, 100);
    qrPesquisa->addField(QStringLiteral("DESCRICAO"), ftString, 100);
    qrPesquisa->addField(QStringLiteral("DATA"), ftDate);
    qrPesquisa->addField(QStringLiteral("VALOR"), ftFloat).setDisplayFormat(FormatoValor);
    qrPesquisa->addField(QStringLiteral("STATUS"), ftSmallint);
    qrPesquisa->addField(QStringLiteral("TIPO"), ftLargeint);
    qrPesquisa->addField(QStringLiteral("TIPO_REC"), ftSmallint);
    qrPesquisa->addField(QStringLiteral("PLANCONTA_ID"), ftInteger);
    qrPesquisa->addField(QStringLiteral("NUMERODOC"), ftString, 20).setDisplayLabel(QStringLiteral("Numero/Num. Doc."));
    qrPesquisa->addField(QStringLiteral("PLANCONTA"), ftString, 100);
    qrPesquisa->addCalcField(QStringLiteral("FavorecidoText"), ftString, 100);
    qrPesquisa->addCalcField(QStringLiteral("ValorCalc"), ftCurrency).setDisplayFormat(FormatoValor);
    qrPesquisa->addCalcField(QStringLiteral("PlanContaStr"), ftString, 300).setDisplayLabel(QStringLiteral("Plano de Conta"));
    qrPesquisa->onCalcFields = calcular;
    dsPesquisa = new TDataSetModel(qrPesquisa, this);
    dsPesquisa->setObjectName(QStringLiteral("dsPesquisa"));
    PesquisaData = this;
}

TPesquisaData::~TPesquisaData()
{
    if (PesquisaData == this)
        PesquisaData = nullptr;
}

void TPesquisaData::DoPesquisa(const QString &aTexto, const TFiltroPesquisa &aFiltroPesquisa)
{
    Q_UNUSED(aFiltroPesquisa);
    qrPesquisa->close();
    const TParametrosPesquisa p = TParametrosPesquisa::De(aTexto);
    TConnection &conn = ConexaoAtual();
    const QVariantList maiusculas = fb::queryRows(conn.Database(), conn.Transaction(), SqlMaiusculas,
                                                  {{QStringLiteral("pStr"), p.pStr}, {QStringLiteral("pStr20"), p.pStr20}})
                                        .value(0);
    const QVariantMap valores{{QStringLiteral("pStr"), maiusculas.value(0)},   {QStringLiteral("pDate"), p.pDate},
                              {QStringLiteral("pCurr"), p.pCurr},              {QStringLiteral("pCPF"), p.pCPF},
                              {QStringLiteral("pCNPJ"), p.pCNPJ},              {QStringLiteral("pStr20"), maiusculas.value(1)}};
    auto achados = [&](const QString &aSql) {
        QVariantMap usados;
        for (auto it = valores.begin(); it != valores.end(); ++it)
            if (aSql.contains(QLatin1Char(':') + it.key()))
                usados.insert(it.key(), it.value());
        return fb::queryRows(conn.Database(), conn.Transaction(), aSql, usados);
    };
    const QString testeCliente = ou({QStringLiteral("upper(x.NOME) like :pStr"), QStringLiteral("upper(x.RAZAO_SOCIAL) like :pStr"),
                                     QStringLiteral("upper(x.EMAIL) like :pStr"), QStringLiteral("x.CPF = :pCPF"),
                                     QStringLiteral("x.CNPJ = :pCNPJ")});
    const QList<QVariantList> contas = achados(SqlContasAchadas);
    qrPesquisa->setHSQL(SqlPesquisa);
    qrPesquisa->MacroByName(QStringLiteral("CondCliente"))
        .setValue(condicaoIds(QStringLiteral("l.CLIENTE_ID"), achados(SqlClientesAchados), QStringLiteral("CLIENTE"),
                              testeCliente));
    qrPesquisa->MacroByName(QStringLiteral("CondConta"))
        .setValue(condicaoIds(QStringLiteral("l.CONTA_ID"), contas, QStringLiteral("CONTA"),
                              QStringLiteral("upper(x.NOME) like :pStr")));
    qrPesquisa->MacroByName(QStringLiteral("CondDestino"))
        .setValue(condicaoIds(QStringLiteral("l.CONTA_TRANSF_ID"), contas, QStringLiteral("CONTA"),
                              QStringLiteral("upper(x.NOME) like :pStr")));
    qrPesquisa->MacroByName(QStringLiteral("CondPlano"))
        .setValue(condicaoIds(QStringLiteral("l.PLANCONTA_ID"), achados(SqlPlanosAchados), QStringLiteral("PLAN_CONTA"),
                              QStringLiteral("upper(x.PLANCONTA) like :pStr")));
    for (auto it = valores.begin(); it != valores.end(); ++it)
        qrPesquisa->paramByName(it.key()).setValue(it.value());
    qrPesquisa->open();
}
