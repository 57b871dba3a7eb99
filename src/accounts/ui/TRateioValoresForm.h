#pragma once
// "Rateio dos valores": splits the value of a transaction (or a scheduled item) over lines
// with their own category, description, document number and value, working directly on
// the caller's dataset of split lines.

#include "data/DataSet.h"
#include "data/Money.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTableWidget;
class QWidget;
class TkxDBExtLookupComboBox;
class TznButton;

class TRateioValoresForm : public QDialog
{
    Q_OBJECT
public:
    explicit TRateioValoresForm(QWidget *parent = nullptr);
    ~TRateioValoresForm() override;

    // Edits the lines of aDataSource (link column aRelFieldName = anOrigemId; the first new
    // line takes aPlanContaId). Returns the modal result (2 on cancel); ValorFinal is aValor,
    // or the lines' total when the user chose to take it. Lines are written to the caller's
    // dataset as the user works, whatever the result.
    static int EditarRateio(TDataSet &aDataSource, const QString &anOrigem, int anOrigemId,
                            const QString &aRelFieldName, int aPlanContaId, int aCCustoId, Money aValor,
                            Money &ValorFinal, bool Despesa, bool PodeLimpar);

    QLabel *lbTitle;
    QLabel *lbLancamento;
    QLabel *lbTotalLanc;
    QLabel *lbTotalRateioCaption;
    QLabel *lbTotalRateio;
    QLabel *lbDiferenca;
    QLabel *lbDifValor;
    QTableWidget *tbvRateio;
    QWidget *pnRateioDetalhe;
    QLabel *lbPlanoConta;
    TkxDBExtLookupComboBox *lkpPlanoConta;
    QLabel *lbCCusto;
    TkxDBExtLookupComboBox *lkpCCusto;
    QLabel *lbDescricao;
    QLineEdit *edtDescricao;
    QLabel *lbValor;
    QLineEdit *cedValor;
    QLabel *lbNumeroDoc;
    QLineEdit *edtNumeroDoc;
    TznButton *btAdicionar;
    TznButton *btDescartar;
    QWidget *pnEditar;
    TznButton *btEditarRateio;
    TznButton *btOK;
    TznButton *btCancelar;
    TznButton *btLimpar;

    TDataSet mtbRateioTemp;

    Money ValorFinal() const { return FValorFinal; }
    Money TotalRateio() const { return FTotalRateio; }
    Money Resto() const { return FResto; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Recalcular();
    void PreencherGrade();
    void NovaLinha();
    void EditarLinha(int aLinhaId, QWidget *aFoco);
    void btAdicionarClick();
    void btDescartarClick();
    void ApagarLinha(int aLinhaId);
    void btLimparClick();
    void btOKClick();
    void ExibirDetalhe(bool aExibir);
    bool FocoNoDetalhe() const;

    TDataSet *FDataSet = nullptr;
    Money FValorFinal;
    Money FResto;
    Money FTotalRateio;
    QString FOrigem;
    int FOrigemId = 0;
    QString FRelFieldName;
    bool FDespesa = false;
};
