/*
 * Shows a modal notice that a newer version can be downloaded, and adapts it to how urgent the
 * update is. AvisarVersao builds the form over the main window and runs it; the constructor fills
 * in the installed and new versions and lets the priority decide the warning text and the second
 * button's caption. The priority is also kept in m_prioridade, because the two button handlers
 * need it later: with upRequired each of them calls FinalizarPrograma before closing the dialog.
 */
#include "kit/DesktopGateway.h"
#include "app/ui/TAtualizacaoAvisoForm.h"
#include "app/App.Consts.h"
#include "app/ui/AppJanelas.h"

#include "base/Gateway.h"
#include "kit/TImagensDm.h"
#include "kit/TznButton.h"
#include "base/Protegido.h"

#include <QCoreApplication>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

// QCoreApplication::exit only asks the event loop to stop and then returns, so the accept() or
// reject() after a call to this still runs.
std::function<void()> TAtualizacaoAvisoForm::FinalizarPrograma = [] { QCoreApplication::exit(0); };

TAtualizacaoAvisoForm::TAtualizacaoAvisoForm(const QString &aVersao, TznUpdatePriority aPrioridade, QWidget *anOwner)
    : QDialog(anOwner), m_prioridade(aPrioridade)
{
    setObjectName(QStringLiteral("TAtualizacaoAvisoForm"));
    setWindowTitle(QStringLiteral("Aviso de Nova Versão"));
    resize(560, 270);
    PintarFundo(this, Qt::white);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(20, 20, 20, 12);
    body->setSpacing(20);
    root->addLayout(body, 1);

    auto *imagem = new QLabel(this);
    imagem->setObjectName(QStringLiteral("imgEdicao"));
    imagem->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // Without the image module the label stays empty and the rest of the notice is still built.
    if (ImagensDm)
        ImagensDm->GetLogo_128(imagem);
    body->addWidget(imagem);

    auto *textos = new QVBoxLayout;
    textos->setSpacing(8);
    body->addLayout(textos, 1);
    // Labels stack in the order of the calls below. Plain text keeps characters such as "<" in
    // aVersao from being read as markup.
    auto label = [this, textos](const char *name, int size, bool bold) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(FonteTamanho(size, bold));
        l->setWordWrap(true);
        l->setTextFormat(Qt::PlainText);
        textos->addWidget(l);
        return l;
    };
    lbTitulo = label("lbTitulo", 15, true);
    lbVersaoInstalada = label("lbVersaoInstalada", 10, false);
    lbNovaVersao = label("lbNovaVersao", 10, true);
    lbPrioridade = label("lbPrioridade", 10, false);
    textos->addStretch(1);

    lbTitulo->setText(TituloProduto);
    lbVersaoInstalada->setText(QStringLiteral("Versão Instalada: ") + VersaoPrograma.AsString());
    lbNovaVersao->setText(QStringLiteral("Está disponível uma nova versão para download: ") + aVersao);

    QBoxLayout *botoes = nullptr;
    root->addWidget(NovaBarraInferior(this, &botoes));
    botoes->addStretch(1);
    btDownload = NovoBotaoDialogo(this, QStringLiteral("Ir para página de download"),
                                  QStringLiteral("btDownload"), 0, true);
    btFechar = NovoBotaoDialogo(this, QStringLiteral("Instalar mais tarde"), QStringLiteral("btFechar"), 0);
    botoes->addWidget(btDownload);
    botoes->addWidget(btFechar);

    // This has to come after the buttons are created, since upRequired changes btFechar as well as
    // the priority label.
    switch (aPrioridade) {
    case upNormal:
        lbPrioridade->hide();
        break;
    case upUrgent:
        lbPrioridade->setText(QStringLiteral("É importante atualizar o seu ") + TituloProduto);
        break;
    case upRequired: {
        lbPrioridade->setText(
            QStringLiteral("Para continuar a execução é preciso executar a atualização mais recente"));
        QPalette red = lbPrioridade->palette();
        red.setColor(QPalette::WindowText, QColor(255, 0, 0));
        lbPrioridade->setPalette(red);
        btFechar->setText(QStringLiteral("Fechar aplicação"));
        // The longer caption needs a new minimum width: a hint of 150 gives 166, while a hint of
        // 70 gives 86 and is raised to 100.
        btFechar->setMinimumWidth(qMax(100, btFechar->sizeHint().width() + 16));
        break;
    }
    }

    kit::Ligar(btDownload, &QAbstractButton::clicked, this, &TAtualizacaoAvisoForm::irParaDownload);
    kit::Ligar(btFechar, &QAbstractButton::clicked, this, &TAtualizacaoAvisoForm::segundoBotao);
}

void TAtualizacaoAvisoForm::irParaDownload()
{
    // An empty address skips only the browser; a required update still ends the program below.
    if (!PaginaDownload.isEmpty())
        kit::Gateway::OpenUrl(QUrl(PaginaDownload));
    if (m_prioridade == upRequired)
        FinalizarPrograma();
    accept();
}

// Postpones the update, or ends the program when the update is required, which is why the
// constructor renames the button in that case.
void TAtualizacaoAvisoForm::segundoBotao()
{
    if (m_prioridade == upRequired)
        FinalizarPrograma();
    reject();
}

void TAtualizacaoAvisoForm::AvisarVersao(const QString &aVersao, TznUpdatePriority aPrioridade)
{
    // The form lives on the stack, so it is destroyed once exec() returns.
    TAtualizacaoAvisoForm form(aVersao, aPrioridade, kit::DesktopGateway::MainForm());
    CentralizarJanela(&form, kit::DesktopGateway::MainForm());
    form.exec();
}
