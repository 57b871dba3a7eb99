#pragma once
// "Mudar Plano de Conta" / "Mudar Centro de Custo": the new category or cost centre for the
// transactions selected in a category's list, confirmed before it is taken.

#include <QDialog>
#include <QString>

class QLabel;
class TDataSet;
class TkxDBExtLookupComboBox;
class TznButton;

class TMudarCategoriaForm : public QDialog
{
    Q_OBJECT
public:
    explicit TMudarCategoriaForm(QWidget *parent = nullptr);
    ~TMudarCategoriaForm() override;

    // The chosen category (anOrigem 0) or cost centre (1): its id, 0 when the choice was
    // emptied; -1 when cancelled or for another origin.
    static int MudarCategoria(int anOrigem, int aCategoriaId, const QString &aCategoriaNome);

    void accept() override;
    // The lookup's id (0 when empty).
    int Escolhido() const;

    QLabel *lbAtual;
    TkxDBExtLookupComboBox *lkpPlanoConta;
    TkxDBExtLookupComboBox *lkpCCusto;
    TznButton *btCancelar;
    TznButton *btAlterar;
    TDataSet *mtbCategoria;

private:
    void Preparar(int anOrigem, int aCategoriaId, const QString &aCategoriaNome);

    int FOrigem = 0;
    int FCatId = -1;
    QString FCatNome;
    QString FTitulo;
};
