/*
 * Shows the terms of use in a modal box: the constructor lays a text view over a bottom bar, then
 * fills it from the file that ArquivoTermoUso names. MostrarTermo builds a new box for each call,
 * so a changed file shows at the next opening. A file that can't be opened is reported in the view
 * itself.
 */
#include "kit/DesktopGateway.h"
#include "app/ui/TTermoUsoFrm.h"
#include "app/App.Consts.h"
#include "app/ui/AppJanelas.h"

#include "base/Gateway.h"
#include "kit/TznButton.h"
#include "base/Protegido.h"

#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

TTermoUsoFrm::TTermoUsoFrm(QWidget *anOwner)
    : QDialog(anOwner)
{
    setObjectName(QStringLiteral("TTermoUsoFrm"));
    setWindowTitle(QStringLiteral("Termo de Uso e Licenciamento"));
    resize(750, 494);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    reTermo = new QTextBrowser(this);
    reTermo->setObjectName(QStringLiteral("reTermo"));
    reTermo->setReadOnly(true);
    reTermo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reTermo->setFrameShape(QFrame::NoFrame);
    reTermo->document()->setDocumentMargin(16);
    // Links leave through the gateway; the box itself never follows one.
    reTermo->setOpenLinks(false);
    kit::Ligar(reTermo, &QTextBrowser::anchorClicked, this, [](const QUrl &url) { kit::Gateway::OpenUrl(url); });
    root->addWidget(reTermo, 1);

    QBoxLayout *barra = nullptr;
    // This call hands back the bar's layout through barra, which is null until then.
    root->addWidget(NovaBarraInferior(this, &barra));
    barra->addStretch(1);
    btFechar = NovoBotaoDialogo(this, QStringLiteral("Fechar"), QStringLiteral("btFechar"), 1, true);
    barra->addWidget(btFechar);

    QFile file(ArquivoTermoUso);
    if (file.open(QIODevice::ReadOnly))
        reTermo->setHtml(QString::fromUtf8(file.readAll()));
    else
        reTermo->setPlainText(QLatin1Char('"') + ArquivoTermoUso + QStringLiteral("\" Não localizado."));
}

void TTermoUsoFrm::MostrarTermo()
{
    // The box can live on the stack because exec() returns only after it closes.
    TTermoUsoFrm form(kit::DesktopGateway::MainForm());
    CentralizarJanela(&form, kit::DesktopGateway::MainForm());
    form.exec();
}
