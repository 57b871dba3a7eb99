/*
 * Works out account balances at a series of dates and lays them out as rows of a memory table.
 * Carregar reads the accounts, takes the dates from Pontos and the balances from SaldosNosPontos,
 * and writes them date by date. SaldosNosPontos goes back from the all-time totals to the earliest
 * date, then forward again by adding the daily movements. Both of these are static and use no
 * member, so they work without a loaded table.
 */
#include "reports/TSaldoNoTempoDados.h"

#include "data/CondicaoSQL.h"
#include "data/DataSet.h"
#include "data/THIBQuery.h"
#include "data/TransacaoUnica.h"
#include "reports/RelatorioFormatos.h"
#include "reports/RelatoriosSql.h"

#include <QMap>

#include <algorithm>

namespace {

// Inactive accounts drop out here even when the caller lists them, and this order becomes the
// order of the rows within each date.
const QString SqlContas = QStringLiteral(
    "select ct.MOEDA_ID, m.SIGLA MOEDA_SIGLA, ct.TIPOCONTA_ID, tc.DESCRICAO TIPO_CONTA, ct.ID, ct.NOME CONTA_NOME\n"
    "from CONTA ct\n"
    " left join MOEDA m on m.ID = ct.MOEDA_ID\n"
    " left join TIPOCONTA tc on tc.ID = ct.TIPOCONTA_ID\n"
    "where ct.INATIVO = 0 and %Condition1 \n"
    "order by m.SIGLA, tc.DESCRICAO, ct.NOME");

// Each account's balance at the first point is its all-time total from TOTAIS_CONTA (kept
// by the data file, the account list reads the same) less what lies after that point; the
// rows after it, per day, come through the indexes on (CONTA_ID, DATA) and
// (CONTA_TRANSF_ID, DATA), one branch per account and side, and are added as the points
// advance. Incomes, expenses and transfers sent on the paying side, transfers received by
// the one rule on the other; cancelled rows left out, as in the accounts module's balance.
const QString SqlPagador = QStringLiteral(
    "select l.CONTA_ID, l.DATA, sum(iif(l.TIPO = 0, l.VALOR, -l.VALOR)) from LANCAMENTOS l"
    " where l.CONTA_ID = %1 and %2 and l.TIPO in (0, 1, 2) and l.STATUS in (0, 1)"
    " group by l.CONTA_ID, l.DATA");
// A transfer between two chosen accounts is read twice, as a minus in the payer's branch and as a
// plus in this one.
const QString SqlRecebedor = QStringLiteral(
    "select l.CONTA_TRANSF_ID, l.DATA, sum(%2) from LANCAMENTOS l"
    " where l.CONTA_TRANSF_ID = %1 and %3 and l.TIPO = 2 and l.STATUS in (0, 1)"
    " group by l.CONTA_TRANSF_ID, l.DATA");
const QString SqlTotais = QStringLiteral(
    "select CONTA_ID, sum(RECEITAS) + sum(REC_TRANSF0) + sum(REC_TRANSF1) - sum(DESPESAS) from TOTAIS_CONTA"
    " where %1 group by CONTA_ID");

constexpr qint64 MsPorDia = 24LL * 60 * 60 * 1000;

} // namespace

TSaldoNoTempoDados::TSaldoNoTempoDados(QObject *parent) : QObject(parent)
{
    qrContas = new THIBQuery(this);
    qrContas->setObjectName(QStringLiteral("qrContas"));
    qrContas->setHSQL(SqlContas);
    qrContas->MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("0=0"));

    mtbSaldoNoTempo = new TDataSet(this);
    mtbSaldoNoTempo->setObjectName(QStringLiteral("mtbSaldoNoTempo"));
    mtbSaldoNoTempo->addField(QStringLiteral("Moeda_Id"), ftInteger);
    mtbSaldoNoTempo->addField(QStringLiteral("Moeda_Sigla"), ftString, 10);
    mtbSaldoNoTempo->addField(QStringLiteral("TipoConta_Id"), ftInteger);
    mtbSaldoNoTempo->addField(QStringLiteral("Tipo_Conta"), ftString, 100);
    mtbSaldoNoTempo->addField(QStringLiteral("ID"), ftInteger);
    mtbSaldoNoTempo->addField(QStringLiteral("Conta_Nome"), ftString, 100);
    mtbSaldoNoTempo->addField(QStringLiteral("Data"), ftDate);
    mtbSaldoNoTempo->addField(QStringLiteral("SaldoAtual"), ftCurrency);
}

// The time of day of both ends counts towards the number of points, but the points themselves
// start from the date of aDe alone.
QList<QDate> TSaldoNoTempoDados::Pontos(const QDateTime &aDe, const QDateTime &aAte, int anIntervalo)
{
    QList<QDate> r;
    if (!aDe.isValid() || !aAte.isValid())
        return r;
    int n = 0;
    const QDate de = aDe.date();
    switch (anIntervalo) {
    // From 1 May 00:00 to 3 May 23:59:59.999 the span up to one day later is just under 4 days,
    // cut to 3: 1, 2 and 3 May. An end at 3 May 00:00 gives exactly 3 and the same points.
    case isDiario:
        // Whole days from aDe to a day after aAte.
        n = int(aDe.msecsTo(aAte.addDays(1)) / MsPorDia);
        break;
    case isSemanal:
        // A span of 10 days holds one whole week, which with the starting one makes 2 points; 14
        // days make 3.
        n = int(aDe.msecsTo(aAte) / (7 * MsPorDia)) + 1;
        break;
    case isMensal:
        n = RelatorioFormatos::MesesInteiros(aDe, aAte) + 1;
        break;
    case isTrimestral:
        // If MesesInteiros gives 11 there are 4 points; 12 gives 4 as well, because an unfinished
        // quarter is cut off.
        n = (RelatorioFormatos::MesesInteiros(aDe, aAte) + 1) / 3;
        break;
    default:
        break;
    }
    for (int i = 0; i < n; ++i) {
        switch (anIntervalo) {
        case isDiario: r << de.addDays(i); break;
        // The first point can lie before the period: a start on a Wednesday gives the Monday two
        // days earlier.
        case isSemanal: r << RelatorioFormatos::InicioSemana(de.addDays(7 * i)); break;
        // Counted from the start and not from the previous point. addMonths shortens the day where
        // needed (31 January plus one month is the last of February), so no month is skipped.
        case isMensal: r << RelatorioFormatos::FimMes(de.addMonths(i)).date(); break;
        // Reached for isTrimestral alone, since an unknown interval leaves n at 0.
        default: r << RelatorioFormatos::FimMes(de.addMonths(3 * i)).date(); break;
        }
    }
    return r;
}

QHash<int, QList<Money>> TSaldoNoTempoDados::SaldosNosPontos(const QList<int> &aContas, const QList<QDate> &aPontos)
{
    QHash<int, QList<Money>> r;
    // Both lists are needed below: without points there is no first date, and without accounts the
    // joined statement would be empty.
    if (aContas.isEmpty() || aPontos.isEmpty())
        return r;
    // The points in ascending order, each keeping its place in the answer.
    QList<int> ordem(aPontos.size());
    for (int i = 0; i < ordem.size(); ++i)
        ordem[i] = i;
    // Sorts positions instead of dates: the points 31 March, 31 January, 28 February give the
    // order 1, 2, 0.
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) { return aPontos.at(a) < aPontos.at(b); });

    const QDate primeiro = aPontos.at(ordem.constFirst());

    // Holds the all-time totals at first; the loop over the later rows brings them down to the
    // balance at the earliest point.
    QHash<int, Money> saldoInicial;
    for (const QVariantList &l :
         ConsultarLinhas(SqlTotais.arg(CondicaoSQL().Em(QStringLiteral("CONTA_ID"), aContas).Texto())))
        saldoInicial.insert(l.value(0).toInt(), Money::fromDouble(l.value(1).toDouble()));
    const QString posteriores = RelatoriosSql::DepoisDe(QStringLiteral("l.DATA"), primeiro);
    QStringList ramos;
    // Two branches per account, joined by "union all", which keeps repeated rows: an account
    // listed twice would have its movements counted twice, so aContas must hold each one once.
    for (int conta : aContas) {
        ramos << SqlPagador.arg(QString::number(conta), posteriores);
        ramos << SqlRecebedor.arg(QString::number(conta), RelatoriosSql::ValorRecebido(QStringLiteral("l")), posteriores);
    }
    QHash<int, QMap<QDate, Money>> depois;
    for (const QVariantList &l :
         ConsultarLinhas(ramos.join(QStringLiteral("\nunion all\n")))) {
        const Money v = Money::fromDouble(l.value(2).toDouble());
        Money &dia = depois[l.value(0).toInt()][l.value(1).toDate()];
        dia = dia + v;
        // What is added to the day is taken off the start. A total of 500 with +100 on 10 February
        // and -30 on 5 March starts at 430 on 31 January, reaches 530 at the end of February and
        // is back at 500 at the end of March.
        Money &inicio = saldoInicial[l.value(0).toInt()];
        inicio = inicio - v;
    }

    for (int conta : aContas) {
        // An account with no later rows gets an empty map here, and so the same balance at every
        // point.
        const QMap<QDate, Money> &dias = depois[conta];
        QList<Money> saldos(aPontos.size());
        Money acumulado = saldoInicial.value(conta);
        // The iterator lives outside the loop over the points and moves only forward, so each day
        // is added once. This relies on the points being visited in ascending order and on the map
        // being sorted by date.
        auto it = dias.cbegin();
        for (int i : std::as_const(ordem)) {
            for (; it != dias.cend() && it.key() <= aPontos.at(i); ++it)
                acumulado = acumulado + it.value();
            // Stored at the point's original place, so the caller can use its own index.
            saldos[i] = acumulado;
        }
        r.insert(conta, saldos);
    }
    return r;
}

void TSaldoNoTempoDados::Carregar(int aMoedaId, const QList<int> &aContas, const QDateTime &aDe, const QDateTime &aAte,
                                  int anIntervalo, const std::function<void()> &aAvancar)
{
    qrContas->MacroByName(QStringLiteral("Condition1"))
        .setAsString(CondicaoSQL().Igual(QStringLiteral("ct.moeda_ID"), aMoedaId).Em(QStringLiteral("ct.id"), aContas).Texto());
    qrContas->close();
    qrContas->open();
    // Only the memory table is held still; qrContas has already been reopened by now, and a
    // failure there leaves this table untouched.
    mtbSaldoNoTempo->disableControls();
    try {
        mtbSaldoNoTempo->close();
        mtbSaldoNoTempo->open();
        const QList<QDate> pontos = Pontos(aDe, aAte, anIntervalo);
        // The accounts' columns read once; the table's fields found once.
        struct Conta
        {
            int Id;
            QVariantList Valores;
        };
        QList<Conta> contas;
        QList<int> ids;
        // Paired by position with the destination names below: a column added to one list has to
        // be added to the other at the same place.
        const QStringList origem{QStringLiteral("MOEDA_ID"), QStringLiteral("MOEDA_SIGLA"), QStringLiteral("TIPOCONTA_ID"),
                                 QStringLiteral("TIPO_CONTA"), QStringLiteral("ID"), QStringLiteral("CONTA_NOME")};
        for (qrContas->first(); !qrContas->eof(); qrContas->next()) {
            Conta c{qrContas->fieldByName(QStringLiteral("ID")).asInteger(), {}};
            for (const QString &campo : origem)
                c.Valores << qrContas->fieldByName(campo).value();
            ids << c.Id;
            contas << c;
        }
        QList<TField *> destino;
        for (const char *campo : {"Moeda_Id", "Moeda_Sigla", "TipoConta_Id", "Tipo_Conta", "ID", "Conta_Nome"})
            destino << &mtbSaldoNoTempo->fieldByName(QString::fromLatin1(campo));
        TField &data = mtbSaldoNoTempo->fieldByName(QStringLiteral("Data"));
        TField &saldo = mtbSaldoNoTempo->fieldByName(QStringLiteral("SaldoAtual"));
        // Asks for the ids just read and not for aContas, so accounts dropped by the currency or
        // for being inactive are not computed.
        const QHash<int, QList<Money>> saldos = SaldosNosPontos(ids, pontos);
        // The dates are the outer loop, so the rows come grouped by date, with the accounts inside
        // in qrContas order.
        for (int p = 0; p < pontos.size(); ++p) {
            for (const Conta &c : std::as_const(contas)) {
                mtbSaldoNoTempo->append();
                for (int i = 0; i < destino.size(); ++i)
                    destino.at(i)->setValue(c.Valores.at(i));
                data.setAsDate(pontos.at(p));
                saldo.setAsMoney(saldos.value(c.Id).value(p));
                mtbSaldoNoTempo->post();
                // With 4 accounts and 3 points this runs 12 times, and the call after each point
                // makes it 15. An exception thrown by it also passes through the catch that
                // enables the controls.
                if (aAvancar)
                    aAvancar();
            }
            if (aAvancar)
                aAvancar();
        }
    } catch (...) {
        mtbSaldoNoTempo->enableControls();
        throw;
    }
    mtbSaldoNoTempo->enableControls();
}
