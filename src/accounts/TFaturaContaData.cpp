/*
 * Keeps the invoices of credit card accounts: it works out their due and closing dates, lists them
 * with totals summed from LANCAMENTOS, creates missing ones, moves them between states and settles
 * payments. The date rules are plain calculations, and the lookups turn their result into a row of
 * FATURA_CONTA by account and due date. Single-invoice writes share qrFatura, a cached dataset
 * that has to be opened, changed, posted and then handed to GravarDataSet. mtbViewFatura holds
 * stored invoices next to merely proposed ones; FaturaParaData adds a proposal and
 * UsarFaturaSugerida stores it once the user agrees. Payments run inside a TransacaoUnica that has
 * to be confirmed before the method returns.
 */
#include "accounts/TFaturaContaData.h"

#include "accounts/TContaData.h"
#include "accounts/TLancamentoData.h"
#include "data/BrFormat.h"
#include "data/DataSet.h"
#include "data/TConnection.h"
#include "data/TransacaoUnica.h"
#include "data/THIBQuery.h"
#include "data/TUpdateSQL.h"
#include "base/znDialogs.h"
#include "schedules/TProgramacaoData.h"

#include <QDateTime>
#include <algorithm>

TFaturaContaData *FaturaContaData = nullptr;

namespace {

// Purchases and debits of an invoice: the card's own expenses and transfers out charged to it.
const QString SubTotalDesp = QStringLiteral(
    "(select coalesce(sum(l.VALOR), 0) from LANCAMENTOS l"
    " where l.STATUS <> 2 and l.TIPO in (1, 2) and (l.FATURA_ID = fc.ID or l.FATURA_TRANSF_ID = fc.ID)"
    " and l.CONTA_ID = fc.CONTA_ID)");
// Credits of an invoice other than its payments; the carried-rest income only where asked.
const QString SubTotalRec = QStringLiteral(
    "(select coalesce(sum(l.VALOR), 0) from LANCAMENTOS l"
    " where l.STATUS <> 2 and l.TIPO in (0, 3) and l.FATURA_ID = fc.ID"
    " and (l.TIPO_ORIGEM <> 1 or l.TIPO_ORIGEM is null)%1)");
// Fills the %1 of SubTotalRec where income marked RES_FATURA must stay out of the credits. The
// coalesce makes a null mark count as unmarked, so ordinary credits are kept.
const QString SemResFatura = QStringLiteral(" and coalesce(l.RES_FATURA, 0) = 0");

const QString SqlListFaturas = QStringLiteral(
    "select fc.ID, fc.CONTA_ID, fc.VENCIMENTO, fc.TOTAL, fc.NUMERO, fc.SITUACAO, fc.OBSERVACOES, fc.CRIADO,"
    " fc.ATUALIZADO, c.MELHOR_DIA_COMPRA,\n %1 TOTALDESP,\n %2 TOTALREC\n"
    "from FATURA_CONTA fc join CONTA c on c.ID = fc.CONTA_ID\n"
    "where %Condition1 \n"
    "order by fc.VENCIMENTO");
const QString SqlFatura = QStringLiteral("select * from FATURA_CONTA where ID = :pId");
// qrFatura is given a pointer to this object, so it has static storage and does not end with the
// constructor. Update and delete find their row by :OLD_ID.
TUpdateSQL UpdFatura(
    QStringLiteral("insert into FATURA_CONTA (ID, CONTA_ID, VENCIMENTO, TOTAL, NUMERO, SITUACAO, OBSERVACOES,"
                   " CRIADO, ATUALIZADO) values (:ID, :CONTA_ID, :VENCIMENTO, :TOTAL, :NUMERO, :SITUACAO,"
                   " :OBSERVACOES, :CRIADO, :ATUALIZADO)"),
    QStringLiteral("update FATURA_CONTA set CONTA_ID = :CONTA_ID, VENCIMENTO = :VENCIMENTO, TOTAL = :TOTAL,"
                   " NUMERO = :NUMERO, SITUACAO = :SITUACAO, OBSERVACOES = :OBSERVACOES, CRIADO = :CRIADO,"
                   " ATUALIZADO = :ATUALIZADO where ID = :OLD_ID"),
    QStringLiteral("delete from FATURA_CONTA where ID = :OLD_ID"));
const QString SqlViewFatura = QStringLiteral(
    "select fc.ID, fc.CONTA_ID, fc.VENCIMENTO, fc.TOTAL, fc.NUMERO, fc.SITUACAO, fc.OBSERVACOES, fc.CRIADO,"
    " fc.ATUALIZADO, 0 NOVA\nfrom FATURA_CONTA fc\nwhere %Condition1 \norder by fc.VENCIMENTO");
// The left joins keep an invoice in the result when its account has no type or bank. TOTALPGTOS is
// zero unless the account has PAGAR_FATURA = 1. It has no condition on l.CONTA_ID, so it also
// finds transfers booked in another account and linked to this invoice.
const QString SqlFaturaPag = QStringLiteral(
    "select fc.ID, fc.CONTA_ID, fc.VENCIMENTO, fc.TOTAL, fc.NUMERO, fc.SITUACAO, fc.OBSERVACOES, fc.CRIADO,"
    " fc.ATUALIZADO, c.NOME CONTA_NOME, c.PAGAR_FATURA CONTA_PAGAR_FATURA, c.CONTAPGTO_ID CONTA_CONTAPGTO_ID,"
    " tc.DESCRICAO TIPOCONTA_NOME, b.NOME BANCO_NOME, c.MELHOR_DIA_COMPRA,\n %1 TOTALDESP,\n %2 TOTALREC,\n"
    " (select coalesce(sum(l.VALOR), 0) from LANCAMENTOS l where l.STATUS <> 2 and l.TIPO = 2"
    " and l.FATURA_ID = fc.ID and (l.TIPO_ORIGEM = 1 or l.TIPO_ORIGEM is null) and c.PAGAR_FATURA = 1) TOTALPGTOS\n"
    "from FATURA_CONTA fc join CONTA c on c.ID = fc.CONTA_ID\n"
    " left join TIPOCONTA tc on tc.ID = c.TIPOCONTA_ID\n left join BANCO b on b.ID = c.BANCO_ID\n"
    "where %Condition1 ");
const QString SqlProxFatura = QStringLiteral(
    "select fc.ID, fc.CONTA_ID, fc.VENCIMENTO, fc.SITUACAO, %1 TOTALDESP, %2 TOTALREC\n"
    "from FATURA_CONTA fc where fc.ID = :pID");
// Takes the open invoice with the earliest due date, which may already be past. Only SITUACAO 0
// qualifies, so this can be a different invoice from the one VencimentoAtual points to.
const QString SqlProxFatAberta = QStringLiteral(
    "select first 1 fc.ID, fc.CONTA_ID, fc.VENCIMENTO, fc.SITUACAO, %1 TOTALDESP, %2 TOTALREC\n"
    "from FATURA_CONTA fc where fc.CONTA_ID = :pContaID and fc.SITUACAO = 0 order by fc.VENCIMENTO");
// The newest due date comes first because UltVencFatura reads just the first row.
const QString SqlLastFatura = QStringLiteral(
    "select ID, VENCIMENTO, SITUACAO from FATURA_CONTA where CONTA_ID = :pContaID order by VENCIMENTO desc");
// Should two invoices share account and due date, the order by ID gives the one with the lowest
// id, so repeated lookups agree on the same invoice.
const QString SqlTemFatura = QStringLiteral(
    "select first 1 ID, SITUACAO from FATURA_CONTA where CONTA_ID = :pContaID and VENCIMENTO = :pVencimento"
    " order by ID");
const QString SqlFindFatura = QStringLiteral("select * from FATURA_CONTA where ID = :pId");
// The shown name is the other account for a transfer out (TIPO 2), else the client, else the free
// text in FAVORECIDO. The iif yields null for other types, which lets the coalesce go on to the
// next candidate. The condition on CONTA_ID leaves out linked entries that were booked in another
// account.
const QString SqlLancFatura = QStringLiteral(
    "select l.ID, l.TIPO, l.STATUS, l.DATA, l.NUMERO, l.DESCRICAO, l.VALOR, l.OBSERVACOES, l.RES_FATURA,\n"
    "  coalesce(iif(l.TIPO = 2, ct.NOME, null), cli.NOME, l.FAVORECIDO) FAVORECIDO_NOME\n"
    "from LANCAMENTOS l\n"
    "  left join CLIENTE cli on cli.ID = l.CLIENTE_ID\n"
    "  left join CONTA ct on ct.ID = l.CONTA_TRANSF_ID\n"
    "where (l.FATURA_ID = :pFatura or l.FATURA_TRANSF_ID = :pFatura) and l.CONTA_ID = :pConta\n"
    "order by l.DATA, l.ID");
// The left join still returns the invoice when its account row is missing. DIA_VENCIMENTO is then
// null and reads as 0, which ProxFatura takes as a card without a due day.
const QString SqlContaDaFatura = QStringLiteral(
    "select fc.CONTA_ID, c.DIA_VENCIMENTO from FATURA_CONTA fc left join CONTA c on c.ID = fc.CONTA_ID"
    " where fc.ID = :pId");

// The %s is filled by a plain text replace in UsarFaturaSugerida, since QString::arg only knows
// numbered places such as %1.
const QString MsgSugerida = QStringLiteral(
    "A Fatura %s, sugerida, não existe. Criar a nova Fatura e associar o  lançametno a ela?");
const QString MsgPagamentoMenor = QStringLiteral(
    "O valor do pagamento está menor que o Total da Fatura. Escolha a seguir o que fazer:");
const QString HistoricoSaldoTransportado = QStringLiteral("<Saldo de fatura transportado para próxima fatura>");

// One set of dialogs for the whole process, whatever instance is in use. Its functions are empty
// until SetDialogos runs, so the payment methods test theirs before calling it.
TDialogosFatura g_dialogos;

// An invalid date gives an empty text, so a row without a due date shows a blank caption.
QString vencimentoStr(const QDate &d, const QString &pattern)
{
    return d.isValid() ? BrFormat::format(d, pattern) : QString();
}

Money dinheiro(const TDataSet &ds, const char *campo)
{
    return ds.fieldByName(QString::fromLatin1(campo)).asMoney();
}

// Calculated fields shared by the invoice lists.
void calcularFatura(TDataSet &ds, const QString &padraoVencimento)
{
    // The target fields are looked up with findField, so a list that lacks one of them skips that
    // calculation. The source columns use fieldByName and are expected in the query of a list that
    // has the matching target.
    const QDate venc = ds.fieldByName(QStringLiteral("VENCIMENTO")).asDate();
    if (TField *f = ds.findField(QStringLiteral("VencimentoStr")))
        f->setAsString(vencimentoStr(venc, padraoVencimento));
    // Without a due date the closing date is left unset; the list calculation then takes the
    // scheduled total as zero.
    if (TField *f = ds.findField(QStringLiteral("Fechamento")); f && venc.isValid())
        f->setAsDate(TFaturaContaData::GetDataFechamento(
            venc, ds.fieldByName(QStringLiteral("MELHOR_DIA_COMPRA")).asInteger()));
    // Net purchases: debits of 500.00 and credits of 50.00 give 450.00. Payments are not
    // subtracted, because SubTotalRec leaves out entries with TIPO_ORIGEM 1.
    if (TField *f = ds.findField(QStringLiteral("TOTALCOMPRAS")))
        f->setAsMoney(dinheiro(ds, "TOTALDESP") - dinheiro(ds, "TOTALREC"));
}

} // namespace

// Builds the datasets and their calculated fields but opens none of them, so no query runs until
// one of the methods asks for it. The datasets are children of this object and go with it.
TFaturaContaData::TFaturaContaData(QObject *parent) : QObject(parent)
{
    qrListFaturas = new THIBQuery(this);
    qrListFaturas->setObjectName(QStringLiteral("qrListFaturas"));
    // SubTotalRec gets its own %1 filled first, and then both sums go in together. QString::arg
    // replaces only numbered places, so %Condition1 survives as the macro that AbrirListaFaturas
    // sets before opening.
    qrListFaturas->setHSQL(SqlListFaturas.arg(SubTotalDesp, SubTotalRec.arg(SemResFatura)));
    qrListFaturas->addField(QStringLiteral("VENCIMENTO"), ftDate).setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    qrListFaturas->addCalcField(QStringLiteral("VencimentoStr"), ftString, 20);
    qrListFaturas->addCalcField(QStringLiteral("Fechamento"), ftDate).setDisplayFormat(QStringLiteral("dd/mm"));
    qrListFaturas->addCalcField(QStringLiteral("TOTALCOMPRAS"), ftFloat)
        .setDisplayFormat(QStringLiteral("#,#,#,#,#0.00"));
    qrListFaturas->addCalcField(QStringLiteral("TotalProg"), ftFloat);
    qrListFaturas->addCalcField(QStringLiteral("TotalFat"), ftFloat);
    qrListFaturas->onCalcFields = [](TDataSet &ds) {
        // This has to run first, because the lines below read the Fechamento and TOTALCOMPRAS it
        // sets. With a closing date of 30 April the scheduled expenses are asked for from 31 March
        // to 30 April. TotalFat is then net purchases plus that amount, or just net purchases when
        // ProgramacaoData is unset.
        calcularFatura(ds, QStringLiteral("MMM/yyyy"));
        // The card's pending scheduled expenses of the 30 days up to the closing date.
        const QDate fechamento = ds.fieldByName(QStringLiteral("Fechamento")).asDate();
        const Money totalProg = ProgramacaoData && fechamento.isValid()
            ? ProgramacaoData->GetTotalProgFat(fechamento.addDays(-30), fechamento,
                                               ds.fieldByName(QStringLiteral("CONTA_ID")).asInteger())
            : Money();
        ds.fieldByName(QStringLiteral("TotalProg")).setAsMoney(totalProg);
        ds.fieldByName(QStringLiteral("TotalFat")).setAsMoney(dinheiro(ds, "TOTALCOMPRAS") + totalProg);
    };

    qrFatura = new TIBQuery(this);
    qrFatura->setObjectName(QStringLiteral("qrFatura"));
    qrFatura->setSQL(SqlFatura);
    qrFatura->setUpdateObject(&UpdFatura);
    // With cached updates a post stays in memory, and GravarDataSet is what sends it to the table.
    // Code that posts to qrFatura has to follow up with that call or leave it knowingly to its
    // caller.
    qrFatura->setCachedUpdates(true);
    qrFatura->onNewRecord = [](TDataSet &ds) { ds.fieldByName(QStringLiteral("SITUACAO")).setAsInteger(sfAberta); };

    qrViewFatura = new THIBQuery(this);
    qrViewFatura->setObjectName(QStringLiteral("qrViewFatura"));
    qrViewFatura->setHSQL(SqlViewFatura);
    qrViewFatura->addCalcField(QStringLiteral("VencimentoStr"), ftString, 20);
    qrViewFatura->onCalcFields = [](TDataSet &ds) {
        ds.fieldByName(QStringLiteral("VencimentoStr"))
            .setAsString(vencimentoStr(ds.fieldByName(QStringLiteral("VENCIMENTO")).asDate(), QStringLiteral("MMM/yyyy")));
    };

    // An in-memory list that can hold invoices not yet in the table. Nova is 1 for such a proposal
    // and 0 for a stored invoice, and a proposal already carries the id it will be stored under.
    mtbViewFatura = new TDataSet(this);
    mtbViewFatura->setObjectName(QStringLiteral("mtbViewFatura"));
    mtbViewFatura->addField(QStringLiteral("ID"), ftInteger);
    mtbViewFatura->addField(QStringLiteral("CONTA_ID"), ftInteger);
    mtbViewFatura->addField(QStringLiteral("VENCIMENTO"), ftDate).setDisplayFormat(QStringLiteral("mmm/yyyy"));
    mtbViewFatura->addField(QStringLiteral("Nova"), ftInteger);
    mtbViewFatura->addField(QStringLiteral("Status"), ftInteger);
    mtbViewFatura->addCalcField(QStringLiteral("VencimentoStr"), ftString, 30);
    mtbViewFatura->onCalcFields = [](TDataSet &ds) {
        QString s = vencimentoStr(ds.fieldByName(QStringLiteral("VENCIMENTO")).asDate(), QStringLiteral("MMM/yyyy"));
        // Marks a proposal in the caption, so the user can tell it from a stored invoice of the
        // same list.
        if (ds.fieldByName(QStringLiteral("Nova")).asInteger() == 1)
            s += QStringLiteral(" (Nova)");
        ds.fieldByName(QStringLiteral("VencimentoStr")).setAsString(s);
    };

    qrFaturaPag = new THIBQuery(this);
    qrFaturaPag->setObjectName(QStringLiteral("qrFaturaPag"));
    qrFaturaPag->setHSQL(SqlFaturaPag.arg(SubTotalDesp, SubTotalRec.arg(SemResFatura)));
    qrFaturaPag->addCalcField(QStringLiteral("VencimentoStr"), ftString, 20);
    qrFaturaPag->addCalcField(QStringLiteral("Fechamento"), ftDate).setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    qrFaturaPag->addCalcField(QStringLiteral("TOTALCOMPRAS"), ftFloat);
    qrFaturaPag->addCalcField(QStringLiteral("TotalCreditos"), ftFloat);
    qrFaturaPag->onCalcFields = [](TDataSet &ds) {
        calcularFatura(ds, QStringLiteral("MMM"));
        // Other credits plus payments: 50.00 and 300.00 give 350.00. TOTALCOMPRAS has already
        // taken off the first part, so subtracting TotalCreditos from it would count those credits
        // twice.
        ds.fieldByName(QStringLiteral("TotalCreditos")).setAsMoney(dinheiro(ds, "TOTALREC") + dinheiro(ds, "TOTALPGTOS"));
    };

    auto totais = [](TDataSet &ds) {
        ds.fieldByName(QStringLiteral("TOTALCOMPRAS")).setAsMoney(dinheiro(ds, "TOTALDESP") - dinheiro(ds, "TOTALREC"));
    };
    qrProxFatura = new TIBQuery(this);
    qrProxFatura->setObjectName(QStringLiteral("qrProxFatura"));
    // No extra condition goes into SubTotalRec here, so income marked RES_FATURA counts as a
    // credit. With debits of 500.00, a credit of 50.00 and marked income of 30.00, this query
    // gives 420.00 where qrListFaturas shows 450.00.
    qrProxFatura->setSQL(SqlProxFatura.arg(SubTotalDesp, SubTotalRec.arg(QString())));
    qrProxFatura->addField(QStringLiteral("VENCIMENTO"), ftDate).setDisplayLabel(QStringLiteral("Prox. fatura"));
    qrProxFatura->fieldByName(QStringLiteral("VENCIMENTO")).setDisplayFormat(QStringLiteral("dd/mmm"));
    qrProxFatura->addCalcField(QStringLiteral("TOTALCOMPRAS"), ftFloat).setDisplayLabel(QStringLiteral("Total"));
    qrProxFatura->onCalcFields = totais;

    qrProxFatAberta = new TIBQuery(this);
    qrProxFatAberta->setObjectName(QStringLiteral("qrProxFatAberta"));
    // This query has no TOTALCOMPRAS field; BuscarValorProxFatAberta subtracts the two sums
    // itself.
    qrProxFatAberta->setSQL(SqlProxFatAberta.arg(SubTotalDesp, SubTotalRec.arg(QString())));

    qrLastFatura = new TIBQuery(this);
    qrLastFatura->setObjectName(QStringLiteral("qrLastFatura"));
    qrLastFatura->setSQL(SqlLastFatura);
    qrTemFatura = new TIBQuery(this);
    qrTemFatura->setObjectName(QStringLiteral("qrTemFatura"));
    qrTemFatura->setSQL(SqlTemFatura);
    qrFindFatura = new TIBQuery(this);
    qrFindFatura->setObjectName(QStringLiteral("qrFindFatura"));
    qrFindFatura->setSQL(SqlFindFatura);

    qrLancFatura = new TIBQuery(this);
    qrLancFatura->setObjectName(QStringLiteral("qrLancFatura"));
    qrLancFatura->setSQL(SqlLancFatura);
    qrLancFatura->addField(QStringLiteral("DATA"), ftDate).setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    qrLancFatura->addCalcField(QStringLiteral("DataMes"), ftString, 30);
    const QString fmtValor = QStringLiteral("#,#,#,#0.00");
    qrLancFatura->addCalcField(QStringLiteral("Receita"), ftFloat).setDisplayFormat(fmtValor);
    qrLancFatura->addCalcField(QStringLiteral("Despesa"), ftFloat).setDisplayFormat(fmtValor);
    qrLancFatura->onCalcFields = [](TDataSet &ds) {
        const QDate data = ds.fieldByName(QStringLiteral("DATA")).asDate();
        // The date is brought to the first of its month, so the text depends on month and year
        // alone and is the same for entries of one month.
        ds.fieldByName(QStringLiteral("DataMes"))
            .setAsString(data.isValid() ? BrFormat::format(QDate(data.year(), data.month(), 1), u"MMMM/yyyy") : QString());
        // Cancelled entries count in neither sum.
        const int tipo = ds.fieldByName(QStringLiteral("TIPO")).asInteger();
        const bool cancelado = ds.fieldByName(QStringLiteral("STATUS")).asInteger() == 2;
        const Money valor = cancelado ? Money() : dinheiro(ds, "VALOR");
        // The amount lands in one column by type: an entry of 80.00 with TIPO 1 gives Receita 0
        // and Despesa 80.00. A cancelled one has had its amount set to zero above and shows 0 in
        // both.
        ds.fieldByName(QStringLiteral("Receita")).setAsMoney(tipo == 0 || tipo == 3 ? valor : Money());
        ds.fieldByName(QStringLiteral("Despesa")).setAsMoney(tipo == 1 || tipo == 2 ? valor : Money());
    };

    // A later instance takes over the global, which is why the destructor clears it only when it
    // still points to the object being destroyed.
    FaturaContaData = this;
}

TFaturaContaData::~TFaturaContaData()
{
    if (FaturaContaData == this)
        FaturaContaData = nullptr;
}

// ---- date rules

QDate TFaturaContaData::DiaNoMes(int anAno, int aMes, int aDia)
{
    // A day below 1 means the last day of the month, and a day past the end is cut to it: 31 in
    // April gives 30 April, and 0 gives 30 April too. The year and month must form a valid date.
    const int ultimo = QDate(anAno, aMes, 1).daysInMonth();
    return QDate(anAno, aMes, aDia < 1 ? ultimo : std::min(aDia, ultimo));
}

// QDate::addMonths cuts the day to a shorter month and does not bring it back: 31 January gives 28
// February in a common year, and from there 28 March. proximoVencimento is the variant that
// restores the due day.
QDate TFaturaContaData::MesSeguinte(const QDate &aData) { return aData.addMonths(1); }

// The closing date is the last closing day on or before the due date. Due 10 March with closing
// day 3 closes on 3 March; due 5 March with closing day 28 closes on 28 February. Equal days close
// on the due date itself. A closing day below 1 means none is set and returns the due date, and an
// invalid due date gives an invalid result.
QDate TFaturaContaData::GetDataFechamento(const QDate &aVenc, int aFec)
{
    if (!aVenc.isValid())
        return {};
    if (aFec < 1)
        return aVenc;
    if (aVenc.day() >= aFec)
        return DiaNoMes(aVenc.year(), aVenc.month(), aFec);
    const QDate anterior = aVenc.addMonths(-1);
    return DiaNoMes(anterior.year(), anterior.month(), aFec);
}

namespace {
// One month on for a card: its due day in the next month, so that a due day of 29 to 31
// comes back after a short month instead of drifting to the 28th.
QDate proximoVencimento(const QDate &aVenc, int aDiaVenc)
{
    // addMonths serves only to find the right month. As it never runs over into the month after,
    // 31 January leads to February, and DiaNoMes then applies the card's own day: from 28 February
    // with due day 31 the result is 31 March.
    const QDate m = aVenc.addMonths(1);
    return TFaturaContaData::DiaNoMes(m.year(), m.month(), aDiaVenc);
}
} // namespace

// Starts from the due date in the month of aHoje and moves on at most once. With due day 10 and
// closing day 3, 2 March gives 10 March, while 3 March, the closing day itself, already gives 10
// April.
QDate TFaturaContaData::ProxVencimento(int Dia, int aFec, const QDate &aHoje)
{
    const QDate venc = DiaNoMes(aHoje.year(), aHoje.month(), Dia);
    return aHoje < GetDataFechamento(venc, aFec) ? venc : proximoVencimento(venc, Dia);
}

// Two separate moves: first past a due date that is over, then past an invoice that has closed.
// With due day 5 and closing day 28, 20 March goes to 5 April, which closes on 28 March and stays.
// On 28 March the second step also applies and the result is 5 May. The order matters, since the
// closing test needs the due date left by the first step.
QDate TFaturaContaData::VencimentoAtual(int aDiaVenc, int aFec, const QDate &aHoje)
{
    QDate venc = DiaNoMes(aHoje.year(), aHoje.month(), aDiaVenc);
    if (aHoje > venc)
        venc = proximoVencimento(venc, aDiaVenc);
    if (aHoje >= GetDataFechamento(venc, aFec))
        venc = proximoVencimento(venc, aDiaVenc);
    return venc;
}

// A purchase on the closing day still belongs to the invoice that closes then, unlike in
// VencimentoAtual, where that day already moves on. With due day 5 and closing day 28, a purchase
// on 28 March falls on 5 April and one on 29 March on 5 May, after two moves.
QDate TFaturaContaData::VencimentoParaData(int aDiaVenc, int aFec, const QDate &aData)
{
    QDate venc = DiaNoMes(aData.year(), aData.month(), aDiaVenc);
    // A purchase after a closing date belongs to a later invoice; when the closing day
    // comes after the due day that can be two months on.
    for (int i = 0; i < 2 && aData > GetDataFechamento(venc, aFec); ++i)
        venc = proximoVencimento(venc, aDiaVenc);
    return venc;
}

// Works without a closing day by keeping at least ten days between the date and the due date. With
// due day 25, 15 March gives 25 March because exactly ten days remain, and 16 March gives 25
// April. Without a due day or a valid date the result is an invalid date.
QDate TFaturaContaData::VencimentoSugerido(int aDiaVenc, const QDate &aData)
{
    if (aDiaVenc < 1 || !aData.isValid())
        return {};
    QDate venc = DiaNoMes(aData.year(), aData.month(), aDiaVenc);
    if (venc < aData)
        venc = proximoVencimento(venc, aDiaVenc);
    if (aData > venc.addDays(-10))
        venc = proximoVencimento(venc, aDiaVenc);
    return venc;
}

QDate TFaturaContaData::MesProposto(const QDate &anUltVenc)
{
    // Only month and year matter to the result: 31 January leads to 1 February.
    const QDate m = anUltVenc.addMonths(1);
    return QDate(m.year(), m.month(), 1);
}

// ---- lists

int TFaturaContaData::QtdeLancamentos(int anIDFatura)
{
    // An entry linked through both columns counts once, because the two conditions are joined by
    // or in a single count. Cancelled entries are included, unlike in the totals.
    return ConsultarValor(QStringLiteral("select count(*) from LANCAMENTOS where FATURA_ID = :pId"
                                         " or FATURA_TRANSF_ID = :pId"),
                          {{QStringLiteral("pId"), anIDFatura}})
        .toInt();
}

void TFaturaContaData::AbrirLancFatura(int anIdConta, int anIDFatura)
{
    qrLancFatura->close();
    qrLancFatura->paramByName(QStringLiteral("pFatura")).setAsInteger(anIDFatura);
    qrLancFatura->paramByName(QStringLiteral("pConta")).setAsInteger(anIdConta);
    qrLancFatura->open();
}

// Status 0 also brings in SITUACAO 2, -1 lists the invoices of the account in whatever state, and
// another value is matched exactly. The condition is set while the query is closed so that the
// next open uses it.
void TFaturaContaData::AbrirListaFaturas(int ContaId, int aStatus)
{
    qrListFaturas->close();
    QString cond = QStringLiteral("fc.CONTA_ID = %1").arg(ContaId);
    if (aStatus == 0)
        cond += QStringLiteral(" and fc.SITUACAO in (0, 2)");
    else if (aStatus != -1)
        cond += QStringLiteral(" and fc.SITUACAO = %1").arg(aStatus);
    qrListFaturas->MacroByName(QStringLiteral("Condition1")).setAsString(cond);
    qrListFaturas->open();
    // Opening the list can write to the database: SelFaturaAtual stores the current invoice when
    // it does not exist yet. It takes the account from the current row of ContaData->qrListConta
    // rather than from ContaId, so both have to be the same account.
    SelFaturaAtual(aStatus);
}

// Runs the same condition again so that new or changed rows appear. The position is not kept;
// SelFaturaAtual and EncerrarFatura locate their row afterwards. Controls are enabled again on
// failure as well, or the bound screens would stay frozen.
void TFaturaContaData::reabrirListaFaturas()
{
    if (!qrListFaturas->active())
        return;
    qrListFaturas->disableControls();
    try {
        qrListFaturas->close();
        qrListFaturas->open();
    } catch (...) {
        qrListFaturas->enableControls();
        throw;
    }
    qrListFaturas->enableControls();
}

void TFaturaContaData::SelFaturaAtual(int aStatus)
{
    if (!ContaData || !ContaData->qrListConta->active() || ContaData->qrListConta->isEmpty()
        || !qrListFaturas->active())
        return;
    TDataSet &conta = *ContaData->qrListConta;
    const int contaId = conta.fieldByName(QStringLiteral("ID")).asInteger();
    const QDate venc = VencimentoAtual(conta.fieldByName(QStringLiteral("DIA_VENCIMENTO")).asInteger(),
                                       conta.fieldByName(QStringLiteral("MELHOR_DIA_COMPRA")).asInteger());
    if (qrListFaturas->locate(QStringLiteral("VENCIMENTO"), venc))
        return;
    // The due date may be absent from the list because the status condition hides that invoice or
    // because it was never stored. Asking the table tells the two apart and prevents a second
    // invoice for the same date.
    int id = BuscarFatura(contaId, venc);
    if (id < 0) {
        id = AdicionarFatura(contaId, venc);
        reabrirListaFaturas();
    }
    // A stored invoice can still be hidden by the status condition. The cursor then goes to the
    // earliest row in the list for status 0 and to the latest one otherwise.
    if (!qrListFaturas->locate(QStringLiteral("ID"), id)) {
        if (aStatus != 0)
            qrListFaturas->last();
        else
            qrListFaturas->first();
    }
}

// Only SITUACAO 0 counts as open here, which is narrower than status 0 in AbrirListaFaturas.
void TFaturaContaData::AbrirFaturaView(int aContaId, bool SomenteAbertas)
{
    qrViewFatura->close();
    QString cond = QStringLiteral("fc.Conta_Id = %1").arg(aContaId);
    if (SomenteAbertas)
        cond += QStringLiteral(" and fc.Situacao = 0");
    qrViewFatura->MacroByName(QStringLiteral("Condition1")).setAsString(cond);
    qrViewFatura->open();
}

// The rows arrive sorted by due date from SqlViewFatura, and FaturaParaData relies on that order
// when it looks for the place of a proposal. It also matches rows by due date alone, so the list
// has to be filled for one account at a time.
void TFaturaContaData::PreencherMtbViewFatura(int aContaId)
{
    AbrirFaturaView(aContaId, false);
    TDataSet &v = *qrViewFatura;
    TDataSet &m = *mtbViewFatura;
    m.close();
    m.open();
    for (v.first(); !v.eof(); v.next()) {
        m.append();
        m.fieldByName(QStringLiteral("ID")).setAsInteger(v.fieldByName(QStringLiteral("ID")).asInteger());
        m.fieldByName(QStringLiteral("CONTA_ID")).setAsInteger(aContaId);
        m.fieldByName(QStringLiteral("VENCIMENTO")).setAsDate(v.fieldByName(QStringLiteral("VENCIMENTO")).asDate());
        m.fieldByName(QStringLiteral("Nova")).setAsInteger(0);
        m.fieldByName(QStringLiteral("Status")).setAsInteger(v.fieldByName(QStringLiteral("SITUACAO")).asInteger());
        m.post();
    }
}

// ---- creating and finding

void TFaturaContaData::abrirFaturaVazia()
{
    // No invoice has the id -1, so the query opens with its columns and no rows, ready for an
    // append.
    qrFatura->close();
    qrFatura->paramByName(QStringLiteral("pId")).setAsInteger(-1);
    qrFatura->open();
}

// Needs qrFatura open, and only posts the row to the cache; the caller decides when it is written.
// CRIADO and ATUALIZADO take the same instant, so they are equal on a new invoice. NUMERO is asked
// for the table, without regard to the account.
void TFaturaContaData::preencherNovaFatura(int anId, int ContaId, const QDate &Vencimento)
{
    const QDateTime agora = QDateTime::currentDateTime();
    qrFatura->append();
    qrFatura->fieldByName(QStringLiteral("SITUACAO")).setAsInteger(sfAberta);
    qrFatura->fieldByName(QStringLiteral("ID")).setAsInteger(anId);
    qrFatura->fieldByName(QStringLiteral("CONTA_ID")).setAsInteger(ContaId);
    qrFatura->fieldByName(QStringLiteral("TOTAL")).setAsFloat(0);
    qrFatura->fieldByName(QStringLiteral("NUMERO"))
        .setAsInteger(Connection->ProximoNumero(QStringLiteral("Fatura_Conta"), QStringLiteral("NUMERO")));
    qrFatura->fieldByName(QStringLiteral("VENCIMENTO")).setAsDate(Vencimento);
    qrFatura->fieldByName(QStringLiteral("CRIADO")).setAsDateTime(agora);
    qrFatura->fieldByName(QStringLiteral("ATUALIZADO")).setAsDateTime(agora);
    qrFatura->post();
}

// Does not check whether the account already has an invoice on that date, so callers run
// BuscarFatura first. qrFatura is closed on success and on failure, and an error goes on to the
// caller after that.
int TFaturaContaData::AdicionarFatura(int ContaId, const QDate &Vencimento)
{
    try {
        abrirFaturaVazia();
        const int id = Connection->IdGenerator();
        preencherNovaFatura(id, ContaId, Vencimento);
        GravarDataSet(*qrFatura);
        qrFatura->close();
        return id;
    } catch (...) {
        qrFatura->close();
        throw;
    }
}

// Unlike AdicionarFatura it leaves qrFatura open, so several invoices can be added in a row. With
// WithCommit false the row is only posted to the cache, and the caller has to pass qrFatura to
// GravarDataSet before closing it.
int TFaturaContaData::AdicionarFaturaRapida(int ContaId, const QDate &Vencimento, bool WithCommit)
{
    if (!qrFatura->active())
        abrirFaturaVazia();
    const int id = Connection->IdGenerator();
    preencherNovaFatura(id, ContaId, Vencimento);
    if (WithCommit)
        GravarDataSet(*qrFatura);
    return id;
}

// Returns -1 when there is no such invoice, and the status is then 0. That value alone does not
// prove an invoice exists, so callers test the id. aStatus may be null.
int TFaturaContaData::BuscarFatura(int ContaId, const QDate &Vencimento, int *aStatus)
{
    qrTemFatura->close();
    qrTemFatura->paramByName(QStringLiteral("pContaID")).setAsInteger(ContaId);
    qrTemFatura->paramByName(QStringLiteral("pVencimento")).setAsDate(Vencimento);
    qrTemFatura->open();
    int id = -1;
    int status = 0;
    if (!qrTemFatura->isEmpty()) {
        id = qrTemFatura->fieldByName(QStringLiteral("ID")).asInteger();
        status = qrTemFatura->fieldByName(QStringLiteral("SITUACAO")).asInteger();
    }
    qrTemFatura->close();
    if (aStatus)
        *aStatus = status;
    return id;
}

// Gives -1 when the starting invoice does not exist, or when the next one is missing and Criar is
// false. From an invoice due 28 February, a card with due day 31 looks for 31 March, while a card
// without a due day looks for 28 March.
int TFaturaContaData::ProxFatura(int idFromFatura, bool Criar)
{
    const QList<QVariantList> rows = ConsultarLinhas(SqlContaDaFatura, {{QStringLiteral("pId"), idFromFatura}});
    if (rows.isEmpty())
        return -1;
    qrFindFatura->close();
    qrFindFatura->paramByName(QStringLiteral("pId")).setAsInteger(idFromFatura);
    qrFindFatura->open();
    const QDate venc = qrFindFatura->fieldByName(QStringLiteral("VENCIMENTO")).asDate();
    qrFindFatura->close();
    const int contaId = rows.first().value(0).toInt();
    const int diaVenc = rows.first().value(1).toInt();
    // The card's due day keeps its invoices on one day a month; without one, the same day.
    const QDate proximo = diaVenc > 0 ? proximoVencimento(venc, diaVenc) : MesSeguinte(venc);
    int id = BuscarFatura(contaId, proximo);
    if (id < 0 && Criar)
        id = AdicionarFatura(contaId, proximo);
    return id;
}

// A card without invoices answers with today's date, so the caller still has a date to count from,
// for example through MesProposto.
QDate TFaturaContaData::UltVencFatura(int ContaId)
{
    qrLastFatura->close();
    qrLastFatura->paramByName(QStringLiteral("pContaID")).setAsInteger(ContaId);
    qrLastFatura->open();
    const QDate d = qrLastFatura->isEmpty() ? QDate::currentDate()
                                            : qrLastFatura->fieldByName(QStringLiteral("VENCIMENTO")).asDate();
    qrLastFatura->close();
    return d;
}

// Returns a stored invoice where one exists and otherwise a proposal in mtbViewFatura. The id of a
// proposal is not in FATURA_CONTA yet, so an entry that uses it has to go through
// UsarFaturaSugerida.
int TFaturaContaData::FaturaParaData(int anIdConta, int aDiaFechamento, int aDiaVenc, const QDate &aData,
                                     int *aStatus)
{
    const QDate venc = VencimentoParaData(aDiaVenc, aDiaFechamento, aData);
    int status = 0;
    int id = BuscarFatura(anIdConta, venc, &status);
    if (id < 0) {
        if (!mtbViewFatura->active())
            mtbViewFatura->open();
        // A proposal already made for this due date is used again, so several entries of one month
        // share one id instead of each reserving their own. The search looks at the date only and
        // expects the list to belong to anIdConta.
        if (!mtbViewFatura->locate(QStringLiteral("VENCIMENTO"), venc)) {
            // Kept in due-date order: the new row goes before the first later one.
            mtbViewFatura->first();
            while (!mtbViewFatura->eof()
                   && mtbViewFatura->fieldByName(QStringLiteral("VENCIMENTO")).asDate() < venc)
                mtbViewFatura->next();
            if (mtbViewFatura->eof())
                mtbViewFatura->append();
            else
                mtbViewFatura->insert();
            mtbViewFatura->fieldByName(QStringLiteral("ID")).setAsInteger(Connection->IdGenerator());
            mtbViewFatura->fieldByName(QStringLiteral("CONTA_ID")).setAsInteger(anIdConta);
            mtbViewFatura->fieldByName(QStringLiteral("VENCIMENTO")).setAsDate(venc);
            mtbViewFatura->fieldByName(QStringLiteral("Nova")).setAsInteger(1);
            mtbViewFatura->fieldByName(QStringLiteral("Status")).setAsInteger(sfAberta);
            mtbViewFatura->post();
        }
        // The current row is now either the one found or the one just posted, so both cases read
        // status and id from the same place.
        status = mtbViewFatura->fieldByName(QStringLiteral("Status")).asInteger();
        id = mtbViewFatura->fieldByName(QStringLiteral("ID")).asInteger();
    }
    if (aStatus)
        *aStatus = status;
    return id;
}

// Settles the proposal behind an entry before the entry relies on it. True means the invoice is
// stored or none is needed; false means the user declined or the id is known neither to the list
// nor to the table.
bool TFaturaContaData::UsarFaturaSugerida(int aFaturaSelId, TDataSet &aDataSet)
{
    if (!qrFatura->active())
        abrirFaturaVazia();
    // When the caller is already editing the entry, only the field is set and the post is left to
    // the caller. Otherwise the change is opened and posted here, so the entry ends in the state
    // it came in.
    auto escreverFatura = [&aDataSet](int anId) {
        const bool editando = aDataSet.state() == dsEdit || aDataSet.state() == dsInsert;
        if (!editando)
            aDataSet.edit();
        aDataSet.fieldByName(QStringLiteral("FATURA_ID")).setAsInteger(anId);
        if (!editando)
            aDataSet.post();
    };
    // An entry without an invoice, or with one already stored, has nothing to confirm.
    const bool naLista = mtbViewFatura->active() && mtbViewFatura->locate(QStringLiteral("ID"), aFaturaSelId);
    if (!naLista)
        return aFaturaSelId <= 0
               || ConsultarValor(SqlFindFatura, {{QStringLiteral("pId"), aFaturaSelId}}).isValid();
    // Only proposals need the question; a stored invoice passes straight through.
    if (mtbViewFatura->fieldByName(QStringLiteral("Nova")).asInteger() != 1)
        return true;

    mtbViewFatura->disableControls();
    try {
        const QString venc = mtbViewFatura->fieldByName(QStringLiteral("VencimentoStr")).asString();
        const int resposta = ConfirmDialog(QString(MsgSugerida).replace(QStringLiteral("%s"), venc), QString(),
                                           QStringLiteral("&Sim"), QStringLiteral("&Não"), false);
        if (resposta != kit::mrYes) {
            escreverFatura(aFaturaSelId);
            // This return skips the enableControls at the end, so the disableControls above is
            // balanced here.
            mtbViewFatura->enableControls();
            return false;
        }
        const int contaId = mtbViewFatura->fieldByName(QStringLiteral("CONTA_ID")).asInteger();
        const QDate vencimento = mtbViewFatura->fieldByName(QStringLiteral("VENCIMENTO")).asDate();
        // Stored meanwhile: the entry takes the stored invoice instead of a second one.
        const int existente = BuscarFatura(contaId, vencimento);
        if (existente >= 0) {
            escreverFatura(existente);
        } else {
            const QDateTime agora = QDateTime::currentDateTime();
            // The row is stored under the id that FaturaParaData reserved. An entry that already
            // carries this id therefore becomes valid without being changed, which is why
            // escreverFatura is not called in this branch.
            qrFatura->append();
            qrFatura->fieldByName(QStringLiteral("ID")).setAsInteger(aFaturaSelId);
            qrFatura->fieldByName(QStringLiteral("VENCIMENTO")).setAsDate(vencimento);
            qrFatura->fieldByName(QStringLiteral("SITUACAO")).setAsInteger(sfAberta);
            qrFatura->fieldByName(QStringLiteral("CONTA_ID")).setAsInteger(contaId);
            qrFatura->fieldByName(QStringLiteral("CRIADO")).setAsDateTime(agora);
            qrFatura->fieldByName(QStringLiteral("ATUALIZADO")).setAsDateTime(agora);
            qrFatura->post();
            GravarDataSet(*qrFatura);
            reabrirListaFaturas();
        }
        // With Nova back to 0 the next entry on this invoice is accepted without a question, and
        // the caption loses its "(Nova)".
        mtbViewFatura->edit();
        mtbViewFatura->fieldByName(QStringLiteral("Nova")).setAsInteger(0);
        mtbViewFatura->post();
    } catch (...) {
        mtbViewFatura->enableControls();
        throw;
    }
    mtbViewFatura->enableControls();
    return true;
}

// False does not mean failure: it says the invoice did not exist and has just been created.
// IDFatura holds a usable id either way.
bool TFaturaContaData::TemFaturaComData(int aContaID, const QDate &aDataVencimento, int &IDFatura)
{
    IDFatura = BuscarFatura(aContaID, aDataVencimento);
    if (IDFatura >= 0)
        return true;
    IDFatura = AdicionarFatura(aContaID, aDataVencimento);
    return false;
}

// Creates the current invoice when it is missing, so asking for the amount can write to the
// database. The value comes from qrProxFatura, which counts income marked RES_FATURA as a credit,
// and it is negative when credits exceed debits.
void TFaturaContaData::BuscarValorProxFatura(int anIdConta, int aDiaVenc, int aMelhorDia, QDate &Vencimento,
                                             Money &Valor, const QDate &aHoje)
{
    const QDate venc = VencimentoAtual(aDiaVenc, aMelhorDia, aHoje);
    int id = BuscarFatura(anIdConta, venc);
    if (id < 0)
        id = AdicionarFatura(anIdConta, venc);
    qrProxFatura->close();
    qrProxFatura->paramByName(QStringLiteral("pID")).setAsInteger(id);
    qrProxFatura->open();
    Vencimento = qrProxFatura->fieldByName(QStringLiteral("VENCIMENTO")).asDate();
    Valor = qrProxFatura->fieldByName(QStringLiteral("TOTALCOMPRAS")).asMoney();
    qrProxFatura->close();
}

// Creates nothing. Without an open invoice Vencimento and Valor are left as they were, so the
// caller has to give them starting values.
void TFaturaContaData::BuscarValorProxFatAberta(int anIdConta, QDate &Vencimento, Money &Valor)
{
    qrProxFatAberta->close();
    qrProxFatAberta->paramByName(QStringLiteral("pContaID")).setAsInteger(anIdConta);
    qrProxFatAberta->open();
    if (!qrProxFatAberta->isEmpty()) {
        Vencimento = qrProxFatAberta->fieldByName(QStringLiteral("VENCIMENTO")).asDate();
        Valor = dinheiro(*qrProxFatAberta, "TOTALDESP") - dinheiro(*qrProxFatAberta, "TOTALREC");
    }
    qrProxFatAberta->close();
}

// ---- states

bool TFaturaContaData::mudarSituacao(int anIDFatura, int aNovaSituacao)
{
    // Writes the new state whatever the old one was; which steps are allowed is decided by the
    // callers. A missing invoice gives false without a write. qrFatura is closed on each way out,
    // since the other methods share it.
    try {
        qrFatura->close();
        qrFatura->paramByName(QStringLiteral("pId")).setAsInteger(anIDFatura);
        qrFatura->open();
        if (qrFatura->isEmpty()) {
            qrFatura->close();
            return false;
        }
        qrFatura->edit();
        qrFatura->fieldByName(QStringLiteral("SITUACAO")).setAsInteger(aNovaSituacao);
        qrFatura->fieldByName(QStringLiteral("ATUALIZADO")).setAsDateTime(QDateTime::currentDateTime());
        qrFatura->post();
        GravarDataSet(*qrFatura);
        qrFatura->close();
        return true;
    } catch (...) {
        qrFatura->close();
        throw;
    }
}

// Goes back one step at a time: a paid invoice becomes closed and needs a second call to become
// open. Another status changes nothing and gives false, though the question has been asked by
// then. aStatus comes from the caller and is not checked against the table.
bool TFaturaContaData::AbrirFatura(int anIDFatura, int aStatus)
{
    if (ConfirmDialogDefaultClose(QStringLiteral("Tem certeza que quer Abrir novamente a Fatura selecionada?"),
                                  QString(), QStringLiteral("&Sim"), QStringLiteral("&Não"), false)
        != kit::mrYes)
        return false;
    if (aStatus == sfFechada)
        return mudarSituacao(anIDFatura, sfAberta);
    if (aStatus == sfPaga)
        return mudarSituacao(anIDFatura, sfFechada);
    return false;
}

// The forward steps: open becomes closed, and partly paid becomes paid. A status outside these two
// gives false after the question.
bool TFaturaContaData::FecharFatura(int anIDFatura, int aStatus)
{
    if (ConfirmDialogDefaultClose(QStringLiteral("Tem certeza que quer Fechar a Fatura selecionada?"), QString(),
                                  QStringLiteral("Fechar Fatura"), QStringLiteral("&Não"), false)
        != kit::mrYes)
        return false;
    if (aStatus == sfAberta)
        return mudarSituacao(anIDFatura, sfFechada);
    if (aStatus == sfPagaParcial)
        return mudarSituacao(anIDFatura, sfPaga);
    return false;
}

// Marks the invoice paid from whatever state it is in, without the single steps of FecharFatura
// and without recording a payment.
bool TFaturaContaData::EncerrarFatura(int anIDFatura)
{
    if (ConfirmDialogDefaultClose(QStringLiteral("Tem certeza que quer Encerrar a Fatura selecionada?"), QString(),
                                  QStringLiteral("&Sim"), QStringLiteral("&Não"), false)
        != kit::mrYes)
        return false;
    const bool feito = mudarSituacao(anIDFatura, sfPaga);
    if (qrListFaturas->active()) {
        reabrirListaFaturas();
        // The reload loses the position. If the list is limited to open invoices, the one just
        // settled is no longer in it and this search finds nothing.
        qrListFaturas->locate(QStringLiteral("ID"), anIDFatura);
    }
    return feito;
}

// An invoice that is already gone counts as deleted and gives true without a question. False comes
// back only when the user declines, and a database error is thrown on.
bool TFaturaContaData::ExcluirFatura(int FaturaId, bool Confirmar)
{
    try {
        qrFatura->close();
        qrFatura->paramByName(QStringLiteral("pId")).setAsInteger(FaturaId);
        qrFatura->open();
        if (qrFatura->isEmpty()) {
            qrFatura->close();
            return true;
        }
        if (Confirmar) {
            const QString venc = vencimentoStr(qrFatura->fieldByName(QStringLiteral("VENCIMENTO")).asDate(),
                                               QStringLiteral("MMM/yyyy"));
            if (ConfirmDialogDefaultClose(QStringLiteral("Tem certeza que deseja apagar a fatura ") + venc
                                              + QStringLiteral("?"),
                                          QString(), QStringLiteral("&Sim"), QStringLiteral("&Não"), false)
                != kit::mrYes) {
                qrFatura->close();
                return false;
            }
        }
        qrFatura->deleteRecord();
        GravarDataSet(*qrFatura);
        qrFatura->close();
        return true;
    } catch (...) {
        // Drops the pending delete from the cache, so that it cannot go out with a later write of
        // qrFatura.
        qrFatura->cancelUpdates();
        qrFatura->close();
        throw;
    }
}

// ---- payment

void TFaturaContaData::SetDialogos(const TDialogosFatura &aDialogos) { g_dialogos = aDialogos; }

const TDialogosFatura &TFaturaContaData::Dialogos() { return g_dialogos; }

bool TFaturaContaData::PagarFatura(int anIDFatura, bool Consulta, bool ComProj, Money TotalProg)
{
    if (!g_dialogos.VerFatura)
        return false;
    // The payment transfer, the carried rest and the new state land together or not at all.
    TransacaoUnica unidade;
    TPagamentoFatura pagamento;
    // The dialog fills pagamento, which ConcluirPagamento then uses to choose the final state. Any
    // result other than mrOk ends the payment here.
    if (g_dialogos.VerFatura(anIDFatura, pagamento, !Consulta, ComProj, TotalProg) != kit::mrOk) {
        // Nothing of a payment was written; a next invoice the dialog created stays.
        unidade.Confirmar();
        return false;
    }
    // If this throws, the Confirmar below is not reached, so the payment is not kept without its
    // matching invoice state.
    ConcluirPagamento(anIDFatura, pagamento);
    unidade.Confirmar();
    return true;
}

// Opens its own unit, so it also works when called outside PagarFatura. Inside it, the carried
// rest and the new state belong together.
void TFaturaContaData::ConcluirPagamento(int anIDFatura, const TPagamentoFatura &aPagamento)
{
    TransacaoUnica unidade;
    const QList<QVariantList> rows = ConsultarLinhas(SqlContaDaFatura, {{QStringLiteral("pId"), anIDFatura}});
    const int contaId = rows.isEmpty() ? -1 : rows.first().value(0).toInt();

    int situacao = sfPaga;
    bool transportar = false;
    Money diferenca;
    // A shortfall of up to 1.00 counts as paid in full. For an invoice of 500.00, paying 499.00
    // settles it without a question, while 498.99 leaves 1.01 and asks. Paying more than the total
    // also settles it.
    if (aPagamento.ValorPago < aPagamento.ValorFatura - Money::fromInt(1)) {
        diferenca = aPagamento.ValorFatura - aPagamento.ValorPago;
        const int resposta = ConfirmDialogOption(
            MsgPagamentoMenor, QString(), QStringLiteral("Fechar a Fatura"), QStringLiteral("Manter a Fatura Aberta"),
            QStringLiteral("Transportar saldo de ") + diferenca.toString(2)
                + QStringLiteral(" para a próxima fatura."));
        // Two decisions come out of one answer. mrYes settles the invoice, mrRetry settles it and
        // carries the rest, mrYesToAll leaves it partly paid and carries the rest. Any other
        // answer leaves it partly paid and carries nothing.
        situacao = (resposta == kit::mrYes || resposta == kit::mrRetry) ? sfPaga : sfPagaParcial;
        transportar = resposta == kit::mrRetry || resposta == kit::mrYesToAll;
    }
    if (transportar) {
        // The due date is read from the stored invoice because the payment data used here has only
        // the payment date and amounts. If 300.00 of 500.00 was paid, the amount carried is
        // 200.00.
        qrFindFatura->close();
        qrFindFatura->paramByName(QStringLiteral("pId")).setAsInteger(anIDFatura);
        qrFindFatura->open();
        const QDate venc = qrFindFatura->fieldByName(QStringLiteral("VENCIMENTO")).asDate();
        qrFindFatura->close();
        LancamentoData->AdicionarSaldoFatura(diferenca, aPagamento.Data, HistoricoSaldoTransportado, contaId, anIDFatura, venc);
    }
    mudarSituacao(anIDFatura, situacao);
    unidade.Confirmar();
}

// Returns the entry id set by the dialog, or -1 when there is no dialog or it was cancelled. This
// method does not call ConcluirPagamento itself; the payment data goes back through aPagamento,
// which may be null.
int TFaturaContaData::AssociarPagarFatTransf(int aFaturaId, int aContaPgtoId, const QDate &aData, Money aValor,
                                             const QString &aNumero, const QString &aDescricao, const QString &anObs,
                                             TPagamentoFatura *aPagamento)
{
    if (!g_dialogos.AssociarPagFatura)
        return -1;
    TransacaoUnica unidade;
    int lancId = -1;
    TPagamentoFatura pagamento;
    if (g_dialogos.AssociarPagFatura(aFaturaId, aContaPgtoId, aData, aValor, aNumero, aDescricao, anObs, lancId,
                                     pagamento)
        != kit::mrOk) {
        // Confirmed on a cancel too, as in PagarFatura, so that an invoice the dialog has stored
        // meanwhile remains.
        unidade.Confirmar();
        return -1;
    }
    if (aPagamento)
        *aPagamento = pagamento;
    unidade.Confirmar();
    return lancId;
}

// Missing ids and amounts of zero or less are refused before anything is written. The state of the
// invoice is not changed here.
bool TFaturaContaData::PagarFaturaTransf(int anIdConta, int anIDFatura, int anIdContaPgto, const QDate &aVencimento,
                                         Money aValor, bool PagarProxima)
{
    // A payment without a dialog: the transfer from the paying account into the card,
    // credited to the invoice or to the next one.
    if (anIdConta <= 0 || anIDFatura <= 0 || anIdContaPgto <= 0 || aValor <= Money())
        return false;
    TransacaoUnica unidade;
    // With PagarProxima the credit goes to the following invoice, which is created if needed:
    // paying one due 10 March credits the one due 10 April. anIDFatura is still passed on as the
    // invoice the payment is for.
    const int creditada = PagarProxima ? ProxFatura(anIDFatura, true) : anIDFatura;
    // A negative result leaves without Confirmar, so a following invoice created just above is not
    // confirmed either. aVencimento serves both as the date passed for the transfer and in its
    // description.
    if (LancamentoData->NovaTransfFatura(anIdContaPgto, anIdConta, creditada, anIDFatura, aVencimento, aValor,
                                         QStringLiteral("Pagamento fatura ") + BrFormat::formatDate(aVencimento),
                                         QString(), QString(), -1)
        < 0)
        return false;
    unidade.Confirmar();
    return true;
}
