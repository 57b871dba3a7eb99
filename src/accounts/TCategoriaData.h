#pragma once
// The categories data module: the chart of accounts (PLAN_CONTA) and the cost centres
// (CENTRO_CUSTO) with their editors, quick adds, object readers and find-or-create
// routines; the small catalogues with the rule that keeps a row in use from being deleted;
// the cache of frequency objects; the confirmation of a currency quote.

#include "data/Money.h"
#include "data/TIBQuery.h"
#include "data/TUpdateSQL.h"
#include "data/TznRelationItem.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TCentroDeCusto;
class TFrequencia;
class TPlanoDeConta;

// The item editors and the quote dialog, installed by the screen tier (tests install
// stand-ins). Each edits the current row of its dataset (qrPlanConta, qrCCusto,
// qrFrequencia) and returns the modal result (1 saved); a missing one counts as cancelled.
struct TDialogosCategoria
{
    std::function<int(bool Novo)> ShowPlanConta;
    std::function<int(bool Novo)> ShowCCusto;
    std::function<int(bool Novo)> ShowFrequencia;
    std::function<int(int aMoedaId, const QString &aTituloMov, bool &AtualizarMoeda, Money &Cotacao)> LerCotacao;
};

class TCategoriaData : public QObject
{
    Q_OBJECT
public:
    explicit TCategoriaData(QObject *parent = nullptr);
    ~TCategoriaData() override;

    // Chart of accounts and cost centres. Ids of 0 or less mean "none".
    bool AdicionarPlanConta(int anIDPai);
    bool EditarPlanConta(int anID);
    bool ExcluirPlanConta(int anID);
    bool AdicionarCCustos(int anIDPai);
    bool EditarCCustos(int anID);
    bool ExcluirCCustos(int anID);
    // The item editor on a new item; the views of the lookups are read again after a save.
    bool FastAddPlanConta(int &NewId, int anIDPai);
    bool FastAddPlanConta(int &NewId, const QString &aDescricao, int aTipo, int anIDPai, int aRoot);
    bool FastAddCCustos(int &NewId, int anIDPai);
    // The item with its ancestors (owned by the returned object); null when missing.
    std::unique_ptr<TPlanoDeConta> FindPlanConta(int anId);
    std::unique_ptr<TCentroDeCusto> FindCCusto(int anId);
    int PContaBuscaOuCadastra(const QString &aNome, int aTipo);
    int CCustoBuscaOuCadastra(const QString &aNome);
    int GetRootReceita();
    int GetRootDespesa();
    // Clear a reference from closed schedules and from the settlement history; nothing is
    // committed (the delete that runs them commits or rolls back with them).
    bool LimparCatAgendamento(int anId, const QString &aFieldName);
    bool LimparCatHistProg(int anId, const QString &aFieldName);

    // Catalogues.
    bool DeleteItem(TDataSet *aDataSet);
    void PrepareDbRelations();
    void AddDbRelation(TDataSet *anOwner, const QString &aRelName, const QString &aKeyName,
                       const QString &aRelDescription);
    // "Tem certeza de que deseja apagar o item?"; No aborts silently.
    void ConfirmDelete(TDataSet &DataSet);
    QList<TznRelationItem> Relations(const QString &aDataSetName) const { return FRelations.value(aDataSetName); }

    // Frequencies. An object handed out stays valid after the cache is rebuilt.
    void LoadFrequencias();
    std::shared_ptr<TFrequencia> FrequenciaById(int anId) const;
    int FrequenciaByNome(const QString &aNome);
    bool AdicionarFrequencia();
    bool EditarFrequencia(int anID);

    int CatClienteBuscaOuCadastra(const QString &aCategoria);
    bool AddTipoConta(int &NewId, const QString &aDescricao, int aSubTipo);
    // The quote of a movement in another currency, asked in the quote dialog; stored in the
    // currency when the user asks. True when the dialog was confirmed.
    bool VerCotacao(int aMoedaId, const QString &aTituloMov, Money &Cotacao);

    static void SetDialogos(const TDialogosCategoria &aDialogos);
    static const TDialogosCategoria &Dialogos();

    TIBQuery qrPlanConta;
    TIBQuery qrCCusto;
    TIBQuery qrCargos;
    TIBQuery qrPotencial;
    TIBQuery qrCategoriaCli;
    TIBQuery qrMoeda;
    TIBQuery qrBanco;
    TIBQuery qrTipoConta;
    TIBQuery qrTipoDoc;
    TIBQuery qrTipoPag;
    TIBQuery qrSitCredito;
    TIBQuery qrEstado;
    TIBQuery qrCidade;
    TIBQuery qrFrequencia;

    // The catalogues the screens edit, in the order of the relation lists.
    QList<TIBQuery *> Catalogos();

private:
    void GerarIDeDatas(TDataSet &DataSet);
    bool excluirItemArvore(TIBQuery &aQuery, int anID, bool aPlanConta);
    bool usadoPorAgendamentoAberto(int anId, const QString &aFieldName);
    int GetRoot(int aTipo);
    int buscaOuCadastra(TIBQuery &aQuery, const QString &aNome, int aTipo, bool aPlanConta);
    void configurarCatalogo(TIBQuery &aQuery, int aIndex);

    TUpdateSQL updPlanConta;
    TUpdateSQL updCCusto;
    std::vector<std::unique_ptr<TUpdateSQL>> FUpdCatalogos;
    QHash<QString, QList<TznRelationItem>> FRelations;
    QHash<int, std::shared_ptr<TFrequencia>> FFrequencias;
};

// The one global instance (set while a TCategoriaData exists).
extern TCategoriaData *CategoriaData;
