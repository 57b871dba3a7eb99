#pragma once
// The full search of payees: names, documents, contacts, telephones, CEP and city, with
// "Mostrar Todos" and a button that creates a payee; rows grouped by kind with their
// telephone, e-mail, site and state registration under each.

#include "kit/TActivePanelForm.h"

#include <QString>

class QLabel;
class QLineEdit;
class QTimer;
class TznButton;
class TDataSetModel;
namespace kit { class GridView; }

class TSelClienteExtForm : public TActivePanelForm
{
    Q_OBJECT
public:
    explicit TSelClienteExtForm(QWidget *parent = nullptr);

    // 1 chosen (id and names out), 2 cancelled.
    static int SelCliente(int aLeft, int aTop, int &aClienteID, QString &aNome, QString &aRazaoSocial, int aContexto,
                          Qt::Alignment anAlign, bool FiltrarContexto, bool ShowAll, bool WithDialog, bool UsarPDV);
    static int SelCliente(int aLeft, int aTop, int &aClienteID, QString &aNome, int aContexto, Qt::Alignment anAlign,
                          bool FiltrarContexto, bool ShowAll, bool WithDialog, bool UsarPDV);
    static int SelCliente(int aLeft, int aTop, int &aClienteID, int aContexto, bool alCenter, bool FiltrarContexto,
                          bool ShowAll, bool WithDialog, bool UsarPDV);

    QLineEdit *edtPesquisa;
    QLabel *aiPesquisa;
    QLabel *lbDica;
    TznButton *btMostrarTodos;
    kit::GridView *tbvClientes;
    QLabel *lbVazio;
    TznButton *btNovo;
    TznButton *btEscolher;
    TznButton *btCancelar;

    // The search timer (100 ms, then 600 ms).
    QTimer *Timer() const { return m_timer; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textoMudou();
    void pesquisar();
    void mostrarTodos();
    void depoisDeAbrir();
    void escolherLinha();

    int FContexto = -1;
    bool FFiltrarContexto = false;
    bool FShowAll = false;
    bool FUsarPDV = false;
    QTimer *m_timer;
    TDataSetModel *m_modelo = nullptr;
};
