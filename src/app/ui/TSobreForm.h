#pragma once
// The about box: version, data file, engine and schema versions, the update check, the
// terms of use and the outside-component notices.

#include "app/znVersion.h"

#include <QDialog>

class QLabel;
class TznButton;

class TSobreForm : public QDialog, public IznSiteVersionNotifier
{
    Q_OBJECT
public:
    static void ShowSobre();

    explicit TSobreForm(QWidget *anOwner);

    void VersionLoaded(const TznVersionInfo &NewVersion, TznUpdatePriority UpPriority, const QString &Error) override;

    // Shift+Ctrl+I: the data file and the engine and schema versions, together.
    void AlternarDetalhes();

    QLabel *lbTitulo = nullptr;
    QLabel *lbVersao = nullptr;
    QLabel *lbDireitos = nullptr;
    QLabel *lbReservados = nullptr;
    QLabel *imgLogo = nullptr;
    QLabel *lbNovidade = nullptr;
    QLabel *lbArquivoDados = nullptr;
    QLabel *lbVersaoBanco = nullptr;
    TznButton *btVerificar = nullptr;
    TznButton *btTermo = nullptr;
    TznButton *btAvisoTerceiros = nullptr;
    TznButton *btSuporte = nullptr;
    TznButton *btOk = nullptr;

    // Where the update check goes (the update address unless a test sets another) and how
    // long it waits first.
    QString EnderecoVerificacao;
    int EsperaVerificacao = 1500;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void verificar();
    void definirCorNovidade(const QColor &aColor);

    bool m_mostrado = false;
};
