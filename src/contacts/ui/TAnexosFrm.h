#pragma once
// The icon strip of attachments at the foot of a record editor: a list of file icons with
// a popup menu (view, open, save as, remove, icon size), a hint page while the record has
// no attachment and a drop page while files are dragged over the program.

#include "app/ui/TCustomAnexosFrm.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QStackedWidget;
class QToolButton;

class TAnexosFrm : public TCustomAnexosFrm
{
    Q_OBJECT
public:
    TAnexosFrm(QWidget *anOwner, const QString &aTableName, int aRelID, bool aPodeEditar);

    void CarregarAnexos() override;
    void AtualizarFrame() override;
    void ExibirAvisoAnexos() override;
    void TerminarAvisoAnexos() override;

    // The caption of an item: the name whole up to 20 characters, else 17 and "...".
    static QString LegendaAnexo(const QString &aNome);

    QStackedWidget *pcAnexos;
    QWidget *tsLista;
    QWidget *tsAviso;
    QWidget *tsDrop;
    QListWidget *lvAnexos;
    QLabel *lbAviso;
    QToolButton *btOcultarAviso;
    QLabel *lbDrop;
    QMenu *pmAnexos;
    QAction *actVisualizar;
    QAction *actAbrir;
    QAction *actSalvarComo;
    QAction *actRemover;
    QAction *actIconesGrandes;
    QAction *actIconesPequenos;

    // The popup menu's state for the current selection (run as it opens).
    void AtualizarMenu();
    void Visualizar();
    void Abrir();
    void SalvarComo();
    void RemoverAnexos();
    void OcultarAviso();
    void UsarIconesGrandes(bool aGrandes);

private:
    int idSelecionado() const;
    void colorir(QWidget *w, const QColor &c);
    bool FIconesGrandes = true;
};
