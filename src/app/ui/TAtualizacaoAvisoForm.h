#pragma once
// The notice of a newer published version ("Aviso de Nova Versão").

#include "app/znVersion.h"

#include <QDialog>
#include <functional>

class QLabel;
class TznButton;

class TAtualizacaoAvisoForm : public QDialog
{
    Q_OBJECT
public:
    // Shows the notice modally over the main window and frees it.
    static void AvisarVersao(const QString &aVersao, TznUpdatePriority aPrioridade);

    // Ends the program (required updates); tests put a recorder in its place.
    static std::function<void()> FinalizarPrograma;

    TAtualizacaoAvisoForm(const QString &aVersao, TznUpdatePriority aPrioridade, QWidget *anOwner);

    QLabel *lbTitulo = nullptr;
    QLabel *lbVersaoInstalada = nullptr;
    QLabel *lbNovaVersao = nullptr;
    QLabel *lbPrioridade = nullptr;
    TznButton *btDownload = nullptr;
    TznButton *btFechar = nullptr;

private:
    void irParaDownload();
    void segundoBotao();

    TznUpdatePriority m_prioridade;
};
