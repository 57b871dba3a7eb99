#pragma once
// "Associar Lançamento": the open schedules, scheduled transfers and card-invoice payments
// of the transaction's account around today, of the kinds that can match the transaction,
// grouped by how soon each is due; the chosen one is settled (or the invoice paid) by the
// transaction.

#include "data/DataSet.h"

#include <QDialog>
#include <QList>
#include <QVariantList>

class QCheckBox;
class QLabel;
class QShowEvent;
class TDataSetModel;
class TznButton;
namespace kit {
class GridView;
}

class TAssociarLancProgForm : public QDialog
{
    Q_OBJECT
public:
    // aTipoLanc is the transaction's kind as listed (0 income, 1 expense, 2 or 3 transfer).
    TAssociarLancProgForm(int aTipoLanc, int aLancId, QWidget *parent = nullptr);
    ~TAssociarLancProgForm() override;

    // The modal result. HistoricoProdId is -1 unless an item was settled: then the id of its
    // settlement record; for a card invoice NovoLancId is the payment made (-1 when none).
    static int AssociarProgramacao(int aTipoLanc, int aLancId, int &HistoricoProdId, int &NovoLancId);

    // Reads the items again for the overdue button in effect and the accounts.
    void CarregarProgramacoes();
    // The overdue buttons act as one group: the one in effect toggles, another takes over.
    void VencidosClick(TznButton *aBotao);
    void TodasContasClick();
    // "Associar" on the focused item; a failed settlement keeps the dialog open.
    void Associar();

    int HistoricoProgId() const { return FHistoricoProgId; }
    int NovoLancId() const { return FNovoLancId; }

    QLabel *lbTexto;
    TznButton *btVencidos7;
    TznButton *btVencidos15;
    TznButton *btVencidosTodos;
    kit::GridView *tbvProgramacoes;
    QCheckBox *cbTodasContas;
    TznButton *btAssociar;
    TznButton *btCancelar;

    // The items listed (the columns of the schedules' summary).
    TDataSet mtbProgramacoes;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The transaction's value of a column, from the statement's row of it.
    QVariant ValorLancamento(const char *aCampo) const;

    int FTipoLanc;
    int FLancamentoId;
    int FHistoricoProgId = -1;
    int FNovoLancId = -1;
    int FContaFocada = -1;
    QList<int> FContasId;
    TznButton *FBtVencidos = nullptr;
    bool FAberto = false;
    TDataSetModel *FModelo = nullptr;
};

// Shows only the rows of the view whose column holds one of the values (null and empty ones
// left out), under the hourglass.
void FiltrarValores(kit::GridView *aView, const QVariantList &aValues, const QString &aColumn);
