#include "reports/TRelPlanContaCompDados.h"

#include "accounts/TCategoriaAux.h"
#include "data/CondicaoSQL.h"
#include "data/DataSet.h"
#include "data/Money.h"
#include "data/THIBQuery.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

const QString FormatoTotal = QStringLiteral("#,#,#,#,#,0.00;(#,#,#,#,#,0.00)");

QString unidades(const QString &aValor)
{
    return QStringLiteral("cast(round(") + aValor + QStringLiteral(" * 10000, 0) as bigint)");
}

const QString SemDivisao = QStringLiteral("not exists (select 1 from LANCAMENTOS_DIV dv where dv.LANCAMENTO_ID = lanc.ID)");
const QString Contas = QStringLiteral(" left join CONTA ct on ct.ID = lanc.CONTA_ID");
const QString Valida = QStringLiteral("lanc.STATUS in (0, 1) and ct.SHOW_RES_FIN = 1");

QString soma(const QString &aValor, const QString &aDe, const QString &aOnde)
{
    return QStringLiteral("coalesce((select sum(") + unidades(aValor) + QStringLiteral(") ") + aDe
        + QStringLiteral(" where ") + Valida + QStringLiteral(" and ") + aOnde + QStringLiteral(" ), 0)");
}

// The six parts for a category expression of the transaction (aCatLanc) and of the split
// line (aCatLinha). A macro's name ends at a blank or a line end.
QString seisPartes(const QString &aCatLanc, const QString &aCatLinha)
{
    const QString deLanc = QStringLiteral("from LANCAMENTOS lanc") + Contas;
    const QString deLancFat = QStringLiteral("from LANCAMENTOS lanc join FATURA_CONTA ft on ft.ID = lanc.FATURA_ID") + Contas;
    const QString deLinha = QStringLiteral("from LANCAMENTOS_DIV ld join LANCAMENTOS lanc on lanc.ID = ld.LANCAMENTO_ID") + Contas;
    const QString deLinhaFat = QStringLiteral("from LANCAMENTOS_DIV ld join LANCAMENTOS lanc on lanc.ID = ld.LANCAMENTO_ID"
                                              " join FATURA_CONTA ft on ft.ID = lanc.FATURA_ID") + Contas;
    const QStringList partes{
        soma(QStringLiteral("lanc.VALOR"), deLanc,
             aCatLanc + QStringLiteral(" and lanc.FATURA_ID is null and ") + SemDivisao + QStringLiteral(" and %DateCondition")),
        soma(QStringLiteral("ld.VALOR"), deLinha,
             aCatLinha + QStringLiteral(" and ld.VALOR > 0 and lanc.FATURA_ID is null and %DateCondition")),
        soma(QStringLiteral("-ld.VALOR"), deLinha,
             aCatLinha + QStringLiteral(" and ld.VALOR < 0 and lanc.FATURA_ID is null and %DateCondition")),
        soma(QStringLiteral("lanc.VALOR"), deLancFat,
             aCatLanc + QStringLiteral(" and ") + SemDivisao + QStringLiteral(" and %VencCondition")),
        soma(QStringLiteral("ld.VALOR"), deLinhaFat, aCatLinha + QStringLiteral(" and ld.VALOR > 0 and %VencCondition")),
        soma(QStringLiteral("-ld.VALOR"), deLinhaFat, aCatLinha + QStringLiteral(" and ld.VALOR < 0 and %VencCondition")),
    };
    return partes.join(QStringLiteral("\n + "));
}

const QString SqlResReceitas = QStringLiteral("select pl.ID, pl.PLANCONTA, pl.TIPO, pl.ROOT, pl.PLANCONTA_ID, ")
    + seisPartes(QStringLiteral("lanc.PLANCONTA_ID = pl.ID"), QStringLiteral("ld.PLANCONTA_ID = pl.ID"))
    + QStringLiteral(" as TOTAL\nfrom PLAN_CONTA pl\nwhere %Condition1 \norder by 6 desc, pl.ID");

// What has no category, of the transactions of the side ("Condition1" on lanc.TIPO).
const QString SqlSemCatTotalLanc = QStringLiteral("select cast('(Sem Categoria)' as varchar(20)) as PLANCONTA, ")
    + seisPartes(QStringLiteral("lanc.PLANCONTA_ID is null and %Condition1 "),
                 QStringLiteral("ld.PLANCONTA_ID is null and %Condition1 "))
    + QStringLiteral(" as TOTAL\nfrom RDB$DATABASE");

THIBQuery *consulta(QObject *aDono, const QString &aNome, const QString &aSql)
{
    auto *q = new THIBQuery(aDono);
    q->setObjectName(aNome);
    q->setHSQL(aSql);
    for (const char *m : {"Condition1", "DateCondition", "VencCondition"})
        q->MacroByName(QString::fromLatin1(m)).setAsString(QStringLiteral("0=0"));
    return q;
}

QString periodo(const QString &aColuna, const TFiltroPlanContaComp &f)
{
    return CondicaoSQL().DataDe(aColuna, f.De).DataAte(aColuna, f.Ate).Texto();
}

} // namespace

TRelPlanContaCompDados::TRelPlanContaCompDados(QObject *parent) : QObject(parent)
{
    qrResReceitas = consulta(this, QStringLiteral("qrResReceitas"), SqlResReceitas);
    qrSemCatTotalLanc = consulta(this, QStringLiteral("qrSemCatTotalLanc"), SqlSemCatTotalLanc);

    mtbResReceitas = new TDataSet(this);
    mtbResReceitas->setObjectName(QStringLiteral("mtbResReceitas"));
    mtbResReceitas->addField(QStringLiteral("ID"), ftInteger).setVisible(false);
    mtbResReceitas->addField(QStringLiteral("PlanConta"), ftString, 300).setDisplayLabel(QStringLiteral("Categoria"));
    mtbResReceitas->addField(QStringLiteral("Total"), ftCurrency).setDisplayFormat(FormatoTotal);
    mtbResReceitas->addField(QStringLiteral("PlanContaChart"), ftString, 100).setVisible(false);
}

QString TRelPlanContaCompDados::CondicaoContas(const TFiltroPlanContaComp &f)
{
    if (!f.Contas)
        return QStringLiteral("( ct.SHOW_PROJ_PROG = 1 )");
    if (f.Contas->isEmpty())
        return QStringLiteral("( lanc.conta_id = -1 )");
    return CondicaoSQL().Em(QStringLiteral("lanc.conta_id"), *f.Contas).Texto();
}

QString TRelPlanContaCompDados::DateCondition(const TFiltroPlanContaComp &f)
{
    return CondicaoContas(f) + QStringLiteral(" and ") + periodo(QStringLiteral("lanc.Data"), f);
}

QString TRelPlanContaCompDados::VencCondition(const TFiltroPlanContaComp &f)
{
    QString t = f.UsarVencFatura ? CondicaoContas(f) + QStringLiteral(" and ") + periodo(QStringLiteral("ft.vencimento"), f)
                                 : DateCondition(f);
    if (f.SoFaturasFechadas)
        t += QStringLiteral(" and  ft.situacao <> 0");
    return t;
}

void TRelPlanContaCompDados::Fechar()
{
    qrResReceitas->close();
    qrSemCatTotalLanc->close();
    mtbResReceitas->close();
}

void TRelPlanContaCompDados::Carregar(const TFiltroPlanContaComp &aFiltro, const std::function<void()> &aAvancar)
{
    struct Linha
    {
        int id;
        QString planConta, chart;
        Money total;
    };
    std::vector<Linha> linhas;
    TDataSet &t = *mtbResReceitas;
    t.disableControls();
    struct Restaurar
    {
        TRelPlanContaCompDados *d;
        ~Restaurar()
        {
            d->qrResReceitas->close();
            d->qrSemCatTotalLanc->close();
            d->mtbResReceitas->enableControls();
        }
    } restaurar{this};

    const QString data = DateCondition(aFiltro), venc = VencCondition(aFiltro);
    for (THIBQuery *q : {qrResReceitas, qrSemCatTotalLanc}) {
        q->MacroByName(QStringLiteral("DateCondition")).setAsString(data);
        q->MacroByName(QStringLiteral("VencCondition")).setAsString(venc);
    }
    qrResReceitas->MacroByName(QStringLiteral("Condition1"))
        .setAsString(CondicaoSQL().Igual(QStringLiteral("pl.TIPO"), aFiltro.Tipo).Texto());
    qrSemCatTotalLanc->MacroByName(QStringLiteral("Condition1"))
        .setAsString(CondicaoSQL().Igual(QStringLiteral("lanc.TIPO"), aFiltro.Tipo).Texto());

    qrResReceitas->close();
    qrResReceitas->open();
    TDataSet &q = *qrResReceitas;
    const TField &fId = q.fieldByName(QStringLiteral("ID"));
    const TField &fNome = q.fieldByName(QStringLiteral("PLANCONTA"));
    const TField &fTotal = q.fieldByName(QStringLiteral("TOTAL"));
    Money outros;
    for (q.first(); !q.eof(); q.next()) {
        const Money total = Money::fromRaw(fTotal.asLargeInt());
        if (total.raw() > 0) {
            if (int(linhas.size()) < aFiltro.Itens) {
                const int id = fId.asInteger();
                const QString caminho = CategoriaAux ? CategoriaAux->GetPlanContaStr(id) : QString();
                linhas.push_back({id, (caminho.isEmpty() ? fNome.asString() : caminho).left(300), fNome.asString().left(100),
                                  total});
            } else {
                outros += total;
            }
        }
        if (aAvancar)
            aAvancar();
    }
    if (outros.raw() > 0)
        linhas.push_back({0, QStringLiteral("(Outros)"), QStringLiteral("(Outros)"), outros});
    qrSemCatTotalLanc->close();
    qrSemCatTotalLanc->open();
    const Money semCat = Money::fromRaw(qrSemCatTotalLanc->fieldByName(QStringLiteral("TOTAL")).asLargeInt());
    if (semCat.raw() > 0)
        linhas.push_back({-1, QStringLiteral("(Sem Categoria)"), QStringLiteral("(Sem Categoria)"), semCat});
    // The table stays in descending order of total: "(Outros)" and "(Sem Categoria)" take their places.
    std::stable_sort(linhas.begin(), linhas.end(), [](const Linha &a, const Linha &b) { return a.total > b.total; });

    t.close();
    t.open();
    for (const Linha &l : linhas) {
        t.append();
        t.fieldByName(QStringLiteral("ID")).setAsInteger(l.id);
        t.fieldByName(QStringLiteral("PlanConta")).setAsString(l.planConta);
        t.fieldByName(QStringLiteral("Total")).setAsMoney(l.total);
        t.fieldByName(QStringLiteral("PlanContaChart")).setAsString(l.chart);
        t.post();
    }
    t.first();
}
