/*
 * Shows the licence notices of the outside components in a read-only, scrollable modal window. The
 * constructor joins the entries of the Componentes table into one plain text, under a heading that
 * names the product, and MostrarTermo runs the dialog over the main window. A new component needs
 * only a new entry in the table, as the loop adds the closing line and the separator itself.
 */
#include "kit/DesktopGateway.h"
#include "app/ui/TAvisoTercFrm.h"
#include "app/App.Consts.h"
#include "app/ui/AppJanelas.h"

#include "base/Gateway.h"
#include "kit/TznButton.h"

#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Separator line placed after each notice.
const QString Tracos = QString(60, QLatin1Char('-'));

// One entry of the table. Both pointers refer to string literals, so nothing has to be freed.
struct Componente
{
    // Both texts are decoded as UTF-8 when the window is built, so the source must keep its
    // accented letters in that encoding.
    const char *nome;
    const char *aviso;
};

// The outside components the program is built on, with their licences.
const Componente Componentes[] = {
    {"Qt 6",
     "Copyright (C) The Qt Company Ltd. e outros colaboradores.\n"
     "Utilizado sob os termos da GNU Lesser General Public License, versão 3 (LGPLv3).\n"
     "O código-fonte do Qt está disponível em https://www.qt.io/ e pode ser substituído\n"
     "por outra versão compatível da biblioteca."},
    {"Firebird 3",
     "Copyright (C) Firebird Project e colaboradores; partes Copyright (C) Inprise Corporation.\n"
     "Utilizado sob os termos da InterBase Public License (IPL), versão 1.0, e da\n"
     "Initial Developer's Public License (IDPL), versão 1.0.\n"
     "Mais informações em https://firebirdsql.org/."},
    {"libcurl",
     "Copyright (C) Daniel Stenberg, <daniel@haxx.se>, e muitos colaboradores.\n"
     "Utilizado sob a licença curl (MIT/X derivada): é permitido usar, copiar, modificar e\n"
     "distribuir este software para qualquer fim, com ou sem taxa, desde que o aviso de\n"
     "copyright e esta permissão apareçam em todas as cópias.\n"
     "Mais informações em https://curl.se/."},
    {"libzip",
     "Copyright (C) Dieter Baron e Thomas Klausner.\n"
     "Utilizado sob a licença BSD de 3 cláusulas: a redistribuição em forma de código-fonte\n"
     "ou binária, com ou sem modificação, é permitida desde que o aviso de copyright, a lista\n"
     "de condições e a isenção de garantias sejam mantidos. O SOFTWARE É FORNECIDO \"COMO\n"
     "ESTÁ\", SEM QUALQUER GARANTIA.\n"
     "Mais informações em https://libzip.org/."},
};

} // namespace

TAvisoTercFrm::TAvisoTercFrm(QWidget *anOwner)
    : QDialog(anOwner)
{
    setObjectName(QStringLiteral("TAvisoTercFrm"));
    setWindowTitle(QStringLiteral("Avisos de terceiros"));
    resize(573, 435);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    reAviso = new QTextBrowser(this);
    reAviso->setObjectName(QStringLiteral("reAviso"));
    reAviso->setReadOnly(true);
    reAviso->setFrameShape(QFrame::NoFrame);
    // Keeps the browser widget from navigating away from the notices if a link is ever activated.
    reAviso->setOpenLinks(false);
    reAviso->document()->setDocumentMargin(14);
    root->addWidget(reAviso, 1);

    QBoxLayout *barra = nullptr;
    root->addWidget(NovaBarraInferior(this, &barra));
    barra->addStretch(1);
    btFechar = NovoBotaoDialogo(this, QStringLiteral("Fechar"), QStringLiteral("btFechar"), 1, true);
    barra->addWidget(btFechar);

    // The product name is put in by plain text replacement, not by printf-style formatting, so the
    // %s must stay in the literal.
    QString texto = QStringLiteral("Ferramentas de terceiros utilizadas  pelo %s:").replace(QStringLiteral("%s"),
                                                                                          TituloProduto);
    texto += QStringLiteral("\n\n");
    for (const Componente &c : Componentes) {
        // For libcurl this gives the line "libcurl", its notice, the rights line, 60 hyphens and
        // an empty line before the next entry. The notices therefore carry no final line break of
        // their own.
        texto += QString::fromUtf8(c.nome) + QLatin1Char('\n') + QString::fromUtf8(c.aviso) + QLatin1Char('\n')
                 + QStringLiteral("Todos os direitos reservados.\n") + Tracos + QStringLiteral("\n\n");
    }
    // Set as plain text so that the line breaks and characters such as "<" in the address of an
    // author appear as written.
    reAviso->setPlainText(texto);
}

void TAvisoTercFrm::MostrarTermo()
{
    // The same main window serves as owner and as the reference for centring. The result of exec()
    // is not used, since the dialog only informs.
    TAvisoTercFrm form(kit::DesktopGateway::MainForm());
    CentralizarJanela(&form, kit::DesktopGateway::MainForm());
    form.exec();
}
