#pragma once
// "Próximos Lançamentos Agendados": the pop-up of the scheduled items due soon, and the
// overdue ones, of the account focused in the accounts screen (or of every account), grouped
// by how soon each is due, each row with a button that settles it.

#include "data/DataSet.h"
#include "kit/TActivePanelForm.h"

#include <QDate>
#include <QList>

class QCheckBox;
class QLabel;
class QMenu;
class QAction;
class TDataSetModel;
class TznButton;
namespace kit {
class GridView;
}

class TProximasContasDetalhe : public TActivePanelForm
{
    Q_OBJECT
public:
    explicit TProximasContasDetalhe(QWidget *parent = nullptr);
    ~TProximasContasDetalhe() override;

    // Placed with its top-left corner at aLeft, aTop, 876 by 445 or the caller's size when
    // smaller; DeFatura adds the invoice button over De to Ate. The modal result.
    static int VerProximasContas(int aLeft, int aTop, int aWidth, int aHeight, bool DeFatura, const QDate &De,
                                 const QDate &Ate);
    void Preparar(bool DeFatura, const QDate &De, const QDate &Ate);

    // The settle button's caption of a kind.
    static QString TextoAcao(int aTipo);
    // The group caption of a due-date class.
    static QString TextoVencimento(int aTipoVencimento);

    // Reads the items again for the pressed period button.
    void Carregar();
    // Settles the item of the record (the focused one when -1); a settled row leaves the list.
    bool BaixarLinha(int aRegistro = -1);
    void FiltroClick(TznButton *aBotao);
    void TodasContasClick();

    QLabel *lbTitulo;
    TznButton *btMes;
    TznButton *btQuinzeDias;
    TznButton *bt30Dias;
    TznButton *btFatura;
    TznButton *btVencidos;
    kit::GridView *tbvProximas;
    QCheckBox *cbTodasContas;
    TznButton *btFechar;
    QMenu *pmProximas;
    QAction *actBaixar;

    // The items listed (the summary's columns, the group captions and the settle captions).
    TDataSet mtbProximas;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void AtualizarMenu();

    QList<int> FContasId;
    int FContaFocada = -1;
    bool FDeFatura = false;
    QDate FDe;
    QDate FAte;
    TznButton *FFiltroBtResProg = nullptr;
    bool FOpened = false;
    TDataSetModel *FModelo = nullptr;
};
