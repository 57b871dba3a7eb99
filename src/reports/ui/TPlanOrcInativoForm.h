#pragma once
// "Orçamentos Inativos": the inactive budgets, edited (made active again) or deleted from
// a list of their own.

#include <QDialog>

class QTableView;
class TDataSetModel;
class TznButton;

class TPlanOrcInativoForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPlanOrcInativoForm(QWidget *parent = nullptr);
    ~TPlanOrcInativoForm() override;

    static void ShowInativos();

    QTableView *grdInativos;
    TznButton *btEditar;
    TznButton *btApagar;
    TznButton *btFechar;

    void btEditarClick();
    void btApagarClick();

private:
    int idAtual() const;
    void reabrir();
    void habilitar();

    TDataSetModel *FModelo = nullptr;
};
