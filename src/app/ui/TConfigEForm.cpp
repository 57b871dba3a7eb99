/*
 * Edits a single flag, PRIMEIRO_USO, in the pending configuration row. The constructor reads the
 * flag into one of two radio buttons, and closing with OK copies the choice back into
 * ConfigData->qrConfig. Nothing here posts or saves that row, so the change waits there for the
 * code that opened the dialog to keep or drop it.
 */
#include "app/ui/TConfigEForm.h"

#include "app/TConfigData.h"
#include "base/znDialogs.h"
#include "data/DB.Utils.h"
#include "kit/TznButton.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

TConfigEForm::TConfigEForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ConfigEForm"));
    setWindowTitle(QStringLiteral("Configurações extras"));
    setMinimumWidth(320);

    rgPrimeiroUso = new QGroupBox(QStringLiteral("Primeiro uso"), this);
    rgPrimeiroUso->setObjectName(QStringLiteral("rgPrimeiroUso"));
    rbPrimeiroUsoDesabilitado = new QRadioButton(QStringLiteral("Desabilitado"), rgPrimeiroUso);
    rbPrimeiroUsoDesabilitado->setObjectName(QStringLiteral("rbPrimeiroUsoDesabilitado"));
    rbPrimeiroUsoHabilitado = new QRadioButton(QStringLiteral("Habilitar Primeiro Uso"), rgPrimeiroUso);
    rbPrimeiroUsoHabilitado->setObjectName(QStringLiteral("rbPrimeiroUsoHabilitado"));
    auto *opcoes = new QVBoxLayout(rgPrimeiroUso);
    opcoes->addWidget(rbPrimeiroUsoDesabilitado);
    opcoes->addWidget(rbPrimeiroUsoHabilitado);

    const TDataSet &config = ConfigData->qrConfig;
    // The order of the tests matters: the field is looked up only once the set is known to be open
    // and to have a row. Failing either test, the dialog starts with "Desabilitado" checked.
    const bool habilitado = config.active() && !config.isEmpty()
                            && config.fieldByName(QStringLiteral("PRIMEIRO_USO")).asInteger() == 1;
    (habilitado ? rbPrimeiroUsoHabilitado : rbPrimeiroUsoDesabilitado)->setChecked(true);

    btOK = TznButton::DialogButton(this, QStringLiteral("btOK"), QStringLiteral("OK"), kit::mrOk, daDefault);
    btCancelar = TznButton::DialogButton(this, QStringLiteral("btCancelar"), QStringLiteral("Cancelar"), kit::mrCancel,
                                         daCancel);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btOK);
    botoes->addWidget(btCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rgPrimeiroUso);
    layout->addStretch(1);
    layout->addLayout(botoes);
}

void TConfigEForm::done(int r)
{
    if (r == kit::mrOk) {
        // Only a changed choice touches the pending row (and its stamp).
        TDataSet &config = ConfigData->qrConfig;
        const int valor = rbPrimeiroUsoHabilitado->isChecked() ? 1 : 0;
        TField &campo = config.fieldByName(QStringLiteral("PRIMEIRO_USO"));
        // Null is tested apart from the value, so accepting "Desabilitado" over a null flag still
        // stores an explicit 0. With 1 stored and "Habilitar" checked, neither test holds and the
        // row is not put into edit.
        if (campo.isNull() || campo.asInteger() != valor) {
            EditarDataSet(config);
            campo.setAsInteger(valor);
        }
    }
    QDialog::done(r);
}

int TConfigEForm::ShowConfigExtras(QWidget *AOwner)
{
    TConfigEForm form(AOwner);
    return form.exec();
}
