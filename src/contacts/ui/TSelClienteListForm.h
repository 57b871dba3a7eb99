#pragma once
// The drop-down list picker of payees: a borderless window under the payee edit that
// searches name and registered name while the user types.

#include "kit/TActivePanelForm.h"

#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;
class TznButton;

class TSelClienteListForm : public TActivePanelForm
{
    Q_OBJECT
public:
    explicit TSelClienteListForm(QWidget *parent = nullptr);

    // 1 chosen (id and names out), 2 cancelled, 4 the user asked for the full search.
    static int SelCliente(int aLeft, int aTop, int aWidth, int &aClienteID, const QString &aNome, QString &aNomeOut,
                          QString &aRazaoSocial, int aContexto, int aCursorPos);

    QLineEdit *edtPesquisa;
    QListWidget *lstClientes;
    TznButton *btEscolher;
    TznButton *btPesquisaAvancada;
    QLabel *lbDica;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textoMudou();
    void pesquisar();
    void escolherLinha();

    QTimer *m_timer;
};
