#pragma once
// Read-only lookups that many screens share: the chart-of-accounts and cost-centre lists
// for the tree combos, the small catalogues, the cache of full category names, the period
// totals per category and the trees of the two multi-select pickers. It writes nothing
// itself; a missing account type is created through the categories module.

#include "data/DataSet.h"
#include "data/Money.h"
#include "data/THIBQuery.h"
#include "data/TDataSetModel.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The two multi-select pickers, installed by the screen tier (tests install stand-ins):
// the modal result (1 confirmed), anIds then holding the checked ids. An empty optional
// means "no list": every item starts checked. A missing picker counts as cancelled.
struct TDialogosCategoriaAux
{
    std::function<int(std::optional<QList<int>> &anIds, int aLeft, int aTop, bool alCenter)> SelMultiPlanConta;
    std::function<int(std::optional<QList<int>> &anIds, int aLeft, int aTop, bool alCenter)> SelMultiCCusto;
};

class TCategoriaAux : public QObject
{
    Q_OBJECT
public:
    explicit TCategoriaAux(QObject *parent = nullptr);
    ~TCategoriaAux() override;

    // Name cache of the chart of accounts: the names below the root down to the item, ":"
    // between them; a root and an item right under a root have their own name only.
    void PreparePlanContaCache(bool WithInactive);
    void UpdatePlanContaCache(int aPlanContaID);
    void DeletePlanContaCache(int aPlanContaID);
    QString GetPlanContaStr(int PlanContaID) const;
    // The cost centre's full name ("Obra:Material"); empty for 0 or an unknown id. Served
    // from a cache that the categories module refreshes when cost centres change.
    QString GetCCustoStr(int CCustoId);
    void InvalidarCCustoCache() { FCCustoList.reset(); }
    int GetPlanContaTipo(int PlanContaID);
    QList<int> GetPlanContasIds();

    // Period totals per category (income in mdtPlanContaRec, expense in mdtPlanContaDesp).
    void PreparePlanContaTreeRec(const QDate &De, const QDate &Ate);
    void PreparePlanContaTreeDesp(const QDate &De, const QDate &Ate);

    // The picker trees' rows: the active children of an item, of the top level when anIdPai
    // is -1; ID, parent ID and name, and for the chart ROOT and TIPO.
    QList<QVariantList> ItensPlanConta(int anIdPai);
    QList<QVariantList> ItensCCusto(int anIdPai);
    // The pickers at that place; true when confirmed, anIds then holding the checked ids.
    // An empty optional means "no list": every item starts checked.
    bool SelMultiPlanConta(std::optional<QList<int>> &anIds, int aLeft, int aTop, bool alCenter);
    bool SelMultiCCusto(std::optional<QList<int>> &anIds, int aLeft, int aTop, bool alCenter);
    static void SetDialogos(const TDialogosCategoriaAux &aDialogos);
    static const TDialogosCategoriaAux &Dialogos();

    // Currencies.
    Money GetCotacao(int aMoedaId);
    bool GetMoeda(int aMoedaId, QString &Sigla, QString &Nome, Money &Cotacao);
    void AbrirMoedasView(bool ComTodas);
    void FecharMoedasView();

    // Cities, account types, banks, payment types, frequencies.
    QString GetCidade(int anId);
    QString GetCidadeEstado(int anId);
    int FindCidadeByName(const QString &aNome);
    int FindCidadeByCodIBGE(int aCodigo);
    int GetTipoContaID(const QString &aTipoContaDescricao, int aSubTipo);
    int GetIdTipoCartao();
    int GetNumBanco(int aBancoID);
    QString GetTipoPagSigla(int aTipoPagID);
    // Fim is set when the rule's interval is 0; the result is then no date.
    QDate ProximoVencimento(int anId, const QDate &aVencAtual, bool &Fim);

    // Published views and their data sources.
    THIBQuery qrViewPlanConta;
    TIBQuery qrViewCCusto;
    THIBQuery qrViewTipoConta;
    TIBQuery qrViewMoeda;
    TIBQuery qrViewBanco;
    TIBQuery qrViewFrequencias;
    TIBQuery qrViewTipoDoc;
    TIBQuery qrViewTipoPag;
    TIBQuery qrViewCidade;
    TIBQuery qrViewEstado;
    TIBQuery qrViewPais;
    TIBQuery qrViewCategoriaCli;
    TIBQuery qrViewPotencial;
    TIBQuery qrViewSitCredito;
    TIBQuery qrCargo;
    TIBQuery qrViewDRE;
    TIBQuery qrViewMoedaTodos;

    TDataSetModel dsViewPlanConta;
    TDataSetModel dsViewCCusto;
    TDataSetModel dsViewTipoConta;
    TDataSetModel dsViewMoeda;
    TDataSetModel dsViewBanco;
    TDataSetModel dsViewFrequencias;
    TDataSetModel dsViewTipoDoc;
    TDataSetModel dsViewTipoPag;
    TDataSetModel dsViewCidade;
    TDataSetModel dsViewEstado;
    TDataSetModel dsViewPais;
    TDataSetModel dsViewCategoriaCli;
    TDataSetModel dsViewPotencial;
    TDataSetModel dsViewSitCredito;
    TDataSetModel dsCargo;
    TDataSetModel dsViewDre;
    TDataSetModel dsViewMoedaTodos;

    // Period totals.
    TDataSet mdtPlanContaRec;
    TDataSet mdtPlanContaDesp;
    // The chart items the period totals go into.
    THIBQuery qrPlanContaTotalLanc;

private:
    void PreparePlanContaTree(int aTipo, TDataSet &aTabela, const QDate &De, const QDate &Ate);
    void carregarCCustoCache();

    QHash<int, QString> FPlanContaList;
    std::optional<QHash<int, QString>> FCCustoList;
};

// The one global instance (set while a TCategoriaAux exists).
extern TCategoriaAux *CategoriaAux;
