#pragma once
// The tasks side panel of the main window: the list of tasks (done ones on request), with
// new, edit and delete, a notice when open tasks exist, and late tasks drawn in red.

#include "app/ui/TModelFrame.h"

#include <functional>

class QLabel;
class QWidget;
class TDataSetModel;
namespace kit { class GridView; }

class TTarefasFrame : public TModelFrame
{
    Q_OBJECT
public:
    TTarefasFrame(QWidget *AnOwner, QWidget *AParent);
    ~TTarefasFrame() override;

    using TModelFrame::Open;
    void Open() override;
    void CloseFrame() override;
    kit::GridView *GetDxTableView() override { return tbvTarefas; }

    // The id of the focused task; -1 when the list is empty.
    int TarefaFocada() const;

    QLabel *lbTitulo;
    QWidget *pnAviso;
    QLabel *lbAviso;
    TznButton *btNovo;
    TznButton *btEditar;
    TznButton *btApagar;
    TznButton *btExibirConcluidos;
    kit::GridView *tbvTarefas;

private:
    void btNovoClick();
    void btEditarClick();
    void btApagarClick();
    void btExibirConcluidosClick();
    void atualizarAviso();
    void atualizarBotoes();
    // Runs a user action; an error is shown, never thrown at the event loop.
    void executar(const std::function<void()> &aAcao);

    TDataSetModel *FModel = nullptr;
};
