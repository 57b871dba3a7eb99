/*
 * Reads, creates, edits and deletes accounts (CONTA) and works out their balances. The account
 * list takes its totals from a hash that is refilled before each opening and spread over
 * calculated fields, while balances on a date come from separate SQL expressions. Writes to single
 * accounts go through the one shared dataset qrConta, which is reopened on a condition, changed by
 * the dialogs or by code, and then stored from its cached updates. Because that dataset is shared,
 * a method that uses it closes it on success, cancel and error alike. Dialogs are installed
 * through SetDialogos, and a missing one counts as cancelled.
 */
#include "accounts/TContaData.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TConta.h"
#include "accounts/TFaturaContaData.h"
#include "accounts/TLancamentoData.h"
#include "app/TConfigData.h"
#include "data/DB.Utils.h"
#include "data/DBViews.h"
#include "data/DataSet.h"
#include "data/TConnection.h"
#include "data/TransacaoUnica.h"
#include "data/THIBQuery.h"
#include "data/TUpdateSQL.h"
#include "data/schema/TDBTotaisContaData.h"
#include "data/fb/FbError.h"
#include "data/fb/FbDatabase.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "contacts/TAnexosData.h"
#include "base/kxDialogs.h"
#include "base/znDialogs.h"

#include <QDateTime>
#include <algorithm>
#include <stdexcept>

TContaData *ContaData = nullptr;

namespace {

// The account list: every account's own columns; its totals over the transactions that
// are not cancelled come from TOTAIS_CONTA, which the data file keeps (a few rows per
// account), or, in a file without it, from one grouped pass over LANCAMENTOS by paying and
// receiving account, which the module splits per account.
const QString SqlListConta = QStringLiteral(
    "select ct.ID, ct.TIPOCONTA_ID, tc.SUB_TIPO SUB_TIPO_CONTA, tc.DESCRICAO TIPO_CONTA, ct.BANCO_ID,"
    " b.NOME NOME_BANCO, b.COD_COMP, m.SIGLA MOEDA_SIGLA, ct.NOME, ct.NUM_AGENCIA, ct.DIG_NUM_AGENCIA,"
    " ct.NUM_CONTA, ct.DIG_NUM_CONTA, ct.INATIVO, ct.LIMITE, ct.MOEDA_ID, ct.DIA_VENCIMENTO,"
    " ct.MELHOR_DIA_COMPRA, ct.CONTAPGTO_ID, ct.PAGAR_FATURA, ct.ASSOCIAR_FAT_AUTO, ct.RESTORE_COLS,"
    " ct.ICON_IMG, ct.SOMA_SALDO, ct.SHOW_LISTAS, ct.CRIADO, ct.ATUALIZADO\n"
    "from CONTA ct\n"
    " left join TIPOCONTA tc on tc.ID = ct.TIPOCONTA_ID\n"
    " left join BANCO b on b.ID = ct.BANCO_ID\n"
    " left join MOEDA m on m.ID = ct.MOEDA_ID\n"
    "where %Condition1 \n"
    "order by %OrderFields \n");
// The pass: per paying and receiving account: income, expenses and transfers out, rows of origin 0,
// and transfers in by the one rule of the balances, rule 1 apart from the others.
const QString SqlTotaisContas = QStringLiteral(
    "select l.CONTA_ID, l.CONTA_TRANSF_ID, sum(iif(l.TIPO = 0, l.VALOR, 0)), sum(iif(l.TIPO in (1, 2), l.VALOR, 0)),"
    " sum(iif(l.TIPO_ORIGEM = 0, l.VALOR, 0)),"
    " sum(iif(l.TIPO = 2 and l.TRANSFERENCIA is distinct from 1, %1, 0)),"
    " sum(iif(l.TIPO = 2 and l.TRANSFERENCIA = 1, %1, 0))\n"
    "from LANCAMENTOS l where l.STATUS in (0, 1) group by l.CONTA_ID, l.CONTA_TRANSF_ID")
                                    .arg(DBViews::ValorRecebido(QStringLiteral("l")));
// The list allows 3 total rows per account plus 20 before lerTotaisContas asks for them to be
// folded. With 10 accounts the limit is 3 * 10 + 20 = 50 rows.
constexpr qint64 LinhasPorConta = 3;
constexpr qint64 LinhasSempre = 20;
const QString OrdemListaConta = QStringLiteral("tc.sub_tipo, ct.Nome");

// The two sums are subselects that run for each returned row. That suits the use made of this
// statement here, where abrirConta opens it on one id, or on -1 for an empty set.
const QString SqlConta = QStringLiteral(
    "select ct.*, tc.DESCRICAO TIPO_CONTA, tc.SUB_TIPO, b.NOME NOME_BANCO, b.COD_COMP, m.SIGLA SIGLA_MOEDA,\n"
    " (select coalesce(sum(l.VALOR), 0) from LANCAMENTOS l where l.STATUS in (0, 1)"
    " and ((l.TIPO = 0 and l.CONTA_ID = ct.ID) or (l.TIPO = 2 and l.CONTA_TRANSF_ID = ct.ID))) TOTALRECEITAS,\n"
    " (select coalesce(sum(l.VALOR), 0) from LANCAMENTOS l where l.STATUS in (0, 1) and l.TIPO in (1, 2)"
    " and l.CONTA_ID = ct.ID) TOTALDESPESAS\n"
    "from CONTA ct\n"
    " left join TIPOCONTA tc on tc.ID = ct.TIPOCONTA_ID\n"
    " left join BANCO b on b.ID = ct.BANCO_ID\n"
    " left join MOEDA m on m.ID = ct.MOEDA_ID\n"
    "where %Condition1 \n"
    "order by ct.id");

// The columns that are written back. The joined names and sums of SqlConta must stay out, since
// they are not columns of CONTA, and a column missing from this list is not stored when the
// account is saved.
const QString ColunasConta = QStringLiteral(
    "ID, TIPOCONTA_ID, BANCO_ID, NOME, NUM_AGENCIA, DIG_NUM_AGENCIA, NUM_CONTA, DIG_NUM_CONTA, RESPONSAVEL,"
    " FONE1, FONE2, FONE3, FAX, EMAIL1, EMAIL2, WEB, ENDERECO, BAIRRO, CIDADE, CEP, OBSERVACOES, INATIVO, LIMITE,"
    " VENCIMENTO_LIMITE, CH_MG_SUPERIOR, CH_MG_ESQUERDA, MOEDA_ID, DIA_VENCIMENTO, MELHOR_DIA_COMPRA,"
    " CONTAPGTO_ID, CRIADO, ATUALIZADO, SHOW_LISTAS, SHOW_RES_FIN, SHOW_PROJ_PROG, ASSOCIAR_FAT_AUTO,"
    " PAGAR_FATURA, EMITE_BOLETO, RESTORE_COLS, ICON_IMG, SOMA_SALDO");

// Derives the insert and update statements from the one column list, so they cannot drift apart.
// NOME, for instance, gives ":NOME" among the inserted values and "NOME = :NOME" in the update. ID
// is inserted but not updated; the row is found by its old id through :OLD_ID.
TUpdateSQL makeUpdConta()
{
    QStringList cols = ColunasConta.split(QLatin1Char(','));
    QStringList names, values, sets;
    for (QString c : cols) {
        // The list is split at the commas alone, so the names still carry a leading blank, which
        // would come between the colon and the parameter name.
        c = c.trimmed();
        names << c;
        values << QLatin1Char(':') + c;
        if (c != QLatin1String("ID"))
            sets << c + QStringLiteral(" = :") + c;
    }
    return TUpdateSQL(QStringLiteral("insert into CONTA (%1) values (%2)").arg(names.join(QStringLiteral(", ")),
                                                                                values.join(QStringLiteral(", "))),
                      QStringLiteral("update CONTA set %1 where ID = :OLD_ID").arg(sets.join(QStringLiteral(", "))),
                      QStringLiteral("delete from CONTA where ID = :OLD_ID"));
}
// Built during static initialisation, which follows the order of definition within a file, so it
// must stay below ColunasConta. The module's qrConta keeps a pointer to this object.
TUpdateSQL UpdConta = makeUpdConta();

const QString SqlViewConta = QStringLiteral(
    "select ct.ID, ct.NOME, ct.MOEDA_ID, m.SIGLA MOEDASIGLA, ct.TIPOCONTA_ID, tc.DESCRICAO TIPO_CONTA,"
    " ct.PAGAR_FATURA, tc.SUB_TIPO, ct.BANCO_ID, b.COD_COMP, ct.EMITE_BOLETO, ct.ICON_IMG\n"
    "from CONTA ct\n"
    " left join TIPOCONTA tc on tc.ID = ct.TIPOCONTA_ID\n"
    " left join BANCO b on b.ID = ct.BANCO_ID\n"
    " left join MOEDA m on m.ID = ct.MOEDA_ID\n"
    "where ct.INATIVO = 0 and ct.SHOW_LISTAS = 1 and %Condition1 \n"
    "order by tc.SUB_TIPO, ct.NOME");
const QString SqlViewTiposConta = QStringLiteral(
    "select ID, DESCRICAO, SUB_TIPO from TIPOCONTA where %Condition1 \norder by DESCRICAO");

// Base of the id lists. The filters below are appended as text, each with its own leading " and",
// and OrdemContas comes last. The coalesce makes an account with a null INATIVO count as active.
const QString SqlContasBase = QStringLiteral(
    "select ct.ID from CONTA ct left join TIPOCONTA tc on tc.ID = ct.TIPOCONTA_ID"
    " where coalesce(ct.INATIVO, 0) <> 1");
const QString FiltroMoeda = QStringLiteral(" and ct.MOEDA_ID = :pMoeda");
// An account with a null MOEDA_ID passes neither this filter nor FiltroMoeda, because a comparison
// with null is not true in SQL.
const QString FiltroOutraMoeda = QStringLiteral(" and ct.MOEDA_ID <> :pMoeda");
// The left join leaves SUB_TIPO null for an account without a type. Turning it into 0 keeps that
// account in the list, where a bare "<> 2" would drop it.
const QString FiltroSemCartao = QStringLiteral(" and coalesce(tc.SUB_TIPO, 0) <> 2");
const QString FiltroProjecao = QStringLiteral(" and ct.SHOW_PROJ_PROG = 1");
const QString FiltroResFin = QStringLiteral(" and ct.SHOW_RES_FIN = 1");
const QString FiltroCobranca = QStringLiteral(" and ct.EMITE_BOLETO = 1");
const QString OrdemContas = QStringLiteral(" order by tc.SUB_TIPO, ct.NOME");
const QString SqlSelMultiConta = QStringLiteral(
    "select ct.ID, tc.SUB_TIPO SUB_TIPO_CONTA, tc.DESCRICAO TIPO_CONTA, ct.NOME from CONTA ct"
    " left join TIPOCONTA tc on tc.ID = ct.TIPOCONTA_ID where coalesce(ct.INATIVO, 0) <> 1");

const QString SqlTemContaCartao = QStringLiteral(
    "select count(*) from CONTA ct join TIPOCONTA tc on tc.ID = ct.TIPOCONTA_ID"
    " where tc.SUB_TIPO = 2 and ct.INATIVO = 0");
const QString SqlVariasMoedas = QStringLiteral(
    "select count(distinct ct.MOEDA_ID) from CONTA ct where ct.INATIVO = 0 and ct.SHOW_LISTAS = 1");
const QString SqlFindConta = QStringLiteral("select ID, NOME from CONTA where ID = :pId");
const QString SqlContaSubTipo = QStringLiteral(
    "select ct.ID, tc.SUB_TIPO from CONTA ct left join TIPOCONTA tc on tc.ID = ct.TIPOCONTA_ID where ct.ID = :pId");
const QString SqlTipoSubTipo = QStringLiteral("select ID, SUB_TIPO from TIPOCONTA where ID = :pId");
const QString SqlDiaVencimento = QStringLiteral("select ID, DIA_VENCIMENTO from CONTA where ID = :pId");
const QString SqlPagarFatura = QStringLiteral("select PAGAR_FATURA from CONTA where ID = :pId");
const QString SqlPrimeiroLanc = QStringLiteral("select min(DATA) from LANCAMENTOS where CONTA_ID = :pId");
const QString SqlMoedaConta = QStringLiteral("select MOEDA_ID from CONTA where ID = :pId");
const QString SqlContaDeFatura = QStringLiteral("select CONTA_ID from FATURA_CONTA where ID = :pId");
const QString SqlTipoContaDesc = QStringLiteral("select DESCRICAO from TIPOCONTA where ID = :pId");
const QString SqlTemProgramacao = QStringLiteral("select first 1 1 from PROGRAMACAO where CONTA_ID = :pId");
// A balance on a date is the account's all-time total, which TOTAIS_CONTA keeps (by the rule
// of TOTALLANCPORCONTADATA: incomes, expenses and transfers out on CONTA_ID, transfers in by
// the received-amount rule), less the rows after the date. Those are few for a recent date
// and read along the (CONTA_ID, DATA) and (CONTA_TRANSF_ID, DATA) indexes, where summing the
// rows up to the date read the account's whole history.
const QString SqlTotalContas = QStringLiteral(
    "coalesce((select sum(t.RECEITAS + t.REC_TRANSF0 + t.REC_TRANSF1 - t.DESPESAS) from TOTAIS_CONTA t\n"
    "  where t.CONTA_ID %1), 0)");
// The movements after the date: incomes less expenses and transfers out, plus the transfers in. %1
// is the condition on the account and %2 the received amount. Each sum has its own coalesce,
// because a sum over no rows is null and one null term would make the whole balance null.
const QString SqlDepoisDe = QStringLiteral(
    "coalesce((select sum(iif(l.TIPO = 0, l.VALOR, -l.VALOR)) from LANCAMENTOS l\n"
    "  where l.CONTA_ID %1 and l.TIPO in (0, 1, 2) and l.STATUS <> 2 and l.DATA > :pAte and l.DATA <= '9999-12-31'), 0)\n"
    "+ coalesce((select sum(%2) from LANCAMENTOS l\n"
    "  where l.CONTA_TRANSF_ID %1 and l.TIPO = 2 and l.STATUS <> 2 and l.DATA > :pAte and l.DATA <= '9999-12-31'), 0)");

// aContas is the comparison put after the account column, such as "= :pId" or "= ct.ID". The
// brackets round the second part are needed because it is itself a sum of two terms; without them
// the later transfers in would be added instead of subtracted. Example: a total of 500 with a
// later income of 200 and a later expense of 50 gives 500 - (150) = 350.
QString saldoAte(const QString &aContas)
{
    return QStringLiteral("%1 - (%2)")
        .arg(SqlTotalContas.arg(aContas), SqlDepoisDe.arg(aContas, DBViews::ValorRecebido(QStringLiteral("l"))));
}

// RDB$DATABASE holds a single row in Firebird, so the select returns the expression once. It
// yields a balance even for an account without movements, where the coalesced parts are 0.
const QString SqlSaldoConta = QStringLiteral("select %1 from RDB$DATABASE").arg(saldoAte(QStringLiteral("= :pId")));
// Every account's balance in one statement, by the same expression as one account's.
const QString SqlSaldosContas = QStringLiteral("select ct.ID, %1 from CONTA ct").arg(saldoAte(QStringLiteral("= ct.ID")));
// Cards and accounts without a type add nothing to a summed balance.
const QString SqlSaldoPorContas =
    QStringLiteral("select sum(%1) from CONTA ct join TIPOCONTA tc on tc.ID = ct.TIPOCONTA_ID"
                   " where ct.ID in (%IDS) and coalesce(tc.SUB_TIPO, 0) <> 2")
        .arg(saldoAte(QStringLiteral("= ct.ID")));
const QString SqlUpdateRestoreCols = QStringLiteral("update CONTA set RESTORE_COLS = 0 where ID = :pId");
const QString SqlContaPorNome = QStringLiteral("select first 1 ID from CONTA where NOME = :pNome order by ID");
// Shifts the due dates by a signed number of days, for rows of SITUACAO 0 only. A change of day
// from 10 to 15 passes 5; from 28 to 5 it passes -23, which moves the 28th to the 5th of the same
// month.
const QString SqlMoverVencimentos = QStringLiteral(
    "update FATURA_CONTA set VENCIMENTO = VENCIMENTO + cast(:pDias as integer), ATUALIZADO = current_timestamp"
    " where CONTA_ID = :pId and SITUACAO = 0");

// min(ID) is of use when the count is 1: it is then the id of that single invoice, which
// ExcluirConta checks for movements.
const QString SqlQtdeFaturas = QStringLiteral("select count(*), min(ID) from FATURA_CONTA where CONTA_ID = :pId");
const QString SqlFaturaTemLanc = QStringLiteral(
    "select first 1 1 from LANCAMENTOS where FATURA_ID = :pFatura or FATURA_TRANSF_ID = :pFatura");
const QString SqlTransfParaConta = QStringLiteral("select first 1 1 from LANCAMENTOS where CONTA_TRANSF_ID = :pId");
const QString SqlContaTemLanc = QStringLiteral(
    "select first 1 1 from LANCAMENTOS where CONTA_ID = :pId or CONTA_TRANSF_ID = :pId");
// The order matters. The first three statements find their rows through LANCAMENTOS, so they must
// run while the movements still exist; the account itself goes last, after the rows that refer to
// it. ExcluirConta runs the list inside one unit, with the same :pId for each statement.
const QStringList SqlExcluirConta = {
    QStringLiteral("delete from RECIBO where LANCAMENTO_ID in (select ID from LANCAMENTOS where CONTA_ID = :pId)"),
    QStringLiteral("delete from HISTORICO_PROG where LANCAMENTO_ID in"
                   " (select ID from LANCAMENTOS where CONTA_ID = :pId)"),
    QStringLiteral("delete from HISTORICO_TRANSF where LANCAMENTO_ID in"
                   " (select ID from LANCAMENTOS where CONTA_ID = :pId)"),
    QStringLiteral("delete from LANCAMENTOS where CONTA_ID = :pId"),
    QStringLiteral("delete from LANCAMENTOS where CONTA_TRANSF_ID = :pId"),
    QStringLiteral("delete from FATURA_CONTA where CONTA_ID = :pId"),
    QStringLiteral("delete from CONTA where ID = :pId"),
};

const QString SaldoInicial = QStringLiteral("(Saldo Inicial)");
const Money AvisoLimiteCartao = Money::fromInt(50);

const QString TabelaAnexosConta = QStringLiteral("CONTA_ANEXOS");

// The account's attachments wait in its own cached set (made by the editor's panel) and
// are written with the account; no panel, no set, no rows.
TDataSet *anexosDaConta(const TDataSet &aConta)
{
    return AnexosData ? AnexosData->Anexos(TabelaAnexosConta, aConta.fieldByName(QStringLiteral("ID")).asInteger())
                      : nullptr;
}

// After the save, or when the account is not saved, its set is over.
void fecharAnexos(int anId)
{
    if (AnexosData)
        AnexosData->FecharAnexos(TabelaAnexosConta, anId);
}

// The key must match the :pId marker of the statements it is passed to.
QVariantMap idParam(int anId) { return {{QStringLiteral("pId"), anId}}; }

QString aspas(const QString &aNome) { return QStringLiteral("\"") + aNome + QStringLiteral("\""); }

Money dinheiro(const TDataSet &ds, const char *campo)
{
    return ds.fieldByName(QString::fromLatin1(campo)).asMoney();
}

// Takes the ids from the first column and keeps the order of the statement, so an "order by" in
// the SQL decides the order of the result. No rows give an empty list.
QList<int> listaIds(const QString &aSQL, const QVariantMap &aParams)
{
    QList<int> ids;
    for (const QVariantList &row : ConsultarLinhas(aSQL, aParams))
        ids << row.value(0).toInt();
    return ids;
}

} // namespace

// The functions are empty until SetDialogos installs them, so callers test a function before they
// call it.
TDialogosConta g_dialogos;

// Values outside the known subtypes, among them the -1 that ContaSubTipo returns for a missing
// account, get the caption of a current account.
QString SubTipoContaCaption(int aSubTipo)
{
    switch (aSubTipo) {
    case stDinheiro: return QStringLiteral("Dinheiro, Carteira");
    case stContaCorrente: return QStringLiteral("Conta corrente");
    case stCartaoCredito: return QStringLiteral("Cartão de Crédito");
    case stPoupanca: return QStringLiteral("Poupança");
    case stInvestimentos: return QStringLiteral("Investimentos");
    case stCobranca: return QStringLiteral("Cobrança");
    default: return QStringLiteral("Conta corrente");
    }
}

// Gives the card subtype a grouping number 90 higher, while the other subtypes keep their own.
// With subtype 2, as the SQL filters write the card, the result is 92, so cards sort after the
// low-numbered groups.
int TipoContaAgr(int aSubTipo) { return aSubTipo == stCartaoCredito ? aSubTipo + 90 : aSubTipo; }

// Prepares the datasets and their handlers without opening them; the opening methods do that
// later. The datasets have this object as their QObject parent and are deleted with it.
TContaData::TContaData(QObject *parent) : QObject(parent)
{

    qrListConta = new THIBQuery(this);
    qrListConta->setObjectName(QStringLiteral("qrListConta"));
    qrListConta->setHSQL(SqlListConta);
    qrListConta->MacroByName(QStringLiteral("OrderFields")).setAsString(OrdemListaConta);
    // The totals are calculated fields, not columns of SqlListConta. calcularListaConta fills them
    // from FTotais, so the list statement does not have to sum movements itself.
    for (const char *total : {"TOTALRECEITAS", "TOTALRECTRANSF0", "TOTALRECTRANSF1", "TOTALDESPESAS", "TOTALDESPCARTAO"})
        qrListConta->addCalcField(QString::fromLatin1(total), ftFloat);
    qrListConta->addCalcField(QStringLiteral("TotalRecReal"), ftFloat);
    qrListConta->addCalcField(QStringLiteral("ContaDesc"), ftString, 130);
    qrListConta->addCalcField(QStringLiteral("Saldo"), ftFloat).setDisplayFormat(QStringLiteral("#,#,#,#0.00;(#,#,#,#0.00)"));
    qrListConta->addCalcField(QStringLiteral("LimiteDisp"), ftString, 60);
    qrListConta->addCalcField(QStringLiteral("Negativo"), ftInteger);
    qrListConta->addCalcField(QStringLiteral("SaldoSomado"), ftFloat);
    qrListConta->addCalcField(QStringLiteral("TipoContaAgr"), ftInteger);
    // Both values must be ready before the first row is calculated, because the calculation reads
    // these members and does not query the database. Closing and reopening the list is therefore
    // what refreshes the totals and the card setting.
    qrListConta->beforeOpen = [this](TDataSet &) {
        FCalculaSaldoCartao = ConfigData->CalculaSaldoCartao();
        lerTotaisContas();
    };
    qrListConta->onCalcFields = [this](TDataSet &ds) { calcularListaConta(ds); };

    qrConta = new THIBQuery(this);
    qrConta->setObjectName(QStringLiteral("qrConta"));
    qrConta->setHSQL(SqlConta);
    qrConta->setUpdateObject(&UpdConta);
    // Posted changes wait in the dataset until GravarDataSet or GravarDataSets writes them. This
    // is what lets the cancel and error paths drop them with cancelUpdates.
    qrConta->setCachedUpdates(true);
    qrConta->addCalcField(QStringLiteral("Saldo"), ftFloat);
    // A number here, whereas the field of the same name in qrListConta is display text.
    qrConta->addCalcField(QStringLiteral("LimiteDisp"), ftFloat);
    // The balance comes from the two sums of SqlConta. With a limit of 1000, receipts of 200 and
    // expenses of 500, Saldo is -300 and LimiteDisp is 700.
    qrConta->onCalcFields = [](TDataSet &ds) {
        const Money saldo = dinheiro(ds, "TOTALRECEITAS") - dinheiro(ds, "TOTALDESPESAS");
        ds.fieldByName(QStringLiteral("Saldo")).setAsMoney(saldo);
        ds.fieldByName(QStringLiteral("LimiteDisp")).setAsMoney(dinheiro(ds, "LIMITE") + saldo);
    };
    // Defaults for an appended row, set before the callers add their own values. AddFastConta
    // depends on INATIVO being 0 from here when its account is active: SqlViewConta asks for
    // INATIVO = 0 and would leave a null out.
    qrConta->onNewRecord = [](TDataSet &ds) {
        ds.fieldByName(QStringLiteral("EMITE_BOLETO")).setAsInteger(0);
        ds.fieldByName(QStringLiteral("SHOW_LISTAS")).setAsInteger(1);
        ds.fieldByName(QStringLiteral("SHOW_RES_FIN")).setAsInteger(1);
        ds.fieldByName(QStringLiteral("SHOW_PROJ_PROG")).setAsInteger(1);
        ds.fieldByName(QStringLiteral("ASSOCIAR_FAT_AUTO")).setAsInteger(0);
        ds.fieldByName(QStringLiteral("INATIVO")).setAsInteger(0);
        ds.fieldByName(QStringLiteral("PAGAR_FATURA")).setAsInteger(0);
    };
    // Fallback for a row posted without an id. The methods here that append set the ID themselves,
    // and a value other than 0 is kept.
    qrConta->beforePost = [](TDataSet &ds) {
        TField &id = ds.fieldByName(QStringLiteral("ID"));
        if (id.isNull() || id.asInteger() == 0)
            id.setAsInteger(Connection->IdGenerator());
    };

    qrViewConta = new THIBQuery(this);
    qrViewConta->setObjectName(QStringLiteral("qrViewConta"));
    qrViewConta->setHSQL(SqlViewConta);
    qrViewConta->addCalcField(QStringLiteral("Key"), ftString, 20);
    qrViewConta->addCalcField(QStringLiteral("TipoContaAgr"), ftInteger);
    qrViewConta->onCalcFields = [](TDataSet &ds) {
        ds.fieldByName(QStringLiteral("Key")).setAsString(ds.fieldByName(QStringLiteral("ID")).asString());
        ds.fieldByName(QStringLiteral("TipoContaAgr"))
            .setAsInteger(TipoContaAgr(ds.fieldByName(QStringLiteral("SUB_TIPO")).asInteger()));
    };

    qrViewTiposConta = new THIBQuery(this);
    qrViewTiposConta->setObjectName(QStringLiteral("qrViewTiposConta"));
    qrViewTiposConta->setHSQL(SqlViewTiposConta);

    // An in-memory set with no statement behind it. SelMultiConta fills it before its dialog
    // opens, and the user's choice comes back in Usar, 1 for a chosen account and 0 for the
    // others.
    mtbViewSelConta = new TDataSet(this);
    mtbViewSelConta->setObjectName(QStringLiteral("mtbViewSelConta"));
    mtbViewSelConta->addField(QStringLiteral("ID"), ftInteger);
    mtbViewSelConta->addField(QStringLiteral("SUB_TIPO_CONTA"), ftInteger);
    mtbViewSelConta->addField(QStringLiteral("TIPO_CONTA"), ftString, 100);
    mtbViewSelConta->addField(QStringLiteral("NOME"), ftString, 100);
    mtbViewSelConta->addField(QStringLiteral("Usar"), ftInteger);
    mtbViewSelConta->addCalcField(QStringLiteral("TipoContaAgr"), ftInteger);
    mtbViewSelConta->onCalcFields = [](TDataSet &ds) {
        ds.fieldByName(QStringLiteral("TipoContaAgr"))
            .setAsInteger(TipoContaAgr(ds.fieldByName(QStringLiteral("SUB_TIPO_CONTA")).asInteger()));
    };


    // Counts active accounts of subtype 2 while the module is being constructed, so the database
    // connection must be open before that.
    FTemContaCartao = ConsultarValor(SqlTemContaCartao).toInt() > 0;
    ContaData = this;
}

void TContaData::SetDialogos(const TDialogosConta &aDialogos) { g_dialogos = aDialogos; }

const TDialogosConta &TContaData::Dialogos() { return g_dialogos; }

TContaData::~TContaData()
{
    // The global is cleared only when it still points here; a later instance that has taken it
    // over keeps its place.
    if (ContaData == this)
        ContaData = nullptr;
}

// Refills FTotais, the hash from account id to totals that calcularListaConta reads. The usual
// path reads the kept totals and may then fold their rows. If that read raises a database error,
// the grouped pass over LANCAMENTOS takes its place and the method returns before the folding
// step, which concerns the kept table alone. An error in the second pass is not caught here and
// reaches whoever opens the list.
void TContaData::lerTotaisContas()
{
    FTotais.clear();
    QList<QVariantList> linhas;
    try {
        linhas = ConsultarLinhas(TDBTotaisContaData::SqlTotais);
    } catch (const fb::Error &) {
        // A file whose totals could not be made: one pass over the transactions.
        for (const QVariantList &r : ConsultarLinhas(SqlTotaisContas)) {
            // One grouped row can count for two accounts. A transfer of 100 from account 1 to
            // account 2 adds 100 to Despesas of account 1 here, and the received amount to
            // RecTransf0 or RecTransf1 of account 2 below. An account turns up in several groups,
            // one for each counterpart, so the amounts are added up.
            if (!r.value(0).isNull()) {
                TotaisConta &t = FTotais[r.value(0).toInt()];
                t.Receitas += Money::fromDouble(r.value(2).toDouble());
                t.Despesas += Money::fromDouble(r.value(3).toDouble());
                t.DespCartao += Money::fromDouble(r.value(4).toDouble());
            }
            // A movement that is not a transfer normally has no receiving account, and a null must
            // not become an entry for account 0.
            if (!r.value(1).isNull()) {
                TotaisConta &t = FTotais[r.value(1).toInt()];
                t.RecTransf0 += Money::fromDouble(r.value(5).toDouble());
                t.RecTransf1 += Money::fromDouble(r.value(6).toDouble());
            }
        }
        return;
    }
    qint64 linhasTotais = 0;
    for (const QVariantList &r : linhas) {
        // Plain assignment, unlike the pass above, so the statement must return one row per
        // account; a second row would replace the first. The last column is the number of stored
        // rows behind the totals and is summed for the check that follows.
        TotaisConta &t = FTotais[r.value(0).toInt()];
        t.Receitas = Money::fromDouble(r.value(1).toDouble());
        t.Despesas = Money::fromDouble(r.value(2).toDouble());
        t.DespCartao = Money::fromDouble(r.value(3).toDouble());
        t.RecTransf0 = Money::fromDouble(r.value(4).toDouble());
        t.RecTransf1 = Money::fromDouble(r.value(5).toDouble());
        linhasTotais += r.value(6).toLongLong();
    }
    // Rows of transactions that have ended are folded once there are a few per account (a
    // transaction still running keeps its rows, so the next try waits for more).
    const qint64 limite = LinhasPorConta * qint64(linhas.size()) + LinhasSempre;
    // FLinhasTotaisTentadas holds off repeated attempts. With 10 accounts and 60 rows the limit of
    // 50 is passed, folding is tried and the mark becomes 60 + 10 = 70. If the rows could not be
    // folded, the next try waits until there are more than 70.
    if (linhasTotais > limite && linhasTotais > FLinhasTotaisTentadas) {
        FLinhasTotaisTentadas = linhasTotais + qint64(linhas.size());
        TDBTotaisContaData::Consolidar(Connection->Database());
    }
}

// Calculates one row of the account list from FTotais and the row's own columns. An account
// without movements may have no entry in the hash; value() then returns a default one without
// inserting it.
void TContaData::calcularListaConta(TDataSet &ds)
{
    const TotaisConta t = FTotais.value(ds.fieldByName(QStringLiteral("ID")).asInteger());
    ds.fieldByName(QStringLiteral("TOTALRECEITAS")).setAsMoney(t.Receitas);
    ds.fieldByName(QStringLiteral("TOTALRECTRANSF0")).setAsMoney(t.RecTransf0);
    ds.fieldByName(QStringLiteral("TOTALRECTRANSF1")).setAsMoney(t.RecTransf1);
    ds.fieldByName(QStringLiteral("TOTALDESPESAS")).setAsMoney(t.Despesas);
    ds.fieldByName(QStringLiteral("TOTALDESPCARTAO")).setAsMoney(t.DespCartao);
    const int subTipo = ds.fieldByName(QStringLiteral("SUB_TIPO_CONTA")).asInteger();
    const bool cartao = subTipo == stCartaoCredito;
    // Real receipts are incomes plus both kinds of transfers in. With 1000, 200 and 50 received
    // and 400 in expenses, recReal is 1250 and the balance is 850.
    const Money recReal = t.Receitas + t.RecTransf0 + t.RecTransf1;
    const Money saldo = recReal - t.Despesas;
    const QString nome = ds.fieldByName(QStringLiteral("NOME")).asString();
    ds.fieldByName(QStringLiteral("TotalRecReal")).setAsMoney(recReal);
    ds.fieldByName(QStringLiteral("ContaDesc"))
        .setAsString(nome + (cartao ? QStringLiteral(": Faturas e Extrato") : QStringLiteral(": Extrato")));
    // With the setting off, a card's balance is left null instead of 0, and SaldoSomado below
    // tells the two apart through this field. The local saldo is still computed, since the
    // available limit needs it.
    TField &fSaldo = ds.fieldByName(QStringLiteral("Saldo"));
    if (cartao && !FCalculaSaldoCartao)
        fSaldo.clear();
    else
        fSaldo.setAsMoney(saldo);
    int negativo = 0;
    if (cartao) {
        // A card is flagged by what is left of its limit, not by the sign of its balance. A
        // balance of -960 with a limit of 1000 leaves 40, which is under the warning amount of 50,
        // so Negativo is 1; with 50 left it is 0.
        const Money disponivel = saldo + dinheiro(ds, "LIMITE");
        ds.fieldByName(QStringLiteral("LimiteDisp")).setAsString(QStringLiteral("Disponível: ") + disponivel.toDisplay());
        negativo = disponivel < AvisoLimiteCartao ? 1 : 0;
    } else {
        ds.fieldByName(QStringLiteral("LimiteDisp")).setAsString(QString());
        negativo = saldo < Money() ? 1 : 0;
    }
    ds.fieldByName(QStringLiteral("Negativo")).setAsInteger(negativo);
    const TField &somaSaldo = ds.fieldByName(QStringLiteral("SOMA_SALDO"));
    // A null SOMA_SALDO counts as yes, so just an explicit value other than 1 keeps the account
    // out of the sum.
    const bool soma = somaSaldo.isNull() || somaSaldo.asInteger() == 1;
    TField &somado = ds.fieldByName(QStringLiteral("SaldoSomado"));
    // The exclusion is tested first: an excluded account gives 0 even when its balance is hidden,
    // while an included card with a hidden balance gives null.
    if (!soma)
        somado.setAsMoney(Money());
    else if (fSaldo.isNull())
        somado.clear();
    else
        somado.setAsMoney(saldo);
    ds.fieldByName(QStringLiteral("TipoContaAgr")).setAsInteger(TipoContaAgr(subTipo));
}

// ---- lookups and lists

void TContaData::AbrirContaView(bool LargeTbView, bool SemCartao, int anIdContaIgnore)
{
    // An always-true start, so that each option can be appended with " and" and the macro is never
    // left empty.
    QString cond = QStringLiteral("0=0");
    if (SemCartao)
        cond += QStringLiteral(" and tc.sub_tipo <> 2");
    // Any id from 0 up is left out of the view; a negative one means that no account is ignored.
    if (anIdContaIgnore >= 0)
        cond += QStringLiteral(" and ct.id <> %1").arg(anIdContaIgnore);
    qrViewConta->disableControls();
    try {
        qrViewConta->close();
        qrViewConta->MacroByName(QStringLiteral("Condition1")).setAsString(cond);
        qrViewConta->open();
    } catch (...) {
        // disableControls has to be paired on the error path as well, or the controls bound to
        // this view would stay frozen after a failed open.
        qrViewConta->enableControls();
        throw;
    }
    qrViewConta->enableControls();
    // Set after the view has opened, so a failed open leaves the previous flag in place.
    FLargeTbView = LargeTbView;
}

void TContaData::AbrirContaViewSemCartao(bool LargeTbView, int anIdContaIgnore)
{
    AbrirContaView(LargeTbView, true, anIdContaIgnore);
}

void TContaData::AbrirTiposContaView()
{
    qrViewTiposConta->close();
    qrViewTiposConta->open();
}

void TContaData::FecharTiposContaView() { qrViewTiposConta->close(); }

QList<int> TContaData::GetTodasContas(int aMoedaId, bool SemCartao)
{
    QString sql = SqlContasBase;
    QVariantMap p;
    // A negative currency id means no filter on the currency. The parameter is added together with
    // the filter, so the map holds no name that the statement lacks.
    if (aMoedaId >= 0) {
        sql += FiltroMoeda;
        p[QStringLiteral("pMoeda")] = aMoedaId;
    }
    if (SemCartao)
        sql += FiltroSemCartao;
    return listaIds(sql + OrdemContas, p);
}

QList<int> TContaData::GetContasShowProgFx(int aMoedaId)
{
    // Cards are not filtered out here, unlike in the two neighbouring lists, which have a flag for
    // them.
    QString sql = SqlContasBase + FiltroProjecao;
    QVariantMap p;
    if (aMoedaId >= 0) {
        sql += FiltroMoeda;
        p[QStringLiteral("pMoeda")] = aMoedaId;
    }
    return listaIds(sql + OrdemContas, p);
}

QList<int> TContaData::GetContasShowResFin(int aMoedaId, bool comCartao)
{
    QString sql = SqlContasBase + FiltroResFin;
    QVariantMap p;
    if (aMoedaId >= 0) {
        sql += FiltroMoeda;
        p[QStringLiteral("pMoeda")] = aMoedaId;
    }
    // The flag has the opposite sense to SemCartao in GetTodasContas: here false removes the
    // cards.
    if (!comCartao)
        sql += FiltroSemCartao;
    return listaIds(sql + OrdemContas, p);
}

bool TContaData::SelMultiConta(int anMoedaId, QList<int> *aContaList, int aLeft, int aTop, bool alCenter,
                               bool ContasCobranca, bool ExcluirMoeda)
{
    // aContaList works both ways: the ids in it are ticked when the dialog opens, and on
    // confirmation it is replaced by the chosen ids. A null pointer is a caller's error and
    // throws; a cancelled dialog returns false and leaves the list as it was.
    if (!aContaList)
        throw std::invalid_argument("aContaList can not be nil.");
    QString sql = SqlSelMultiConta;
    QVariantMap p;
    if (ContasCobranca)
        sql += FiltroCobranca;
    if (anMoedaId >= 0) {
        // ExcluirMoeda turns the filter round, to the accounts in other currencies. It has no
        // effect when anMoedaId is negative.
        sql += ExcluirMoeda ? FiltroOutraMoeda : FiltroMoeda;
        p[QStringLiteral("pMoeda")] = anMoedaId;
    }
    const QList<QVariantList> rows = ConsultarLinhas(sql + OrdemContas, p);

    mtbViewSelConta->close();
    mtbViewSelConta->open();
    mtbViewSelConta->disableControls();
    for (const QVariantList &r : rows) {
        mtbViewSelConta->append();
        mtbViewSelConta->fieldByName(QStringLiteral("ID")).setValue(r.value(0));
        mtbViewSelConta->fieldByName(QStringLiteral("SUB_TIPO_CONTA")).setValue(r.value(1));
        mtbViewSelConta->fieldByName(QStringLiteral("TIPO_CONTA")).setValue(r.value(2));
        mtbViewSelConta->fieldByName(QStringLiteral("NOME")).setValue(r.value(3));
        mtbViewSelConta->fieldByName(QStringLiteral("Usar")).setAsInteger(aContaList->contains(r.value(0).toInt()) ? 1 : 0);
        mtbViewSelConta->post();
    }
    mtbViewSelConta->enableControls();
    mtbViewSelConta->first();

    if (!g_dialogos.SelMultiConta || g_dialogos.SelMultiConta(aLeft, aTop, alCenter) != 1)
        return false;
    // The list is rebuilt from the rows shown, so an id passed in whose account the filters left
    // out is dropped on confirmation. An empty selection is a valid result and still returns true.
    aContaList->clear();
    // Settles a tick still being edited, so that the loop reads the final values.
    mtbViewSelConta->checkBrowseMode();
    // Reads by row number through valueAt, so the current row of the dataset does not move.
    for (int i = 0; i < mtbViewSelConta->recordCount(); ++i) {
        if (mtbViewSelConta->valueAt(i, mtbViewSelConta->fieldByName(QStringLiteral("Usar")).index()).toInt() == 1)
            aContaList->append(
                mtbViewSelConta->valueAt(i, mtbViewSelConta->fieldByName(QStringLiteral("ID")).index()).toInt());
    }
    return true;
}

// Counts distinct currencies among active accounts shown in lists. SQL's count(distinct) skips
// nulls, so accounts without a currency do not count as a further one.
bool TContaData::TemVariasMoedas() { return ConsultarValor(SqlVariasMoedas).toInt() > 1; }

// ---- one account

std::unique_ptr<TConta> TContaData::FindConta(int anId)
{
    const QList<QVariantList> rows = ConsultarLinhas(SqlFindConta, idParam(anId));
    if (rows.isEmpty())
        return nullptr;
    return TConta::Create(rows.first().value(0).toInt(), rows.first().value(1).toString());
}

// Returns -1 for an unknown account. An existing account without a type returns 0, because the
// null subtype of the left join converts to 0.
int TContaData::ContaSubTipo(int ContaId)
{
    const QList<QVariantList> rows = ConsultarLinhas(SqlContaSubTipo, idParam(ContaId));
    return rows.isEmpty() ? -1 : rows.first().value(1).toInt();
}

int TContaData::TipoContaSubTipo(int TipoId)
{
    const QList<QVariantList> rows = ConsultarLinhas(SqlTipoSubTipo, idParam(TipoId));
    return rows.isEmpty() ? -1 : rows.first().value(1).toInt();
}

// An unknown account gives day 1, but an existing one without a due day gives 0. Callers that
// build a date from the result must allow for that 0.
int TContaData::DiaVencimento(int ContaId)
{
    const QList<QVariantList> rows = ConsultarLinhas(SqlDiaVencimento, idParam(ContaId));
    return rows.isEmpty() ? 1 : rows.first().value(1).toInt();
}

// An unknown account or a null column converts to 0, and so gives false.
bool TContaData::PagarFatProxima(int ContaId) { return ConsultarValor(SqlPagarFatura, idParam(ContaId)).toInt() == 1; }

// Returns the day before the first movement paid from the account: a first movement on 10 March
// gives 9 March. Transfers received do not count, as the query looks at CONTA_ID alone. Without
// movements the result is the first day of the current month.
QDate TContaData::PrimeiroLanc(int ContaId)
{
    const QVariant v = ConsultarValor(SqlPrimeiroLanc, idParam(ContaId));
    // min() over no rows still returns a row, with a null in it, so the value has to be tested
    // rather than the presence of a row.
    if (v.isNull() || !v.toDate().isValid()) {
        const QDate hoje = QDate::currentDate();
        return QDate(hoje.year(), hoje.month(), 1);
    }
    return v.toDate().addDays(-1);
}

// Returns -1 for an id of 0 or less, an unknown account or a null currency. Passed on to the
// account lists above, -1 means no currency filter.
int TContaData::GetContaMoedaID(int aContaID)
{
    if (aContaID <= 0)
        return -1;
    const QVariant v = ConsultarValor(SqlMoedaConta, idParam(aContaID));
    return v.isNull() ? -1 : v.toInt();
}

int TContaData::GetContaDeFatura(int anIdFatura)
{
    if (anIdFatura <= 0)
        return -1;
    const QVariant v = ConsultarValor(SqlContaDeFatura, idParam(anIdFatura));
    return v.isNull() ? -1 : v.toInt();
}

QString TContaData::GetTipoContaDesc(int anId)
{
    const QString nenhum = QStringLiteral("(Nenhum)");
    if (anId <= 0)
        return nenhum;
    const QString d = ConsultarValor(SqlTipoContaDesc, idParam(anId)).toString();
    return d.isEmpty() ? nenhum : d;
}

// The query selects the constant 1, so a valid value means that at least one row exists; its
// content does not matter.
bool TContaData::ContaTemProgramacao(int anId) { return ConsultarValor(SqlTemProgramacao, idParam(anId)).isValid(); }

// The balance at the end of the day Ate: only movements dated after it are taken off the total, so
// those of the day itself are included.
Money TContaData::GetSaldoConta(int anIDConta, const QDate &Ate)
{
    return Money::fromDouble(
        ConsultarValor(SqlSaldoConta, {{QStringLiteral("pId"), anIDConta}, {QStringLiteral("pAte"), Ate}}).toDouble());
}

// Has no filter on type or state, so cards and inactive accounts are in the result too. Reading a
// whole list this way takes one statement instead of one per account.
QHash<int, Money> TContaData::GetSaldosContas(const QDate &Ate)
{
    QHash<int, Money> saldos;
    for (const QVariantList &r : ConsultarLinhas(SqlSaldosContas, {{QStringLiteral("pAte"), Ate}}))
        saldos.insert(r.value(0).toInt(), Money::fromDouble(r.value(1).toDouble()));
    return saldos;
}

// Sums the balances of the given accounts on a date. If the ids are all cards, no row is left, the
// sum is null and the result is 0.
Money TContaData::GetSaldoPorContas(const QList<int> &aContasId, const QDate &Ate)
{
    // An empty list would produce "in ()", which is not valid SQL.
    if (aContasId.isEmpty())
        return Money();
    // The ids are put in as text, because one SQL parameter cannot stand for a list. The
    // replacement works on a copy, so the constant keeps its %IDS marker for the next call.
    return Money::fromDouble(
        ConsultarValor(QString(SqlSaldoPorContas).replace(QStringLiteral("%IDS"), ListaIdsParaSQL(aContasId)),
                       {{QStringLiteral("pAte"), Ate}})
            .toDouble());
}

void TContaData::UpdateRestoreCols(int aContaID) { ExecutarComando(SqlUpdateRestoreCols, idParam(aContaID)); }

// ---- writes

void TContaData::abrirConta(const QString &aCondicao)
{
    // The dataset must be closed before its macro changes, since the macro is part of the
    // statement text. Callers pass one id to load an account, or -1 to get an empty set to append
    // to.
    qrConta->close();
    qrConta->MacroByName(QStringLiteral("Condition1")).setAsString(aCondicao);
    qrConta->open();
}

void TContaData::ReabrirListaContas(int anIdConta)
{
    // A list that no one has opened is left alone. For an open one, the close and open below also
    // run its beforeOpen handler, which reads the totals again.
    if (!qrListConta->active())
        return;
    qrListConta->disableControls();
    try {
        qrListConta->close();
        qrListConta->open();
        if (anIdConta > 0)
            qrListConta->locate(QStringLiteral("ID"), anIdConta);
    } catch (...) {
        qrListConta->enableControls();
        throw;
    }
    qrListConta->enableControls();
}

// Creates an account through two dialogs in turn: one for the opening balance and type, then the
// editor on the appended row. Cancelling either drops the row and returns -1. Otherwise the
// account, the first invoice of a card and the opening balance are stored as one unit and the new
// id is returned. Errors are thrown on after the dataset and the attachments have been cleaned up.
int TContaData::AdicionarConta(const QString &aNome, bool Cartao)
{
    Q_UNUSED(aNome);
    int idConta = 0;
    try {
        abrirConta(QStringLiteral("ct.id = -1"));
        qrConta->append();
        qrConta->fieldByName(QStringLiteral("MOEDA_ID")).setAsInteger(ConfigData->MoedaDefID());
        qrConta->fieldByName(QStringLiteral("INATIVO")).setAsInteger(0);
        qrConta->fieldByName(QStringLiteral("ICON_IMG")).setAsInteger(0);
        qrConta->fieldByName(QStringLiteral("PAGAR_FATURA")).setAsInteger(0);
        qrConta->fieldByName(QStringLiteral("SOMA_SALDO")).setAsInteger(1);
        // The id is taken before the editor opens instead of being left to beforePost, because
        // attachments added there are held under the account's id. The cancel and error paths use
        // the same id to close them.
        idConta = Connection->IdGenerator();
        qrConta->fieldByName(QStringLiteral("ID")).setAsInteger(idConta);

        bool criarSaldo = false;
        Money saldo;
        QDate data;
        // Passed to the first dialog as the account type; -1 means that none is given.
        const int tipo = Cartao ? CategoriaAux->GetIdTipoCartao() : -1;
        if (!g_dialogos.AdicionarConta || g_dialogos.AdicionarConta(criarSaldo, saldo, data, tipo) != 1
            || !g_dialogos.EditarConta || g_dialogos.EditarConta(true) != 1) {
            qrConta->cancel();
            qrConta->cancelUpdates();
            qrConta->close();
            fecharAnexos(idConta);
            return -1;
        }
        EditarDataSet(*qrConta);
        const QDateTime agora = QDateTime::currentDateTime();
        qrConta->fieldByName(QStringLiteral("CRIADO")).setAsDateTime(agora);
        qrConta->fieldByName(QStringLiteral("ATUALIZADO")).setAsDateTime(agora);

        // The account, its first invoice and its opening balance are stored together.
        TransacaoUnica unidade;
        // The account is written first, since the invoice and the opening movement stored next
        // refer to its id.
        GravarDataSets({qrConta, anexosDaConta(*qrConta)});
        const int id = qrConta->fieldByName(QStringLiteral("ID")).asInteger();
        if (TipoContaSubTipo(qrConta->fieldByName(QStringLiteral("TIPOCONTA_ID")).asInteger()) == stCartaoCredito
            && FaturaContaData)
            FaturaContaData->AdicionarFatura(
                id, TFaturaContaData::ProxVencimento(qrConta->fieldByName(QStringLiteral("DIA_VENCIMENTO")).asInteger(),
                                                     qrConta->fieldByName(QStringLiteral("MELHOR_DIA_COMPRA")).asInteger()));
        // The amount is stored without its sign, which picks the movement type instead: 300
        // becomes an income (0) of 300, and -250 an expense (1) of 250. A balance of zero creates
        // no movement.
        if (criarSaldo && !saldo.isZero())
            LancamentoData->AdicionarLancRapido(saldo.abs(), data, SaldoInicial, saldo > Money() ? 0 : 1, id);
        // An exception in any step since the unit was opened skips this call and goes to the catch
        // block.
        unidade.Confirmar();
        qrConta->close();
        fecharAnexos(id);
        return id;
    } catch (...) {
        // If the failure came before an id was generated, idConta is still 0 and there are no
        // attachments under it to close.
        qrConta->cancelUpdates();
        qrConta->close();
        fecharAnexos(idConta);
        throw;
    }
}

// Loads the account, runs the editor on it and stores the result; an unknown id or a cancelled
// dialog ends it without a change. For a card it can also move the due dates of the open invoices,
// within the same unit as the account itself.
void TContaData::EditarConta(int anID)
{
    try {
        abrirConta(QStringLiteral("ct.id = %1").arg(anID));
        if (qrConta->isEmpty()) {
            qrConta->close();
            return;
        }
        // Read before the editor runs, because the field holds the new day afterwards.
        const int diaAntigo = qrConta->fieldByName(QStringLiteral("DIA_VENCIMENTO")).asInteger();
        if (!g_dialogos.EditarConta || g_dialogos.EditarConta(false) != 1) {
            qrConta->cancel();
            qrConta->cancelUpdates();
            qrConta->close();
            fecharAnexos(anID);
            return;
        }
        // A field can be set only while the row is being edited, so the stamp depends on the state
        // in which the editor leaves it.
        if (qrConta->state() == dsEdit)
            qrConta->fieldByName(QStringLiteral("ATUALIZADO")).setAsDateTime(QDateTime::currentDateTime());

        TransacaoUnica unidade;
        const int diaNovo = qrConta->fieldByName(QStringLiteral("DIA_VENCIMENTO")).asInteger();
        // The question is asked only for a card whose day really changed from one set value to
        // another; a day of 0 or null on either side gives no shift to apply. The subtype is
        // looked up from TIPOCONTA_ID because the editor may have changed the type, while the
        // joined SUB_TIPO belongs to the row as loaded.
        if (TipoContaSubTipo(qrConta->fieldByName(QStringLiteral("TIPOCONTA_ID")).asInteger()) == stCartaoCredito
            && diaAntigo > 0 && diaNovo > 0 && diaNovo != diaAntigo
            && ConfirmDialog(QStringLiteral("O dia de vencimento da fatura cartão foi alterado. Quer atualizar o "
                                            "vencimento das faturas abertas?"),
                             QStringLiteral("Esta operação não poderá ser desfeita."),
                             QStringLiteral("Atualizar Agora"), QStringLiteral("Não Atualizar"), false)
                   == kit::mrYes)
            ExecutarComando(SqlMoverVencimentos,
                            {{QStringLiteral("pDias"), diaNovo - diaAntigo}, {QStringLiteral("pId"), anID}});
        GravarDataSets({qrConta, anexosDaConta(*qrConta)});
        unidade.Confirmar();
        qrConta->close();
        fecharAnexos(anID);
    } catch (...) {
        qrConta->cancelUpdates();
        qrConta->close();
        fecharAnexos(anID);
        throw;
    }
    // Reached after a successful save only. The list is read again and put back on the edited
    // account.
    ReabrirListaContas(anID);
}

// Deletes an account after checks that can each end the method with a message: a card's invoices,
// then the movements, then the user's confirmation. The deletion runs as one unit, so a failure in
// a later statement must not leave the earlier ones confirmed.
void TContaData::ExcluirConta(int anID)
{
    abrirConta(QStringLiteral("ct.id = %1").arg(anID));
    if (qrConta->isEmpty()) {
        qrConta->close();
        return;
    }
    // The name and the kind are copied out first, because the dataset is closed before the checks
    // and their messages use them.
    const QString nome = qrConta->fieldByName(QStringLiteral("NOME")).asString();
    const bool cartao = qrConta->fieldByName(QStringLiteral("SUB_TIPO")).asInteger() == stCartaoCredito;
    qrConta->close();

    if (cartao) {
        const QList<QVariantList> fat = ConsultarLinhas(SqlQtdeFaturas, idParam(anID));
        const int qtde = fat.isEmpty() ? 0 : fat.first().value(0).toInt();
        if (qtde > 1) {
            MostrarInformacao(QStringLiteral("A conta ") + aspas(nome) + QStringLiteral(" tem faturas e não ")
                              + QStringLiteral("pode ser excluída."));
            return;
        }
        // AdicionarConta gives a new card its first invoice, so a single invoice without movements
        // must not block the deletion. It goes with the account, through SqlExcluirConta.
        if (qtde == 1
            && ConsultarValor(SqlFaturaTemLanc, {{QStringLiteral("pFatura"), fat.first().value(1)}}).isValid()) {
            MostrarInformacao(QStringLiteral("A conta ") + aspas(nome) + QStringLiteral(" tem fatura com lançamentos e não ")
                              + QStringLiteral("pode ser exluída. Apague os lançamentos da fatura antes de apagar a conta."));
            return;
        }
    }
    // Transfers from other accounts count too: deleting them would change those accounts.
    if (ConsultarValor(cartao ? SqlTransfParaConta : SqlContaTemLanc, idParam(anID)).isValid()) {
        InformationDialog(QStringLiteral("A conta ") + aspas(nome) + QStringLiteral(" tem lançamentos e não ")
                              + QStringLiteral("é permitido excluir."),
                          QString(), QStringLiteral("OK"), QString());
        return;
    }
    // Any answer other than yes, including closing the dialog, leaves the account in place.
    if (ConfirmDialogDefaultClose(QStringLiteral("Tem certeza de que quer apagar a conta ") + aspas(nome)
                                      + QStringLiteral("?"),
                                  QString(), QStringLiteral("&Sim"), QStringLiteral("&Não"), false)
        != kit::mrYes)
        return;
    {
        // The inner block ends the unit before the list is read again below.
        TransacaoUnica unidade;
        for (const QString &sql : SqlExcluirConta)
            ExecutarComando(sql, idParam(anID));
        unidade.Confirmar();
    }
    // There is no row left to return to, and -1 skips the locate.
    ReabrirListaContas(-1);
}

// Creates an account from the given values without dialogs and returns its id. It does not look
// for an existing account of the same name, and it adds no invoice or opening balance, even when
// the type is a card.
int TContaData::AddFastConta(const QString &aNome, int aTipoContaID, Money aLimite, int aDiaVenc, int aDiaFechamento,
                             bool Inativa)
{
    try {
        abrirConta(QStringLiteral("ct.id = -1"));
        qrConta->append();
        qrConta->fieldByName(QStringLiteral("MOEDA_ID")).setAsInteger(ConfigData->MoedaDefID());
        const int id = Connection->IdGenerator();
        qrConta->fieldByName(QStringLiteral("ID")).setAsInteger(id);
        qrConta->fieldByName(QStringLiteral("TIPOCONTA_ID")).setAsInteger(aTipoContaID);
        // A day of 0 or less means not given and leaves the column null; the same goes for the
        // closing day below.
        if (aDiaVenc > 0)
            qrConta->fieldByName(QStringLiteral("DIA_VENCIMENTO")).setAsInteger(aDiaVenc);
        if (aDiaFechamento > 0)
            qrConta->fieldByName(QStringLiteral("MELHOR_DIA_COMPRA")).setAsInteger(aDiaFechamento);
        AtribuirTextoLimitado(qrConta->fieldByName(QStringLiteral("NOME")), aNome);
        qrConta->fieldByName(QStringLiteral("LIMITE")).setAsMoney(aLimite);
        if (Inativa)
            qrConta->fieldByName(QStringLiteral("INATIVO")).setAsInteger(1);
        SetCriadoAtualizado(*qrConta);
        qrConta->post();
        GravarDataSet(*qrConta);
        qrConta->close();
        return id;
    } catch (...) {
        qrConta->cancelUpdates();
        qrConta->close();
        throw;
    }
}

// Finds an account by its exact name or creates it, and returns the id either way. Inactive
// accounts are found too, and of several with the same name the lowest id wins. A new account gets
// no type, so GetSaldoPorContas, which joins TIPOCONTA, leaves it out of its sum until one is set.
int TContaData::ContaByNome(const QString &aNome)
{
    qrConta->close();
    const QVariant existente = ConsultarValor(SqlContaPorNome, {{QStringLiteral("pNome"), aNome}});
    if (existente.isValid())
        return existente.toInt();
    try {
        abrirConta(QStringLiteral("ct.id = -1"));
        qrConta->append();
        AtribuirTextoLimitado(qrConta->fieldByName(QStringLiteral("NOME")), aNome);
        qrConta->fieldByName(QStringLiteral("MOEDA_ID")).setAsInteger(ConfigData->MoedaDefID());
        qrConta->fieldByName(QStringLiteral("INATIVO")).setAsInteger(0);
        SetCriadoAtualizado(*qrConta);
        const int id = Connection->IdGenerator();
        qrConta->fieldByName(QStringLiteral("ID")).setAsInteger(id);
        qrConta->post();
        GravarDataSet(*qrConta);
        qrConta->close();
        return id;
    } catch (...) {
        // Drops the half-made row, so that the next use of the shared dataset does not find it
        // pending; the error then goes on to the caller.
        qrConta->cancelUpdates();
        qrConta->close();
        throw;
    }
}
