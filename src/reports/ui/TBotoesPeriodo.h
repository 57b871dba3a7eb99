#pragma once
// The period buttons of a report's filter bar ("Períodos:"): a table of buttons, each of
// which sets the screen's DataDe/DataAte and filter text and loads the report, and "..."
// that asks the user for a period in the period pop-up. Shared by the report frames and
// the report centre's own grids, which differ only in their table; with them, the filter
// bars' other buttons and the colours the report screens share.

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QWidget;
class TModelFrame;
class TznButton;

// A filter bar with its margins; its layout in aLayout.
QFrame *BarraFiltro(QWidget *aPai, const QString &aNome, QHBoxLayout **aLayout);
// A filter bar's button: its name, caption, hint and Tag (the period or view it stands for).
TznButton *BotaoFiltro(QWidget *aPai, const QString &aNome, const QString &aTexto, const QString &aDica = QString(),
                       int aTag = 0);

// A filter bar's currencies by code (key in Qt::UserRole), the default one chosen; the list
// and its caption shown only when the accounts use several.
void PreencherMoedas(QComboBox *aLista, QLabel *aRotulo);

namespace CoresRelatorio {
// Income, totals and amounts above zero; expenses and amounts below zero.
inline constexpr QColor Azul(0, 89, 179);
inline constexpr QColor Vermelho(185, 0, 0);
// The background of the income and the expense total rows.
inline constexpr QColor FundoTotalReceita(213, 237, 247);
inline constexpr QColor FundoTotalDespesa(255, 234, 234);
} // namespace CoresRelatorio

struct TPeriodoRel
{
    // How the filter text describes the period: the hint alone, the hint and
    // ", desde " DataDe, or the hint and ", de " DataDe " até " DataAte.
    enum class Descricao { Dica, DicaDesde, DicaDeAte };

    QString Nome;
    QString Legenda;   // the caption; day, month and year buttons get theirs when the report opens
    QString Dica;
    int Tag = 0;
    std::function<void(const QDate &aHoje, QDateTime &aDe, QDateTime &aAte)> Periodo;
    Descricao Texto = Descricao::Dica;
};

// The "..." button and its pop-up.
struct TPeriodoPersonalizado
{
    int Tag = 6;
    int LimiteMeses = 0;           // the longest period the pop-up accepts; 0: any
    bool ProporUltimos30 = false;  // coming from another button, it proposes today - 30 to the month's end
    bool AteFimDoDia = false;      // DataAte at the last moment of the chosen day, else at its start
    bool NaDireita = false;        // at the button's right edge, else at the filter bar's left edge
};

class TBotoesPeriodo : public QObject
{
public:
    using DefinirDatas = std::function<void(const QDateTime &aDe, const QDateTime &aAte)>;

    // aDefinir writes the screen's period; aCarregar loads its report.
    TBotoesPeriodo(TModelFrame *aTela, QWidget *aBarra, DefinirDatas aDefinir, std::function<void()> aCarregar);

    // Adds "Períodos:", the table's buttons and "..." to aLayout; returns the buttons, "..." last.
    QList<TznButton *> Criar(QHBoxLayout *aLayout, const QList<TPeriodoRel> &aTabela,
                             const TPeriodoPersonalizado &aPersonalizado);

    TznButton *Botao(const QString &aNome) const;
    TznButton *Personalizado() const { return FPersonalizado; }
    TznButton *Pressionado() const { return FPressionado; }

    // Presses a button as the opening does: its period and filter text, no load.
    void Iniciar(TznButton *aBotao);
    // A button but "...": pressing the pressed one does nothing; otherwise its period,
    // the filter text, and the report loads.
    void Filtrar(TznButton *aBotao);
    // "...": the pop-up; on "Aplicar" its dates load; on cancel the previous button and
    // its period stay as they were.
    void PersonalizadoClick();
    // The filter text for the pressed button and the current period.
    void AtualizarTexto();

private:
    void pressionar(TznButton *aBotao);
    void definirPeriodo(TznButton *aBotao);
    const TPeriodoRel *entrada(TznButton *aBotao) const;

    TModelFrame *FTela;
    QWidget *FBarra;
    DefinirDatas FDefinir;
    std::function<void()> FCarregar;
    QList<TPeriodoRel> FTabela;
    QList<TznButton *> FBotoes;
    TPeriodoPersonalizado FOpcoes;
    TznButton *FPersonalizado = nullptr;
    TznButton *FPressionado = nullptr;
};
