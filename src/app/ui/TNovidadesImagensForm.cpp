/*
 * Draws a set of slides in memory and shows them in a dialog with previous and next buttons and a
 * row of dots. The Novidades table feeds ImagensNovidades, which paints one pixmap per entry; the
 * constructor keeps them in m_imagens and IrParaSlide picks the one to show. A single user
 * preference links the rest: VerNovidades reads it to decide whether to open, showEvent loads it
 * into the check box and done writes it back.
 */
#include "kit/DesktopGateway.h"
#include "app/ui/TNovidadesImagensForm.h"
#include "app/App.Consts.h"
#include "app/ui/AppJanelas.h"
#include "app/TSettings.h"

#include "base/Gateway.h"
#include "kit/TznButton.h"
#include "kit/znColors.h"
#include "base/Protegido.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Section and key of the one preference used here: 1 shows the slides at start-up, 0 does not, and
// a missing value is read as 1.
const QString SecaoAjuda = QStringLiteral("Ajuda");
const QString ChaveMostrarNovidades = QStringLiteral("MostrarNovidades");

struct Novidade
{
    // Plain char literals with accented text, so they have to be read with QString::fromUtf8 when
    // drawn.
    const char *titulo;
    const char *texto;
    QColor cor;
};

// The table decides the number of slides: the "NOVIDADE 1 DE 6" line, the pixmaps and the dots all
// follow its size, so a new entry needs no other change.
const Novidade Novidades[] = {
    {"Um novo visual",
     "Todos os módulos na barra lateral, o título na cor do tema e a pesquisa sempre à mão.",
     QColor(234, 170, 106)},
    {"Pesquisa em todo o sistema",
     "Digite no campo \"Pesquisar...\" (ou tecle Ctrl+F) e encontre lançamentos, agendamentos e favorecidos.",
     QColor(36, 117, 155)},
    {"Baixa automática de agendamentos",
     "As contas programadas para baixa automática são lançadas ao iniciar, no dia do vencimento.",
     QColor(76, 160, 76)},
    {"Importação de extratos",
     "Traga os lançamentos do banco em arquivos OFX, OFC, QIF, CSV ou texto, com verificação de duplicados.",
     QColor(120, 90, 170)},
    {"Relatórios em PDF e por e-mail",
     "Visualize, imprima, salve em PDF ou envie por e-mail qualquer relatório.",
     QColor(200, 60, 50)},
    {"Seus dados protegidos",
     "Cópias de segurança automáticas ao fechar o programa e restauração com poucos cliques.",
     QColor(20, 150, 140)},
};

// A simple window drawn in the slide's colour: the side bar, a title bar and a few rows.
void desenharJanela(QPainter &p, const QRectF &r, const QColor &cor, int variante)
{
    // Pen, brush and the clip set below must not leak into the caller's painter; the restore at
    // the end undoes them.
    p.save();
    p.setPen(Qt::NoPen);
    // The translucent shape, shifted by 6 and 8 pixels, is painted first so that the white window
    // covers all but its edge, which reads as a shadow.
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRoundedRect(r.translated(6, 8), 10, 10);
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 10, 10);
    QPainterPath clip;
    clip.addRoundedRect(r, 10, 10);
    // The side bar and title bar are plain rectangles; the clip cuts their outer corners to the
    // window's rounded shape.
    p.setClipPath(clip);
    const QRectF lateral(r.left(), r.top(), r.width() * 0.2, r.height());
    p.fillRect(lateral, QColor(63, 63, 63));
    for (int i = 0; i < 6; ++i) {
        const QRectF item(lateral.left() + 12, lateral.top() + 50 + i * 34, lateral.width() - 24, 14);
        // One menu item takes the slide's colour, a different one on each of the six slides:
        // variante 4 marks the fifth item.
        p.setBrush(i == variante % 6 ? cor : QColor(110, 110, 110));
        p.drawRoundedRect(item, 4, 4);
    }
    const QRectF titulo(lateral.right(), r.top(), r.right() - lateral.right(), 36);
    p.fillRect(titulo, cor);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawRoundedRect(QRectF(titulo.right() - 150, titulo.top() + 9, 130, 18), 4, 4);
    const QRectF area(lateral.right() + 20, titulo.bottom() + 20, titulo.width() - 40, r.bottom() - titulo.bottom() - 40);
    // Three layouts shared by the slides in turn: variants 0 and 3 draw the list, 1 and 4 the
    // chart, 2 and 5 the cards.
    switch (variante % 3) {
    case 0: // rows of a list
        for (int i = 0; i < 7; ++i) {
            const qreal y = area.top() + i * (area.height() / 7);
            p.setBrush(i % 2 ? QColor(245, 245, 245) : QColor(235, 235, 235));
            p.drawRect(QRectF(area.left(), y, area.width(), area.height() / 7 - 4));
            p.setBrush(LightenColor(cor, 30));
            // Row lengths cycle through 25, 33, 41 and 49 percent of the area, so the bars look
            // like text of varying length.
            p.drawRoundedRect(QRectF(area.left() + 8, y + 8, area.width() * (0.25 + 0.08 * (i % 4)), 8), 3, 3);
        }
        break;
    case 1: { // bars of a chart
        const int n = 8;
        for (int i = 0; i < n; ++i) {
            // For i from 0 to 7, (i * 5) % 8 gives 0, 5, 2, 7, 4, 1, 6, 3: each step once in a
            // mixed order. Heights therefore run from 30 to 86 percent of the area and are the
            // same at every drawing.
            const qreal h = area.height() * (0.3 + 0.08 * ((i * 5) % 8));
            p.setBrush(i % 2 ? cor : LightenColor(cor, 45));
            p.drawRect(QRectF(area.left() + i * area.width() / n + 6, area.bottom() - h, area.width() / n - 12, h));
        }
        break;
    }
    default: { // cards
        for (int i = 0; i < 3; ++i) {
            const QRectF card(area.left() + i * area.width() / 3 + 6, area.top(), area.width() / 3 - 12, area.height());
            p.setBrush(QColor(245, 245, 245));
            p.drawRoundedRect(card, 8, 8);
            p.setBrush(LightenColor(cor, 20 * i));
            p.drawEllipse(QRectF(card.center().x() - 28, card.top() + 26, 56, 56));
            p.setBrush(QColor(215, 215, 215));
            p.drawRoundedRect(QRectF(card.left() + 16, card.top() + 100, card.width() - 32, 10), 4, 4);
            p.drawRoundedRect(QRectF(card.left() + 16, card.top() + 120, card.width() - 60, 10), 4, 4);
        }
        break;
    }
    }
    p.restore();
}

} // namespace

QVector<QPixmap> TNovidadesImagensForm::ImagensNovidades(QSize aSize)
{
    QVector<QPixmap> out;
    int variante = 0;
    for (const Novidade &n : Novidades) {
        QPixmap pix(aSize);
        QPainter p(&pix);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fundo(0, 0, aSize.width(), aSize.height());
        fundo.setColorAt(0, LightenColor(n.cor, 82));
        fundo.setColorAt(1, LightenColor(n.cor, 60));
        // A new QPixmap has undefined content, so the gradient must cover the whole of it before
        // anything else is drawn.
        p.fillRect(pix.rect(), fundo);

        const qreal margem = aSize.width() * 0.05;
        const QRectF textos(margem, margem, aSize.width() * 0.36, aSize.height() - 2 * margem);
        QFont f = FonteTamanho(11, true);
        // The pixel size replaces the point size from FonteTamanho, so the text keeps its
        // proportion to the pixel-based layout whatever the screen's resolution.
        f.setPixelSize(15);
        p.setFont(f);
        p.setPen(n.cor.darker(140));
        p.drawText(QRectF(textos.left(), textos.top() + 40, textos.width(), 24), Qt::AlignLeft,
                   QStringLiteral("NOVIDADE %1 DE %2").arg(variante + 1).arg(int(std::size(Novidades))));
        f.setPixelSize(34);
        p.setFont(f);
        p.setPen(QColor(50, 50, 50));
        const QRectF titulo(textos.left(), textos.top() + 72, textos.width(), 130);
        QRectF usado;
        // usado receives the rectangle the wrapped title really took. The body text starts 18
        // pixels under it, so it follows both one-line and multi-line titles.
        p.drawText(titulo, Qt::AlignLeft | Qt::TextWordWrap, QString::fromUtf8(n.titulo), &usado);
        QFont t = FonteTamanho(12);
        t.setPixelSize(18);
        p.setFont(t);
        p.setPen(QColor(80, 80, 80));
        p.drawText(QRectF(textos.left(), usado.bottom() + 18, textos.width(), 160), Qt::AlignLeft | Qt::TextWordWrap,
                   QString::fromUtf8(n.texto));

        const QRectF janela(aSize.width() * 0.46, aSize.height() * 0.12, aSize.width() * 0.5, aSize.height() * 0.76);
        desenharJanela(p, janela, n.cor, variante);
        ++variante;
        // The painter ends before the pixmap is put in the list, because copying a pixmap that is
        // still being painted makes Qt duplicate its pixels instead of sharing them.
        p.end();
        out << pix;
    }
    return out;
}

TNovidadesImagensForm::TNovidadesImagensForm(QWidget *anOwner)
    : QDialog(anOwner)
{
    setObjectName(QStringLiteral("TNovidadesImagensForm"));
    setWindowTitle(QStringLiteral("Confira as novidades do ") + TituloProduto);
    resize(1079, 597);
    PintarFundo(this, Qt::white);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *slider = new QWidget(this);
    slider->setObjectName(QStringLiteral("pnSlider"));
    auto *sliderBox = new QHBoxLayout(slider);
    sliderBox->setContentsMargins(0, 0, 0, 0);
    sliderBox->setSpacing(0);
    root->addWidget(slider, 1);

    imgSlider = new QLabel(slider);
    imgSlider->setObjectName(QStringLiteral("imgSlider"));
    imgSlider->setAlignment(Qt::AlignCenter);
    imgSlider->setMinimumSize(600, 300);
    // With the Ignored policy the pixmap's size does not push the layout, so the dialog can be
    // made smaller than the picture, down to the 600 by 300 minimum.
    imgSlider->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    sliderBox->addWidget(imgSlider, 1);

    // Drawn once, at 1079 by 545 pixels: the form's initial size less 52 pixels of height, as the
    // bottom bar shares that height. Resizing the dialog does not redraw them; the label only
    // centres the picture.
    m_imagens = ImagensNovidades(QSize(1079, 597 - 52));

    // Filled in by NovaBarraInferior through the pointer, and used below to place the buttons in
    // the bar.
    QBoxLayout *barra = nullptr;
    root->addWidget(NovaBarraInferior(this, &barra));
    chkNaoExibir = new QCheckBox(QStringLiteral("Não exibir mais este aviso ao iniciar"), this);
    chkNaoExibir->setObjectName(QStringLiteral("chkNaoExibir"));
    chkNaoExibir->setFont(FonteTamanho(10));
    barra->addWidget(chkNaoExibir);
    barra->addStretch(1);
    btAnterior = NovoBotaoDialogo(this, QStringLiteral("<"), QStringLiteral("btAnterior"), 0);
    btAnterior->setToolTip(QStringLiteral("Anterior"));
    btAnterior->setMinimumWidth(40);
    btAnterior->setFixedWidth(40);
    barra->addWidget(btAnterior);
    pnPontos = new QWidget(this);
    pnPontos->setObjectName(QStringLiteral("pnPontos"));
    auto *pontos = new QHBoxLayout(pnPontos);
    pontos->setContentsMargins(8, 0, 8, 0);
    pontos->setSpacing(6);
    // One dot per picture. IrParaSlide finds them as the QLabel children of pnPontos, so no other
    // label may be put in that panel.
    for (int i = 0; i < m_imagens.size(); ++i) {
        auto *ponto = new QLabel(pnPontos);
        ponto->setFixedSize(10, 10);
        pontos->addWidget(ponto);
    }
    barra->addWidget(pnPontos);
    btProximo = NovoBotaoDialogo(this, QStringLiteral(">"), QStringLiteral("btProximo"), 0);
    btProximo->setToolTip(QStringLiteral("Próxima"));
    btProximo->setMinimumWidth(40);
    btProximo->setFixedWidth(40);
    barra->addWidget(btProximo);
    barra->addStretch(1);
    btFechar = NovoBotaoDialogo(this, QStringLiteral("Fechar"), QStringLiteral("btFechar"), 2, true);
    barra->addWidget(btFechar);

    kit::Ligar(btAnterior, &QAbstractButton::clicked, this, [this] { IrParaSlide(m_atual - 1); });
    kit::Ligar(btProximo, &QAbstractButton::clicked, this, [this] { IrParaSlide(m_atual + 1); });
    // Comes last because it needs the pictures, the image label and the dots.
    IrParaSlide(0);
}

void TNovidadesImagensForm::IrParaSlide(int anIndex)
{
    const int n = int(m_imagens.size());
    // Also keeps the modulo below from dividing by zero.
    if (n == 0)
        return;
    // Wraps at both ends. The remainder of a negative number is negative in C++, hence the added
    // n: with 6 slides, -1 gives (-1 + 6) % 6 = 5, and 6 gives 0.
    m_atual = (anIndex % n + n) % n;
    imgSlider->setPixmap(m_imagens.at(m_atual));
    const auto pontos = pnPontos->findChildren<QLabel *>();
    for (int i = 0; i < pontos.size(); ++i) {
        QPixmap pix(10, 10);
        pix.fill(Qt::transparent);
        QPainter p(&pix);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(i == m_atual ? CorEdicao : QColor(200, 200, 200));
        p.drawEllipse(QRectF(1, 1, 8, 8));
        p.end();
        pontos.at(i)->setPixmap(pix);
    }
}

void TNovidadesImagensForm::showEvent(QShowEvent *event)
{
    // Ticked only when the stored value is 0; without Settings it stays clear. Read at each
    // showing, before the base class handles the event.
    chkNaoExibir->setChecked(Settings && Settings->LoadIntUserProp(SecaoAjuda, ChaveMostrarNovidades, 1) == 0);
    QDialog::showEvent(event);
}

void TNovidadesImagensForm::done(int r)
{
    // QDialog brings accepting, rejecting and closing the window through done, so the choice is
    // saved however the user leaves. A clear box writes 1, which turns the start-up showing back
    // on.
    if (Settings)
        Settings->StoreIntUserProp(SecaoAjuda, ChaveMostrarNovidades, chkNaoExibir->isChecked() ? 0 : 1);
    QDialog::done(r);
}

void TNovidadesImagensForm::VerNovidades(bool CheckOp)
{
    // With CheckOp the slides need both an existing Settings and a value of exactly 1. Without
    // CheckOp the preference is not consulted.
    if (CheckOp && !(Settings && Settings->LoadIntUserProp(SecaoAjuda, ChaveMostrarNovidades, 1) == 1))
        return;
    // The dialog lives on the stack: exec blocks until it closes, and the form and its pictures
    // are freed on return.
    TNovidadesImagensForm form(kit::DesktopGateway::MainForm());
    CentralizarJanela(&form, kit::DesktopGateway::MainForm());
    form.exec();
}
