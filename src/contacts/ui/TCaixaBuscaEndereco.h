#pragma once
// The address search box of the editors with an address: an edit with the grey example
// and a magnifier button. In the edit Enter presses the button and Esc stays in the box.
// Buscar runs the CEP lookup (typed CEP, or street, city and state) with the box's text.

#include "contacts/TBuscaCep.h"

#include <QWidget>
#include <optional>

class QLineEdit;
class QToolButton;

class TCaixaBuscaEndereco : public QWidget
{
    Q_OBJECT
public:
    explicit TCaixaBuscaEndereco(QWidget *parent = nullptr);

    // The lookup with the box's text while the window takes no input; the address found, or
    // nothing (the lookup showed why, and the box has the focus again). When nothing comes
    // back the caller must not touch its window: it may have been closed meanwhile.
    std::optional<TEnderecoCep> Buscar();

    QLineEdit *edtBusca;
    QToolButton *btBuscar;

signals:
    // The box's edit got (true) or lost (false) the focus.
    void FocoNaCaixa(bool aDentro);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
