#pragma once
// What the two multi-select pickers (chart of accounts, cost centres) share: a pop-up with
// a check tree that cannot be collapsed or edited, whose nodes toggle when their state
// icon is clicked, the mark-all and unmark-all buttons and "Aplicar", which collects the
// checked ids in tree order.

#include "kit/TActivePanelForm.h"

#include <QList>
#include <QTreeWidget>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QToolButton;
class TznButton;
class TznEntity;

class TArvoreMarcavel : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TArvoreMarcavel(QWidget *parent = nullptr);
    // Where the node's state icon is drawn, in viewport coordinates.
    QRect StateIconRect(QTreeWidgetItem *aNode) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

class TSelMultiArvoreForm : public TActivePanelForm
{
    Q_OBJECT
public:
    TSelMultiArvoreForm(const QString &aNomeArvore, QWidget *parent = nullptr);
    ~TSelMultiArvoreForm() override;

    // The caller's list: no list means every item starts checked.
    std::optional<QList<int>> FIds;

    QLabel *lblInstrucao;
    TArvoreMarcavel *arvore;
    QToolButton *btSelAll;
    QToolButton *btUnselAll;
    TznButton *btConfirmar;
    TznButton *btCancelar;

protected:
    // Runs with the parent-less tree freshly cleared; item objects go to aObjetos.
    virtual void LerItens(std::vector<std::unique_ptr<TznEntity>> &aObjetos) = 0;
    // Colour and font of each node after the tree is filled.
    virtual void PintarNo(QTreeWidgetItem *aNode) = 0;
    // Places the window and runs it; anIds takes the checked ids on "Aplicar".
    static int Executar(TSelMultiArvoreForm &aForm, int aLeft, int aTop, std::optional<QList<int>> &anIds, bool alCenter);

    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void btConfirmarClick();
    void btSelAllClick(int aEstado);

    std::vector<std::unique_ptr<TznEntity>> FObjetos;
};
