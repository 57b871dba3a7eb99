#pragma once
// The budget dialog ("Orçamento"): name, first month, the chart items the budget uses and
// whether it is inactive, over TOrcamentoData's qrPlanOrc and qrPOrcPContaEdit, which the
// data module opened on the budget before and writes after.

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidgetItem;
class TArvoreMarcavel;
class TznButton;
class TznEntity;

class TPlanOrcForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPlanOrcForm(bool Novo, QWidget *parent = nullptr);
    ~TPlanOrcForm() override;

    // The modal result: 1 saved (the items handed to the data module), 2 cancelled.
    static int EditOrcamento(bool Novo);

    QLineEdit *edtNome;
    QComboBox *cbMes;
    QComboBox *cbAno;
    QLabel *lbFim;
    QLabel *lbItens;
    QLabel *lbMarque;
    TArvoreMarcavel *tvPlanConta;
    QCheckBox *chInativo;
    TznButton *btSalvar;
    TznButton *btCancelar;

    void cbPeriodoChange();
    void btSalvarClick();

private:
    void mostrarFim();
    void colorir(QTreeWidgetItem *aNo);

    std::vector<std::unique_ptr<TznEntity>> FObjetos;
};
