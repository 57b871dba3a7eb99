/*
 * Builds a modal help dialog that pairs four instruction texts with four pictures painted at run
 * time, so it loads no image files. The constructor walks the text array and asks FiguraPasso for
 * each matching picture, passing the index plus one because steps are numbered from 1. The steps
 * sit inside a scroll area, while the button bar is laid out below it and stays in view when the
 * window is small. Show keeps the dialog on the stack and returns once it is closed.
 */
#include "import/ui/TComoExpDadosRendixWebForm.h"

#include "app/ui/AppJanelas.h"
#include "base/Protegido.h"
#include "kit/DesktopGateway.h"
#include "kit/TznButton.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Array order is step order: entry i is shown beside FiguraPasso(i + 1), so reordering the texts
// means reordering the cases of that switch as well. The constructor reads exactly four entries.
const QString TextosPasso[] = {
    QStringLiteral("Acesse a Área do Cliente na sua conta Rendix Web"),
    QStringLiteral("Clique em Exportação de Banco de Dados"),
    QStringLiteral("Clique no botão Exportar Controle Financeiro"),
    QStringLiteral("Após finalizar a exportação va até a opção \"Clique aqui para baixar\" e salve na sua área de "
                   "trabalho por exemplo"),
};

} // namespace

QPixmap TComoExpDadosRendixWebForm::FiguraPasso(int aPasso)
{
    // A browser window in greys; the element of the step stands out in blue with its number.
    const QSize tamanho(240, 130);
    // The pixmap holds 480 by 260 real pixels, but with the ratio set all drawing below uses the
    // 240 by 130 logical coordinates. This keeps the lines sharp on dense screens.
    const qreal dpr = 2;
    QPixmap p(tamanho * dpr);
    p.setDevicePixelRatio(dpr);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QRectF janela(1, 1, tamanho.width() - 2, tamanho.height() - 2);
    g.setPen(QColor(180, 180, 180));
    g.setBrush(Qt::white);
    g.drawRoundedRect(janela, 6, 6);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(225, 225, 225));
    g.drawRoundedRect(QRectF(1, 1, janela.width(), 18), 6, 6);
    // Squares the lower corners of the title bar: the rounded shape spans y 1 to 19 and this plain
    // one covers y 12 to 19, so only the top corners stay round.
    g.drawRect(QRectF(1, 12, janela.width(), 7));
    for (int i = 0; i < 3; ++i) {
        g.setBrush(QColor(190, 190, 190));
        g.drawEllipse(QRectF(8 + i * 10, 6, 6, 6));
    }
    // A side menu and lines of text.
    g.setBrush(QColor(240, 240, 240));
    g.drawRect(QRectF(1, 19, 60, janela.height() - 18));
    g.setBrush(QColor(205, 205, 205));
    for (int i = 0; i < 5; ++i)
        g.drawRoundedRect(QRectF(8, 28 + i * 16, 44, 6), 3, 3);
    // Odd lines are 40 shorter, 110 against 150, which gives the uneven edge of real text.
    for (int i = 0; i < 5; ++i)
        g.drawRoundedRect(QRectF(72, 30 + i * 14, 150 - (i % 2) * 40, 5), 2, 2);

    QRectF marca;
    switch (aPasso) {
    case 1: marca = QRectF(150, 4, 80, 12); break;    // the customer area at the top
    case 2: marca = QRectF(5, 42, 52, 12); break;     // an item of the side menu
    case 3: marca = QRectF(72, 96, 110, 18); break;   // a button on the page
    default: marca = QRectF(72, 54, 130, 14); break;  // the download link
    }
    g.setBrush(QColor(0, 120, 215));
    g.drawRoundedRect(marca, 4, 4);
    // The badge is centred just inside the mark's top right corner. For step 2 the mark ends at x
    // 57 and starts at y 42, so the centre is (55, 44); the number is then centred in the 18 by 18
    // square around that circle of radius 9.
    const QPointF centro(marca.right() - 2, marca.top() + 2);
    g.setBrush(QColor(230, 81, 0));
    g.drawEllipse(centro, 9, 9);
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setBold(true);
    f.setPixelSize(11);
    g.setFont(f);
    g.drawText(QRectF(centro.x() - 9, centro.y() - 9, 18, 18), Qt::AlignCenter, QString::number(aPasso));
    return p;
}

TComoExpDadosRendixWebForm::TComoExpDadosRendixWebForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ComoExpDadosRendixWebForm"));
    setWindowTitle(QStringLiteral("Exportação dados Rendix Web"));
    setMinimumSize(620, 520);

    auto *conteudo = new QWidget;
    auto *l = new QVBoxLayout(conteudo);
    l->setContentsMargins(24, 16, 24, 16);
    lblTitulo = new QLabel(QStringLiteral("Como exportar seus dados do Rendix Web"), conteudo);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setFont(FonteTamanho(14, true));
    l->addWidget(lblTitulo);
    auto *grade = new QGridLayout;
    grade->setHorizontalSpacing(16);
    grade->setVerticalSpacing(12);
    for (int i = 0; i < 4; ++i) {
        lblPasso[i] = new QLabel(QStringLiteral("%1. ").arg(i + 1) + TextosPasso[i], conteudo);
        lblPasso[i]->setObjectName(QStringLiteral("lblPasso%1").arg(i + 1));
        lblPasso[i]->setWordWrap(true);
        imgPasso[i] = new QLabel(conteudo);
        imgPasso[i]->setObjectName(QStringLiteral("imgPasso%1").arg(i + 1));
        imgPasso[i]->setPixmap(FiguraPasso(i + 1));
        grade->addWidget(lblPasso[i], i, 0, Qt::AlignVCenter);
        grade->addWidget(imgPasso[i], i, 1);
    }
    grade->setColumnStretch(0, 1);
    l->addLayout(grade);
    l->addStretch();

    auto *rolagem = new QScrollArea(this);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    // The content was created without a parent; the scroll area takes ownership here. Its layout
    // is already filled by now, which QScrollArea needs in order to size the widget properly.
    rolagem->setWidget(conteudo);

    QBoxLayout *barra = nullptr;
    QWidget *pnBottom = NovaBarraInferior(this, &barra);
    btFechar = NovoBotaoDialogo(pnBottom, QStringLiteral("Fechar"), QStringLiteral("btFechar"), 0, true);
    btFechar->SetDefaultAction(daCancel);
    barra->addStretch();
    barra->addWidget(btFechar);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(rolagem, 1);
    layout->addWidget(pnBottom);

    kit::Ligar(btFechar, &QAbstractButton::clicked, this, [this] { accept(); });
}

void TComoExpDadosRendixWebForm::Show()
{
    TComoExpDadosRendixWebForm form(kit::DesktopGateway::MainForm());
    form.exec();
}
