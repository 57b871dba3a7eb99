/*
 * Builds a filter bar's controls and keeps one period button pressed, with the screen's dates and
 * filter text in step with it. A table button goes through Filtrar, which presses it, computes its
 * dates from today, rewrites the text and loads. The "..." button takes its dates from the pop-up
 * instead and can go back to the earlier state. The text is read back from the screen's dates, so
 * these must be written first.
 */
#include "reports/ui/TBotoesPeriodo.h"

#include "accounts/TCategoriaAux.h"
#include "accounts/TContaData.h"
#include "app/TConfigData.h"
#include "app/ui/TModelFrame.h"
#include "app/ui/TSelPeriodoForm.h"
#include "base/Protegido.h"
#include "data/BrFormat.h"
#include "data/DataSet.h"
#include "data/Relogio.h"
#include "kit/TznButton.h"
#include "reports/RelatorioFormatos.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace {

QString dataCurta(const QDateTime &d) { return BrFormat::format(d.date(), u"dd/MM/yyyy"); }

} // namespace

// The frame belongs to aPai; aLayout is written without a check and must point to a variable.
QFrame *BarraFiltro(QWidget *aPai, const QString &aNome, QHBoxLayout **aLayout)
{
    auto *f = new QFrame(aPai);
    f->setObjectName(aNome);
    auto *l = new QHBoxLayout(f);
    l->setContentsMargins(8, 4, 8, 4);
    l->setSpacing(4);
    *aLayout = l;
    return f;
}

TznButton *BotaoFiltro(QWidget *aPai, const QString &aNome, const QString &aTexto, const QString &aDica, int aTag)
{
    auto *b = new TznButton(aTexto, aPai);
    b->setObjectName(aNome);
    b->setToolTip(aDica);
    b->setProperty("Tag", aTag);
    return b;
}

void PreencherMoedas(QComboBox *aLista, QLabel *aRotulo)
{
    aLista->clear();
    if (CategoriaAux) {
        TDataSet &moedas = CategoriaAux->qrViewMoeda;
        moedas.close();
        moedas.open();
        for (moedas.first(); !moedas.eof(); moedas.next())
            aLista->addItem(moedas.fieldByName(QStringLiteral("SIGLA")).asString(),
                            moedas.fieldByName(QStringLiteral("ID")).asInteger());
    }
    // The default falls back to ID 1 without a configuration or with an ID of zero or less. An ID
    // not in the list gives -1 from findData, which max turns into 0, the first currency.
    const int padrao = ConfigData ? ConfigData->MoedaDefID() : 1;
    aLista->setCurrentIndex(std::max(0, aLista->findData(padrao > 0 ? padrao : 1)));
    // The choice above is made even when the list stays hidden, so it can still be read.
    const bool variasMoedas = ContaData && ContaData->TemVariasMoedas();
    aRotulo->setVisible(variasMoedas);
    aLista->setVisible(variasMoedas);
}

TBotoesPeriodo::TBotoesPeriodo(TModelFrame *aTela, QWidget *aBarra, DefinirDatas aDefinir,
                               std::function<void()> aCarregar)
    : QObject(aTela), FTela(aTela), FBarra(aBarra), FDefinir(std::move(aDefinir)), FCarregar(std::move(aCarregar))
{
}

// FBotoes and FTabela are paired by index, which entrada relies on. Call this once per object: a
// second call would replace the table but append to the buttons. "..." stays out of FBotoes
// because it has no table entry.
QList<TznButton *> TBotoesPeriodo::Criar(QHBoxLayout *aLayout, const QList<TPeriodoRel> &aTabela,
                                         const TPeriodoPersonalizado &aPersonalizado)
{
    FTabela = aTabela;
    FOpcoes = aPersonalizado;
    aLayout->addWidget(new QLabel(QStringLiteral("Períodos:"), FBarra));
    auto botao = [this, aLayout](const QString &aNome, const QString &aTexto, const QString &aDica, int aTag) {
        TznButton *b = BotaoFiltro(FBarra, aNome, aTexto, aDica, aTag);
        aLayout->addWidget(b);
        return b;
    };
    for (const TPeriodoRel &p : FTabela) {
        TznButton *b = botao(p.Nome, p.Legenda, p.Dica, p.Tag);
        FBotoes << b;
        kit::Ligar(b, &QAbstractButton::clicked, this, [this, b] { Filtrar(b); });
    }
    FPersonalizado = botao(QStringLiteral("btFiltroPersonalizado"), QStringLiteral("..."),
                           QStringLiteral("Personalizado..."), FOpcoes.Tag);
    kit::Ligar(FPersonalizado, &QAbstractButton::clicked, this, [this] { PersonalizadoClick(); });
    return FBotoes + QList<TznButton *>{FPersonalizado};
}

TznButton *TBotoesPeriodo::Botao(const QString &aNome) const
{
    for (TznButton *b : FBotoes)
        if (b->objectName() == aNome)
            return b;
    return nullptr;
}

// Null for "..." and for no button, which is how the callers tell a table period from a free one.
// The pointer is into FTabela.
const TPeriodoRel *TBotoesPeriodo::entrada(TznButton *aBotao) const
{
    const qsizetype i = FBotoes.indexOf(aBotao);
    return i >= 0 ? &FTabela.at(i) : nullptr;
}

// Keeps at most one button down; null releases the current one and leaves none pressed.
void TBotoesPeriodo::pressionar(TznButton *aBotao)
{
    if (FPressionado && FPressionado != aBotao)
        FPressionado->SetDown(false);
    FPressionado = aBotao;
    if (aBotao)
        aBotao->SetDown(true);
}

// Without a table entry or a period function the screen's dates stay as they are. The function
// must fill both dates, which start out invalid.
void TBotoesPeriodo::definirPeriodo(TznButton *aBotao)
{
    const TPeriodoRel *p = entrada(aBotao);
    if (!p || !p->Periodo)
        return;
    QDateTime de, ate;
    p->Periodo(Relogio::Hoje(), de, ate);
    FDefinir(de, ate);
}

void TBotoesPeriodo::AtualizarTexto()
{
    // With "..." or nothing pressed there is no hint to show, so the text is just the two dates.
    const TPeriodoRel *p = entrada(FPressionado);
    if (!p) {
        FTela->SetFilterText(QStringLiteral("De ") + dataCurta(FTela->DataDe()) + QStringLiteral(" até ")
                             + dataCurta(FTela->DataAte()));
        return;
    }
    QString texto = p->Dica;
    switch (p->Texto) {
    case TPeriodoRel::Descricao::Dica: break;
    case TPeriodoRel::Descricao::DicaDesde: texto += QStringLiteral(", desde ") + dataCurta(FTela->DataDe()); break;
    case TPeriodoRel::Descricao::DicaDeAte:
        texto += QStringLiteral(", de ") + dataCurta(FTela->DataDe()) + QStringLiteral(" até ") + dataCurta(FTela->DataAte());
        break;
    }
    FTela->SetFilterText(texto);
}

void TBotoesPeriodo::Iniciar(TznButton *aBotao)
{
    pressionar(aBotao);
    definirPeriodo(aBotao);
    AtualizarTexto();
}

void TBotoesPeriodo::Filtrar(TznButton *aBotao)
{
    // "..." has no entry and stops here too; its clicks go to PersonalizadoClick.
    if (!aBotao || aBotao == FPressionado || !entrada(aBotao))
        return;
    Iniciar(aBotao);
    FCarregar();
}

void TBotoesPeriodo::PersonalizadoClick()
{
    if (!FPersonalizado)
        return;
    // Button and dates are kept before pressionar changes FPressionado, so that cancelling can
    // bring them back.
    TznButton *anterior = FPressionado;
    const QDateTime deAntes = FTela->DataDe(), ateAntes = FTela->DataAte();
    pressionar(FPersonalizado);
    QDate de = deAntes.date(), ate = ateAntes.date();
    // On 15 August this proposes 16 July to 31 August. With "..." already pressed, the pop-up
    // starts from the current period instead.
    if (FOpcoes.ProporUltimos30 && anterior != FPersonalizado) {
        de = Relogio::Hoje().addDays(-30);
        ate = RelatorioFormatos::FimMes(Relogio::Hoje()).date();
    }
    // Paints at once, so the pressed button shows before the pop-up opens.
    FTela->repaint();
    const QPoint abaixo = FPersonalizado->mapToGlobal(QPoint(0, FPersonalizado->height()));
    const int x = FOpcoes.NaDireita ? FPersonalizado->mapToGlobal(QPoint(FPersonalizado->width(), 0)).x()
                                    : FBarra->mapToGlobal(QPoint(0, 0)).x();
    if (TSelPeriodoForm::ShowPeriodo(x, abaixo.y(), de, ate, false, FOpcoes.NaDireita ? apaRight : apaLeft,
                                     FOpcoes.LimiteMeses)
        == 1) {
        // The start is midnight of its day; the end follows AteFimDoDia, which decides whether
        // times during the last day fall within the period.
        FDefinir(QDateTime(de, QTime(0, 0)), FOpcoes.AteFimDoDia ? RelatorioFormatos::FimDia(ate) : QDateTime(ate, QTime(0, 0)));
        AtualizarTexto();
        FCarregar();
        return;
    }
    // Cancelled: the previous button and its period, as they were; nothing loads.
    FPersonalizado->SetDown(false);
    // Cleared first, so pressionar has nothing to release: it presses "..." again if that was the
    // previous button, or leaves none pressed if there was none.
    FPressionado = nullptr;
    pressionar(anterior);
    // Writes back the full date-times, hours included, rather than de and ate, which hold only
    // days and may carry the proposal.
    FDefinir(deAntes, ateAntes);
    AtualizarTexto();
}
