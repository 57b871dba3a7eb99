/*
 * Shows the about box and checks on request for a newer version. The constructor builds and wires
 * the widgets, while the logo, the data file path and the engine and schema versions are filled in
 * at the first show. A click on btVerificar starts a TznVersionChecker, which reports back through
 * VersionLoaded. Once a newer version is found, the button's Tag property turns the same button
 * into a link to the download page.
 */
#include "kit/DesktopGateway.h"
#include "app/ui/TSobreForm.h"
#include "app/App.Consts.h"
#include "app/ui/AppJanelas.h"
#include "app/ui/TAvisoTercFrm.h"
#include "app/ui/TTermoUsoFrm.h"

#include "data/TConnection.h"
#include "data/fb/FbDatabase.h"
#include "base/Gateway.h"
#include "kit/TImagensDm.h"
#include "kit/TznButton.h"
#include "base/kxDialogs.h"
#include "base/kxWindows.h"
#include "base/Protegido.h"

#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QColor CorNovidade(0, 128, 255);
}

// EnderecoVerificacao and EsperaVerificacao are read when a check starts, so they can still be
// changed between construction and the click.
TSobreForm::TSobreForm(QWidget *anOwner)
    : QDialog(anOwner), EnderecoVerificacao(EnderecoAtualizacao)
{
    setObjectName(QStringLiteral("TSobreForm"));
    setWindowTitle(QStringLiteral("Sobre o ") + TituloProduto);
    resize(618, 523);
    PintarFundo(this, Qt::white);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(36, 30, 36, 16);
    corpo->setSpacing(6);
    root->addLayout(corpo, 1);

    auto *topo = new QHBoxLayout;
    topo->setSpacing(24);
    corpo->addLayout(topo);
    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setFixedSize(128, 128);
    topo->addWidget(imgLogo, 0, Qt::AlignTop);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(4);
    topo->addLayout(textos, 1);
    auto label = [this](const char *name, int size, bool bold) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(FonteTamanho(size, bold));
        // Paths, version texts and error messages are shown as they come; without this QLabel
        // would guess whether a text is rich text and interpret its tags.
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        return l;
    };
    lbTitulo = label("lbTitulo", 16, true);
    lbVersao = label("lbVersao", 10, false);
    lbDireitos = label("lbDireitos", 9, false);
    lbReservados = label("lbReservados", 9, false);
    textos->addWidget(lbTitulo);
    textos->addWidget(lbVersao);
    textos->addSpacing(10);
    textos->addWidget(lbDireitos);
    textos->addWidget(lbReservados);
    textos->addStretch(1);

    corpo->addSpacing(12);
    lbNovidade = label("lbNovidade", 10, true);
    // Takes no room in the layout until verificar shows it.
    lbNovidade->hide();
    corpo->addWidget(lbNovidade);
    lbArquivoDados = label("lbArquivoDados", 9, false);
    lbArquivoDados->setToolTip(QStringLiteral("Clique duas vezes para copiar"));
    // QLabel has no double-click signal, so eventFilter watches for the event. A hidden label gets
    // no mouse events, so copying works only while the details are shown.
    lbArquivoDados->installEventFilter(this);
    lbArquivoDados->hide();
    corpo->addWidget(lbArquivoDados);
    lbVersaoBanco = label("lbVersaoBanco", 9, false);
    lbVersaoBanco->hide();
    corpo->addWidget(lbVersaoBanco);
    corpo->addStretch(1);

    auto *acoes = new QVBoxLayout;
    acoes->setSpacing(8);
    btVerificar = NovoBotaoDialogo(this, QStringLiteral("Verificar por atualizações"),
                                   QStringLiteral("btVerificar"), 0);
    btTermo = NovoBotaoDialogo(this, QStringLiteral("Termo de Uso e Licenciamento..."), QStringLiteral("btTermo"), 0);
    btAvisoTerceiros = NovoBotaoDialogo(this, QStringLiteral("Aviso de Terceiros..."),
                                        QStringLiteral("btAvisoTerceiros"), 0);
    for (TznButton *bt : {btVerificar, btTermo, btAvisoTerceiros}) {
        bt->setFixedWidth(260);
        acoes->addWidget(bt, 0, Qt::AlignLeft);
    }
    corpo->addLayout(acoes);

    // NovaBarraInferior hands the bar's layout back through this pointer, so it has to run before
    // the buttons are added to the bar.
    QBoxLayout *barra = nullptr;
    root->addWidget(NovaBarraInferior(this, &barra));
    btSuporte = NovoBotaoDialogo(this, QStringLiteral("Suporte Técnico"), QStringLiteral("btSuporte"), 0);
    btOk = NovoBotaoDialogo(this, QStringLiteral("OK"), QStringLiteral("btOk"), 1, true);
    barra->addWidget(btSuporte);
    barra->addStretch(1);
    barra->addWidget(btOk);

    lbTitulo->setText(TituloProduto);
    lbVersao->setText(QStringLiteral("Versão: ") + ProgramFileVersion());

    auto *atalho = new QShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_I), this);
    kit::Ligar(atalho, &QShortcut::activated, this, &TSobreForm::AlternarDetalhes);
    kit::Ligar(btVerificar, &QAbstractButton::clicked, this, &TSobreForm::verificar);
    kit::Ligar(btTermo, &QAbstractButton::clicked, this, [] { TTermoUsoFrm::MostrarTermo(); });
    kit::Ligar(btAvisoTerceiros, &QAbstractButton::clicked, this, [] { TAvisoTercFrm::MostrarTermo(); });
    kit::Ligar(btSuporte, &QAbstractButton::clicked, this, [] {
        const QString pagina = PaginaSuporte();
        if (!pagina.isEmpty())
            kit::Gateway::OpenUrl(QUrl(pagina));
    });
}

// Fills in the texts at the first show only. Without a connection the two detail labels stay
// empty.
void TSobreForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_mostrado)
        return;
    // Set before the rest, so neither the early return below nor a failed version query is tried
    // again at a later show.
    m_mostrado = true;
    lbDireitos->setText(TextoDireitos());
    lbReservados->setText(QStringLiteral("Todos os direitos reservados."));
    if (ImagensDm)
        ImagensDm->GetLogo_128(imgLogo);
    if (!Connection)
        return;
    // Set outside the try, so the path is there even when the versions cannot be read.
    lbArquivoDados->setText(Connection->Database().path());
    // If either version call throws, setText is not reached and lbVersaoBanco stays empty. The
    // exception must not leave an event handler, as Qt does not support that.
    try {
        lbVersaoBanco->setText(QStringLiteral("FB: ") + Connection->FBVersion() + QStringLiteral(" - DV: ")
                               + Connection->DBVersao());
    } catch (const std::exception &e) {
        MostrarErro(QStringLiteral("Erro: >> ") + QString::fromUtf8(e.what()));
    }
}

// Returning true ends the handling of the double click; other events go on to the base class.
bool TSobreForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lbArquivoDados && event->type() == QEvent::MouseButtonDblClick) {
        QGuiApplication::clipboard()->setText(lbArquivoDados->text());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TSobreForm::AlternarDetalhes()
{
    // The state of lbArquivoDados decides for both labels, which keeps them in step. isVisible is
    // also false while the box itself is not on screen.
    const bool mostrar = !lbArquivoDados->isVisible();
    lbArquivoDados->setVisible(mostrar);
    lbVersaoBanco->setVisible(mostrar);
}

void TSobreForm::definirCorNovidade(const QColor &aColor)
{
    // QLabel draws its text in the WindowText colour, so the rest of the palette can stay as it
    // is.
    QPalette pal = lbNovidade->palette();
    pal.setColor(QPalette::WindowText, aColor);
    lbNovidade->setPalette(pal);
}

// Has two roles, chosen by the button's Tag: 1 opens the download page, anything else, also a Tag
// not set yet (read as 0), starts a check. The button is disabled during a check, so two cannot
// overlap.
void TSobreForm::verificar()
{
    if (btVerificar->property("Tag").toInt() == 1) {
        if (!PaginaDownload.isEmpty())
            kit::Gateway::OpenUrl(QUrl(PaginaDownload));
        return;
    }
    definirCorNovidade(CorNovidade);
    lbNovidade->setText(QStringLiteral("Verificando..."));
    lbNovidade->show();
    btVerificar->setEnabled(false);
    // Draws the waiting text at once instead of at the next pass of the event loop.
    repaint();
    // A child of this box: closing the box drops a check still running.
    new TznVersionChecker(EnderecoVerificacao, this, EsperaVerificacao, this);
}

// Ends a check. A newer version wins over Error; the error text is shown only when NewVersion is
// not greater than VersaoPrograma, and with an empty Error the box says the program is up to date.
void TSobreForm::VersionLoaded(const TznVersionInfo &NewVersion, TznUpdatePriority UpPriority, const QString &Error)
{
    if (NewVersion.Greater(VersaoPrograma)) {
        btVerificar->setText(QStringLiteral("Ir para página de download"));
        QString texto = QStringLiteral("Nova versão disponível: ") + NewVersion.AsString();
        QColor cor = CorNovidade;
        if (UpPriority == upUrgent || UpPriority == upRequired) {
            // upUrgent gives orange and upRequired red, both with the extra line; other priorities
            // keep the blue of CorNovidade and the plain text.
            cor = UpPriority == upUrgent ? QColor(255, 128, 0) : QColor(255, 0, 0);
            texto += QStringLiteral("\n* É recomendado que você atualize imediatamente.");
        }
        definirCorNovidade(cor);
        lbNovidade->setText(texto);
        lbNovidade->show();
        // Nothing sets this back, so for the rest of the box's life the button leads to the
        // download page.
        btVerificar->setProperty("Tag", 1);
    } else {
        definirCorNovidade(CorNovidade);
        lbNovidade->setText(!Error.isEmpty()
                                ? Error
                                : QStringLiteral("Você está utilizando a versão mais recente do ") + TituloProduto);
        lbNovidade->show();
    }
    // Undoes the disabling in verificar on both paths; without it the button would stay dead after
    // the first check.
    btVerificar->setEnabled(true);
}

void TSobreForm::ShowSobre()
{
    TSobreForm form(kit::DesktopGateway::MainForm());
    CentralizarJanela(&form, kit::DesktopGateway::MainForm());
    form.exec();
}
