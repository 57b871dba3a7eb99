/*
 * Shows a frameless start-up window with the product name, version, logo and a row of moving dots.
 * One instance at a time is kept in g_splash: ShowSplash creates or reuses it and forces it onto
 * the screen, and CloseSplash destroys it. The dots are driven by a timer that showEvent starts,
 * so they move only while events are being processed and stand still during a long blocking step.
 */
#include "app/ui/TSplashForm.h"
#include "app/App.Consts.h"
#include "app/ui/AppJanelas.h"

#include "kit/TImagensDm.h"
#include "kit/TWqColorUtil.h"
#include "base/kxWindows.h"
#include "base/Protegido.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A QPointer turns null by itself when the form is deleted, so CloseSplash need not reset it and a
// later ShowSplash builds a new form.
QPointer<TSplashForm> g_splash;

// Six dots of 4 pixels; one after the other is drawn full while the others fade.
class Indicador : public QWidget
{
public:
    Indicador(const QColor &color, QWidget *parent) : QWidget(parent), m_color(color)
    {
        setObjectName(QStringLiteral("aiIndicador"));
        // Six dots of 4 and five gaps of 6 make 54 pixels. Dot i starts at i * 10, so the last
        // runs from 50 to 54; the height of 8 leaves 2 pixels above and below.
        setFixedSize(6 * 4 + 5 * 6, 8);
        // Six steps of 120 ms make one round in 720 ms.
        m_timer.setInterval(120);
        kit::Ligar(&m_timer, &QTimer::timeout, this, [this] {
            m_step = (m_step + 1) % 6;
            update();
        });
    }
    void Start() { m_timer.start(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 6; ++i) {
            QColor c = m_color;
            // How many steps ago dot i was the full one; the added 6 keeps the value from going
            // negative before the remainder. With m_step 1, dot 1 has distance 0 and alpha 1.0,
            // dot 0 has distance 1 and alpha 0.25 + 0.12 * 4 = 0.73, and dot 2 has distance 5 and
            // alpha 0.25.
            const int distance = (m_step - i + 6) % 6;
            c.setAlphaF(distance == 0 ? 1.0 : 0.25 + 0.12 * (5 - distance));
            p.setBrush(c);
            p.drawEllipse(QRectF(i * 10, 2, 4, 4));
        }
    }

private:
    QColor m_color;
    QTimer m_timer;
    int m_step = 0;
};

} // namespace

// The window has no parent to free it; that is left to CloseSplash.
TSplashForm::TSplashForm()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TSplashForm"));
    setWindowTitle(NomeProdutoEdicao);
    setFixedSize(723, 404);

    // The outer panel: a 4-pixel border in the edition colour.
    auto *outerBox = new QVBoxLayout(this);
    outerBox->setContentsMargins(0, 0, 0, 0);
    pnOuter = new QWidget(this);
    pnOuter->setObjectName(QStringLiteral("pnOuter"));
    PintarFundo(pnOuter, CorEdicao);
    outerBox->addWidget(pnOuter);
    auto *box = new QVBoxLayout(pnOuter);
    // The 4 pixels left free let the colour of pnOuter show through as the border.
    box->setContentsMargins(4, 4, 4, 4);
    box->setSpacing(0);

    pnConteudo = new QWidget(pnOuter);
    pnConteudo->setObjectName(QStringLiteral("pnConteudo"));
    PintarFundo(pnConteudo, WqColorUtil().GetLightColor(CorEdicao, 70));
    box->addWidget(pnConteudo, 1);
    auto *conteudo = new QHBoxLayout(pnConteudo);
    conteudo->setContentsMargins(40, 30, 40, 20);
    conteudo->setSpacing(30);

    auto *textos = new QVBoxLayout;
    textos->setSpacing(2);
    conteudo->addLayout(textos, 1);
    lbProduto = new QLabel(NomeProdutoEdicao, pnConteudo);
    lbProduto->setObjectName(QStringLiteral("lbProduto"));
    lbProduto->setFont(FonteTamanho(22, true));
    QPalette escuro = lbProduto->palette();
    escuro.setColor(QPalette::WindowText, QColor(64, 64, 64));
    lbProduto->setPalette(escuro);
    textos->addStretch(1);
    textos->addWidget(lbProduto);
    lbVersao = new QLabel(QStringLiteral("Versão ") + ProgramFileVersion(), pnConteudo);
    lbVersao->setObjectName(QStringLiteral("lbVersao"));
    lbVersao->setFont(FonteTamanho(10));
    lbVersao->setPalette(escuro);
    textos->addWidget(lbVersao);
    lbVersaoGrande = new QLabel(VersaoProduto, pnConteudo);
    lbVersaoGrande->setObjectName(QStringLiteral("lbVersaoGrande"));
    QFont grande = FonteTamanho(72, true);
    lbVersaoGrande->setFont(grande);
    QPalette cor = lbVersaoGrande->palette();
    cor.setColor(QPalette::WindowText, CorEdicao);
    lbVersaoGrande->setPalette(cor);
    textos->addWidget(lbVersaoGrande);
    textos->addStretch(1);

    imgLogo = new QLabel(pnConteudo);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setFixedSize(128, 128);
    conteudo->addWidget(imgLogo, 0, Qt::AlignVCenter);

    pnInferior = new QWidget(pnOuter);
    pnInferior->setObjectName(QStringLiteral("pnInferior"));
    // Of the 404 pixels of height, 8 go to the border and 64 to this panel, which leaves 332 for
    // pnConteudo.
    pnInferior->setFixedHeight(64);
    PintarFundo(pnInferior, Qt::white);
    box->addWidget(pnInferior);
    auto *inferior = new QHBoxLayout(pnInferior);
    inferior->setContentsMargins(20, 8, 20, 8);
    inferior->setSpacing(16);
    auto *fabricante = new QLabel(NomeFabricante(), pnInferior);
    fabricante->setObjectName(QStringLiteral("imgFabricante"));
    fabricante->setFont(FonteTamanho(16, true));
    QPalette cinza = fabricante->palette();
    cinza.setColor(QPalette::WindowText, QColor(120, 120, 120));
    fabricante->setPalette(cinza);
    inferior->addWidget(fabricante);
    auto *direitos = new QVBoxLayout;
    direitos->setSpacing(0);
    // Left empty here; showEvent sets the text.
    lbDireitos = new QLabel(pnInferior);
    lbDireitos->setObjectName(QStringLiteral("lbDireitos"));
    lbDireitos->setFont(FonteTamanho(8));
    lbReservados = new QLabel(QStringLiteral("Todos os direitos reservados."), pnInferior);
    lbReservados->setObjectName(QStringLiteral("lbReservados"));
    lbReservados->setFont(FonteTamanho(8));
    direitos->addStretch(1);
    direitos->addWidget(lbDireitos);
    direitos->addWidget(lbReservados);
    direitos->addStretch(1);
    inferior->addLayout(direitos, 1);
    aiIndicador = new Indicador(CorEdicao, pnInferior);
    inferior->addWidget(aiIndicador, 0, Qt::AlignVCenter);
}

void TSplashForm::showEvent(QShowEvent *event)
{
    lbDireitos->setText(TextoDireitos());
    if (ImagensDm)
        ImagensDm->GetLogo_128(imgLogo);
    // The header knows aiIndicador only as a QWidget, because Indicador is local to this file. The
    // cast holds as long as the constructor stores an Indicador there.
    static_cast<Indicador *>(aiIndicador)->Start();
    QWidget::showEvent(event);
}

// A second call while the splash exists centres and shows the same window again.
void TSplashForm::ShowSplash()
{
    if (!g_splash)
        g_splash = new TSplashForm;
    CentralizarJanela(g_splash, nullptr);
    g_splash->show();
    // repaint draws without waiting for the event loop, which is not running freely during
    // start-up. The processEvents call then lets the window system's own events through; clicks
    // and keys stay queued for later.
    g_splash->repaint();
    // Painted before the data file is opened and brought up to date: no user input yet.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Does nothing without a splash, so it can be called again at no cost.
void TSplashForm::CloseSplash()
{
    if (!g_splash)
        return;
    g_splash->hide();
    // Deleted at once rather than later, so g_splash is null on return. For the same reason this
    // must not be called from one of the splash's own event handlers.
    delete g_splash.data();
}

// Null before ShowSplash and after CloseSplash.
TSplashForm *TSplashForm::Instance()
{
    return g_splash;
}
