#include "reports/TSaldoNoTempoDados.h"

#include "data/CondicaoSQL.h"
#include "data/DataSet.h"
#include "data/THIBQuery.h"
#include "data/TransacaoUnica.h"
#include "reports/RelatorioFormatos.h"

#include <algorithm>

namespace {

const QString SqlContas = QStringLiteral(
    "select ct.MOEDA_ID, m.SIGLA MOEDA_SIGLA, ct.TIPOCONTA_ID, tc.DESCRICAO TIPO_CONTA, ct.ID, ct.NOME CONTA_NOME\n"
    "from CONTA ct\n"
    " left join MOEDA m on m.ID = ct.MOEDA_ID\n"
    " left join TIPOCONTA tc on tc.ID = ct.TIPOCONTA_ID\n"
    "where ct.INATIVO = 0 and %Condition1 \n"
    "order by m.SIGLA, tc.DESCRICAO, ct.NOME");

// The view the accounts module's balance sums (incomes, transfers received by the one
// rule, expenses and transfers sent; cancelled rows left out), per account and date.
const QString SqlTotaisPorData = QStringLiteral(
    "select v.CONTA_ID, v.DATA, sum(v.TOTAL) from TOTALLANCPORCONTADATA v\n"
    "where %1 and v.DATA <= :pAte\n"
    "group by v.CONTA_ID, v.DATA order by v.CONTA_ID, v.DATA");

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

QList<QDate> TSaldoNoTempoDados::Pontos(const QDateTime &aDe, const QDateTime &aAte, int anIntervalo)
{
    QList<QDate> r;
    if (!aDe.isValid() || !aAte.isValid())
        return r;
    int n = 0;
    const QDate de = aDe.date();
    switch (anIntervalo) {
    case isDiario:
        // Whole days from aDe to a day after aAte.
        n = int(aDe.msecsTo(aAte.addDays(1)) / MsPorDia);
        break;
    case isSemanal:
        n = int(aDe.msecsTo(aAte) / (7 * MsPorDia)) + 1;
        break;
    case isMensal:
        n = RelatorioFormatos::MesesInteiros(aDe, aAte) + 1;
        break;
    case isTrimestral:
        n = (RelatorioFormatos::MesesInteiros(aDe, aAte) + 1) / 3;
        break;
    default:
        break;
    }
    for (int i = 0; i < n; ++i) {
        switch (anIntervalo) {
        case isDiario: r << de.addDays(i); break;
        case isSemanal: r << RelatorioFormatos::InicioSemana(de.addDays(7 * i)); break;
        case isMensal: r << RelatorioFormatos::FimMes(de.addMonths(i)).date(); break;
        default: r << RelatorioFormatos::FimMes(de.addMonths(3 * i)).date(); break;
        }
    }
    return r;
}

QHash<int, QList<Money>> TSaldoNoTempoDados::SaldosNosPontos(const QList<int> &aContas, const QList<QDate> &aPontos)
{
    QHash<int, QList<Money>> r;
    if (aContas.isEmpty() || aPontos.isEmpty())
        return r;
    // The points in ascending order, each keeping its place in the answer.
    QList<int> ordem(aPontos.size());
    for (int i = 0; i < ordem.size(); ++i)
        ordem[i] = i;
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) { return aPontos.at(a) < aPontos.at(b); });
    const QDate ultimo = aPontos.at(ordem.constLast());

    QHash<int, QList<QPair<QDate, Money>>> totais;
    const QList<QVariantList> linhas = ConsultarLinhas(
        SqlTotaisPorData.arg(CondicaoSQL().Em(QStringLiteral("v.CONTA_ID"), aContas).Texto()),
        {{QStringLiteral("pAte"), ultimo}});
    for (const QVariantList &l : linhas)
        totais[l.value(0).toInt()].append({l.value(1).toDate(), Money::fromDouble(l.value(2).toDouble())});

    for (int conta : aContas) {
        const QList<QPair<QDate, Money>> &dias = totais[conta];
        QList<Money> saldos(aPontos.size());
        Money acumulado;
        qsizetype j = 0;
        for (int i : std::as_const(ordem)) {
            while (j < dias.size() && dias.at(j).first <= aPontos.at(i))
                acumulado = acumulado + dias.at(j++).second;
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
    mtbSaldoNoTempo->disableControls();
    try {
        mtbSaldoNoTempo->close();
        mtbSaldoNoTempo->open();
        const QList<QDate> pontos = Pontos(aDe, aAte, anIntervalo);
        QList<int> contas;
        for (qrContas->first(); !qrContas->eof(); qrContas->next())
            contas << qrContas->fieldByName(QStringLiteral("ID")).asInteger();
        const QHash<int, QList<Money>> saldos = SaldosNosPontos(contas, pontos);
        for (int p = 0; p < pontos.size(); ++p) {
            for (qrContas->first(); !qrContas->eof(); qrContas->next()) {
                const int id = qrContas->fieldByName(QStringLiteral("ID")).asInteger();
                mtbSaldoNoTempo->append();
                mtbSaldoNoTempo->fieldByName(QStringLiteral("Moeda_Id")).setValue(qrContas->fieldByName(QStringLiteral("MOEDA_ID")).value());
                mtbSaldoNoTempo->fieldByName(QStringLiteral("Moeda_Sigla")).setValue(qrContas->fieldByName(QStringLiteral("MOEDA_SIGLA")).value());
                mtbSaldoNoTempo->fieldByName(QStringLiteral("TipoConta_Id")).setValue(qrContas->fieldByName(QStringLiteral("TIPOCONTA_ID")).value());
                mtbSaldoNoTempo->fieldByName(QStringLiteral("Tipo_Conta")).setValue(qrContas->fieldByName(QStringLiteral("TIPO_CONTA")).value());
                mtbSaldoNoTempo->fieldByName(QStringLiteral("ID")).setAsInteger(id);
                mtbSaldoNoTempo->fieldByName(QStringLiteral("Conta_Nome")).setValue(qrContas->fieldByName(QStringLiteral("CONTA_NOME")).value());
                mtbSaldoNoTempo->fieldByName(QStringLiteral("Data")).setAsDate(pontos.at(p));
                mtbSaldoNoTempo->fieldByName(QStringLiteral("SaldoAtual")).setAsMoney(saldos.value(id).value(p));
                mtbSaldoNoTempo->post();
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
