/*
 * Adapts the consolidated cash flow frame to a projection: it hides the filters that do not apply,
 * adds three of its own and overrides the steps that choose periods and compute figures. The
 * period overrides pass their work to TFluxoCaixaDados along with today's date. Each new filter's
 * handler ends in Calcular, and calcularDados copies the state of all three into the filter before
 * the projected calculation runs.
 */
#include "reports/ui/TProjFluxoCaixaCons.h"

#include "base/Protegido.h"
#include "kit/TResourcesData.h"
#include "kit/TznButton.h"
#include "reports/RelatorioFormatos.h"
#include "reports/TFluxoCaixaDados.h"
#include "reports/TRelatorioData.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

TProjFluxoCaixaCons::TProjFluxoCaixaCons(QWidget *AnOwner, QWidget *AParent) : TFCConsolidadoFrm(AnOwner, AParent)
{
    setObjectName(QStringLiteral("ProjFluxoCaixaCons"));
    SetTitle(QStringLiteral("Projeção de Receitas e Despesas Consolidado"));
    lbDescricao->setText(QStringLiteral(
        "A projeção e feita a partir das contas a pagar e receber programadas. O período é sempre para o futuro, a "
        "partir do mês atual. As programações vencidas, caso sejam consideradas, são somadas no mês atual."));
    FTituloGrafico1 = QStringLiteral("Projeção Receitas e Despesas");
    FCorRec = TRelatorioData::stBarRec.Fundo;
    FCorDesp = TRelatorioData::stBarDesp.Fundo;
    FCorRes = QColor(219, 234, 217);
    FCorSaldo = QColor(219, 234, 217);
    FFundoLinha = QColor(249, 252, 248);
    FFundoSaldo = QColor(219, 234, 217);
    FFundoSelecao = QColor(243, 249, 242);

    // The realised flow's boxes have no meaning here.
    chUsarTransf->hide();
    chSaldoAnt->hide();
    chNaoclassificados->hide();
    QHBoxLayout *f = layoutFiltros();
    const int depois = f->indexOf(btPersonalizado) + 1;
    btUsarVencidos = new TznButton(QStringLiteral("V"), pnlFiltros);
    btUsarVencidos->setObjectName(QStringLiteral("btUsarVencidos"));
    btUsarVencidos->setToolTip(QStringLiteral("Ocutar Vencidos"));
    btUsarVencidos->setMinimumSize(34, 26);
    btSomarCCFat = new TznButton(QStringLiteral("Somar CC Fat"), pnlFiltros);
    btSomarCCFat->setObjectName(QStringLiteral("btSomarCCFat"));
    btSomarCCFat->setToolTip(QStringLiteral("Somar agendamentos de Cartão de Crédito na Fatura"));
    btSomarCCFat->setMinimumHeight(26);
    chUsarSaldoCt = new QCheckBox(QStringLiteral("Considerar Saldo das Contas"), pnlFiltros);
    chUsarSaldoCt->setObjectName(QStringLiteral("chUsarSaldoCt"));
    // Ticked before its signal is connected, so building the frame does not start a calculation.
    chUsarSaldoCt->setChecked(true);
    f->insertWidget(depois, btUsarVencidos);
    f->insertWidget(depois + 1, btSomarCCFat);
    // The index is looked up only now because the two buttons inserted above may have shifted it.
    f->insertWidget(f->indexOf(chNaoclassificados) + 1, chUsarSaldoCt);
    btUsarVencidos->SetDown(true);
    kit::Ligar(btUsarVencidos, &QAbstractButton::clicked, this, &TProjFluxoCaixaCons::btUsarVencidosClick);
    kit::Ligar(btSomarCCFat, &QAbstractButton::clicked, this, &TProjFluxoCaixaCons::btSomarCCFatClick);
    kit::Ligar(chUsarSaldoCt, &QCheckBox::toggled, this, &TProjFluxoCaixaCons::chUsarSaldoCtPropertiesEditValueChanged);
}

void TProjFluxoCaixaCons::Open()
{
    if (ResourcesData)
        ResourcesData->SetActiveBtColor({btUsarVencidos, btSomarCCFat});
    // Overdue items count again at each opening, whatever was chosen before. This comes before the
    // base Open so that anything it computes sees the button down.
    btUsarVencidos->SetDown(true);
    TFCConsolidadoFrm::Open();
}

QString TProjFluxoCaixaCons::hintPeriodo(int aTag) const
{
    // The tags look forward from today, and any tag other than 0 to 4 stands for the custom
    // period.
    switch (aTag) {
    case 0: return QStringLiteral("Próximos 3 meses");
    case 1: return QStringLiteral("Próximos 6 meses");
    case 2: return QStringLiteral("Próximos 12 meses");
    case 3: return QStringLiteral("Próximo Ano");
    case 4: return QStringLiteral("Ano atual");
    default: return QStringLiteral("Personalizado...");
    }
}

void TProjFluxoCaixaCons::periodoBotao(int aTag, QDateTime &De, QDateTime &Ate) const
{
    TFluxoCaixaDados::PeriodoBotaoProjecao(aTag, RelatorioFormatos::Hoje(), De, Ate);
}

QDateTime TProjFluxoCaixaCons::ajustarInicio(const QDateTime &De) const
{
    // Today's date goes along with the chosen start, so that the start can be fitted to a
    // projection, which begins no earlier than the current month.
    return TFluxoCaixaDados::InicioProjecao(De, RelatorioFormatos::Hoje());
}

QList<TznIntervalo> TProjFluxoCaixaCons::intervalos() const
{
    return TFluxoCaixaDados::IntervalosProjecao(DataDe(), DataAte());
}

void TProjFluxoCaixaCons::calcularDados(TFiltroFluxoCaixa &aFiltro)
{
    // Read from the controls at each calculation, with no copy kept elsewhere. Only these three
    // fields are set here; the rest of the filter passes through as received.
    aFiltro.ConsiderarSaldo = chUsarSaldoCt->isChecked();
    aFiltro.Vencidos = btUsarVencidos->Down();
    aFiltro.SomarCCFat = btSomarCCFat->Down();
    Dados()->CalcularProjetado(aFiltro);
}

void TProjFluxoCaixaCons::btUsarVencidosClick()
{
    if (FOpening)
        return;
    // The handler flips the button itself, and must do so before Calcular, since calcularDados
    // reads Down().
    btUsarVencidos->SetDown(!btUsarVencidos->Down());
    // The hint tells what the next click will do. A click on the pressed button releases it,
    // Vencidos becomes false and the hint offers "Considerar Vencidos".
    btUsarVencidos->setToolTip(btUsarVencidos->Down() ? QStringLiteral("Não considerar Vencidos")
                                                      : QStringLiteral("Considerar Vencidos"));
    Calcular();
}

void TProjFluxoCaixaCons::btSomarCCFatClick()
{
    btSomarCCFat->SetDown(!btSomarCCFat->Down());
    Calcular();
}

void TProjFluxoCaixaCons::chUsarSaldoCtPropertiesEditValueChanged()
{
    // A change of the box while the frame is opening does not start a calculation of its own.
    if (!FOpening)
        Calcular();
}
