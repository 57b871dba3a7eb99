#pragma once
// The drop-down list picker of payees: a borderless window under the payee edit that
// searches name and registered name while the user types, and creates a payee.

#include "kit/TActivePanelForm.h"

#include <QString>

class QLabel;
class QLineEdit;
class QKeyEvent;
class QObject;
class QTimer;
class TDataSet;
class TDataSetModel;
class TznButton;
namespace kit { class GridView; }

class TSelClienteListForm : public TActivePanelForm
{
    Q_OBJECT
public:
    explicit TSelClienteListForm(QWidget *parent = nullptr);

    // 1 chosen (id and names out), 2 cancelled, 4 the user asked for the full search. aLeft
    // is the left edge (Qt::AlignLeft), the centre (Qt::AlignHCenter) or the right edge
    // (Qt::AlignRight); the window ends above the bottom of the work area.
    static int SelCliente(int aLeft, int aTop, int aWidth, int &aClienteID, const QString &aNome, QString &aNomeOut,
                          QString &aRazaoSocial, int aContexto, Qt::Alignment anAlign, bool FiltrarContexto,
                          bool ShowAll, bool WithDialog, int aCursorPos);
    // No text, centred or left-aligned.
    static int SelCliente(int aLeft, int aTop, int aWidth, int &aClienteID, int aContexto, bool alCenter,
                          bool FiltrarContexto);

    // Shared by both searching pickers. The kind's word of a context: TermoTipoCliente of 0
    // to 4, else TermoFavorecido.
    static QString PalavraDoContexto(int aContexto);
    // The searching pickers' rows over aDados; the kind reads as its word in the group rows.
    static TDataSetModel *ModeloClientes(TDataSet *aDados, QObject *parent);
    // Places a picker: its left edge, centre or right edge at aLeft; its top at aTop unless
    // it would pass the bottom of the work area, which it then ends at.
    static void Posicionar(QWidget *aPicker, int aLeft, int aTop, Qt::Alignment anAlign);
    // The result of a picker that answered OK: the picker dataset's current row (NOME, else
    // RAZAO_SOCIAL; and the reverse), or cancelled when it has none. The dataset is closed.
    static int LerEscolha(int aResultado, int &aClienteID, QString &aNome, QString &aRazaoSocial);
    // A dialog window, or a pop-up with a drop shadow.
    static void PrepararJanela(QWidget *aPicker, bool WithDialog);
    // Quotes and accents are refused at the keyboard of both pickers.
    static bool CaractereRecusado(const QKeyEvent *k);
    // A new payee of the context, created through its editor, becomes the answer: the picker
    // dataset holds it and the picker closes with OK. False when the editor was cancelled.
    static bool EscolherNovoCliente(QDialog *aPicker, int aContexto);

    QLineEdit *edtPesquisa;
    QLabel *aiPesquisa;
    kit::GridView *tbvClientes;
    QLabel *lbDica;
    TznButton *btNovo;
    TznButton *btPesquisaAvancada;
    TznButton *btMostrarTodos;
    TznButton *btEscolher;

    // The search timer (300 ms, then 400 ms).
    QTimer *Timer() const { return m_timer; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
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
    int FCursosPos = 0;
    QTimer *m_timer;
};
