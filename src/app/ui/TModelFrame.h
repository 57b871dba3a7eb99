#pragma once
// Base of every screen that lives inside another window (the module screens of the main
// window, the search results, the side panels, the report frames). The main window
// creates a screen once and then drives Open, ShowFrame and CloseFrame each time it is
// entered or left, and UpdateFrame when data changed elsewhere.

#include <QDateTime>
#include <QFrame>
#include <QPointer>
#include <functional>

#include "kit/TznButton.h"

class QAction;
class QIcon;
class QScrollArea;
namespace kit { class GridView; }

// An action a screen can hand back to its holder; stored, not called.
class IznFrameAction
{
public:
    virtual ~IznFrameAction() = default;
    virtual void Execute() = 0;
};

class TModelFrame : public QFrame
{
    Q_OBJECT
public:
    // The bare constructor: only the owner is set (no defaults, not opened).
    explicit TModelFrame(QWidget *AnOwner);
    // The constructor the main window uses: the owner frees the frame, AParent shows it.
    TModelFrame(QWidget *AnOwner, QWidget *AParent);
    TModelFrame(QWidget *AnOwner, QWidget *AParent, IznFrameAction *aFrameAction);
    ~TModelFrame() override;

    bool Active() const { return FActive; }
    QString Title() const { return FTitle; }
    void SetTitle(const QString &value) { FTitle = value; }
    QString FilterText() const { return FFilterText; }
    virtual void SetFilterText(const QString &value);
    int PSScale() const { return GetPSScale(); }
    void SetPSScale(int value) { FPSScale = value; }
    bool IsPortrait() const { return FIsPortrait; }
    void SetIsPortrait(bool value) { FIsPortrait = value; }
    bool CanExecOperation() const { return FCanExecOperation; }
    void SetCanExecOperation(bool value) { FCanExecOperation = value; }
    QScrollArea *ScrollPanel() const { return FScrollPanel; }
    void SetScrollPanel(QScrollArea *value) { FScrollPanel = value; }
    bool Created() const { return FCreated; }
    bool HasConfig() const { return FHasConfig; }
    void SetHasConfig(bool value) { FHasConfig = value; }
    bool ConfigCols() const { return FConfigCols; }
    void SetConfigCols(bool value) { FConfigCols = value; }
    int ColStartIndex() const { return FColStartIndex; }
    void SetColStartIndex(int value) { FColStartIndex = value; }
    bool CustomPrint() const { return FCustomPrint; }
    void SetCustomPrint(bool value) { FCustomPrint = value; }
    bool CustomExport() const { return FCustomExport; }
    void SetCustomExport(bool value) { FCustomExport = value; }

    // The period filter state of the screen.
    bool UsarFiltroData() const { return FUsarFiltroData; }
    QDateTime DataDe() const { return FDataDe; }
    QDateTime DataAte() const { return FDataAte; }
    TznButton *CurrentBtData() const { return FCurrentBtData; }
    int Tipo() const { return FTipo; }
    bool Opened() const { return FOpened; }
    bool Opening() const { return FOpening; }
    bool Closing() const { return FClosing; }
    IznFrameAction *FrameAction() const { return FFrameAction; }

    virtual int GetPSScale() const;
    // The period buttons: the button's Tag selects the period (0 last 7 days, 1 last
    // 30 days, 2 last month, 3 today, 4 this month, 5 this year, 9 a period the screen
    // set in DataDe/DataAte before).
    virtual void BtFiltroDataClick(TznButton *aButton);
    virtual void FiltroDataAlterado();
    virtual void ConfigurarPainelDetalhes(TznButton *aFecharBt, TznButton *aAbrirBt, QWidget *aBkDetPanel,
                                          QWidget *aDetalhesPanel);
    virtual void AbrirPainelDetalhes();
    virtual void FecharPainelDetalhes();
    // The section of the user settings where the screen keeps its preferences.
    virtual QString GetSecaoConfig() const;
    // The object name, or the class name without its "T" while none is set.
    QString ComponentName() const;
    virtual QString GetSaudacao() const;
    static QString Saudacao(const QTime &aHora);

    // A screen overriding Open() keeps Open(bool) visible with "using TModelFrame::Open;".
    virtual void Open(bool SemBordas);
    virtual void Open();
    virtual void ShowFrame();
    virtual void CloseFrame();
    virtual void UpdateValues();
    virtual void UpdateFrame();
    virtual void SetTipo(int aTipo);
    virtual QWidget *GetDxConponent();
    virtual kit::GridView *GetDxTableView();
    virtual bool EditConfig();
    virtual void Imprimir();
    virtual void Exportar();

    // A grid's layout in the screen's section of "Users_Settings.ini".
    void StoreGridLayout(const kit::GridView *aView) const;
    void RestoreGridLayout(kit::GridView *aView) const;

    // The period filter with the clock read from here (tests set a fixed day).
    void SetHoje(const QDate &aHoje) { FHoje = aHoje; }

protected:
    // Runs a command of the screen's own controls: nothing while the screen's operations are
    // held off (CanExecOperation), and an error is shown to the user, not raised.
    void ExecutarOperacao(const std::function<void()> &anOperacao);
    // A toolbar or menu action of the screen; with a command, triggering it runs the command
    // through ExecutarOperacao.
    QAction *CriarAcao(const QString &aTexto, const QString &aNome, const QIcon &anIcone,
                       const std::function<void()> &aComando = {});
    template <class Tela>
    QAction *CriarAcao(const QString &aTexto, const QString &aNome, const QIcon &anIcone, void (Tela::*aSlot)())
    {
        auto *tela = static_cast<Tela *>(this);
        return CriarAcao(aTexto, aNome, anIcone, std::function<void()>([tela, aSlot] { (tela->*aSlot)(); }));
    }

    void setDataFiltro(const QDateTime &aDe, const QDateTime &aAte) { FDataDe = aDe; FDataAte = aAte; }

    bool FOpening = false;
    bool FOpened = false;
    bool FClosing = false;
    bool FSemBordas = false;
    int FTipo = 0;
    QPointer<TznButton> FCurrentBtData;
    bool FUsarFiltroData = false;
    QDateTime FDataDe;
    QDateTime FDataAte;
    QPointer<TznButton> FFecharDetBt;
    QPointer<TznButton> FAbrirDetBt;
    QPointer<QWidget> FBkDetPanel;
    int FBkDetPanelWidth = 0;
    QPointer<QWidget> FDetalhesPanel;
    IznFrameAction *FFrameAction = nullptr;

private:
    void initDefaults();
    QDate hoje() const;
    void setBorda(int aBorda);

    QPointer<QWidget> FOwner;
    bool FActive = false;
    QString FTitle;
    QString FFilterText;
    int FPSScale = 0;
    bool FIsPortrait = false;
    bool FCanExecOperation = false;
    QScrollArea *FScrollPanel = nullptr;
    bool FCreated = false;
    bool FHasConfig = false;
    bool FConfigCols = false;
    int FColStartIndex = 0;
    bool FCustomPrint = false;
    bool FCustomExport = false;
    QDate FHoje;
};
