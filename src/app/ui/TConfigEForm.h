#pragma once
// "Configurações extras", reached from the settings dialog's hidden "Mais..." button: whether
// the first-use wizard runs at the next start (PRIMEIRO_USO of the pending configuration).

#include <QDialog>

class QGroupBox;
class QRadioButton;
class TznButton;

class TConfigEForm : public QDialog
{
    Q_OBJECT
public:
    explicit TConfigEForm(QWidget *parent = nullptr);

    // The modal result; on OK the choice is in the pending copy, written with the settings.
    static int ShowConfigExtras(QWidget *AOwner);

    void done(int r) override;

    QGroupBox *rgPrimeiroUso;
    QRadioButton *rbPrimeiroUsoDesabilitado;
    QRadioButton *rbPrimeiroUsoHabilitado;
    TznButton *btOK;
    TznButton *btCancelar;
};
