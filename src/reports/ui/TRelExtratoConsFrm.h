#pragma once
// "Extrato Consolidado": the transactions of several accounts together by month with a
// running balance and a summary under the list; the user chooses and orders the list's
// columns (kept per user), edits a row with a double click and prints list and summary as
// one document. Created by the report centre and opened with Open; the rows come from
// TRelExtratoConsDados.

#include "reports/ui/TModelReportFrm.h"

#include <QList>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class TDataSet;
class TDataSetModel;
class TRelExtratoConsDados;
class THIBQuery;
class TznButton;
namespace kit {
class GridView;
}

class TRelExtratoConsFrm : public TModelReportFrm
{
    Q_OBJECT
public:
    TRelExtratoConsFrm(QWidget *AnOwner, QWidget *AParent);
    ~TRelExtratoConsFrm() override;

    using TModelReportFrm::Open;
    void Open() override;
    void CloseFrame() override;
    QWidget *GetDxConponent() override;
    kit::GridView *GetDxTableView() override;
    void Imprimir() override;

    int MoedaId() const;
    QList<int> ContasEscolhidas() const { return FContas; }
    TRelExtratoConsDados *Dados() const { return FDados; }

    // Handlers, public so that the report centre and tests reach them as a user would.
    void btContaClick();
    void chUsarTransferenciaClick();
    void cbTipoPlanContaPropertiesChange();
    void lkpMoedaPropertiesChange();
    void dmnEditarClick();

    THIBQuery *qrExtrato = nullptr;
    TDataSet *mtbResumo = nullptr;
    TznButton *btMesAnterior = nullptr;
    QLabel *lbMoeda = nullptr;
    QComboBox *lkpMoeda = nullptr;
    QCheckBox *chUsarTransferencia = nullptr;
    QLabel *lbTipoPlanConta = nullptr;
    QComboBox *cbTipoPlanConta = nullptr;
    TznButton *btConta = nullptr;
    QLabel *lbInfo = nullptr;
    kit::GridView *grdExtrato = nullptr;
    kit::GridView *tbvListLancamentos = nullptr;  // the list's view: one widget here
    kit::GridView *grdResumo = nullptr;
    QAction *dmnEditar = nullptr;

protected:
    void CarregarRelatorio() override { carregar(); }

private:
    void carregar();

    TRelExtratoConsDados *FDados = nullptr;
    TDataSetModel *FModelo = nullptr;
    TDataSetModel *FModeloResumo = nullptr;
    QList<int> FContas;
    bool FCarregando = false;
    bool FLayoutLido = false;
};
