#pragma once
// The data of the report "Receitas e Despesas por Categoria": the chart of accounts down
// and up to twelve month columns across, each cell the category's realised result in that
// column (receipts positive, expenses negative) rolled up along the tree, with the rows
// "(Receitas em Despesas)", "(Despesas em Receitas)", the optional "(Não associado)", a
// total per root, "Resultado Final" and the running "Acumulado".
//
// Every transaction without split lines, and every split line, counts once: on the side
// of its type (a negative line of an expense is a receipt, and the reverse), in its
// category's row when the sides agree and in the cross row of its root when they do not;
// an expense on a card invoice is dated by the invoice's due date when the settings ask.
// The columns follow each other without a gap: column i runs from the start moved on by
// i - 1 months to the day before the start moved on by i months, the last to the end.

#include "data/Money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class TDataSet;
class THIBQuery;

struct TFiltroPlanContaCons
{
    QDate De;
    QDate Ate;
    QList<int> Contas;                     // empty: only transactions without account
    std::optional<QList<int>> PlanContas;  // none: the whole chart
    bool MostrarSaldoAnterior = true;
    bool MostrarNaoAssociados = false;
    bool UsarVencFatura = false;           // card expenses at their invoice's due date
    bool SoFaturasFechadas = false;        // and only once the invoice has left situation 0
};

class TRelPlanContaConsDados : public QObject
{
    Q_OBJECT
public:
    explicit TRelPlanContaConsDados(QObject *parent = nullptr);

    // Special rows' ids and the roots they hang under.
    static constexpr int IdRecEmDesp = -96;
    static constexpr int IdDespEmRec = -95;
    static constexpr int IdNaoAssocRec = -98;
    static constexpr int IdNaoAssocDesp = -97;
    static constexpr int MaxColunas = 12;

    // The period of a button: 0 "Últimos 3 meses", 1 "Últimos 6 meses", 2 "Últimos 12
    // meses" (whole months ending with the previous one), 3 "Ano anterior", 4 "Ano atual";
    // DataAte is the last moment of its day.
    static void Periodo(int aTag, const QDate &aHoje, QDateTime &DataDe, QDateTime &DataAte);
    // The span in days / 30.4375, rounded, kept within 1 to 12.
    static int NumeroColunas(const QDate &aDe, const QDate &aAte);
    // Column i (from 1) of n: its first and last day.
    static QDate InicioColuna(const QDate &aDe, int i);
    static QDate FimColuna(const QDate &aDe, const QDate &aAte, int i, int n);
    // The column (1..n) of a day; 0 when outside the span.
    static int ColunaDoDia(const QDate &aDe, const QDate &aAte, int n, const QDate &aDia);
    // Column i's caption: "mmm" when the span starts in the current year, "mmm/yy" otherwise.
    static QString Legenda(const QDate &aDe, int i, const QDate &aHoje);

    // The macros of one column (dates "yyyy-mm-dd"), built from ids and dates only.
    static QString Condition1(const TFiltroPlanContaCons &f, const QDate &aDe, const QDate &aAte, bool aComCategorias);
    static QString ConditionDiv(const TFiltroPlanContaCons &f, const QDate &aDe, const QDate &aAte, bool aComCategorias);
    static QString ConditionVenc(const TFiltroPlanContaCons &f, const QDate &aDe, const QDate &aAte, bool aComCategorias);
    static QString ConditionDVenc(const TFiltroPlanContaCons &f, const QDate &aDe, const QDate &aAte, bool aComCategorias);

    // Per category (active, meeting "ConditionPC"), one column: ID, TIPO, RECEITA, DESPESA
    // (in 1/10,000 units), Resultado (money, calculated).
    THIBQuery *qrLancPlanConta = nullptr;
    // The same with the sides swapped: receipts of expense categories, expenses of income ones.
    THIBQuery *qrLancPlanContaRD = nullptr;
    // One row: RECEITA and DESPESA of what has no category.
    THIBQuery *qrLancPlanContaNA = nullptr;
    // The three above in one statement over the whole span: CAT (null without category),
    // E (0 receipt, 1 expense), DIA, V (1/10,000 units), summed per category, side and day.
    THIBQuery *qrLancPlanContaMeses = nullptr;

    // One row per line of the report: ID, PlanConta_Id, Tipo, Nivel, TemFilhos,
    // PlanConta_Nome, PlanContaStr (calculated), Data_1..Data_12, Valor_1..Valor_12, Total
    // (calculated), Root (calculated), IsTotal (0 row, 1 root total, 2 "Resultado Final",
    // 3 "Acumulado").
    TDataSet *mtbPCCons = nullptr;

    int Colunas() const { return FColunas; }
    Money SaldoAnterior() const { return FSaldoAnterior; }

    // Rebuilds the memory table. PorColuna runs the three per-category queries once per
    // column (the reference form); otherwise the grouped query runs once. aAvancar (when
    // set) runs after every column and every few rows. The table's controls are enabled
    // again in every case.
    void Carregar(const TFiltroPlanContaCons &aFiltro, bool PorColuna = false,
                  const std::function<void()> &aAvancar = {});
    // Drops every ordinary row whose Total is zero or empty (the root headers too).
    void OcultarZerados();
    void Fechar();

private:
    int FColunas = 1;
    Money FSaldoAnterior;
};
