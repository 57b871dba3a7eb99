#pragma once
// Module 16 of the main window, "Planejamento Financeiro": a side bar with the group
// "Orçamento Financeiro" whose items swap the child frame of the content area, "Resumo
// Atual" (TResOrcamentoFrm) and "Orçamentos" (TOrcamentoFrm). The side bar collapses to a
// narrow strip with a vertical title; its state is kept per user in the section
// "Planejamento" ("SideBar", "SideBarWidth").

#include "app/ui/TModelFrame.h"

#include <QPointer>

class QFrame;
class QLabel;
class QSplitter;
class QToolButton;

class TPlanejamentoFrm : public TModelFrame
{
    Q_OBJECT
public:
    TPlanejamentoFrm(QWidget *AnOwner, QWidget *AParent);
    ~TPlanejamentoFrm() override;

    using TModelFrame::Open;
    void Open() override;
    void CloseFrame() override;
    QString GetSecaoConfig() const override;

    // 1 "Resumo Atual", 2 "Orçamentos"; 0 before the first choice.
    int ItemAtual() const { return FItemAtual; }
    TModelFrame *FrameAtual() const { return FFrame; }
    bool SideBarAberta() const { return FAberta; }
    int LarguraLembrada() const { return FLargura; }

    // Handlers, public so that tests reach them as a user would.
    void IrParaOrcItem(int aTag);
    void btOcultarMenuClick();
    void pnSidebarResize();

    QSplitter *spPlanejamento = nullptr;
    QFrame *pnSidebar = nullptr;
    QFrame *pnNavegacao = nullptr;
    QLabel *lbGrupo = nullptr;
    QToolButton *btResumoAtual = nullptr;
    QToolButton *btOrcamentos = nullptr;
    QToolButton *btOcultarMenu = nullptr;
    QToolButton *btExibirMenu = nullptr;
    QLabel *lbTituloVertical = nullptr;
    QFrame *pnConteudo = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void aplicarSideBar();

    int FItemAtual = 0;
    QPointer<TModelFrame> FFrame;
    bool FAberta = true;
    int FLargura = 200;
    bool FAplicando = false;
};
