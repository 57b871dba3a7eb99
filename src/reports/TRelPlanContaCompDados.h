#pragma once
// The data of the report "Maiores Receitas e Despesas": the categories of one side
// (receipts or expenses) ranked by their realised total in a period, the largest N one
// per row, the rest summed in "(Outros)" and what has no category in "(Sem Categoria)",
// the table kept in descending order of total. Only accounts marked for the financial
// summary count. A transaction with split lines counts through its lines only (a negative
// line with its sign changed), on an invoice too, so none counts twice.

#include <QDate>
#include <QList>
#include <QObject>

#include <optional>

class TDataSet;
class THIBQuery;

struct TFiltroPlanContaComp
{
    QDate De;
    QDate Ate;
    int Tipo = 0;                      // 0 receipts, 1 expenses
    int Itens = 10;                    // 9999 for "(Todos)"
    std::optional<QList<int>> Contas;  // none: the accounts shown in projections
    bool UsarVencFatura = false;       // invoice entries at their invoice's due date
    bool SoFaturasFechadas = false;    // and only once the invoice has left situation 0
};

class TRelPlanContaCompDados : public QObject
{
    Q_OBJECT
public:
    explicit TRelPlanContaCompDados(QObject *parent = nullptr);

    static constexpr int Todos = 9999;

    // The macros, from ids and dates only.
    static QString CondicaoContas(const TFiltroPlanContaComp &f);
    static QString DateCondition(const TFiltroPlanContaComp &f);
    static QString VencCondition(const TFiltroPlanContaComp &f);

    // Per category meeting "Condition1": ID, PLANCONTA, TIPO, ROOT, PLANCONTA_ID, TOTAL
    // (1/10,000 units), by TOTAL descending.
    THIBQuery *qrResReceitas = nullptr;
    // One row: PLANCONTA "(Sem Categoria)" and TOTAL.
    THIBQuery *qrSemCatTotalLanc = nullptr;
    // ID, PlanConta (the full path), Total, PlanContaChart (the own name), by Total descending.
    TDataSet *mtbResReceitas = nullptr;

    // Rebuilds the table; aAvancar (when set) runs after every row. The table's controls
    // are enabled again and both queries closed in every case.
    void Carregar(const TFiltroPlanContaComp &aFiltro, const std::function<void()> &aAvancar = {});
    void Fechar();
};
