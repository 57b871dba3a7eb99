#pragma once
// The incomes and expenses of one category or cost centre in a period, from its editor's
// "Ver lançamentos": edited by a double click, and moved in a group to another category or
// cost centre with "Mudar Para".

#include <QDialog>
#include <QList>
#include <QString>

class QDateEdit;
class QLabel;
class TDataSetModel;
class TznButton;
namespace kit {
class GridView;
}

class TConsultarLancCategoriaForm : public QDialog
{
    Q_OBJECT
public:
    explicit TConsultarLancCategoriaForm(QWidget *parent = nullptr);
    ~TConsultarLancCategoriaForm() override;

    // anOrigem 0 a category, 1 a cost centre.
    static void ShowLancamentos(int anOrigem, int aCategoriaId, const QString &aCategoriaNome);
    void Preparar(int anOrigem, int aCategoriaId, const QString &aCategoriaNome);

    void Aplicar();
    void MudarPara();
    void EditarFocado();
    // The ids of the selected rows, in the order shown.
    QList<int> IdsSelecionados() const;

    QLabel *lbTitulo;
    QLabel *lbNomeCategoria;
    QDateEdit *edtDe;
    QDateEdit *edtAte;
    TznButton *btAplicar;
    kit::GridView *tbvLancamentos;
    TznButton *btMudarPara;
    TznButton *btFechar;

private:
    int FOrigem = 0;
    int FCatId = -1;
    QString FCatNome;
    TDataSetModel *FModelo = nullptr;
};
